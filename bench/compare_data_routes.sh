#!/usr/bin/env bash
# Data at scale beside glpsol, the command loop beside the `model` command,
# and the cost of a solve beside writing the model. Prints, for each case,
# the figures of QARN and of glpsol (or of the run it is set beside) and
# their ratios.
#
#   bench/compare_data_routes.sh [routes|loop|solve] [entries=N] [runs=N] [solve=N]
#
# "routes", "loop" or "solve" runs that part alone; all run by default.
#
# The data routes: a parameter v over a set K of N entries (default 10^6),
# an integer key and a number each, given
#   section  as a data section "param : K : v := 0 0.134364 ...;"
#            beside glpsol's data section "param : K : v := ...;"
#   csv      as "param : K : v = read_csv("d.csv", header=0);"
#            beside glpsol's CSV table driver "table t IN "CSV" "d.csv": K <- [k], v;"
#   keyed    as "set K := 0..N-1; param v[K] := 0: 0.134364, 1: ...;"
#            beside glpsol's "set K := 0..N-1; param v{K};" with a data
#            section "param v := 0 0.134364 1 ...;"
#   keyed-line  the keyed list written on one line, run by qarn -f itself,
#            beside the same glpsol run (glpsol takes a data section on one
#            line in the same time)
# and three parameters a, b, c over a set K of 2N/5 pairs (400,000 by
# default), two key columns and three number columns a row, given
#   section2 as a data section "param : K : a b c := 0 0 0.134364 ...;"
#            beside glpsol's data section over "set K dimen 2;"
#   csv2     as "param : K : a b c = read_csv("d2.csv", header=0, use_col=...);"
#            beside glpsol's CSV table driver "... K <- [i, j], a, b, c;"
# QARN runs the other model files as a user does, qarn -f with a script that
# loads it. Both programs print a checksum at the end (the sum of v, or of
# the keys and a, b and c), which must agree. Each route shows the best run
# of each program and their ratios, and the single-key routes their time
# beside the keyed route's. The goal: QARN within 0.3 of glpsol's time and
# 0.6 of its peak memory, and the section and csv routes within 1.5 of the
# keyed route's time.
#
# The command loop: the keyed list, one entry a line and all on one line,
# run by qarn -f and piped to qarn, beside the `model` command reading the
# same file. The goal: the loop within 1.2 of the model command's time and
# peak memory, whatever the line layout. Medians.
#
# The solve: lqcp-N (default 500) run by qarn -f, once with "write nl;" and
# once with "solve;" and a solver that exits at once, in the same folder.
# The goal: the solve within 1.15 of the write. Medians.
#
# The programs alternate, `runs` times each (default 3), so both see the
# same machine load. QARN_BUILD (default: build) holds the built qarn.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/compare_support.sh"
use_build_and_scratch

entries=1000000
runs=3
solve_size=500
parts=(routes loop solve)
for arg in "$@"; do
  case $arg in
    routes|loop|solve) parts=("$arg") ;;
    entries=*) entries=${arg#entries=} ;;
    runs=*) runs=${arg#runs=} ;;
    solve=*) solve_size=${arg#solve=} ;;
    *) echo "usage: $0 [routes|loop|solve] [entries=N] [runs=N] [solve=N]" >&2; exit 2 ;;
  esac
done
[ -x "$qarn" ] || { echo "compare_data_routes.sh: $qarn not found" >&2; exit 2; }
command -v glpsol >/dev/null || { echo "compare_data_routes.sh: glpsol not found" >&2; exit 2; }

# The data: line i holds the key i and a number from a fixed pseudo-random
# sequence, written with six decimals. $1 is the separator of key and value.
data_lines() {
  awk -v n="$entries" -v sep="$1" \
    'BEGIN { s = 12345; for (i = 0; i < n; ++i) { s = (s * 1103515245 + 12345) % 2147483648;
             printf "%d%s%.6f\n", i, sep, s / 2147483648 } }'
}

