#!/usr/bin/env bash
# What running each statement all or nothing costs where nothing fails: the
# instructions (callgrind) of qarn -f building and writing these models,
# beside a reference qarn (another build's) doing the same, and their ratio.
# The written files and the output must be the same byte for byte.
#
#   transport   the transport family at size N (default 500), written as LP
#   nonlinear   10^4 nonlinear rows, written as NL
#   data        a data section of R rows (default 10^6), summed
#   loop        a loop of 300 x 300 statements, each a row, written as LP
#   onevar      200,000 rows in one variable, one statement, written as LP
#   twovar      200,000 rows in two variables, one statement, written as LP
#   assign      a loop of 90,000 number assignments
#   python      10,000 small statements from Python, each call a row and an
#               assignment (qarnpy of both builds, beside their qarn)
#
# These count what one statement costs beyond a base (the same run without
# the statement, counted for each build and subtracted):
#   params      500,000 parameter entries from an expression
#   readfile    a read of 200,000 entries from a text file
#   readcsv     read_csv of 200,000 rows
#   setdata     setData of a pandas frame of 10^5 rows, from Python
#   sum         a sum over 200,000 numbers
#   union       a union with 20,000 numbers
#   sosmany     10^5 SOS sets in one statement
#   sostype2    one type2 SOS set of 10^5 members
#
#   bench/compare_statement_costs.sh reference=/path/to/qarn [size=N] [rows=R] [models="..."]
#
# A reference is built from an older commit in a scratch folder outside the
# repository: git worktree add /tmp/ref <commit>, then cmake -S /tmp/ref
# -B /tmp/ref-build -DCMAKE_BUILD_TYPE=Release and cmake --build /tmp/ref-build
# (the targets qarn_cli and, for the Python model, qarnpy).
# QARN_BUILD (default: build) holds the built qarn. Needs valgrind.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/compare_support.sh"
use_build_and_scratch

reference=""
size=500
rows=1000000
models="transport nonlinear data loop onevar twovar assign python params readfile readcsv setdata sum union sosmany sostype2"
take_settings "reference size rows models" "reference=QARN [size=N] [rows=R] [models=\"...\"]" "$@"
[ -x "$qarn" ] || { echo "compare_statement_costs.sh: $qarn not found" >&2; exit 2; }
[ -x "$reference" ] ||
  { echo "compare_statement_costs.sh: give reference=<a qarn to compare with>" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "compare_statement_costs.sh: needs valgrind" >&2; exit 2; }

{ bash "$here/family_model.sh" transport "$size"; echo "write lp;"; } >"$work/transport.run"
cat >"$work/nonlinear.run" <<'EOF'
set I := {1..10000};
var x{I} >= 0.5 <= 2;
subto c{i in I}: exp(x[i]) + x[i]^2 + sin(0.5*x[i]) + x[(i mod 10000) + 1] * x[i] <= 100;
minimize o: sum {i in I} (x[i] - 1)^2 + sum {i in I} exp(0.1*x[i]) + 5;
write nl;
EOF
{ echo "param : K : v :="; awk -v n="$rows" 'BEGIN { for (i = 1; i <= n; i++) print i, i + 0.5 }'
  echo ";"; echo "print sum {k in K} v[k];"; } >"$work/data.run"
cat >"$work/loop.run" <<'EOF'
var x{1..300, 1..300} >= 0; var y{1..300} >= 0;
forall {i in 1..300} { forall {j in 1..300} { subto x[i, j] + y[j] <= i + j; } }
minimize o: sum {j in 1..300} y[j];
write lp;
EOF
cat >"$work/onevar.run" <<'EOF'
var y >= 0 <= 1e9;
subto d{i in 1..200000}: y >= i;
minimize o: y;
write lp;
EOF
cat >"$work/twovar.run" <<'EOF'
var x{1..1000} >= 0; var y >= 0;
subto d{i in 1..200000}: x[(i mod 1000) + 1] + y >= i / 1000;
minimize o: y;
write lp;
EOF
cat >"$work/assign.run" <<'EOF'
s = 0;
forall {i in 1..300, j in 1..300} { s = s + i * j / 3 - (i - j)^2 + 2 * -i; }
print s;
EOF
cat >"$work/python.py" <<'EOF'
import qarnpy
m = qarnpy.QARN()
m.eval("var x{1..10000} >= 0; p = 0;")
for k in range(1, 10001):
    m.eval(f"subto x[{k}] >= {k / 7}; p = p + 1;")
m.eval("print p;")
m.write("", "lp")
EOF

