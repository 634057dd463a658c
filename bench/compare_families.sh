#!/usr/bin/env bash
# Runs the four benchmark families side by side in QARN and in glpsol and
# prints, for each, the figures of both and their ratios.
#
#   bench/compare_families.sh [small] [nl]
#   bench/compare_families.sh mps [sizes] [runs=N]
#
# Without "nl" or "mps": model text to flat model (QARN, no writing, presolve
# level 1) beside glpsol --math M --check (generation without solving), one
# process at a time.
# With "nl": model text to an NL file (QARN) beside
# glpsol --math M --wlp out.lp --check (generation and an LP file).
# "small": quick sizes for a check.
#
# With "mps": model text to an MPS file in both, the way a user runs them:
# the family's model with "write mps;" appended through qarn -f, beside
# glpsol --math M --check --wfreemps F.mps. The two programs alternate, N
# times each (default 3), and the table shows the medians of wall time and
# peak RSS and the ratios QARN / glpsol. "sizes" runs three sizes of each
# family instead of the goal sizes, for the figures per coefficient.
#
# glpsol counts the objective as a row and its coefficients as nonzeros; the
# QARN figures include them the same way, and "us/coef" divides the wall time
# by these nonzeros ("B/coef" the peak RSS). The bench_build_model program
# ends without releasing its model.
#
# Data at scale (a parameter of 10^6 entries by each data route) and the cost
# of a solve beside writing the model are compared in compare_data_routes.sh.
#
# QARN_BUILD (default: build) holds the built bench_build_model and qarn;
# BENCH_DIR (default: /work/shared/bench) holds gen_mod.sh and the MathProg
# models.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/compare_support.sh"
use_build_and_scratch
runner=$build/bench/bench_build_model
bench_dir=${BENCH_DIR:-/work/shared/bench}

small=no
nl=no
mps=no
sizes=no
runs=3
for arg in "$@"; do
  case $arg in
    small) small=yes ;;
    nl) nl=yes ;;
    mps) mps=yes ;;
    sizes) sizes=yes ;;
    runs=*) runs=${arg#runs=} ;;
    *) echo "usage: $0 [small] [nl] | mps [sizes] [runs=N]" >&2; exit 2 ;;
  esac
done
if [ $small = yes ]; then
  cases=("transport 50" "pmedian 200 20" "fac 5" "lqcp 50")
else
  cases=("transport 800" "pmedian 2000 200" "fac 40" "lqcp 1000")
fi

glpsol_count() {  # the number after "=" on the line naming $1
  grep -F "$1" "$2" | sed -e 's/.*= *//'
}

per_coef() {  # microseconds per coefficient: seconds nonzeros
  awk "BEGIN { printf \"%.2f\", $1 * 1e6 / $2 }"
}

# One run: wall seconds and peak KiB of the command, "seconds kib" on stdout.
timed() {
  /usr/bin/time -f '%e %M' -o "$work/run.time" "$@" >"$work/run.log" 2>&1
  cat "$work/run.time"
}

# The MPS comparison: QARN's qarn -f against glpsol --wfreemps, alternating.
compare_mps() {
  local qarn=$build/src/cli/qarn
  local entries
  if [ $sizes = yes ]; then
    entries=("transport 250" "transport 500" "transport 800" "pmedian 500 100" "pmedian 1000 200"
             "pmedian 2000 200" "fac 20" "fac 30" "fac 40" "lqcp 250" "lqcp 500" "lqcp 1000")
  else
    entries=("transport 500" "pmedian 2000 200" "fac 40" "lqcp 500")
  fi
  echo "model text -> MPS file: qarn -f beside glpsol --check --wfreemps, median of $runs alternating runs"
  printf '%-18s | %9s | %7s %7s %7s %6s | %7s %7s %7s %6s | %6s %6s\n' instance coefs \
    "QARN s" "us/coef" "MB" "B/coef" "glp s" "us/coef" "MB" "B/coef" "time" "memory"
  for entry in "${entries[@]}"; do
    read -r family sizes <<<"$entry"
    name="$family-${sizes// /-}"
    "$here/family_model.sh" "$family" $sizes >"$work/$name.qrn"
    printf '\nwrite mps;\n' >>"$work/$name.qrn"
    "$bench_dir/gen_mod.sh" "$family" $sizes >"$work/$name.mod"
    local q_s=() q_kb=() g_s=() g_kb=() seconds kib
    for ((r = 0; r < runs; ++r)); do
      read -r seconds kib < <(cd "$work" && timed "$qarn" -f "$name.qrn")
      q_s+=("$seconds"); q_kb+=("$kib")
      rm -f "$work/qarn_default_name.mps"
      read -r seconds kib < <(timed glpsol --math "$work/$name.mod" --check --wfreemps "$work/$name.mps")
      g_s+=("$seconds"); g_kb+=("$kib")
      rm -f "$work/$name.mps"
    done
    local coefs
    coefs=$(glpsol_count 'Number of non-zeros (matrix)' "$work/run.log")
    local qs qk gs gk
    qs=$(median "${q_s[@]}"); qk=$(median "${q_kb[@]}")
    gs=$(median "${g_s[@]}"); gk=$(median "${g_kb[@]}")
    printf '%-18s | %9s | %7.2f %7s %7.0f %6.0f | %7.2f %7s %7.0f %6.0f | %6s %6s\n' "$name" "$coefs" \
      "$qs" "$(per_coef "$qs" "$coefs")" "$((qk / 1024))" "$(awk "BEGIN { print $qk * 1024 / $coefs }")" \
      "$gs" "$(per_coef "$gs" "$coefs")" "$((gk / 1024))" "$(awk "BEGIN { print $gk * 1024 / $coefs }")" \
      "$(ratio "$qs" "$gs")" "$(ratio "$qk" "$gk")"
  done
}

if [ $mps = yes ]; then
  compare_mps
  exit 0
fi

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
  "$here/family_model.sh" "$family" $sizes >"$work/$name.qrn"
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
