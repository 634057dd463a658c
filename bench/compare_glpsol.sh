#!/usr/bin/env bash
# Times QARN and glpsol side by side on the same constant expressions, in one
# run, and prints a table with the time ratio QARN / glpsol (below 1: QARN is
# faster). Each tool evaluates the expression in one print/display statement;
# a case's figure is the best of several alternating runs, so both tools see
# the same machine load.
#   bench/compare_glpsol.sh [build-dir] [runs]
# The build dir defaults to ./build (configured as Release); runs defaults to 3.
set -euo pipefail
. "$(cd "$(dirname "$0")" && pwd)/compare_support.sh"

build=${1:-build}
runs=${2:-3}
runner=$build/examples/qarn_run_model
[ -x "$runner" ] || { echo "compare_glpsol.sh: $runner not found (build the examples)" >&2; exit 2; }
command -v glpsol >/dev/null || { echo "compare_glpsol.sh: glpsol not found (glpk-utils)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# title # QARN expression # MathProg expression (conditions after ':')
cases=(
  "pairs i<j, m=3000#sum {i in 1..3000, j in 1..3000 | i < j} (i*j)#sum {i in 1..3000, j in 1..3000 : i < j} (i*j)"
  "sum i*i, n=3e6#sum {i in 1..3000000} i*i#sum {i in 1..3000000} i*i"
  "max min, m=2000#max {i in 1..2000} min {j in 1..2000} ((i*j) mod 2003)#max {i in 1..2000} min {j in 1..2000} ((i*j) mod 2003)"
)

# Wall nanoseconds of one command, its standard output kept in $work/out.
nanoseconds() {
  local start end
  start=$(date +%s%N)
  "$@" >"$work/out" 2>"$work/err" || { cat "$work/err" >&2; return 1; }
  end=$(date +%s%N)
  echo $((end - start))
}

# The number a tool printed: QARN prints it alone, glpsol on the line after
# "Display statement at line 1".
qarn_value() { tail -n 1 "$work/out"; }
glpsol_value() { sed -n '/^Display statement/{n;p;q}' "$work/out"; }

printf '%-20s %10s %10s %8s  %s\n' "expression" "QARN s" "glpsol s" "ratio" "values"
for entry in "${cases[@]}"; do
  IFS='#' read -r title qexpr mexpr <<<"$entry"
  printf 'print %s;\n' "$qexpr" >"$work/case.qrn"
  printf 'display %s;\nend;\n' "$mexpr" >"$work/case.mod"
  best_q=0
  best_g=0
  for ((r = 0; r < runs; ++r)); do
    t=$(nanoseconds "$runner" "$work/case.qrn")
    ((best_q == 0 || t < best_q)) && best_q=$t
    qv=$(qarn_value)
    t=$(nanoseconds glpsol --math "$work/case.mod")
    ((best_g == 0 || t < best_g)) && best_g=$t
    gv=$(glpsol_value)
  done
  check="agree"
  same_number "$qv" "$gv" || check="DIFFER: $qv vs $gv"
  awk -v t="$title" -v q="$best_q" -v g="$best_g" -v c="$check" \
    'BEGIN { printf "%-20s %10.3f %10.3f %8.2f  %s\n", t, q / 1e9, g / 1e9, q / g, c }'
done
