#!/usr/bin/env bash
# Entry lists with a few computed entries beside the same list written out.
# A parameter of N entries (default 10^6), "param v := 0: 0.134364, 1: ...;"
# one entry a line, run by qarn -f with a script that loads it, as
#   written   every entry written out
#   first     the first entry's value computed ("0: 0.134364 + 0")
#   middle    the middle entry's value computed
#   several   the first, middle and last computed, the middle one's key too
# Prints, for each list, the medians of time and peak memory and their ratios
# to the written-out list's; the goal: each within 1.3. Every run prints the
# sum of v, which must agree with the written-out list's.
#
#   bench/compare_entry_lists.sh [entries=N] [runs=N]
#
# The lists alternate, `runs` times each (default 3), so all see the same
# machine load. QARN_BUILD (default: build) holds the built qarn.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/compare_support.sh"
use_build_and_scratch

entries=1000000
runs=3
take_settings "entries runs" "[entries=N] [runs=N]" "$@"
[ -x "$qarn" ] || { echo "compare_entry_lists.sh: $qarn not found" >&2; exit 2; }
cases=(written first middle several)

# The list: line i holds the entry of key i, a number from a fixed
# pseudo-random sequence written with six decimals. The keys in "$@" get
# their value computed; a key given as "key:K" gets its key computed too.
# The keys come as one word or several.
entry_lines() {
  awk -v n="$entries" -v computed="$*" \
    'BEGIN { split(computed, list, " ")
             for (c in list) {
               k = list[c]
               if (k ~ /^key:/) { k = substr(k, 5); key[k] = 1 }
               value[k] = 1
             }
             s = 12345
             for (i = 0; i < n; ++i) {
               s = (s * 1103515245 + 12345) % 2147483648
               printf (i in key) ? "%d + 0: " : "%d: ", i
               printf (i in value) ? "%.6f + 0" : "%.6f", s / 2147483648
               print (i < n - 1) ? "," : ""
             } }'
}

write_cases() {
  local middle=$((entries / 2)) last=$((entries - 1))
  local -A computed=([written]="" [first]="0" [middle]="$middle" [several]="0 key:$middle $last")
  for name in "${cases[@]}"; do
    { echo 'param v :='; entry_lines "${computed[$name]}"; echo ';'
      echo "print \"{:.10g}\" % (sum {k in 0..$last} v[k]);"; } >"$work/$name.qrn"
    echo "model $name.qrn;" >"$work/$name.run"
  done
}

write_cases
echo "a parameter of $entries entries, one entry a line: qarn -f, median of $runs alternating runs"
printf '%-8s | %7s %7s | %6s %6s | %s\n' list "s" "MB" time memory sum
declare -A seconds_of kib_of
for ((r = 0; r < runs; ++r)); do
  for name in "${cases[@]}"; do
    read -r seconds kib < <(timed_run "$name" "" "$qarn" -f "$name.run")
    seconds_of[$name]+=" $seconds"; kib_of[$name]+=" $kib"
  done
done
base_s=$(median_of "${seconds_of[written]}"); base_kb=$(median_of "${kib_of[written]}")
base_sum=$(tail -n 1 "$work/written.log")
for name in "${cases[@]}"; do
  s=$(median_of "${seconds_of[$name]}"); kb=$(median_of "${kib_of[$name]}")
  sum=$(tail -n 1 "$work/$name.log") agree=agree
  same_number "$sum" "$base_sum" || agree="DIFFERS: $sum vs $base_sum"
  printf '%-8s | %7.2f %7d | %6s %6s | %s\n' "$name" "$s" "$((kb / 1024))" \
    "$(ratio "$s" "$base_s")" "$(ratio "$kb" "$base_kb")" "$agree"
done
echo "goal: time and memory each within 1.3 of the written-out list's"
