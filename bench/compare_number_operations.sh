#!/usr/bin/env bash
# Number arithmetic run by qarn -f, beside a reference qarn (another build's)
# running the same, under callgrind:
#
#   chain    forall {i in 1..N, j in 1..N} an assignment of a chain of twelve
#            + - * / operators (default N = 300)
#   sum      sum {i in 1..N, j in 1..N} of a product, a quotient and a power
#   params   parameters of M members (default 50,000) defined by sums,
#            products, quotients, a power, a negation and sqrt
#   lists    forall {i in 1..N * 10} list arithmetic on lists of 100 numbers
#
# Prints the instructions of one run of each and their ratio; each run's
# output must equal the reference's. The goal: at most 1.01 of the
# reference's instructions, so that the operations on numbers pay nothing
# for the terms that other operands may hold.
#
#   bench/compare_number_operations.sh reference=/path/to/qarn [n=N] [members=M]
#
# A reference is built from an older commit in a scratch folder outside the
# repository: git worktree add /tmp/ref <commit>, then cmake -S /tmp/ref
# -B /tmp/ref-build -DCMAKE_BUILD_TYPE=Release and cmake --build /tmp/ref-build.
# QARN_BUILD (default: build) holds the built qarn.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/compare_support.sh"
use_build_and_scratch

reference=""
n=300
members=50000
take_settings "reference n members" "reference=QARN [n=N] [members=M]" "$@"
[ -x "$qarn" ] || { echo "compare_number_operations.sh: $qarn not found" >&2; exit 2; }
[ -x "$reference" ] ||
  { echo "compare_number_operations.sh: give reference=<a qarn to compare with>" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "compare_number_operations.sh: needs valgrind" >&2; exit 2; }

cat >"$work/chain.run" <<EOF2
param s := 0;
forall {i in 1..$n, j in 1..$n} { s = i * j + i - j + 2 * i / 3 - j * j + 7 - i / 5 + j * 3 - 1; }
print s;
EOF2
cat >"$work/sum.run" <<EOF2
print sum {i in 1..$n, j in 1..$n} (i * j - j / 2 + i ^ 2);
EOF2
cat >"$work/params.run" <<EOF2
param p{i in 1..$members} := i * 2 + i / 3 - 1;
param q{i in 1..$members} := -p[i] ^ 2 + sqrt(i) * 3 - p[i] / 7;
print sum {i in 1..$members} q[i];
EOF2
cat >"$work/lists.run" <<EOF2
a = [$(seq -s ', ' 0 99)];
forall {i in 1..$((n * 10))} { b = a * i + a - a / 2; }
print b;
EOF2

# The instructions of one run of `program` on case `name`; its output in
# $work/<name>.<side>.out.
instructions() {
  local program=$1 name=$2 side=$3
  callgrind_instructions "$name.$side.out" "$program" -f "$name.run"
}

row() {
  printf '%-8s %15s %15s %7s\n' "$@"
}

echo "Number arithmetic by qarn -f: instructions under callgrind"
row case qarn reference ratio
for name in chain sum params lists; do
  q=$(instructions "$qarn" "$name" qarn)
  r=$(instructions "$reference" "$name" reference)
  cmp -s "$work/$name.qarn.out" "$work/$name.reference.out" ||
    { echo "compare_number_operations.sh: the outputs differ ($name)" >&2; exit 1; }
  row "$name" "$q" "$r" "$(awk "BEGIN { printf \"%.3f\", $q / $r }")"
done
echo "goal: at most 1.01 of the reference's instructions, the outputs the same"
