#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Prints the folder of QScintilla's sources, at the version of the installed
# libqscintilla2-qt6-dev, unpacking Debian's source package there first when it is missing. The
# build compiles them with packaging/qscintilla's patch. TALLYBOOK_SOURCE_CACHE moves the folder
# (default /var/cache/tallybook-sources, for a user other than root ~/.cache/tallybook-sources).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
if [ -n "${TALLYBOOK_SOURCE_CACHE:-}" ]; then
  cache_root=$TALLYBOOK_SOURCE_CACHE
elif [ "$(id -u)" -eq 0 ] || [ -w /var/cache/tallybook-sources ]; then
  cache_root=/var/cache/tallybook-sources
else
  cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/tallybook-sources
fi
version=$(dpkg-query -W -f='${Version}' libqscintilla2-qt6-dev 2>/dev/null || true)
[ -n "$version" ] || { echo "qscintilla-source: libqscintilla2-qt6-dev is not installed" >&2; exit 1; }
dest=$cache_root/qscintilla2-$version
if [ ! -f "$dest/scintilla/src/EditView.cpp" ]; then
  mkdir -p "$cache_root"
  # One fetch at a time: a second run waits for the first and then finds the folder.
  exec 9>"$cache_root/.lock-qscintilla2"
  flock 9
  if [ ! -f "$dest/scintilla/src/EditView.cpp" ]; then
    echo "qscintilla-source: unpacking qscintilla2 $version into $dest" >&2
    "$here/scripts/debian-source.sh" qscintilla2 libqscintilla2-qt6-dev "$dest" >&2
  fi
fi
echo "$dest"
