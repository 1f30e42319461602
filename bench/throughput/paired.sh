#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Paired throughput of two builds of tallybook-calc on the generated worksheet: first their
# outputs must be byte-identical there and on the fuzz seeds, then one hyperfine run times both,
# each pinned to the same core, and prints the ratio.
# Usage: bench/throughput/paired.sh OLD/tallybook-calc NEW/tallybook-calc [LINES] [CORE] [RUNS]
set -euo pipefail

old=${1:?usage: paired.sh OLD/tallybook-calc NEW/tallybook-calc [LINES] [CORE] [RUNS]}
new=${2:?usage: paired.sh OLD/tallybook-calc NEW/tallybook-calc [LINES] [CORE] [RUNS]}
lines=${3:-100000}
core=${4:-2}
runs=${5:-30}
here=$(cd "$(dirname "$0")" && pwd)
seeds=$here/../../fuzz/corpus
for tool in hyperfine taskset python3; do
  command -v "$tool" >/dev/null || { echo "paired.sh: needs $tool (scripts/setup.sh)" >&2; exit 2; }
done
for calc in "$old" "$new"; do
  [ -x "$calc" ] || { echo "paired.sh: $calc is not executable" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/gen_worksheet.py" --lines "$lines" --out "$work/mixed"
sheet=$work/mixed/worksheet.txt
export LC_ALL=C.UTF-8
# No predefinitions of the user's notebook take part.
export XDG_DATA_HOME=$work/data

# Output, messages and exit status of both, for one input and options.
same() {
  local a b
  "$old" "$@" >"$work/old.out" 2>"$work/old.err" && a=0 || a=$?
  "$new" "$@" >"$work/new.out" 2>"$work/new.err" && b=0 || b=$?
  if [ "$a" != "$b" ] || ! cmp -s "$work/old.out" "$work/new.out" ||
    ! cmp -s "$work/old.err" "$work/new.err"; then
    echo "paired.sh: the builds answer differently on $*" >&2
    exit 1
  fi
}
same --panes "$sheet"
checked=0
for seed in "$seeds"/*; do
  same --panes "$seed"
  checked=$((checked + 1))
done
# All seed lines as one worksheet, so that later lines see what earlier ones defined.
grep -hv '^%%$' "$seeds"/* >"$work/seeds.txt" || true
same --panes "$work/seeds.txt"
echo "answers byte-identical on the worksheet, on $checked fuzz seeds and on all seeds as one sheet"

hyperfine -N --warmup 3 --runs "$runs" --export-json "$work/times.json" \
  -n old "taskset -c $core '$old' '$sheet'" -n new "taskset -c $core '$new' '$sheet'" >/dev/null
python3 - "$work/times.json" "$lines" "$core" "$runs" <<'EOF'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
lines = int(sys.argv[2])
print(f"{lines} lines, both pinned to core {sys.argv[3]}, {sys.argv[4]} runs each (hyperfine)")
print(f"| build | mean ms | median ms | min ms | lines/s (median) |")
print(f"|---|---|---|---|---|")
for name in ("old", "new"):
    r = results[name]
    print(f"| {name} | {r['mean'] * 1e3:.1f} | {r['median'] * 1e3:.1f} | {r['min'] * 1e3:.1f} "
          f"| {lines / r['median']:,.0f} |")
old, new = results["old"], results["new"]
print(f"new/old throughput: {old['median'] / new['median']:.2f}x by medians, "
      f"{old['mean'] / new['mean']:.2f}x by means, {old['min'] / new['min']:.2f}x by minima")
EOF
