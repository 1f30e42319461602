#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Drives the real window on an X server with XTest (xdotool) and reports, each measured until the
# window is idle again: the start-up to the mapped window and to the end of its work, the CPU one
# typed character costs at the end of the worksheet (50 typed, the total divided by 50), and the
# CPU the window uses idle with the caret blinking, as a percentage of one core.
#
# Usage: bench/app/window_keys.sh TALLYBOOK DISPLAY [CASE...]
#   TALLYBOOK  the window program to measure
#   DISPLAY    an X server of one's own, e.g. started with: Xvfb :152 -screen 0 1280x900x24 &
#   CASE       lines100000, lines1000000, line131072, line262144, line1048576, calc100000 (all by
#              default); calcN times Alt+Enter over N lines not yet calculated, to the last repaint
# Needs xdotool and python3. The worksheets are written to a temporary folder, which also holds
# the window's data and settings, so nothing of the user's is read or written.
set -euo pipefail
[ $# -ge 2 ] || { sed -n '2,13p' "$0" >&2; exit 2; }
program=$(realpath "$1")
export DISPLAY=$2
shift 2
cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(lines100000 lines1000000 line131072 line262144 line1048576 calc100000)

work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The worksheets: answered lines as after an Alt+Enter, or one long line of sums; no line break
# at the end, so Ctrl+End puts the caret behind the last line's text.
write_sheet() {
  python3 - "$1" "$2" <<'EOF'
import sys
kind, path = sys.argv[1], sys.argv[2]
with open(path, "wb") as f:
    f.write(b"\xef\xbb\xbf")
    if kind.startswith("calc"):
        count = int(kind[4:])
        for i in range(count):
            f.write(b"v%d = %d*1.5" % (i, i) if i % 2 == 0 else b"v%d*2+sqrt(%d)" % (i - 1, i))
            if i + 1 < count:
                f.write(b"\r\n")
    elif kind.startswith("lines"):
        count = int(kind[5:])
        for i in range(count):
            f.write(b"v%d = %d*1.5\t\xef\xbc\x9d %d.25" % (i, i, i * 7 % 1000))
            if i + 1 < count:
                f.write(b"\r\n")
    else:
        size, line, i = int(kind[4:]), bytearray(), 1
        while len(line) < size:
            line += b"%d+" % (i % 1000)
            i += 1
        f.write(bytes(line[:size]))
EOF
}

# User and system CPU of the window so far, in clock ticks.
cpu_ticks() {
  awk '{ print $14 + $15 }' "/proc/$pid/stat"
}

now_ns() {
  date +%s%N
}

# Waits until the window used no CPU for 300 ms; prints when it last did, in ns, to 20 ms.
wait_idle() {
  local last same=0 ticks changed
  last=$(cpu_ticks)
  changed=$(now_ns)
  while [ $same -lt 15 ]; do
    sleep 0.02
    ticks=$(cpu_ticks)
    if [ "$ticks" != "$last" ]; then
      last=$ticks
      changed=$(now_ns)
      same=0
    else
      same=$((same + 1))
    fi
  done
  echo "$changed"
}

keys=50
tick_ms=$(awk -v hz="$(getconf CLK_TCK)" 'BEGIN { print 1000 / hz }')

for name in "${cases[@]}"; do
  sheet=$work/$name.txt
  write_sheet "$name" "$sheet"
  start=$(now_ns)
  XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config "$program" "$sheet" >/dev/null 2>&1 &
  pid=$!
  # xdotool's own --sync looks every half second; this looks every 5 ms.
  window=
  while [ -z "$window" ]; do
    window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1 || true)
    [ -n "$window" ] || sleep 0.005
  done
  mapped=$(now_ns)
  settled=$(wait_idle)
  xdotool windowfocus --sync "$window"
  if [[ $name == calc* ]]; then
    pressed=$(now_ns)
    xdotool key alt+Return
    done_at=$(wait_idle)
    awk -v n="$name" -v s="$start" -v m="$mapped" -v p="$pressed" -v d="$done_at" 'BEGIN {
      printf "%-14s mapped %7.1f ms  Alt+Enter to idle %7.1f ms\n", n, (m - s) / 1e6, (d - p) / 1e6 }'
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=
    continue
  fi
  xdotool key ctrl+End
  wait_idle >/dev/null
  before=$(cpu_ticks)
  xdotool type --delay 40 "$(printf 'x%.0s' $(seq $keys))"
  wait_idle >/dev/null
  after=$(cpu_ticks)
  # The autosave two seconds after the last edit is no part of the idle load.
  sleep 2.5
  wait_idle >/dev/null
  idle_before=$(cpu_ticks)
  sleep 5
  idle_after=$(cpu_ticks)
  awk -v n="$name" -v s="$start" -v m="$mapped" -v i="$settled" -v b="$before" -v a="$after" \
    -v ib="$idle_before" -v ia="$idle_after" -v t="$tick_ms" -v k="$keys" 'BEGIN {
      printf "%-14s mapped %7.1f ms  idle %7.1f ms  per key %7.2f ms CPU  idle %5.1f%% CPU\n",
        n, (m - s) / 1e6, (i - s) / 1e6, (a - b) * t / k, (ia - ib) * t / 50 }'
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
done
