# Helpers the side-by-side comparisons share; sourced, not run.

ratio() {  # a / b, or "-" when b is below the timer's resolution
  awk "BEGIN { if ($2 > 0) printf \"%.2f\", $1 / $2; else printf \"-\" }"
}

least() {  # the smallest of the arguments
  printf '%s\n' "$@" | sort -g | head -n 1
}

median() {  # the median of the arguments
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

median_of() {  # the median of the figures in the words of $1
  local -a figures
  read -ra figures <<<"$1"
  median "${figures[@]}"
}

# Sets each argument key=value as the variable `key`, for the keys among the
# words of $1 (their defaults set before); any other argument prints
# "usage: <script> $2" and ends the script.
#
#   take_settings "reference runs" "reference=QARN [runs=N]" "$@"
take_settings() {
  local keys=" $1 " usage=$2 arg
  shift 2
  for arg in "$@"; do
    if [[ $arg != *=* || $keys != *" ${arg%%=*} "* ]]; then
      echo "usage: $0 $usage" >&2
      exit 2
    fi
    printf -v "${arg%%=*}" '%s' "${arg#*=}"
  done
}

same_number() {  # whether two printed numbers agree to 1e-9 of the larger (at least 1)
  awk -v a="$1" -v b="$2" 'function abs(x) { return x < 0 ? -x : x }
    BEGIN { m = abs(a) > abs(b) ? abs(a) : abs(b); if (m < 1) m = 1; exit !(abs(a - b) <= 1e-9 * m) }'
}

# The build folder (QARN_BUILD, default build/ beside bench/), the qarn it
# holds, and a scratch folder `work` removed when the script ends. Needs
# `here`, the folder of bench/.
use_build_and_scratch() {
  build=${QARN_BUILD:-$here/../build}
  qarn=$build/src/cli/qarn
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
}

# One run in $work: wall seconds and peak KiB of the command, "seconds kib"
# on stdout; its output goes to $work/$1.log. A failing command ends the
# benchmark, unless its output holds the text $2 (may be empty).
timed_run() {
  local log=$1 expected=$2
  shift 2
  if ! (cd "$work" && /usr/bin/time -f '%e %M' -o "$work/run.time" "$@" >"$work/$log.log" 2>&1) &&
     { [ -z "$expected" ] || ! grep -qF "$expected" "$work/$log.log"; }; then
    echo "$(basename "$0"): failed: $*" >&2
    cat "$work/$log.log" >&2
    exit 1
  fi
  tail -n 1 "$work/run.time"
}

# The instructions of one run of the command in $work under valgrind's
# callgrind; its output goes to $work/$1. A failing command ends the
# benchmark.
#
#   q=$(callgrind_instructions chain.out "$qarn" -f chain.run)
callgrind_instructions() {
  local out=$1
  shift
  (cd "$work" && valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" \
    "$@" >"$work/$out" 2>"$work/valgrind.log") ||
    { echo "$(basename "$0"): failed: $*" >&2; cat "$work/valgrind.log" >&2; exit 1; }
  awk '/Collected :/ { print $NF }' "$work/valgrind.log"
}
