#!/usr/bin/env bash
# Builds QARN (the qarn command line and the Python module qarnpy) and solves
# the example transport model end to end with the command line: model text to
# NL file, solver run, solution read back and listed. Installs what is missing
# first.
#
# The solver is palvionampl from tests/standin/: a test stand-in, not a real
# solver, that hands linear and mixed-integer NL models to Debian's cbc and
# writes cbc's answer back as a solution file.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs" --target qarn_cli palvionampl qarnpy
./build/src/cli/qarn -m examples/models/transport.qrn -s build/tests/standin/palvion
