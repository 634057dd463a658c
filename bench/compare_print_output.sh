#!/usr/bin/env bash
# Standard output to a file: a script of N one-line print statements
# (default 10^5), run by qarn -f and piped to qarn, with standard output
# redirected to a file, beside a reference qarn (another build's) doing the
# same. Prints the medians of wall time, their ratio to the reference's and,
# where strace is found, the write calls each run makes: the goal is a time
# within 1.05 of the reference's and far fewer write calls than statements.
# Every run's output must equal the reference's.
#
#   bench/compare_print_output.sh reference=/path/to/qarn [lines=N] [runs=N]
#
# The two alternate, `runs` times each (default 5), so both see the same
# machine load. QARN_BUILD (default: build) holds the built qarn.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/compare_support.sh"
use_build_and_scratch

reference=""
lines=100000
runs=5
take_settings "reference lines runs" "reference=QARN [lines=N] [runs=N]" "$@"
[ -x "$qarn" ] || { echo "compare_print_output.sh: $qarn not found" >&2; exit 2; }
[ -x "$reference" ] || { echo "compare_print_output.sh: give reference=<a qarn to compare with>" >&2; exit 2; }

awk -v n="$lines" 'BEGIN { for (i = 0; i < n; ++i) printf "print \"line %d of the run\";\n", i }' \
  >"$work/prints.run"

# One run of `program` on `route` (-f or piped), its output in $work/<name>.out;
# the wall seconds on stdout.
run_once() {
  local name=$1 program=$2 route=$3
  local start end
  start=$(date +%s%N)
  if [ "$route" = -f ]; then
    (cd "$work" && "$program" -f prints.run >"$work/$name.out")
  else
    (cd "$work" && "$program" <prints.run >"$work/$name.out")
  fi
  end=$(date +%s%N)
  awk -v ns=$((end - start)) 'BEGIN { printf "%.3f", ns / 1e9 }'
}

# The write calls of one run, from strace's summary; "-" without strace.
write_calls() {
  local program=$1 route=$2
  command -v strace >/dev/null || { echo -; return; }
  if [ "$route" = -f ]; then
    (cd "$work" && strace -f -c -e trace=write -o "$work/strace.txt" "$program" -f prints.run >/dev/null)
  else
    (cd "$work" && strace -f -c -e trace=write -o "$work/strace.txt" "$program" <prints.run >/dev/null)
  fi
  awk '$NF == "write" { print $4 }' "$work/strace.txt"
}

echo "$lines one-line print statements, standard output to a file: median of $runs alternating runs"
printf '%-7s | %9s %9s %6s | %12s %12s\n' route "qarn s" "ref s" ratio "qarn writes" "ref writes"
for route in -f piped; do
  qarn_s="" reference_s=""
  for ((r = 0; r < runs; ++r)); do
    qarn_s+=" $(run_once qarn "$qarn" "$route")"
    reference_s+=" $(run_once reference "$reference" "$route")"
    cmp -s "$work/qarn.out" "$work/reference.out" ||
      { echo "compare_print_output.sh: the outputs differ ($route)" >&2; exit 1; }
  done
  q=$(median_of "$qarn_s") b=$(median_of "$reference_s")
  printf '%-7s | %9s %9s %6s | %12s %12s\n' "$route" "$q" "$b" "$(ratio "$q" "$b")" \
    "$(write_calls "$qarn" "$route")" "$(write_calls "$reference" "$route")"
done
echo "goal: time within 1.05 of the reference's, and far fewer write calls than statements"
