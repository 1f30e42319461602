#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The accessibility check through AT-SPI, as a screen reader sees the program: a private D-Bus
# session with the accessibility bus, Xvfb, the built notebook from build/ (or $1), then a walk
# of the main window and of the information window (opened with F10, Enter).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
if [ -z "${ATSPI_CHECK_INNER:-}" ]; then
  # A runtime folder of its own from the start, so the accessibility bus the session starts puts
  # its socket there and not in ~/.cache, where two checks at once would take each other's.
  runtime=$(mktemp -d)
  status=0
  env ATSPI_CHECK_INNER=1 XDG_RUNTIME_DIR="$runtime" \
    dbus-run-session -- xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@" || status=$?
  rm -rf "$runtime"
  exit "$status"
fi
work=$(mktemp -d)
pid=
finish() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap finish EXIT
cp "$build/src/app/tallybook" "$work/tallybook"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 QT_QPA_PLATFORM=xcb
printf '1+2\r\nr = 4.7k\r\n' > "$work/tallybook.txt"
"$work/tallybook" &
pid=$!
status=0
scripts/atspi_walk.py 1 || status=$?
# No window manager under Xvfb: the keys go to the window given the input focus.
window=$(xdotool search --sync --pid "$pid" --name MainForm | head -n 1)
# F10 opens ファイル; Left wraps round to ヘルプ, Up to its last item, バージョン.
xdotool windowfocus --sync "$window" key F10 sleep 1 key Left sleep 0.5 key Up sleep 0.5 key Return
scripts/atspi_walk.py 2 || status=$?
exit "$status"
