#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# tallybook-calc.exe under Wine: answers on standard output as UTF-8, a CP932 worksheet with a
# Japanese name recalculated in place, standard input, the exit status of a failed line, the stop
# on Ctrl+C.
#   calc_wine_test.sh <tallybook-calc.exe>
set -euo pipefail
calc=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
run() { wine "$calc" "$@"; }

out=$(run -e "1+2" -e "x=2^10" -e "x/4")
[ "$out" = $'1+2\t＝ 3\nx=2^10\t＝ 1024\nx/4\t＝ 256' ] || fail "-e gave: $out"

out=$(printf 'sqrt(16)\r\n@*2\r\n' | run)
[ "$out" = $'sqrt(16)\t＝ 4\n@*2\t＝ 8' ] || fail "standard input gave: $out"

# A comment "; 計算" in CP932 and CR LF: the answers go back in CP932 and the breaks stay.
sheet="$work/計算ノート.txt"
printf 'a=2*3\r\n;\x8c\x76\x8e\x5a\r\na+1\r\n' >"$sheet"
run -i "$sheet" || fail "-i failed with $?"
expected=$(printf 'a=2*3\t\x81\x81 6\r\n;\x8c\x76\x8e\x5a\r\na+1\t\x81\x81 7\r\n' | od -An -tx1)
[ "$(od -An -tx1 <"$sheet")" = "$expected" ] || fail "in place wrote: $(od -c "$sheet")"
[ "$(ls -A "$work")" = "計算ノート.txt" ] || fail "left behind: $(ls -A "$work")"

set +e
run -e "1/0" >/dev/null
status=$?
set -e
[ "$status" = 1 ] || fail "a failed line exited with $status"

# Ctrl+C (Wine turns SIGINT into the console's CTRL_C_EVENT) while it waits for the next line:
# the answer so far is out, the stop is reported and the status is 2.
mkfifo "$work/input"
wine "$calc" <"$work/input" >"$work/out" 2>"$work/err" &
pid=$!
exec 7>"$work/input"
echo "1+2" >&7
for _ in $(seq 300); do grep -q '＝ 3' "$work/out" 2>/dev/null && break; sleep 0.1; done
grep -q '＝ 3' "$work/out" || fail "no answer before the stop: $(cat "$work/out" "$work/err")"
kill -INT "$pid"
set +e
wait "$pid"
status=$?
set -e
exec 7>&-
[ "$status" = 2 ] || fail "Ctrl+C ended it with $status"
grep -qx 'tallybook-calc: stopped by Ctrl+C' "$work/err" || fail "after Ctrl+C: $(cat "$work/err")"

run --version | head -n1 | grep -q '^tallybook-calc (Tallybook) ' || fail "no version line"
echo "tallybook-calc under Wine: all checks passed"
