#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# tallybook-calc beside throughput_floor, the least a program does for the same generated
# worksheet, both pinned to one core: medians per size and tallybook-calc's speed as a share of
# the floor's. First checks that the two give the same answers to 12 digits on nearly every line.
# Usage: [BEFORE=OLD/tallybook-calc] bench/throughput/floor.sh BUILD [CORE] [RUNS] [LINES...]
#   BUILD   a build folder holding src/cli/tallybook-calc and bench/throughput_floor
#   LINES   10000 100000 1000000 by default
#   BEFORE  another build of tallybook-calc, timed in the same runs for a before/after table
set -euo pipefail

build=${1:?usage: floor.sh BUILD [CORE] [RUNS] [LINES...]}
core=${2:-2}
runs=${3:-30}
shift $(($# < 3 ? $# : 3))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000 1000000)
calc=$build/src/cli/tallybook-calc
floor=$build/bench/throughput_floor
here=$(cd "$(dirname "$0")" && pwd)
for tool in hyperfine taskset python3; do
  command -v "$tool" >/dev/null || { echo "floor.sh: needs $tool (scripts/setup.sh)" >&2; exit 2; }
done
for program in "$calc" "$floor"; do
  [ -x "$program" ] || { echo "floor.sh: $program is not executable" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8

before=${BEFORE:-}
if [ -n "$before" ]; then
  [ -x "$before" ] || { echo "floor.sh: $before is not executable" >&2; exit 2; }
  echo "| lines | floor median ms | before median ms | before's share | tallybook-calc median ms | share of the floor's speed |"
  echo "|---|---|---|---|---|---|"
else
  echo "| lines | floor median ms | tallybook-calc median ms | share of the floor's speed |"
  echo "|---|---|---|---|"
fi
for lines in "${sizes[@]}"; do
  python3 "$here/gen_worksheet.py" --lines "$lines" --out "$work/m$lines"
  sheet=$work/m$lines/worksheet.txt
  "$calc" "$sheet" >"$work/calc.out"
  "$floor" "$sheet" >"$work/floor.out"
  # A few answers may differ in the 15th digit: the floor rounds the binary value once.
  python3 - "$work/calc.out" "$work/floor.out" <<'EOF'
import sys
mark = "\t\uff1d "
calc = open(sys.argv[1], encoding="utf-8").read().splitlines()
floor = open(sys.argv[2], encoding="utf-8").read().splitlines()
if len(calc) != len(floor):
    sys.exit(f"floor.sh: {len(calc)} lines from tallybook-calc, {len(floor)} from the floor")
apart = 0
for a, b in zip(calc, floor):
    if a == b:
        continue
    x, y = a.partition(mark)[2], b.partition(mark)[2]
    try:
        if abs(float(x) - float(y)) <= 1e-12 * max(abs(float(x)), 1e-300):
            continue
    except ValueError:
        pass
    apart += 1
if apart > len(calc) // 1000:
    sys.exit(f"floor.sh: {apart} of {len(calc)} answers differ: the two do not do the same work")
EOF
  extra=()
  [ -z "$before" ] || extra=(-n before "taskset -c $core '$before' '$sheet'")
  hyperfine -N --warmup 3 --runs "$runs" --export-json "$work/t.json" \
    -n floor "taskset -c $core '$floor' '$sheet'" \
    "${extra[@]}" -n calc "taskset -c $core '$calc' '$sheet'" >/dev/null 2>&1
  python3 - "$work/t.json" "$lines" <<'EOF'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
f, c = r["floor"]["median"], r["calc"]["median"]
row = f"| {int(sys.argv[2]):,} | {f * 1e3:.1f} |"
if "before" in r:
    b = r["before"]["median"]
    row += f" {b * 1e3:.1f} | {f / b:.2f}x |"
print(f"{row} {c * 1e3:.1f} | {f / c:.2f}x |")
EOF
done
echo "(core $core, $runs runs each, hyperfine -N; speed share = floor median / tallybook-calc median)"
