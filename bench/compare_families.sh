#!/usr/bin/env bash
# Runs the four benchmark families side by side in QARN and in glpsol, one
# process at a time, and prints for each the wall time, microseconds per
# coefficient, peak RSS, rows, columns and nonzeros of both and the time ratio.
#
#   bench/compare_families.sh [small] [nl]
#
# Without "nl": model text to flat model (QARN, no writing, presolve level 1)
# beside glpsol --math M --check (generation without solving).
# With "nl": model text to an NL file (QARN) beside
# glpsol --math M --wlp out.lp --check (generation and an LP file).
# "small": quick sizes for a check.
#
# glpsol counts the objective as a row and its coefficients as nonzeros; the
# QARN figures include them the same way, and "us/coef" divides the wall time
# by these nonzeros. The QARN program ends without releasing its model.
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

small=no
nl=no
for arg in "$@"; do
  case $arg in
    small) small=yes ;;
    nl) nl=yes ;;
    *) echo "usage: $0 [small] [nl]" >&2; exit 2 ;;
  esac
done
if [ $small = yes ]; then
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

per_coef() {  # microseconds per coefficient: seconds nonzeros
  awk "BEGIN { printf \"%.2f\", $1 * 1e6 / $2 }"
}

ratio() {  # a / b, or "-" when b is below the timer's resolution
  awk "BEGIN { if ($2 > 0) printf \"%.2f\", $1 / $2; else printf \"-\" }"
}

if [ $nl = yes ]; then
  echo "model text -> NL file (QARN) beside glpsol --math --wlp --check"
else
  echo "model text -> flat model (QARN) beside glpsol --math --check"
fi
printf '%-18s | %7s %7s %6s | %7s %7s %6s | %6s | %-17s | %-17s | %-19s\n' \
  instance "QARN s" "us/coef" "MB" "glp s" "us/coef" "MB" "glp/Q" "rows QARN/glpsol" \
  "cols QARN/glpsol" "nonzeros QARN/glpsol"
for entry in "${cases[@]}"; do
  read -r family sizes <<<"$entry"
  name="$family-${sizes// /-}"
  qarn_model "$family" $sizes >"$work/$name.qrn"
  "$bench_dir/gen_mod.sh" "$family" $sizes >"$work/$name.mod"

  glpsol_args=(--math "$work/$name.mod" --check)
  [ $nl = yes ] && glpsol_args=(--math "$work/$name.mod" --wlp "$work/$name.lp" --check)
  /usr/bin/time -f '%e %M' -o "$work/glpsol.time" glpsol "${glpsol_args[@]}" >"$work/glpsol.log" 2>&1
  read -r g_seconds g_kb <"$work/glpsol.time"
  g_rows=$(glpsol_count 'Number of rows' "$work/glpsol.log")
  g_cols=$(glpsol_count 'Number of columns' "$work/glpsol.log")
  g_nz=$(glpsol_count 'Number of non-zeros (matrix)' "$work/glpsol.log")
  rm -f "$work/$name.lp"

  qarn_args=("$work/$name.qrn")
  [ $nl = yes ] && qarn_args+=("$work")
  /usr/bin/time -f '%e %M' -o "$work/qarn.time" "$runner" "${qarn_args[@]}" >"$work/qarn.out"
  read -r q_seconds q_kb <"$work/qarn.time"
  read -r _ _ q_rows q_cols q_nz q_objnz _ <"$work/qarn.out"
  q_rows=$((q_rows + 1))
  q_nz=$((q_nz + q_objnz))
  rm -f "$work"/*.nl

  agree=yes
  [ "$q_rows" = "$g_rows" ] && [ "$q_cols" = "$g_cols" ] && [ "$q_nz" = "$g_nz" ] || agree=NO
  printf '%-18s | %7.2f %7s %6.0f | %7.2f %7s %6.0f | %6s | %8s/%-8s | %8s/%-8s | %9s/%-9s %s\n' \
    "$name" "$q_seconds" "$(per_coef "$q_seconds" "$q_nz")" "$((q_kb / 1024))" \
    "$g_seconds" "$(per_coef "$g_seconds" "$g_nz")" "$((g_kb / 1024))" \
    "$(ratio "$g_seconds" "$q_seconds")" "$q_rows" "$g_rows" "$q_cols" "$g_cols" \
    "$q_nz" "$g_nz" "counts agree: $agree"
done
