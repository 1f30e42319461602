#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes the README's pictures of what the notebook shows beside its text, with the notebook from
# build/ (or $1) on Xvfb: the live preview, unread text, stale answers, the completion list, a
# call tip and hover tips. Keys and the mouse come from xdotool; each picture is cropped to the
# window. Writes docs/preview.png, unread.png, stale.png, completion.png, calltip.png, hover.png
# and hover-function.png.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
exe="$build/src/app/tallybook"
[ -x "$exe" ] || { echo "screenshots-notes: build $exe first" >&2; exit 1; }
# TALLYBOOK_XVFB_DISPLAY picks the display number; otherwise xvfb-run takes a free one.
if [ -z "${TALLYBOOK_ON_XVFB:-}" ]; then
  if [ -n "${TALLYBOOK_XVFB_DISPLAY:-}" ]; then
    display=(-n "$TALLYBOOK_XVFB_DISPLAY")
  else
    display=(-a)
  fi
  exec env TALLYBOOK_ON_XVFB=1 xvfb-run "${display[@]}" -s "-screen 0 1280x1024x24" "$0" "$@"
fi

work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb

# start NAME WORKSHEET [PREDEFINITIONS]: the notebook in a home of its own over those files
# (lines separated by \n, stored in CP932), every line calculated with Alt+Enter, the caret on
# the last line.
start() {
  local home="$work/$1"
  mkdir -p "$home/.local/share/tallybook" "$home/.config" "$home/run"
  chmod 700 "$home/run"
  printf '%b' "$2" | sed 's/$/\r/' | iconv -f UTF-8 -t CP932 \
    >"$home/.local/share/tallybook/tallybook.txt"
  [ $# -lt 3 ] || printf '%b' "$3" | sed 's/$/\r/' | iconv -f UTF-8 -t CP932 \
    >"$home/.local/share/tallybook/tallybook.def"
  HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
    XDG_RUNTIME_DIR="$home/run" "$exe" &
  pid=$!
  window=$(xdotool search --sync --onlyvisible --pid "$pid" --name 'MainForm$' | head -1)
  sleep 1
  xdotool windowfocus --sync "$window"
  xdotool key alt+Return ctrl+End End
  sleep 0.3
}

stop() {
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
}

# type TEXT: typed as a person would, a key at a time.
type_text() {
  xdotool type --delay 80 "$1"
}

# hover X Y: the mouse rests on the window's point X,Y until the tool tip shows.
hover() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove $((X + $1)) $((Y + $2))
  sleep 1.5
}

# shoot NAME [EXTRA_WIDTH EXTRA_HEIGHT]: the window, with room for a tip that reaches out of it.
shoot() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  import -window root -crop "$((WIDTH + ${2:-0}))x$((HEIGHT + ${3:-0}))+$X+$Y" +repage \
    "docs/$1.png"
  echo "screenshots-notes: docs/$1.png"
}

start preview '; resistors in series\nr = 4.7k\n2r\n'
type_text 'r*2 + 1k'
sleep 0.8
shoot preview
stop

start unread '1.5 + 2,5\n3.2万\n12 * 3 ; a dozen times three\n4 + 5 6\n'
hover 73 108
shoot unread
stop

start stale 'x = 3\ny = x*2\nx + y\nz = 10\nz/2\n'
xdotool key ctrl+Home End Home Right Right Right Right Delete
type_text '4'
xdotool key ctrl+Return
hover 3 91
shoot stale
stop

start completion 'size = 12\n' 'pi = 3.14159\nsinc(x) = sin(x)/x\n'
type_text 'si'
sleep 0.8
shoot completion
stop

start calltip 'area(w, h) = w*h\n'
type_text 'area(3, '
sleep 0.8
shoot calltip
stop

start hover 'r = 4.7k\nf(x) = x*r + 1\nf(2)\n'
hover 94 74
shoot hover
hover 34 91
shoot hover-function
stop
