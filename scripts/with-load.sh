#!/usr/bin/env bash
# Runs a command beside a load on every core: the given number of busy
# processes per core (four by default), a quarter of them (at least one)
# memory-bound, adding 1 to every element of a 256 MB array again and again,
# and the rest busy loops. The load ends, each process by its id, when the
# command ends, fails or is interrupted; the command's status is this
# script's.
#   scripts/with-load.sh bash .ci/run
#   scripts/with-load.sh 8 bash .ci/run    # eight busy processes per core
set -euo pipefail

usage() {
  echo "usage: $0 [processes-per-core] command [argument...]" >&2
  exit 2
}

per_core=4
if [ $# -gt 0 ] && [[ "$1" =~ ^[0-9]+$ ]]; then
  per_core=$1
  shift
  [ "$per_core" -ge 1 ] || usage
fi
[ $# -gt 0 ] || usage

load_pids=()
end_load() {
  local pid
  for pid in "${load_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${load_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  load_pids=()
}
trap end_load EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

load_average() { cut -d' ' -f1-3 /proc/loadavg; }

cores=$(nproc)
memory_per_core=$(((per_core + 3) / 4))
loops_per_core=$((per_core - memory_per_core))
for _ in $(seq $((loops_per_core * cores))); do
  (while :; do :; done) &
  load_pids+=($!)
done
for _ in $(seq $((memory_per_core * cores))); do
  /usr/bin/python3 -c '
import numpy
array = numpy.zeros(256 * 2**20 // 8, dtype=numpy.int64)
while True:
    array += 1
' &
  load_pids+=($!)
done
echo "== load: $((loops_per_core * cores)) busy loops and $((memory_per_core * cores)) memory-bound processes ($per_core per core); load average $(load_average)"

status=0
"$@" || status=$?
echo "== load average at the end: $(load_average)"
exit "$status"
