#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds a fuzz target with clang (ASan, UBSan, libFuzzer) and runs it for $1 seconds (60 by
# default): $2 names it, calc_lines_fuzz by default, or worksheet_round_trip_fuzz. New inputs go
# to <build>/fuzz/runs/<target>/corpus, crashes to <build>/fuzz/runs/<target>/artifacts; the seeds
# (fuzz/corpus, fuzz/worksheet_corpus) are only read. TALLYBOOK_FUZZ_BUILD names the build folder
# (build-fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
target=${2:-calc_lines_fuzz}
case "$target" in
  calc_lines_fuzz) seeds=fuzz/corpus dictionary=(-dict=fuzz/calc_lines.dict) ;;
  worksheet_round_trip_fuzz) seeds=fuzz/worksheet_corpus dictionary=() ;;
  *) echo "run.sh: unknown target $target" >&2; exit 2 ;;
esac
dir=${TALLYBOOK_FUZZ_BUILD:-build-fuzz}
generator=()
if command -v ninja >/dev/null 2>&1 && [ ! -f "$dir/CMakeCache.txt" ]; then
  generator=(-G Ninja)
fi
CC=clang CXX=clang++ cmake -S . -B "$dir" "${generator[@]}" -DTALLYBOOK_BUILD_FUZZ=ON \
  -DTALLYBOOK_BUILD_APP=OFF -DTALLYBOOK_BUILD_TESTS=OFF -DTALLYBOOK_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" --target "$target"
work="$dir/fuzz/runs/$target"
mkdir -p "$work/corpus" "$work/artifacts"
exec "$dir/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  "${dictionary[@]}" -artifact_prefix="$work/artifacts/" "$work/corpus" "$seeds"
