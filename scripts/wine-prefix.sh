#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Creates a Wine prefix (once) for the Windows tests, without the Mono and Gecko installers and
# without touching the desktop's menus: scripts/wine-prefix.sh <folder>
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
touch "$prefix/.tallybook-ready"
echo "wine prefix ready: $prefix"
