#!/usr/bin/env bash
# A model of N nonlinear rows (default 10^4) built and written as an NL file
# by qarn -f, beside a reference qarn (another build's) doing the same:
#
#   set I := {1..N};
#   var x{I} >= 0.5 <= 2;
#   subto c{i in I}: exp(x[i]) + x[i]^2 + sin(0.5*x[i]) + x[(i mod N) + 1] * x[i] <= 100;
#   minimize o: sum {i in I} (x[i] - 1)^2 + sum {i in I} exp(0.1*x[i]) + 5;
#   write nl;
#
# Prints the instructions of one run of each under callgrind (where valgrind
# is found) and their ratio, and the medians of wall time and peak memory of
# `runs` alternating runs (default 5). The two NL files must be the same byte
# for byte. The goal: at most 1.02 of the reference's instructions.
#
#   bench/compare_nonlinear_rows.sh reference=/path/to/qarn [rows=N] [runs=N]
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
rows=10000
runs=5
take_settings "reference rows runs" "reference=QARN [rows=N] [runs=N]" "$@"
[ -x "$qarn" ] || { echo "compare_nonlinear_rows.sh: $qarn not found" >&2; exit 2; }
[ -x "$reference" ] ||
  { echo "compare_nonlinear_rows.sh: give reference=<a qarn to compare with>" >&2; exit 2; }

cat >"$work/model.run" <<EOF
set I := {1..$rows};
var x{I} >= 0.5 <= 2;
subto c{i in I}: exp(x[i]) + x[i]^2 + sin(0.5*x[i]) + x[(i mod $rows) + 1] * x[i] <= 100;
minimize o: sum {i in I} (x[i] - 1)^2 + sum {i in I} exp(0.1*x[i]) + 5;
write nl;
EOF

# The instructions of one run of `program`; "-" without valgrind.
instructions() {
  command -v valgrind >/dev/null || { echo -; return; }
  (cd "$work" && valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" \
    "$1" -f model.run >/dev/null 2>"$work/valgrind.log")
  awk '/Collected :/ { print $NF }' "$work/valgrind.log"
}

row() {
  printf '%-14s %15s %15s %7s\n' "$@"
}

echo "$rows nonlinear rows built and written as NL by qarn -f"
row "" qarn reference ratio
q_ir=$(instructions "$qarn")
r_ir=$(instructions "$reference")
row instructions "$q_ir" "$r_ir" \
  "$([ "$q_ir" = - ] && echo - || awk "BEGIN { printf \"%.3f\", $q_ir / $r_ir }")"

# The two programs alternate; each keeps its NL file under its own name.
q_s="" r_s="" q_kib="" r_kib=""
for ((r = 0; r < runs; ++r)); do
  read -r seconds kib < <(timed_run qarn "" "$qarn" -f model.run)
  mv "$work/qarn_default_name.nl" "$work/qarn.nl"
  q_s+=" $seconds" q_kib+=" $kib"
  read -r seconds kib < <(timed_run reference "" "$reference" -f model.run)
  mv "$work/qarn_default_name.nl" "$work/reference.nl"
  r_s+=" $seconds" r_kib+=" $kib"
  cmp -s "$work/qarn.nl" "$work/reference.nl" ||
    { echo "compare_nonlinear_rows.sh: the NL files differ" >&2; exit 1; }
done
q=$(median_of "$q_s") b=$(median_of "$r_s")
row "wall s" "$q" "$b" "$(ratio "$q" "$b")"
q=$(median_of "$q_kib") b=$(median_of "$r_kib")
row "peak KiB" "$q" "$b" "$(ratio "$q" "$b")"
echo "goal: at most 1.02 of the reference's instructions, the NL files the same"
