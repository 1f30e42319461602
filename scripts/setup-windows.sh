#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Windows cross toolchain (mingw-w64, Wine, NSIS) and cross-builds Qt, QScintilla,
# PCRE2 and GoogleTest from Debian's own source packages, once, into a cache folder outside the
# work tree keyed by their versions; later runs reuse it.
#   scripts/setup-windows.sh                 installs and builds what is missing
#   scripts/setup-windows.sh --print-prefix  prints the folder the libraries go to
#   scripts/setup-windows.sh --check         exits 0 only when the cache is complete
# TALLYBOOK_WINDOWS_CACHE moves the cache (default /var/cache/tallybook-windows, for a user
# other than root ~/.cache/tallybook-windows);
# TALLYBOOK_WINDOWS_JOBS sets the build's parallelism (default: at most 6).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
toolchain=$here/cmake/mingw-w64-x86_64.cmake
# /var/cache for root (or where it is writable), else the user's own cache folder.
if [ -n "${TALLYBOOK_WINDOWS_CACHE:-}" ]; then
  cache_root=$TALLYBOOK_WINDOWS_CACHE
elif [ "$(id -u)" -eq 0 ] || [ -w /var/cache/tallybook-windows ]; then
  cache_root=/var/cache/tallybook-windows
else
  cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/tallybook-windows
fi
jobs=${TALLYBOOK_WINDOWS_JOBS:-$(($(nproc) < 6 ? $(nproc) : 6))}

packages=(
  gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine64 nsis zip unzip dpkg-dev xvfb xdotool imagemagick
  # the host Qt whose moc, rcc and uic the cross build uses, of the same version
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev-tools libqscintilla2-qt6-dev libpcre2-dev googletest
)
# Debian source package -> the binary package whose installed version it must match.
sources=(qt6-base:qt6-base-dev qscintilla2:libqscintilla2-qt6-dev pcre2:libpcre2-dev
  googletest:googletest)

say() { printf 'setup-windows: %s\n' "$*"; }
started=$SECONDS
step_started=0
step() {
  step_started=$SECONDS
  say "$*"
}
step_done() { say "  done in $((SECONDS - step_started)) s"; }

installed_version() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null || true; }

# The hash of the recipe files of a step built from this tree ("none" without files).
recipe_hash() {
  if [ $# -eq 0 ]; then echo none; else cat "$@" | sha256sum | cut -c1-16; fi
}
qsci_recipe="$here/packaging/qscintilla/CMakeLists.txt $here/packaging/qscintilla/long-lines.patch"
# Complete: every step ran, and QScintilla from the recipe in this tree.
is_complete() {
  [ -f "$1/.complete" ] && [ "$(cat "$1/.done-qscintilla" 2>/dev/null)" = "$(recipe_hash $qsci_recipe)" ]
}

# Raised whenever the configure flags below change in a way that needs a new build.
recipe=1
# The key names every input of the build: the source versions, the compiler and the recipe.
versions_key() {
  local s pkg bin v parts=()
  for s in "${sources[@]}"; do
    pkg=${s%%:*} bin=${s#*:}
    v=$(installed_version "$bin")
    parts+=("$pkg-${v:-none}")
  done
  parts+=("mingw-$(installed_version g++-mingw-w64-x86-64-posix)")
  printf '%s\n' "${parts[@]}" "recipe-$recipe" | sha256sum | cut -c1-16
}

install_packages() {
  local missing=() p
  for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  step "installing ${missing[*]}"
  local sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
  step_done
}

case "${1:-}" in
  --print-prefix)
    echo "$cache_root/$(versions_key)"
    exit 0
    ;;
  --check)
    is_complete "$cache_root/$(versions_key)"
    exit $?
    ;;
  "") ;;
  *)
    echo "usage: $0 [--print-prefix|--check]" >&2
    exit 2
    ;;
esac

install_packages
key=$(versions_key)
prefix=$cache_root/$key
work=$cache_root/work-$key
if is_complete "$prefix"; then
  say "the Windows libraries are ready in $prefix"
  exit 0
fi
mkdir -p "$prefix" "$work"
# One build at a time: a second run waits for the first and then finds the cache complete.
exec 9>"$cache_root/.lock-$key"
if ! flock -n 9; then
  say "another run is building $prefix; waiting for it"
  flock 9
  is_complete "$prefix" && exit 0
fi
say "building the Windows libraries into $prefix with $jobs jobs"

# Debian's source packages, at the installed host packages' versions, so the host Qt tools match.
fetch_sources() {
  local s pkg bin
  for s in "${sources[@]}"; do
    pkg=${s%%:*} bin=${s#*:}
    [ -d "$work/src/$pkg" ] && continue
    "$here/scripts/debian-source.sh" "$pkg" "$bin" "$work/src/$pkg"
  done
}

cross_cmake() {
  local src=$1 build=$2
  shift 2
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DTALLYBOOK_WINDOWS_PREFIX="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release "$@" >"$build.log" 2>&1 || { tail -n 40 "$build.log"; return 1; }
  nice cmake --build "$build" --parallel "$jobs" >>"$build.log" 2>&1 ||
    { tail -n 40 "$build.log"; return 1; }
  cmake --install "$build" >>"$build.log" 2>&1
}

build_qt() {
  local build=$work/build-qtbase
  rm -rf "$build"
  mkdir -p "$build"
  (cd "$build" && "$work/src/qt6-base/configure" -prefix "$prefix" -release -opensource \
    -confirm-license -xplatform win32-g++ -device-option CROSS_COMPILE=x86_64-w64-mingw32- \
    -qt-host-path /usr -nomake examples -nomake tests -no-opengl -no-dbus -no-feature-sql \
    -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre \
    -- -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DTALLYBOOK_WINDOWS_PREFIX="$prefix" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -DFEATURE_tabletevent=OFF \
    >"$build.log" 2>&1) || { tail -n 40 "$build.log"; return 1; }
  (cd "$build" && nice cmake --build . --parallel "$jobs" >>"$build.log" 2>&1) ||
    { tail -n 40 "$build.log"; return 1; }
  (cd "$build" && cmake --install . >>"$build.log" 2>&1)
}

# A step is done when its stamp holds its recipe: the hash of the files it builds from here.
run_step() {
  local name=$1 recipe_files=$2
  shift 2
  local stamp=$prefix/.done-$name want
  # shellcheck disable=SC2086 # a list of files, or none
  want=$(recipe_hash $recipe_files)
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
    say "$name: already built"
    return 0
  fi
  step "$name"
  "$@"
  echo "$want" >"$stamp"
  step_done
}

run_step sources "" fetch_sources
run_step pcre2 "" cross_cmake "$work/src/pcre2" "$work/build-pcre2" -DBUILD_SHARED_LIBS=OFF \
  -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_BUILD_TESTS=OFF -DPCRE2_SUPPORT_JIT=ON
run_step googletest "" cross_cmake "$work/src/googletest" "$work/build-googletest" \
  -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=ON
run_step qtbase "" build_qt
run_step qscintilla "$qsci_recipe" cross_cmake "$here/packaging/qscintilla" \
  "$work/build-qscintilla" -DQSCINTILLA_SOURCE_DIR="$work/src/qscintilla2"

touch "$prefix/.complete"
# The build trees (1.6 GB of them Qt's) go; the unpacked sources stay for a rebuild
# of QScintilla after its recipe changed.
rm -rf "$work"/build-*
say "the Windows libraries are ready in $prefix ($(du -sh "$prefix" | cut -f1))"
say "took $((SECONDS - started)) s in all"
