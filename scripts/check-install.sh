#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks what users get: installs the build into a temporary DESTDIR, validates the desktop entry
# and the AppStream metainfo, runs the installed batch calculator, builds the Debian package, lists
# its contents, runs lintian on it and, for a build with Debian's hardening flags, checks them in
# the packaged programs.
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
         usr/share/icons/hicolor/48x48/apps/$app_id.png \
         usr/share/man/man1/tallybook.1.gz usr/share/man/man1/tallybook-calc.1.gz \
         usr/share/doc/tallybook/copyright usr/share/doc/tallybook/changelog.gz \
         usr/share/tallybook/starter.def \
         usr/share/bash-completion/completions/tallybook-calc \
         usr/share/zsh/vendor-completions/_tallybook-calc; do
  if [ ! -e "$stage/$f" ]; then
    echo "check-install: missing /$f" >&2
    exit 1
  fi
done
desktop-file-validate "$stage/usr/share/applications/$app_id.desktop"
appstreamcli validate --no-net "$stage/usr/share/metainfo/$app_id.metainfo.xml"

echo "== installed tallybook-calc"
expected=$'r = 4.7k\t＝ 4700\n2*r\t＝ 9400'
actual=$(printf 'r = 4.7k\n2*r\n' | LC_ALL=C.UTF-8 "$stage/usr/bin/tallybook-calc" --no-def)
if [ "$actual" != "$expected" ]; then
  echo "check-install: installed tallybook-calc answered:" >&2
  printf '%s\n' "$actual" >&2
  exit 1
fi
echo "$actual"

echo "== installed tallybook starts, writes the starter predefinitions, and saves its worksheet in the"
echo "   data folder when told to stop"
mkdir -p "$stage/home"
status=0
env -u XDG_DATA_HOME -u XDG_RUNTIME_DIR HOME="$stage/home" QT_QPA_PLATFORM=offscreen \
  timeout -s TERM 3 "$stage/usr/bin/tallybook" >/dev/null 2>&1 || status=$?
if [ "$status" -ne 124 ] || [ ! -e "$stage/home/.local/share/tallybook/tallybook.txt" ] ||
   ! cmp -s "$stage/home/.local/share/tallybook/tallybook.def" "$stage/usr/share/tallybook/starter.def"; then
  echo "check-install: the installed notebook did not run until stopped (status $status), or left" \
    "no worksheet or starter predefinitions in its data folder" >&2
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

echo "== lintian (notes shown, errors and warnings fail)"
lintian_args=(--display-info --fail-on error,warning)
if [ "$(id -u)" -eq 0 ]; then
  lintian_args+=(--allow-root)
fi
lintian "${lintian_args[@]}" "$deb"

if ! grep -qx 'TALLYBOOK_DEB_HARDENING:BOOL=ON' "$build/CMakeCache.txt"; then
  echo "check-install: $build is not built with TALLYBOOK_DEB_HARDENING; hardening not checked"
  exit 0
fi

echo "== hardening of the packaged programs"
dpkg-deb -x "$deb" "$stage/deb"
# PIE, full RELRO (-z relro -z now), the stack protector and fortified libc calls, as stripped.
for program in tallybook tallybook-calc; do
  elf=$stage/deb/usr/bin/$program
  header=$(readelf -h "$elf")
  segments=$(readelf -lW "$elf")
  dynamic=$(readelf -d "$elf")
  symbols=$(readelf --dyn-syms -W "$elf")
  fortified=$( (grep -Eo '__[a-z0-9_]+_chk\>' <<<"$symbols" || true) | sort -u | tr '\n' ' ')
  missing=()
  grep -Eq 'Type:[[:space:]]+DYN' <<<"$header" || missing+=("Type DYN")
  grep -Eq 'FLAGS_1\).*\<PIE\>' <<<"$dynamic" || missing+=("FLAGS_1 PIE")
  grep -Eq 'FLAGS_1\).*\<NOW\>' <<<"$dynamic" || missing+=("FLAGS_1 NOW")
  grep -Eq '\(FLAGS\).*\<BIND_NOW\>' <<<"$dynamic" || missing+=("BIND_NOW")
  grep -q GNU_RELRO <<<"$segments" || missing+=("GNU_RELRO")
  grep -q '__stack_chk_fail' <<<"$symbols" || missing+=("__stack_chk_fail")
  [ -n "$fortified" ] || missing+=("a fortified __*_chk call")
  if [ ${#missing[@]} -gt 0 ]; then
    echo "check-install: /usr/bin/$program in the package lacks: ${missing[*]}" >&2
    exit 1
  fi
  echo "$program: PIE, RELRO, BIND_NOW, __stack_chk_fail, ${fortified% }"
done
