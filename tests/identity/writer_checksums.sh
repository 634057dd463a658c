#!/usr/bin/env bash
# Prints the SHA-256 of every file the writers make of a fixed set of models:
# each model written as NL, MPS, LP and flat text, and translated into a Pyomo
# script, by the given qarn program, one program run per model and format.
# The model is included as a file, so its statements (options among them)
# run as model text. The set is the golden models, the
# example models, the models beside this script and the four benchmark
# families at two sizes each. Only the qarn program is used, so the list can
# be made from any build of any revision:
#
#   tests/identity/writer_checksums.sh build/src/cli/qarn > tests/identity/checksums.txt
#   tests/identity/writer_checksums.sh build/src/cli/qarn | diff tests/identity/checksums.txt -
set -euo pipefail
qarn=$(cd "$(dirname "${1:?usage: writer_checksums.sh path/to/qarn}")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Under CTest a run has the limit on a case, QARN_CASE_LIMIT seconds times
# QARN_TIMEOUT_FACTOR: a run that takes longer has hung, and the script stops.
run_limit=()
if [ -n "${QARN_CASE_LIMIT:-}" ]; then
  run_limit=(timeout -k 10 "$((QARN_CASE_LIMIT * ${QARN_TIMEOUT_FACTOR:-1}))")
fi

# Writes model $2 in format $3 (py: the Pyomo script) with a fresh qarn run;
# prints "<sum>  <case>.<format>".
checksum() {
  local name=$1 model=$2 format=$3
  local dir="$work/run"
  rm -rf "$dir"
  mkdir "$dir"
  local file="$dir/qarn_default_name.$format"
  if [ "$format" = py ]; then
    { printf 'option pygen "on"; option output "%s";\n' "$file"; cat "$model"; } >"$dir/model.qrn"
  else
    { cat "$model"; printf '\nwrite %s;\n' "$format"; } >"$dir/model.qrn"
  fi
  echo 'include "model.qrn";' >"$dir/script.qrn"
  local status=0
  (cd "$dir" && "${run_limit[@]}" "$qarn" -f script.qrn >/dev/null 2>&1) || status=$?
  if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    echo "$name.$format: qarn ran past its hang limit" >&2
    exit 1
  fi
  if [ -f "$file" ]; then
    echo "$(sha256sum <"$file" | cut -d' ' -f1)  $name.$format"
  else
    echo "no-file  $name.$format"
  fi
}

models=()
for model in "$root"/tests/golden/*/model.qrn; do
  models+=("golden-$(basename "$(dirname "$model")")=$model")
done
for model in "$root"/examples/models/*.qrn "$here"/models/*.qrn; do
  models+=("$(basename "$model" .qrn)=$model")
done
for entry in "transport 12" "transport 90" "pmedian 60 12" "pmedian 240 24" "fac 3" "fac 9" \
  "lqcp 15" "lqcp 70"; do
  read -r family sizes <<<"$entry"
  name="$family-${sizes// /-}"
  "$root/bench/family_model.sh" "$family" $sizes >"$work/$name.qrn"
  models+=("$name=$work/$name.qrn")
done

for entry in "${models[@]}"; do
  for format in nl mps lp flat py; do
    checksum "${entry%%=*}" "${entry#*=}" "$format"
  done
done
