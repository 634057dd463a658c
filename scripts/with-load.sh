#!/usr/bin/env bash
# Runs a command beside a load on every core: three busy loops and one
# memory-bound process (adding 1 to every element of a 256 MB array, again
# and again) per core. The load ends, each process by its id, when the
# command ends, fails or is interrupted; the command's status is this
# script's.
#   scripts/with-load.sh bash .ci/run
set -euo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 command [argument...]" >&2
  exit 2
fi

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
for _ in $(seq $((3 * cores))); do
  (while :; do :; done) &
  load_pids+=($!)
done
for _ in $(seq "$cores"); do
  /usr/bin/python3 -c '
import numpy
array = numpy.zeros(256 * 2**20 // 8, dtype=numpy.int64)
while True:
    array += 1
' &
  load_pids+=($!)
done
echo "== load: $((3 * cores)) busy loops and $cores memory-bound processes; load average $(load_average)"

status=0
"$@" || status=$?
echo "== load average at the end: $(load_average)"
exit "$status"