# The table of pairs: line r holds the keys r div 400 and r mod 400 and three
# numbers of the same sequence; $1 separates the columns.
pair_lines() {
  awk -v n="$((entries * 2 / 5))" -v sep="$1" \
    'BEGIN { s = 12345
             for (r = 0; r < n; ++r) {
               printf "%d%s%d", int(r / 400), sep, r % 400
               for (c = 0; c < 3; ++c) {
                 s = (s * 1103515245 + 12345) % 2147483648; printf "%s%.6f", sep, s / 2147483648
               }
               printf "\n"
             } }'
}

routes=(section csv keyed keyed-line section2 csv2)

write_cases() {
  data_lines ' ' >"$work/rows.txt"
  data_lines ',' >"$work/rows.csv"
  local sum_q='print "{:.10g}" % (sum {k in K} v[k]);' sum_g='printf "%.10g\n", sum {k in K} v[k];'

  { echo 'param : K : v :='; cat "$work/rows.txt"; echo ';'; echo "$sum_q"; } >"$work/section.qrn"
  { echo 'set K;'; echo 'param v{K};'; echo "$sum_g"; echo 'data;'; echo 'param : K : v :=';
    cat "$work/rows.txt"; echo ';'; echo 'end;'; } >"$work/section.mod"

  { echo 'k,v'; cat "$work/rows.csv"; } >"$work/d.csv"
  { echo 'param : K : v = read_csv("d.csv", header=0);'; echo "$sum_q"; } >"$work/csv.qrn"
  { echo 'set K dimen 1;'; echo 'param v{K};'; echo 'table t IN "CSV" "d.csv": K <- [k], v;';
    echo "$sum_g"; echo 'end;'; } >"$work/csv.mod"

  { echo "set K := 0..$((entries - 1));"; echo 'param v[K] :=';
    sed -e 's/ /: /' -e '$!s/$/,/' "$work/rows.txt"; echo ';'; echo "$sum_q"; } >"$work/keyed.qrn"
  { echo "set K := 0..$((entries - 1));"; printf 'param v[K] := ';
    sed -e 's/ /: /' -e '$!s/$/, /' "$work/rows.txt" | tr -d '\n'; echo ';'; echo "$sum_q"; } \
    >"$work/keyed-line.qrn"
  { echo "set K := 0..$((entries - 1));"; echo 'param v{K};'; echo "$sum_g"; echo 'data;';
    echo 'param v :='; cat "$work/rows.txt"; echo ';'; echo 'end;'; } >"$work/keyed.mod"
  rm -f "$work/rows.txt" "$work/rows.csv"
  write_pair_cases
  for route in "${routes[@]}"; do echo "model $route.qrn;" >"$work/$route.run"; done
}

# The routes of the table of pairs.
write_pair_cases() {
  pair_lines ' ' >"$work/pairs.txt"
  local sum_q='print "{:.10g}" % (sum {(i, j) in K} (i + j + a[i, j] + b[i, j] + c[i, j]));'
  local sum_g='printf "%.10g\n", sum {(i, j) in K} (i + j + a[i, j] + b[i, j] + c[i, j]);'
  local declare_g='set K dimen 2; param a{K}; param b{K}; param c{K};'

  { echo 'param : K : a b c :='; cat "$work/pairs.txt"; echo ';'; echo "$sum_q"; } \
    >"$work/section2.qrn"
  { echo "$declare_g"; echo "$sum_g"; echo 'data;'; echo 'param : K : a b c :=';
    cat "$work/pairs.txt"; echo ';'; echo 'end;'; } >"$work/section2.mod"

  { echo 'i,j,a,b,c'; tr ' ' ',' <"$work/pairs.txt"; } >"$work/d2.csv"
  { echo 'param : K : a b c = read_csv("d2.csv", header=0, use_col="0,1,2,3,4");'
    echo "$sum_q"; } >"$work/csv2.qrn"
  { echo "$declare_g"; echo 'table t IN "CSV" "d2.csv": K <- [i, j], a, b, c;'; echo "$sum_g"
    echo 'end;'; } >"$work/csv2.mod"
  rm -f "$work/pairs.txt"
}

