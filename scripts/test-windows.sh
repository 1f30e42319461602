#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows build and its tests under Wine: the toolchain cache (built on the first run, which
# takes 15 to 30 minutes), the cross build into build-windows/ (or $1), the installer and the
# portable zip, then ctest under Wine. When the toolchain cannot be installed or built here, it
# says so and exits 0 without testing; TALLYBOOK_SKIP_WINDOWS=1 skips on purpose.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-windows}
started=$SECONDS
if [ "${TALLYBOOK_SKIP_WINDOWS:-0}" = 1 ]; then
  echo "windows: skipped (TALLYBOOK_SKIP_WINDOWS=1)"
  exit 0
fi
if ! scripts/setup-windows.sh; then
  echo "windows: SKIPPED: the Windows toolchain could not be installed or built here" \
    "(see the messages of scripts/setup-windows.sh above)"
  exit 0
fi
prefix=$(scripts/setup-windows.sh --print-prefix)
jobs=${TALLYBOOK_JOBS:-$(nproc)}
echo "== windows build ($dir)"
cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
  -DTALLYBOOK_WINDOWS_PREFIX="$prefix" -DTALLYBOOK_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" --parallel "$jobs"
cmake --build "$dir" --target windows_dist >/dev/null
echo "== windows tests under Wine"
# At most four at once under Wine, and a test that fails is run again, twice at most: Wine now
# and then leaves a process of ours spinning that passes in a second on the next run; a real
# failure fails every run.
ctest --test-dir "$dir" --output-on-failure --parallel "$((jobs < 4 ? jobs : 4))" \
  --repeat until-pass:3
echo "windows: built and tested in $((SECONDS - started)) s"
