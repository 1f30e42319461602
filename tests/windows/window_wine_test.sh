#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The notebook under Wine on a private Xvfb, used as a person would: a portable copy is installed
# into a temporary folder, started (a second start hands over to it), "1+2" is typed and Enter
# pressed, the window is closed, and the worksheet beside the executable must hold the answer in
# CP932.
#   window_wine_test.sh <build folder> <version>
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d)
xvfb_pid=
wine_pid=
cleanup() {
  [ -n "$wine_pid" ] && kill "$wine_pid" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -n "${DISPLAY:-}" ] && import -window root "$build/window_wine_test-failure.png" 2>/dev/null &&
    echo "screen at the failure: $build/window_wine_test-failure.png" >&2
  exit 1
}

# The copy's own platform plugin draws on the X display, whatever the caller's Qt settings are.
unset QT_QPA_PLATFORM QT_PLUGIN_PATH
# A prefix of its own: Wine's desktop process, shared by a prefix's programs, draws on the display
# of the program that started it, and the console tests run without one.
export WINEPREFIX=$build/wineprefix-window
"$(dirname "$0")/../../scripts/wine-prefix.sh" "$WINEPREFIX" >/dev/null
cmake --install "$build" --prefix "$work/app" >/dev/null
: >"$work/app/tallybook.txt"  # a portable copy: the worksheet lives beside the executable

Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=:$(cat "$work/display")

(cd "$work/app" && exec wine tallybook.exe) &
wine_pid=$!
caption="tallybook Ver.$version - MainForm"
window=$(timeout 120 xdotool search --sync --name "^$caption\$" | head -n1) ||
  fail "no window captioned \"$caption\""
sleep 2  # the first paint and the editor's focus
# One window owns the worksheet: its lock lies beside it, and a second start hands over and ends.
[ -f "$work/app/.tallybook.txt.lock" ] || fail "no lock beside the worksheet"
(cd "$work/app" && timeout 60 wine tallybook.exe) || fail "the second start ended with $?"
[ "$(xdotool search --name "^$caption\$" | wc -l)" = 1 ] || fail "a second window opened"
xdotool type --delay 80 "1+2"
xdotool key Return
sleep 1
xdotool key alt+F4
for _ in $(seq 300); do kill -0 "$wine_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$wine_pid" 2>/dev/null && fail "the window did not close"
wine_pid=
[ -e "$work/app/.tallybook.txt.lock" ] && fail "the lock stayed after the window closed"

expected=$(printf '1+2\t\x81\x81 3\r\n' | od -An -tx1)
actual=$(od -An -tx1 <"$work/app/tallybook.txt")
[ "$actual" = "$expected" ] || fail "the worksheet holds: $(od -c "$work/app/tallybook.txt")"
echo "the notebook under Wine calculated 1+2 = 3 and saved it in CP932 (window $window)"
