#!/usr/bin/env bash
# Builds QARN and runs every test: the C++ suites, then the same suites under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the threads suite under
# ThreadSanitizer, then every fuzz target for FUZZ_SECONDS (default 120)
# seconds. Installs what is missing first.
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
source scripts/peers.sh
echo "== peers: Pyomo ${QARN_PEER_PYOMO:-not found (stand-in used)}; NL solvers ${QARN_PEER_NL_SOLVERS:-not found (stand-in used)}; HiGHS ${QARN_PEER_HIGHS:-not found (its reads skipped)}"

jobs=$(nproc 2>/dev/null || echo 2)
export CTEST_OUTPUT_ON_FAILURE=1
# Every case has a limit of its own that only catches a hang, several times
# longer in a sanitized build (cmake/QarnTesting.cmake).

echo "== build and test (Release)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQARN_BUILD_TESTS=ON -DQARN_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build -j "$jobs"

echo "== build and test under ASan + UBSan"
# -g1 keeps function names and lines for sanitizer reports at a fraction of the build time.
# Each suite runs as one process: a sanitized process takes about half a second
# to start, which over eight hundred cases would double the stage.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" \
  -DQARN_BUILD_TESTS=ON -DQARN_SANITIZE=ON -DQARN_TEST_WHOLE_SUITES=ON -DQARN_BUILD_BENCH=OFF -DQARN_WERROR=ON >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan -j "$jobs"

echo "== models on several threads under ThreadSanitizer"
# Only the library and the suite of models on threads of their own (about two
# minutes on two cores): the whole suite under ThreadSanitizer would take
# longer than the rest.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DQARN_BUILD_TESTS=ON -DQARN_SANITIZE_THREAD=ON -DQARN_TEST_WHOLE_SUITES=ON \
  -DQARN_BUILD_BENCH=OFF -DQARN_BUILD_PYTHON=OFF >/dev/null
cmake --build build-tsan -j "$jobs" --target test_threads
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan -R '^test_threads$'

echo "== fuzz every target for a bounded time (clang, libFuzzer + ASan + UBSan)"
# Each target runs FUZZ_SECONDS on its corpus, all side by side; any finding fails.
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQARN_FUZZ=ON -DQARN_BUILD_TESTS=OFF -DQARN_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$jobs" --target fuzz_targets
# The harness's own tests first: no input may change a file outside its
# scratch directory.
ctest --test-dir build-fuzz -j "$jobs"
fuzz_logs=$(mktemp -d)
pids=()
targets=()
for corpus in tests/fuzz/corpus/*/; do
  target=$(basename "$corpus")
  targets+=("$target")
  FUZZ_SKIP_BUILD=1 bash scripts/fuzz.sh "$target" "${FUZZ_SECONDS:-120}" >"$fuzz_logs/$target" 2>&1 &
  pids+=($!)
done
fuzz_failed=0
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || fuzz_failed=1
  cat "$fuzz_logs/${targets[$i]}"
done
rm -rf "$fuzz_logs"
if [ "$fuzz_failed" -ne 0 ]; then
  echo "== fuzzing found a fault"
  exit 1
fi

echo "== all tests passed"
