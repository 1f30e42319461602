#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times tallybook-calc against `bc -l` and python3 on the same generated worksheet, then compares
# its peak memory on 10,000 and 100,000 lines of expressions.
# Usage: bench/throughput/run.sh PATH/TO/tallybook-calc [LINES]
set -euo pipefail

calc=${1:?usage: run.sh PATH/TO/tallybook-calc [LINES]}
lines=${2:-100000}
here=$(cd "$(dirname "$0")" && pwd)
calc=$(cd "$(dirname "$calc")" && pwd)/$(basename "$calc")
[ -x "$calc" ] || { echo "run.sh: $calc is not executable" >&2; exit 2; }

# bc, python3, hyperfine and /usr/bin/time come with the project's packages.
"$here/../../scripts/setup.sh" >&2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/gen_worksheet.py" --lines "$lines" --out "$work/mixed"
sheet=$work/mixed/worksheet.txt
export LC_ALL=C.UTF-8
# No predefinitions of the user's notebook take part.
export XDG_DATA_HOME=$work/data

"$calc" "$sheet" >"$work/calc.out" || [ $? -eq 1 ]
failures=$(grep -c $'\t\uFF1D .*\\["' "$work/calc.out" || true)
printf 'worksheet: %s lines, %s failed answers in tallybook-calc\n' "$lines" "$failures"

# The three must print as many values, or they did not run the same thing.
python3 "$work/mixed/worksheet.py" >"$work/py.out"
BC_LINE_LENGTH=0 bc -l "$work/mixed/worksheet.bc" >"$work/bc.out"
python3 - "$work/calc.out" "$work/py.out" "$work/bc.out" <<'EOF'
import sys
shown = []
for line in open(sys.argv[1], encoding="utf-8"):
    question, mark, answer = line.rstrip("\n").partition("\t\uff1d ")
    if mark and "=" not in question and not question.lstrip().startswith(";"):
        shown.append(answer)
for name, path in (("python3", sys.argv[2]), ("bc", sys.argv[3])):
    values = [line.strip() for line in open(path) if line.strip()]
    if len(values) != len(shown):
        sys.exit(f"run.sh: {name} printed {len(values)} values, tallybook-calc {len(shown)}")
    # sin of a large argument magnifies the last bit of a prefixed literal, so a few may differ.
    close = sum(abs(float(a) - float(b)) <= 1e-9 * max(abs(float(b)), 1e-300)
                for a, b in zip(shown, values))
    print(f"{len(shown)} values printed by {name}; {close} agree to 9 digits")
EOF

declare -A seconds
if command -v hyperfine >/dev/null 2>&1; then
  hyperfine --warmup 1 --runs 5 --export-json "$work/times.json" \
    -n tallybook-calc "'$calc' '$sheet' >/dev/null" \
    -n bc "bc -l '$work/mixed/worksheet.bc' >/dev/null" \
    -n python3 "python3 '$work/mixed/worksheet.py' >/dev/null" >/dev/null
  while read -r name mean; do seconds[$name]=$mean; done < <(python3 - "$work/times.json" <<'EOF'
import json, sys
for r in json.load(open(sys.argv[1]))["results"]:
    print(r["command"], r["mean"])
EOF
)
  how="hyperfine, mean of 5 runs"
else
  timed() {  # name, command...
    local name=$1
    shift
    /usr/bin/time -f %e -o "$work/t" "$@" >/dev/null || true
    seconds[$name]=$(cat "$work/t")
  }
  timed tallybook-calc "$calc" "$sheet"
  timed bc bc -l "$work/mixed/worksheet.bc"
  timed python3 python3 "$work/mixed/worksheet.py"
  how="/usr/bin/time, one run each"
fi

echo
echo "throughput ($how)"
printf '| %-14s | %9s | %13s | %21s |\n' program seconds "lines/s" "tallybook-calc is"
printf '|%s|%s|%s|%s|\n' ---------------- ----------- --------------- -----------------------
for name in tallybook-calc bc python3; do
  python3 - "$name" "${seconds[$name]}" "${seconds[tallybook-calc]}" "$lines" <<'EOF'
import sys
name, t, ref, n = sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4])
t = max(t, 1e-3)
ratio = "" if name == "tallybook-calc" else f"{t / max(ref, 1e-3):.1f}x as fast"
print(f"| {name:<14} | {t:9.3f} | {n / t:13,.0f} | {ratio:>21} |")
EOF
done

echo
echo "peak memory of tallybook-calc on expressions over 12 variables (/usr/bin/time -v)"
printf '| %7s | %15s |\n' lines "max RSS (KiB)"
printf '|%s|%s|\n' --------- -----------------
for n in 10000 100000; do
  python3 "$here/gen_worksheet.py" --kind expressions --lines "$n" --out "$work/expr$n"
  /usr/bin/time -v "$calc" "$work/expr$n/worksheet.txt" >/dev/null 2>"$work/mem" || true
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/mem")
  printf '| %7s | %15s |\n' "$n" "$rss"
done
