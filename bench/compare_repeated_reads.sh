#!/usr/bin/env bash
# Many small reads, beside a reference build doing the same:
#   python       a Python program that makes a fresh model and reads a 4-line
#                CSV file with read_csv, `reads` times (default 10,000)
#   forall-csv   qarn -f running forall {i in 1..300} a read_csv of a
#                2,000-row file
#   forall-read  the same loop over a read statement of a 2,000-line file
# Prints, for each case, the medians of wall, user and system time and of
# minor page faults over `runs` alternating runs (default 5), and the brk
# calls of one run (where strace is found), of both builds and their ratios.
# Each run's output must equal the reference's. The goal: no more system
# time, page faults or brk calls than the reference, whatever the file size.
#
#   bench/compare_repeated_reads.sh reference=/path/to/build [reads=N] [runs=N]
#
# A build is a build folder holding src/cli/qarn and python/qarnpy; a
# reference is built from an older commit in a scratch folder outside the
# repository: git worktree add /tmp/ref <commit>, then cmake -S /tmp/ref
# -B /tmp/ref-build -DCMAKE_BUILD_TYPE=Release and cmake --build /tmp/ref-build.
# QARN_BUILD (default: build) holds the build measured.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/compare_support.sh"
use_build_and_scratch

reference=""
reads=10000
runs=5
take_settings "reference reads runs" "reference=BUILD [reads=N] [runs=N]" "$@"
for side in "$build" "$reference"; do
  [ -x "$side/src/cli/qarn" ] && [ -d "$side/python/qarnpy" ] ||
    { echo "compare_repeated_reads.sh: $side holds no qarn and qarnpy; give reference=<a build>" >&2
      exit 2; }
done

printf 'k,v\n1,0.5\n2,1.5\n3,2.5\n' >"$work/small.csv"
awk 'BEGIN { print "k,v"; for (i = 0; i < 2000; ++i) printf "%d,%.6f\n", i, i * 0.37 }' \
  >"$work/rows.csv"
tail -n +2 "$work/rows.csv" | tr ',' ' ' >"$work/rows.txt"
cat >"$work/python.py" <<'EOF'
import sys
import qarnpy as qp
for _ in range(int(sys.argv[1])):
    model = qp.QARN()
    model.eval('param : K : v = read_csv("small.csv", header=0);')
model.eval('print sum {k in K} v[k];')
EOF
echo 'forall {i in 1..300} do { param : K : v = read_csv("rows.csv", header=0); }
print sum {k in K} v[k];' >"$work/forall-csv.run"
echo 'forall {i in 1..300} do { param p := read "rows.txt" as "<1n> 2n"; }
print sum {k in 0..1999} p[k];' >"$work/forall-read.run"

# The command of `case` for the build folder `side`.
command_of() {
  local case=$1 side=$2
  if [ "$case" = python ]; then
    echo "env PYTHONPATH=$side/python /usr/bin/python3 python.py $reads"
  else
    echo "$side/src/cli/qarn -f $case.run"
  fi
}

# One run in $work: "wall user system faults"; its output in $work/<name>.out.
run_once() {
  local name=$1
  shift
  (cd "$work" && /usr/bin/time -f '%e %U %S %R' -o "$work/run.time" "$@" >"$work/$name.out" 2>&1) ||
    { echo "compare_repeated_reads.sh: failed: $*" >&2; cat "$work/$name.out" >&2; exit 1; }
  tail -n 1 "$work/run.time"
}

# The brk calls of one run, from strace's summary; "-" without strace.
brk_calls() {
  command -v strace >/dev/null || { echo -; return; }
  (cd "$work" && strace -f -c -e trace=brk -o "$work/strace.txt" "$@" >/dev/null 2>&1)
  awk '$NF == "brk" { print $4 }' "$work/strace.txt"
}

# The median of field $2 (1-4) of the lines of $1.
median_field() {
  median_of "$(awk -v f="$2" '{ printf "%s ", $f }' <<<"$1")"
}

row() {
  printf '%-12s %-7s %9s %9s %6s\n' "$@"
}

echo "Repeated small reads: medians of $runs alternating runs; brk calls of one run"
row case figure qarn reference ratio
for case in python forall-csv forall-read; do
  read -ra ours <<<"$(command_of "$case" "$build")"
  read -ra theirs <<<"$(command_of "$case" "$reference")"
  q_runs="" r_runs=""
  for ((r = 0; r < runs; ++r)); do
    q_runs+="$(run_once qarn "${ours[@]}")"$'\n'
    r_runs+="$(run_once reference "${theirs[@]}")"$'\n'
    cmp -s "$work/qarn.out" "$work/reference.out" ||
      { echo "compare_repeated_reads.sh: the outputs differ ($case)" >&2; exit 1; }
  done
  field=1
  for figure in wall user system faults; do
    q=$(median_field "${q_runs%$'\n'}" $field) b=$(median_field "${r_runs%$'\n'}" $field)
    row "$case" "$figure" "$q" "$b" "$(ratio "$q" "$b")"
    field=$((field + 1))
  done
  q=$(brk_calls "${ours[@]}") b=$(brk_calls "${theirs[@]}")
  row "$case" brk "$q" "$b" "$([ "$q" = - ] && echo - || ratio "$q" "$b")"
done
echo "goal: no more system time, page faults or brk calls than the reference"
