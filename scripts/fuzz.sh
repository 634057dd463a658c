#!/usr/bin/env bash
# Runs one libFuzzer target for as long as asked:
#   scripts/fuzz.sh TARGET SECONDS        (TARGET: a folder of tests/fuzz/corpus)
# Builds the clang fuzzing build in build-fuzz first. New inputs collect in
# build-fuzz/fuzz-work/TARGET/corpus (kept between runs), findings in
# build-fuzz/fuzz-work/TARGET/artifacts. Exits non-zero on any finding: a
# crash, a sanitizer report, an exception other than core::Exception, a leak,
# or an input over the time (FUZZ_TIMEOUT seconds) or memory limit.
# FUZZ_JOBS=N runs N fuzzing processes side by side on the shared corpus.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -ne 2 ]; then
  echo "usage: $0 TARGET SECONDS" >&2
  exit 2
fi
target=$1
seconds=$2
root=$(pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
jobs=${FUZZ_JOBS:-1}

if [ ! -d "tests/fuzz/corpus/$target" ]; then
  echo "no fuzz target '$target' (no tests/fuzz/corpus/$target)" >&2
  exit 2
fi

if [ -z "${FUZZ_SKIP_BUILD:-}" ]; then
  cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQARN_FUZZ=ON -DQARN_BUILD_TESTS=OFF -DQARN_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target "fuzz_$target" fuzz_dictionary \
    >/dev/null
fi

work=$build/fuzz-work/$target
mkdir -p "$work/corpus" "$work/artifacts"
log=$work/fuzz.log
args=(
  -max_total_time="$seconds"
  -timeout="${FUZZ_TIMEOUT:-10}"
  -rss_limit_mb=2048
  -artifact_prefix="$work/artifacts/"
  -close_fd_mask=3
  -print_final_stats=1
  # Leaks are checked once, when the run ends (the process then fails); a
  # check after every input would halve the speed. To find the leaking
  # input, rerun the corpus with -detect_leaks=1 -runs=0.
  -detect_leaks=0
)
# Each target's own dictionary, when it has one.
dict=$build/tests/fuzz/dict/$target.dict
if [ -f "$dict" ]; then args+=(-dict="$dict"); fi
if [ "$jobs" -gt 1 ]; then args+=(-fork="$jobs" -ignore_crashes=0); fi

status=0
UBSAN_OPTIONS=print_stacktrace=1 "$build/tests/fuzz/fuzz_$target" "${args[@]}" \
  "$work/corpus" "$root/tests/fuzz/corpus/$target" >"$log" 2>&1 || status=$?

# The execution count and coverage of the run, for the log.
last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
executions=$(grep -oE '^#[0-9]+' <<<"$last" | tr -d '#' || true)
cov=$(grep -o 'cov: [0-9]*' <<<"$last" | grep -o '[0-9]*' || true)
ft=$(grep -o 'ft: [0-9]*' <<<"$last" | grep -o '[0-9]*' || true)
echo "fuzz_$target: ${executions:-?} executions in ${seconds}s, cov ${cov:-?}, ft ${ft:-?}," \
  "exit status $status"
if [ "$status" -ne 0 ]; then
  echo "fuzz_$target: FINDING (log: $log, artifacts: $work/artifacts)"
  grep -n -A40 -E '==[0-9]+==ERROR|==qarn-fuzz==|ERROR: libFuzzer|SUMMARY|runtime error|LeakSanitizer' "$log" \
    | head -120 || tail -60 "$log"
fi
exit "$status"
