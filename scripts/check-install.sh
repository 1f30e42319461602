#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks what users get: installs the build into a temporary DESTDIR, validates the desktop entry
# and the AppStream metainfo, runs the installed batch calculator, builds the Debian package and
# lists its contents.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

echo "== install into $stage"
DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
app_id=io.github.tallybook.Tallybook
for f in usr/bin/tallybook usr/bin/tallybook-calc \
         usr/share/applications/$app_id.desktop usr/share/metainfo/$app_id.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/$app_id.svg \
         usr/share/icons/hicolor/48x48/apps/$app_id.png usr/share/man/man1/tallybook-calc.1; do
  if [ ! -e "$stage/$f" ]; then
    echo "check-install: missing /$f" >&2
    exit 1
  fi
done
desktop-file-validate "$stage/usr/share/applications/$app_id.desktop"
appstreamcli validate --no-net "$stage/usr/share/metainfo/$app_id.metainfo.xml"

echo "== installed tallybook-calc"
expected=$'r = 4.7k\t＝ 4700\n2*r\t＝ 9400'
actual=$(printf 'r = 4.7k\n2*r\n' | LC_ALL=C.UTF-8 "$stage/usr/bin/tallybook-calc")
if [ "$actual" != "$expected" ]; then
  echo "check-install: installed tallybook-calc answered:" >&2
  printf '%s\n' "$actual" >&2
  exit 1
fi
echo "$actual"

echo "== installed tallybook starts, and saves its worksheet in the data folder when told to stop"
mkdir -p "$stage/home"
status=0
env -u XDG_DATA_HOME -u XDG_RUNTIME_DIR HOME="$stage/home" QT_QPA_PLATFORM=offscreen \
  timeout -s TERM 3 "$stage/usr/bin/tallybook" >/dev/null 2>&1 || status=$?
if [ "$status" -ne 124 ] || [ ! -e "$stage/home/.local/share/tallybook/tallybook.txt" ]; then
  echo "check-install: the installed notebook did not run until stopped (status $status)" >&2
  exit 1
fi
# Even run as root, the program's folder gets no worksheet.
if [ -e "$stage/usr/bin/tallybook.txt" ]; then
  echo "check-install: the installed notebook wrote its worksheet into /usr/bin" >&2
  exit 1
fi

echo "== Debian package"
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/tallybook_*.deb | head -n 1)
dpkg-deb --info "$deb" | sed -n '/Package:/,/Description:/p'
dpkg-deb --contents "$deb" | awk '{print $6}'
# The package's dependencies must be installable from the archive as they stand.
if [ "$(id -u)" -eq 0 ]; then
  apt-get install --simulate -qq "$(realpath "$deb")" >/dev/null
  echo "check-install: apt-get can install $(basename "$deb")"
fi