# How QARN runs a route beside glpsol, and glpsol's model file for it.
qarn_file() { case $1 in keyed-line) echo "$1.qrn" ;; *) echo "$1.run" ;; esac; }
glpsol_file() { case $1 in keyed-line) echo keyed.mod ;; *) echo "$1.mod" ;; esac; }

# The sum a program printed: QARN's last line, glpsol's line before its
# "Model has been successfully generated".
qarn_sum() { tail -n 1 "$work/$1.log"; }
glpsol_sum() { grep -B1 '^Model has been successfully generated' "$work/$1.log" | head -n 1; }

compare_data_routes() {
  write_cases
  echo "a parameter of $entries entries (section, csv, keyed), three over" \
    "$((entries * 2 / 5)) pairs (section2, csv2): qarn -f beside glpsol --math," \
    "best of $runs alternating runs"
  printf '%-10s | %7s %7s | %7s %7s | %6s %6s | %6s | %s\n' route "QARN s" "MB" "glp s" "MB" \
    time memory keyed sums
  local -A best_s best_kb glp_s glp_kb sums
  for route in "${routes[@]}"; do
    local q_s=() q_kb=() g_s=() g_kb=() seconds kib
    for ((r = 0; r < runs; ++r)); do
      read -r seconds kib < <(timed_run "$route-qarn" "" "$qarn" -f "$(qarn_file "$route")")
      q_s+=("$seconds"); q_kb+=("$kib")
      read -r seconds kib < <(timed_run "$route-glpsol" "" glpsol --math \
        "$(glpsol_file "$route")" --check)
      g_s+=("$seconds"); g_kb+=("$kib")
    done
    best_s[$route]=$(least "${q_s[@]}"); best_kb[$route]=$(least "${q_kb[@]}")
    glp_s[$route]=$(least "${g_s[@]}"); glp_kb[$route]=$(least "${g_kb[@]}")
    sums[$route]=agree
    same_number "$(qarn_sum "$route-qarn")" "$(glpsol_sum "$route-glpsol")" ||
      sums[$route]="DIFFER: $(qarn_sum "$route-qarn") vs $(glpsol_sum "$route-glpsol")"
  done
  for route in "${routes[@]}"; do
    local to_keyed=-
    case $route in
      section|csv|keyed|keyed-line) to_keyed=$(ratio "${best_s[$route]}" "${best_s[keyed]}") ;;
    esac
    printf '%-10s | %7.2f %7d | %7.2f %7d | %6s %6s | %6s | %s\n' "$route" "${best_s[$route]}" \
      "$((best_kb[$route] / 1024))" "${glp_s[$route]}" "$((glp_kb[$route] / 1024))" \
      "$(ratio "${best_s[$route]}" "${glp_s[$route]}")" \
      "$(ratio "${best_kb[$route]}" "${glp_kb[$route]}")" "$to_keyed" "${sums[$route]}"
  done
}

