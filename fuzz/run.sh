#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds calc_lines_fuzz with clang (ASan, UBSan, libFuzzer) and runs it for $1 seconds (60 by
# default). New inputs go to <build>/fuzz/corpus, crashes to <build>/fuzz/artifacts; the committed
# seeds in fuzz/corpus are only read. TALLYBOOK_FUZZ_BUILD names the build folder (build-fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
dir=${TALLYBOOK_FUZZ_BUILD:-build-fuzz}
generator=()
if command -v ninja >/dev/null 2>&1 && [ ! -f "$dir/CMakeCache.txt" ]; then
  generator=(-G Ninja)
fi
CC=clang CXX=clang++ cmake -S . -B "$dir" "${generator[@]}" -DTALLYBOOK_BUILD_FUZZ=ON \
  -DTALLYBOOK_BUILD_APP=OFF -DTALLYBOOK_BUILD_TESTS=OFF -DTALLYBOOK_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" --target calc_lines_fuzz
mkdir -p "$dir/fuzz/corpus" "$dir/fuzz/artifacts"
exec "$dir/fuzz/calc_lines_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -dict=fuzz/calc_lines.dict -artifact_prefix="$dir/fuzz/artifacts/" \
  "$dir/fuzz/corpus" fuzz/corpus
