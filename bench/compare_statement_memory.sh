#!/usr/bin/env bash
# Peak memory and user time of long statements over variables that existed
# before them, beside a reference qarn (another build's): what noting the
# variables a statement changes, so that it can be taken back, costs.
#
#   onevar   5x10^6 rows in one variable, each moving its lower bound
#   ownvar   10^6 rows, each moving the lower bound of a variable of its own
#   fewvars  10^6 rows over 1,000 variables
#   sos      500,000 SOS sets in one statement, each first to use its variable
#
#   bench/compare_statement_memory.sh reference=/path/to/qarn [runs=N]
#
# Each model runs `runs` times (default 3), the two programs taking turns;
# the medians are printed with their ratios. QARN_BUILD (default: build)
# holds the built qarn; a reference is built as compare_statement_costs.sh says.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/compare_support.sh"
use_build_and_scratch

reference=""
runs=3
take_settings "reference runs" "reference=QARN [runs=N]" "$@"
[ -x "$qarn" ] || { echo "compare_statement_memory.sh: $qarn not found" >&2; exit 2; }
[ -x "$reference" ] ||
  { echo "compare_statement_memory.sh: give reference=<a qarn to compare with>" >&2; exit 2; }

cat >"$work/onevar.run" <<'MODEL'
var y >= 0 <= 1e9;
subto d{i in 1..5000000}: y >= i;
MODEL
cat >"$work/ownvar.run" <<'MODEL'
var x{1..1000000} >= 0 <= 10;
subto lb{i in 1..1000000}: x[i] >= i / 1e7;
MODEL
cat >"$work/fewvars.run" <<'MODEL'
var x{1..1000} >= 0 <= 1e9;
subto d{i in 1..1000000}: x[(i mod 1000) + 1] >= i / 1000;
MODEL
cat >"$work/sos.run" <<'MODEL'
var z{1..500000} >= 0 <= 1;
sos s: forall {i in 1..500000}: i * z[i];
MODEL

# "user-seconds peak-KiB" of one run.
measure() {
  (cd "$work" && /usr/bin/time -f '%U %M' -o "$work/run.time" "$1" -f "$2.run" >/dev/null)
  tail -n 1 "$work/run.time"
}

printf '%-8s %10s %10s %6s %12s %12s %6s\n' model user-s ref-s ratio peak-KiB ref-KiB ratio
for model in onevar ownvar fewvars sos; do
  qt="" qm="" rt="" rm=""
  for ((run = 0; run < runs; run++)); do
    read -r t m <<<"$(measure "$qarn" "$model")"
    qt+=" $t" qm+=" $m"
    read -r t m <<<"$(measure "$reference" "$model")"
    rt+=" $t" rm+=" $m"
  done
  q_time=$(median_of "$qt") r_time=$(median_of "$rt") q_mem=$(median_of "$qm") r_mem=$(median_of "$rm")
  printf '%-8s %10s %10s %6s %12s %12s %6s\n' "$model" "$q_time" "$r_time" \
    "$(ratio "$q_time" "$r_time")" "$q_mem" "$r_mem" "$(ratio "$q_mem" "$r_mem")"
done
echo "goal: peak memory at most 1.05 of the reference's; user time of onevar at most 1.1"
