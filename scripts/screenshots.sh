#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes the README's screenshots under Xvfb from build/ (or $1): the light and the dark look, and
# the window at a scale factor of 2 on a 1024x768 screen. Writes docs/*.png.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
tool="$build/tests/app/tallybook_screenshots"
[ -x "$tool" ] || { echo "screenshots: build $tool first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Named as the program, so its caption and information window say "tallybook".
cp "$tool" "$work/tallybook"
shoot() {
  local prefix=$1 look=$2
  shift 2
  env "$@" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work" \
    xvfb-run -a -s "-screen 0 1024x768x24" "$work/tallybook" "$work/$prefix-" "$look"
}
shoot light light
shoot dark dark
shoot scale2 light QT_SCALE_FACTOR=2
cp "$work/light-main.png" docs/screenshot.png
cp "$work/light-info.png" docs/info.png
cp "$work/dark-main.png" docs/screenshot-dark.png
cp "$work/dark-info.png" docs/info-dark.png
cp "$work/scale2-screen.png" docs/screen-scale2.png
echo "screenshots: docs/screenshot.png docs/info.png docs/screenshot-dark.png docs/info-dark.png docs/screen-scale2.png"
