#!/usr/bin/env bash
# Builds the four benchmark families in QARN (model text to flat model, no
# writing, presolve level 1) and in glpsol (--math --check: generation
# without solving), one process at a time, and prints for each the wall
# time, peak RSS, rows, columns and nonzeros of both and the time ratio.
# glpsol counts the objective as a row and its coefficients as nonzeros; the
# QARN figures below include them the same way.
#
#   bench/compare_families.sh [small]      # "small": quick sizes for a check
#
# QARN_BUILD (default: build) holds the built bench_build_model; BENCH_DIR
# (default: /work/shared/bench) holds gen_mod.sh and the MathProg models.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${QARN_BUILD:-$here/../build}
runner=$build/bench/bench_build_model
bench_dir=${BENCH_DIR:-/work/shared/bench}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ "${1:-}" = small ]; then
  cases=("transport 50" "pmedian 200 20" "fac 5" "lqcp 50")
else
  cases=("transport 800" "pmedian 2000 200" "fac 40" "lqcp 1000")
fi

# The QARN model of a family at a size: the "@SIZE" lines rewritten.
qarn_model() {
  local family=$1; shift
  case $family in
    transport|lqcp) sed -e "s/^param N := [0-9]*;/param N := $1;/" "$here/families/$family.qrn" ;;
    pmedian) sed -e "s/^param N := [0-9]*;/param N := $1;/; s/^param M := [0-9]*;/param M := $2;/" \
               "$here/families/pmedian.qrn" ;;
    fac) sed -e "s/^param G := [0-9]*;/param G := $1;/; s/^param F := [0-9]*;/param F := $1;/" \
           "$here/families/fac.qrn" ;;
  esac
}

glpsol_count() {  # the number after "=" on the line naming $1
  grep -F "$1" "$2" | sed -e 's/.*= *//'
}

printf '%-18s | %8s %8s | %8s %8s | %6s | %-17s | %-17s | %-19s\n' \
  instance "QARN s" "QARN MB" "glpsol s" "glp MB" ratio "rows QARN/glpsol" \
  "cols QARN/glpsol" "nonzeros QARN/glpsol"
for entry in "${cases[@]}"; do
  read -r family sizes <<<"$entry"
  name="$family-${sizes// /-}"
  qarn_model "$family" $sizes >"$work/$name.qrn"
  "$bench_dir/gen_mod.sh" "$family" $sizes >"$work/$name.mod"

  /usr/bin/time -f '%e %M' -o "$work/glpsol.time" glpsol --math "$work/$name.mod" --check \
    >"$work/glpsol.log" 2>&1
  read -r g_seconds g_kb <"$work/glpsol.time"
  g_rows=$(glpsol_count 'Number of rows' "$work/glpsol.log")
  g_cols=$(glpsol_count 'Number of columns' "$work/glpsol.log")
  g_nz=$(glpsol_count 'Number of non-zeros (matrix)' "$work/glpsol.log")

  /usr/bin/time -f '%e %M' -o "$work/qarn.time" "$runner" "$work/$name.qrn" >"$work/qarn.out"
  read -r q_seconds q_kb <"$work/qarn.time"
  read -r _ _ q_rows q_cols q_nz q_objnz <"$work/qarn.out"
  q_rows=$((q_rows + 1))
  q_nz=$((q_nz + q_objnz))

  agree=yes
  [ "$q_rows" = "$g_rows" ] && [ "$q_cols" = "$g_cols" ] && [ "$q_nz" = "$g_nz" ] || agree=NO
  printf '%-18s | %8.2f %8.0f | %8.2f %8.0f | %6.2f | %8s/%-8s | %8s/%-8s | %9s/%-9s %s\n' \
    "$name" "$q_seconds" "$((q_kb / 1024))" "$g_seconds" "$((g_kb / 1024))" \
    "$(awk "BEGIN { print $q_seconds / $g_seconds }")" "$q_rows" "$g_rows" "$q_cols" "$g_cols" \
    "$q_nz" "$g_nz" "counts agree: $agree"
done
