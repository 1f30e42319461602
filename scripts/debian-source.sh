#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Unpacks Debian's source package of a library, at the version of its installed binary package,
# into a folder:
#   scripts/debian-source.sh SOURCE-PACKAGE BINARY-PACKAGE FOLDER
# The sources are found through a sources list of our own, under FOLDER's parent: the system's
# apt setup is left as it is. FOLDER is made only when everything went well.
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 SOURCE-PACKAGE BINARY-PACKAGE FOLDER" >&2; exit 2; }
pkg=$1 bin=$2 dest=$3
version=$(dpkg-query -W -f='${Version}' "$bin" 2>/dev/null || true)
[ -n "$version" ] || { echo "debian-source: $bin is not installed" >&2; exit 1; }
parent=$(dirname "$dest")
mkdir -p "$parent"
work=$(mktemp -d "$parent/.fetch-$pkg.XXXXXX")
trap 'rm -rf "$work"' EXIT

apt_dir=$work/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
uris=()
while read -r line; do
  uris+=("$line")
done < <(grep -h '^URIs:' /etc/apt/sources.list.d/debian.sources 2>/dev/null | awk '{print $2}' |
  sort -u)
[ ${#uris[@]} -eq 0 ] && uris=(http://deb.debian.org/debian http://deb.debian.org/debian-security)
. /etc/os-release
: >"$apt_dir/sources.list"
for u in "${uris[@]}"; do
  case $u in
    *security*) suites="$VERSION_CODENAME-security" ;;
    *) suites="$VERSION_CODENAME $VERSION_CODENAME-updates" ;;
  esac
  for s in $suites; do
    echo "deb-src $u $s main" >>"$apt_dir/sources.list"
  done
done
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=-"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o APT::Sandbox::User=root)
apt-get "${apt_opts[@]}" update -qq
mkdir -p "$work/dl"
(cd "$work/dl" && apt-get "${apt_opts[@]}" source -qq "$pkg=$version" >/dev/null)
unpacked=$(find "$work/dl" -mindepth 1 -maxdepth 1 -type d | head -n1)
[ -n "$unpacked" ] || { echo "debian-source: $pkg $version did not unpack" >&2; exit 1; }
rm -rf "$dest"
mv "$unpacked" "$dest"
