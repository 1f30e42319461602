#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds everything and runs every test: the main build, which is the
# package build with Debian's hardening flags, then the engine, CLI and platform tests again
# under AddressSanitizer and UndefinedBehaviorSanitizer, both fuzz targets for 30 seconds each,
# and last the Windows build with its tests under Wine (scripts/test-windows.sh; it builds the
# Windows toolchain cache when it is missing).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

echo "== build"
scripts/build.sh build -DTALLYBOOK_DEB_HARDENING=ON
echo "== tests"
ctest --test-dir build --output-on-failure --parallel "$jobs"

echo "== sanitizer build"
scripts/build.sh build-asan -DTALLYBOOK_SANITIZE=ON -DTALLYBOOK_BUILD_APP=OFF \
  -DTALLYBOOK_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
echo "== sanitizer tests"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure --parallel "$jobs"

# Short, bounded runs: a regression in the seeds or near them shows here; long runs are by hand.
echo "== fuzz"
for target in calc_lines_fuzz worksheet_round_trip_fuzz; do
  fuzz/run.sh 30 "$target"
done

echo "== windows"
scripts/test-windows.sh build-windows
