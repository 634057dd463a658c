#!/usr/bin/env bash
# Peak memory of text keys in shuffled order, beside a reference qarn
# (another build's): a parameter v of N entries (default 10^6) keyed by the
# texts k0, k1, ... in one fixed shuffled order, given
#   section  as a data section "param : K : v := "k17" 16 ...;"
#   csv      as "param : K : v = read_csv("d.csv", header=0);"
#   read     as "param v := read "d.txt" as "<1s> 2n";"
#   entries  as entries "param v := <"k17"> 16, ...;"
# and then counted ("print v.count;"). Prints the median peak resident
# memory of `runs` alternating runs (default 3) of qarn -f and of the
# reference, and their ratio; both must print the same count. The goal:
# every route within 1.01 of the reference's peak.
#
#   bench/compare_text_key_memory.sh reference=/path/to/qarn [entries=N] [runs=N]
#
# QARN_BUILD (default: build) holds the built qarn.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/compare_support.sh"
use_build_and_scratch

reference=""
entries=1000000
runs=3
take_settings "reference entries runs" "reference=QARN [entries=N] [runs=N]" "$@"
[ -x "$qarn" ] || { echo "compare_text_key_memory.sh: $qarn not found" >&2; exit 2; }
[ -x "$reference" ] ||
  { echo "compare_text_key_memory.sh: give reference=<a qarn to compare with>" >&2; exit 2; }
routes=(section csv read entries)

# Line i holds a key and its value i mod 97: the keys k0 ... k<N-1> in one
# fixed order (a Fisher-Yates shuffle of its own pseudo-random sequence, the
# same on every machine).
shuffled_lines() {
  awk -v n="$entries" \
    'BEGIN { for (i = 0; i < n; ++i) key[i] = i
             s = 4321
             for (i = n - 1; i > 0; --i) {
               s = (s * 1103515245 + 12345) % 2147483648; j = s % (i + 1)
               t = key[i]; key[i] = key[j]; key[j] = t }
             for (i = 0; i < n; ++i) printf "k%d %d\n", key[i], i % 97 }'
}

write_cases() {
  local count='print v.count;'
  shuffled_lines >"$work/d.txt"
  { echo 'param : K : v :='; awk '{ printf "\"%s\" %s\n", $1, $2 }' "$work/d.txt"; echo ';'
    echo "$count"; } >"$work/section.qrn"
  { echo 'k,v'; tr ' ' ',' <"$work/d.txt"; } >"$work/d.csv"
  printf 'param : K : v = read_csv("d.csv", header=0);\n%s\n' "$count" >"$work/csv.qrn"
  printf 'param v := read "d.txt" as "<1s> 2n";\n%s\n' "$count" >"$work/read.qrn"
  { echo 'param v :='
    awk -v n="$entries" '{ printf "<\"%s\"> %s%s\n", $1, $2, NR < n ? "," : ";" }' "$work/d.txt"
    echo "$count"; } >"$work/entries.qrn"
}

row() {
  printf '%-10s %14s %14s %7s\n' "$@"
}

write_cases
echo "$entries text keys in shuffled order: median peak KiB of $runs alternating runs of qarn -f"
row route qarn reference ratio
for route in "${routes[@]}"; do
  ours="" theirs=""
  for ((r = 0; r < runs; ++r)); do
    read -r _ kib < <(timed_run qarn "" "$qarn" -f "$route.qrn")
    ours+="$kib "
    read -r _ kib < <(timed_run reference "" "$reference" -f "$route.qrn")
    theirs+="$kib "
    cmp -s "$work/qarn.log" "$work/reference.log" ||
      { echo "compare_text_key_memory.sh: the outputs differ ($route)" >&2; exit 1; }
  done
  q=$(median_of "$ours") b=$(median_of "$theirs")
  row "$route" "$q" "$b" "$(awk "BEGIN { printf \"%.3f\", $q / $b }")"
done
echo "goal: every route within 1.01 of the reference's peak"
