#!/usr/bin/env bash
# The names of keyed variables, beside a reference qarn (another build's):
# N variables (default 10^5) keyed by i/7, numbers whose names are their
# shortest digits, in one constraint and the objective, loaded by qarn -f and
# written as
#   mps   "write mps;"
#   nl    "write nl;"
# Prints the instructions of one run of each under callgrind and their
# ratio. The goal: at most 1.01 of the reference's instructions.
#
#   bench/compare_key_names.sh reference=/path/to/qarn [variables=N]
#
# A reference is built from an older commit in a scratch folder outside the
# repository: git worktree add /tmp/ref <commit>, then cmake -S /tmp/ref
# -B /tmp/ref-build -DCMAKE_BUILD_TYPE=Release and cmake --build /tmp/ref-build
# --target qarn_cli. QARN_BUILD (default: build) holds the built qarn.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/compare_support.sh"
use_build_and_scratch

reference=""
variables=100000
take_settings "reference variables" "reference=QARN [variables=N]" "$@"
[ -x "$qarn" ] || { echo "compare_key_names.sh: $qarn not found" >&2; exit 2; }
[ -x "$reference" ] ||
  { echo "compare_key_names.sh: give reference=<a qarn to compare with>" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "compare_key_names.sh: needs valgrind" >&2; exit 2; }

cat >"$work/m.qrn" <<EOF
set K := setof {i in 1..$variables} (i / 7);
var x{k in K} >= 0, <= 1;
maximize o: sum {k in K} x[k];
subto c: sum {k in K} x[k] <= 10;
EOF
for format in mps nl; do
  printf 'model m.qrn;\nwrite %s;\n' "$format" >"$work/$format.run"
done

# The instructions of one run of `program` on `format`, which must write m.<format>.
instructions() {
  local program=$1 format=$2 count
  rm -f "$work/m.$format"
  count=$(callgrind_instructions run.out "$program" -f "$format.run")
  [ -s "$work/m.$format" ] || { echo "compare_key_names.sh: no m.$format written" >&2; exit 1; }
  echo "$count"
}

row() {
  printf '%-8s %15s %15s %7s\n' "$@"
}

echo "$variables variables keyed by i/7, loaded and written by qarn -f: instructions under callgrind"
row format qarn reference ratio
for format in mps nl; do
  q=$(instructions "$qarn" "$format")
  r=$(instructions "$reference" "$format")
  row "$format" "$q" "$r" "$(awk "BEGIN { printf \"%.3f\", $q / $r }")"
done
echo "goal: at most 1.01 of the reference's instructions"
