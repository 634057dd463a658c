#!/usr/bin/env bash
# Builds QARN and runs the example end to end. Installs what is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs" --target qarn_run_model
./build/examples/qarn_run_model examples/models/intro.qrn