awk 'BEGIN { for (i = 1; i <= 200000; i++) print i, i * 0.5 }' >"$work/rd.txt"
{ echo "K,v"; awk 'BEGIN { for (i = 1; i <= 200000; i++) print "k" i "," i + 0.25 }'; } \
  >"$work/rd.csv"
# A statement beside a base: the base alone is counted too, and subtracted.
# The two scripts' names are of one length, so that the base's part of both
# runs meets the same heap (the cost of a comparison of keys moves with
# where they lie).
based_model() {  # name, base, statement
  printf '%s\n' "$2" >"$work/$1.base.run"
  printf '%s\n%s\n' "$2" "$3" >"$work/$1.full.run"
}
based_model params "print 1;" "param p{i in 1..500000} := i * 2 + 1; print p[500000];"
based_model readfile "print 1;" 'param rd{1..200000} := read "rd.txt" as "2n"; print rd[200000];'
based_model readcsv "print 1;" 'param : K : v := read_csv("rd.csv", header=0); print card(K);'
based_model sum "print 1;" "q = sum {i in 1..200000} (i mod 7); print q;"
based_model union "S = {0};" "S = S + setof {i in 1..20000} (i); print card(S);"
based_model sosmany "var z{1..100000} >= 0 <= 1;" "sos s: forall {i in 1..100000}: i * z[i];"
based_model sostype2 "var z{1..100000} >= 0 <= 1;" "sos t: type2: sum {i in 1..100000} i * z[i];"
cat >"$work/setdata.base.py" <<'EOF'
import pandas as pd
import qarnpy
frame = pd.DataFrame({"K": [f"k{i}" for i in range(100000)],
                      "v": [i + 0.5 for i in range(100000)]}).set_index("K")
m = qarnpy.QARN()
EOF
{ cat "$work/setdata.base.py"; echo "m.setData(frame)"; echo "m.eval('print card(K);')"; } \
  >"$work/setdata.full.py"

# The instructions of one run of `program` on `model` (a qarn, or for the
# Python model the folder of the build's Python package); what it printed
# and the files it wrote go to a folder named after both.
instructions() {
  local program=$1 model=$2 folder="$work/$2-$3" count base=0
  if has_base "$model"; then
    count=$(run_counted "$program" "$model.full" "$model-$3.txt")
    base=$(run_counted "$program" "$model.base" base.txt)
  else
    count=$(run_counted "$program" "$model" "$model-$3.txt")
  fi
  echo $((count - base))
  mkdir -p "$folder"
  mv "$work/$model-$3.txt" "$folder/output.txt"
  mv "$work"/qarn_default_name.* "$folder/" 2>/dev/null || true
}

# The instructions of one run of `script` (<script>.run for qarn, or
# <script>.py for Python) with `program`, its output going to `out`.
run_counted() {
  local program=$1 script=$2 out=$3
  if [ -e "$work/$script.py" ]; then
    PYTHONPATH=$program callgrind_instructions "$out" /usr/bin/python3 "$script.py"
  else
    callgrind_instructions "$out" "$program" -f "$script.run"
  fi
}

has_base() { [ -e "$work/$1.base.run" ] || [ -e "$work/$1.base.py" ]; }
is_python() { [ -e "$work/$1.py" ] || [ -e "$work/$1.base.py" ]; }

# The Python package beside a built qarn: <build>/python.
python_of() { echo "$(cd "$(dirname "$1")/../.." && pwd)/python"; }

printf '%-10s %15s %15s %7s\n' model qarn reference ratio
for model in $models; do
  program=$qarn
  against=$reference
  if is_python "$model"; then
    program=$(python_of "$qarn")
    against=$(python_of "$reference")
    [ -d "$against/qarnpy" ] ||
      { echo "compare_statement_costs.sh: no qarnpy beside $reference: $model skipped" >&2; continue; }
  fi
  q=$(instructions "$program" "$model" qarn)
  r=$(instructions "$against" "$model" reference)
  for file in "$work/$model-reference"/*.{lp,nl}; do
    [ -e "$file" ] || continue
    cmp -s "$file" "$work/$model-qarn/$(basename "$file")" ||
      { echo "compare_statement_costs.sh: $model: $(basename "$file") differs" >&2; exit 1; }
  done
  cmp -s "$work/$model-reference/output.txt" "$work/$model-qarn/output.txt" ||
    { echo "compare_statement_costs.sh: $model: the output differs" >&2; exit 1; }
  printf '%-10s %15s %15s %7s\n' "$model" "$q" "$r" "$(awk "BEGIN { printf \"%.4f\", $q / $r }")"
done
echo "goal: at most 1.01 of the reference's instructions, the files the same"
