#!/usr/bin/env bash
# Keys in shuffled order beside keys in rising order, beside a reference
# build: a parameter v over a set K of N entries (default 10^6), an integer
# key and a number each, read and then summed over its keys
# ("print sum {k in K} v[k];"), given
#   section  as a data section "param : K : v := 0 0.134364 ...;"
#   csv      as "param : K : v = read_csv("d.csv", header=0);"
# with the rows in rising key order and in one fixed shuffled order. Prints,
# for each case, the best and the median user CPU time of `runs` alternating
# runs (default 5) of this build and of the reference, and their ratios;
# with callgrind=1 also the instructions of one run of each under valgrind's
# callgrind. Both builds must print the same sum. The goal: every case within
# 1.05 of the reference's CPU time.
#
#   bench/compare_key_orders.sh reference=/path/to/build [entries=N] [runs=N] [callgrind=1]
#
# A build is a build folder holding src/cli/qarn. QARN_BUILD (default: build)
# holds the build measured.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/compare_support.sh"
use_build_and_scratch

reference=""
entries=1000000
runs=5
callgrind=0
take_settings "reference entries runs callgrind" \
  "reference=BUILD [entries=N] [runs=N] [callgrind=1]" "$@"
for side in "$build" "$reference"; do
  [ -x "$side/src/cli/qarn" ] ||
    { echo "compare_key_orders.sh: $side holds no qarn; give reference=<a build>" >&2; exit 2; }
done
if [ "$callgrind" = 1 ] && ! command -v valgrind >/dev/null; then
  echo "compare_key_orders.sh: valgrind not found" >&2
  exit 2
fi

# Line i holds the key i and a number of a fixed pseudo-random sequence, in
# rising key order; $1 separates key and value.
rising_lines() {
  awk -v n="$entries" -v sep="$1" \
    'BEGIN { s = 12345; for (i = 0; i < n; ++i) { s = (s * 1103515245 + 12345) % 2147483648;
             printf "%d%s%.6f\n", i, sep, s / 2147483648 } }'
}

# The same lines in one fixed order (a Fisher-Yates shuffle of its own
# pseudo-random sequence, the same on every machine).
shuffled() {
  awk '{ line[NR - 1] = $0 }
       END { s = 4321
             for (i = NR - 1; i > 0; --i) {
               s = (s * 1103515245 + 12345) % 2147483648; j = s % (i + 1)
               t = line[i]; line[i] = line[j]; line[j] = t }
             for (i = 0; i < NR; ++i) print line[i] }'
}

write_cases() {
  local sum='print "{:.10g}" % (sum {k in K} v[k]);' order
  rising_lines ' ' >"$work/rising.txt"
  shuffled <"$work/rising.txt" >"$work/shuffled.txt"
  for order in rising shuffled; do
    { echo 'param : K : v :='; cat "$work/$order.txt"; echo ';'; echo "$sum"; } \
      >"$work/section-$order.qrn"
    { echo 'k,v'; tr ' ' ',' <"$work/$order.txt"; } >"$work/$order.csv"
    { echo "param : K : v = read_csv(\"$order.csv\", header=0);"; echo "$sum"; } \
      >"$work/csv-$order.qrn"
    rm -f "$work/$order.txt"
  done
}

# One run of qarn -f on a case in $work: the user CPU seconds of the run, to
# the microsecond; its output goes to $work/<name>.out.
cpu_run() {
  local name=$1
  shift
  (cd "$work" && /usr/bin/python3 - "$work/$name.out" "$@" <<'EOF'
import os, subprocess, sys
with open(sys.argv[1], "wb") as out:
    child = subprocess.Popen(sys.argv[2:], stdout=out, stderr=subprocess.STDOUT)
    _, status, usage = os.wait4(child.pid, 0)
if status != 0:
    sys.exit("compare_key_orders.sh: failed: " + " ".join(sys.argv[2:]))
print(f"{usage.ru_utime:.4f}")
EOF
  )
}

# The instructions of one run under callgrind.
instructions() {
  (cd "$work" && valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
     awk '/Collected :/ { print $NF }')
}

row() {
  printf '%-18s %-16s %12s %12s %6s\n' "$@"
}

write_cases
echo "v over K of $entries keys, read and summed: user CPU seconds of $runs alternating runs"
row case figure qarn reference ratio
for route in section csv; do
  for order in rising shuffled; do
    case=$route-$order
    ours="" theirs=""
    for ((r = 0; r < runs; ++r)); do
      ours+="$(cpu_run qarn "$build/src/cli/qarn" -f "$case.qrn") "
      theirs+="$(cpu_run reference "$reference/src/cli/qarn" -f "$case.qrn") "
      cmp -s "$work/qarn.out" "$work/reference.out" ||
        { echo "compare_key_orders.sh: the sums differ ($case)" >&2; exit 1; }
    done
    read -ra q <<<"$ours"
    read -ra b <<<"$theirs"
    best_q=$(least "${q[@]}") best_b=$(least "${b[@]}")
    median_q=$(median "${q[@]}") median_b=$(median "${b[@]}")
    row "$case" "best user s" "$best_q" "$best_b" "$(ratio "$best_q" "$best_b")"
    row "$case" "median user s" "$median_q" "$median_b" "$(ratio "$median_q" "$median_b")"
    if [ "$callgrind" = 1 ]; then
      q=$(instructions "$build/src/cli/qarn" -f "$case.qrn")
      b=$(instructions "$reference/src/cli/qarn" -f "$case.qrn")
      row "$case" "instructions" "$q" "$b" "$(ratio "$q" "$b")"
    fi
  done
done
echo "goal: every case within 1.05 of the reference's CPU time"