# The command loop beside the model command, for both layouts of the keyed
# list: qarn -f of the file and the file piped to qarn, each beside qarn -f
# of a script that loads the file with `model`.
compare_loop() {
  [ -f "$work/keyed-line.qrn" ] || write_cases
  echo "the keyed list of $entries entries: the command loop beside the model command, median of $runs alternating runs"
  printf '%-10s | %7s %7s | %7s %7s | %7s %7s | %6s %6s | %6s %6s | %s\n' layout "-f s" MB \
    "pipe s" MB "model s" MB "-f/m" mem "pipe/m" mem sums
  for layout in keyed keyed-line; do
    local f_s=() f_kb=() p_s=() p_kb=() m_s=() m_kb=() seconds kib
    for ((r = 0; r < runs; ++r)); do
      read -r seconds kib < <(timed_run "$layout-loop" "" "$qarn" -f "$layout.qrn")
      f_s+=("$seconds"); f_kb+=("$kib")
      read -r seconds kib < <(timed_run "$layout-pipe" "" sh -c 'exec "$0" <"$1"' "$qarn" "$layout.qrn")
      p_s+=("$seconds"); p_kb+=("$kib")
      read -r seconds kib < <(timed_run "$layout-model" "" "$qarn" -f "$layout.run")
      m_s+=("$seconds"); m_kb+=("$kib")
    done
    local fs fk ps pk ms mk agree=agree
    fs=$(median "${f_s[@]}"); fk=$(median "${f_kb[@]}")
    ps=$(median "${p_s[@]}"); pk=$(median "${p_kb[@]}")
    ms=$(median "${m_s[@]}"); mk=$(median "${m_kb[@]}")
    for run in loop pipe; do
      same_number "$(qarn_sum "$layout-$run")" "$(qarn_sum "$layout-model")" ||
        agree="DIFFER: $run $(qarn_sum "$layout-$run") vs $(qarn_sum "$layout-model")"
    done
    printf '%-10s | %7.2f %7d | %7.2f %7d | %7.2f %7d | %6s %6s | %6s %6s | %s\n' "$layout" \
      "$fs" "$((fk / 1024))" "$ps" "$((pk / 1024))" "$ms" "$((mk / 1024))" \
      "$(ratio "$fs" "$ms")" "$(ratio "$fk" "$mk")" "$(ratio "$ps" "$ms")" "$(ratio "$pk" "$mk")" \
      "$agree"
  done
}

# solve beside write nl: the solver exits at once without a solution, so the
# solve ends with the missing-solution error after the run.
compare_solve() {
  local name="lqcp-$solve_size"
  mkdir -p "$work/bin"
  printf '#!/bin/sh\nexit 0\n' >"$work/bin/palvionampl"
  chmod +x "$work/bin/palvionampl"
  "$here/family_model.sh" lqcp "$solve_size" >"$work/$name.qrn"
  { echo "model $name.qrn;"; echo 'write nl;'; } >"$work/write.run"
  { echo "model $name.qrn;"; echo 'option solver palvion;'; echo 'option solver_path bin;';
    echo 'option solver_output "0";'; echo 'solve;'; } >"$work/solve.run"
  echo "$name: qarn -f with solve; (a solver that exits at once) beside write nl;, median of $runs alternating runs"
  printf '%-8s | %7s %7s | %7s %7s | %6s %6s\n' "" "solve s" "MB" "write s" "MB" time memory
  local s_s=() s_kb=() w_s=() w_kb=() seconds kib
  for ((r = 0; r < runs; ++r)); do
    read -r seconds kib < <(timed_run solve "can not open the file" "$qarn" -f solve.run)
    s_s+=("$seconds"); s_kb+=("$kib")
    read -r seconds kib < <(timed_run write "" "$qarn" -f write.run)
    w_s+=("$seconds"); w_kb+=("$kib")
  done
  local ss sk ws wk
  ss=$(median "${s_s[@]}"); sk=$(median "${s_kb[@]}")
  ws=$(median "${w_s[@]}"); wk=$(median "${w_kb[@]}")
  printf '%-8s | %7.2f %7d | %7.2f %7d | %6s %6s\n' "$name" "$ss" "$((sk / 1024))" "$ws" \
    "$((wk / 1024))" "$(ratio "$ss" "$ws")" "$(ratio "$sk" "$wk")"
}

for part in "${parts[@]}"; do
  case $part in
    routes) compare_data_routes ;;
    loop) compare_loop ;;
    solve) compare_solve ;;
  esac
done
