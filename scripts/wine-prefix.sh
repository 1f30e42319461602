#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Creates a Wine prefix (once) for the Windows tests, without the Mono and Gecko installers,
# without touching the desktop's menus or the home folder: scripts/wine-prefix.sh <folder>
set -euo pipefail
prefix=$1
if [ -f "$prefix/system.reg" ] && [ -f "$prefix/.tallybook-ready" ]; then
  exit 0
fi
mkdir -p "$prefix"
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
unset DISPLAY
wineboot --init >/dev/null 2>&1 || wine wineboot --init >/dev/null 2>&1
wineserver --wait 2>/dev/null || true
# Wine links Desktop, Documents and the like to the Unix home; the tests' shortcuts and files
# stay inside the prefix instead.
for link in "$prefix"/drive_c/users/*/*; do
  if [ -L "$link" ]; then
    rm "$link"
    mkdir "$link"
  fi
done
touch "$prefix/.tallybook-ready"
echo "wine prefix ready: $prefix"
