#!/usr/bin/env bash
# Installs the Debian packages QARN needs to build, test and run.
# Idempotent: only packages that are missing are installed, so a second run is quick.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev
  libfmt-dev zlib1g-dev
  bison flex libfl-dev
  pybind11-dev python3-dev python3-pandas python3-pytest python3-numpy
  coinor-cbc glpk-utils
  locales
  clang libclang-rt-14-dev
)
# The NL solvers among the test peers need Debian's COIN-OR runtime libraries.
source "$(dirname "$0")/peers.sh"
if [ -n "${QARN_PEER_NL_SOLVERS:-}" ]; then
  packages+=(coinor-libcbc3 coinor-libipopt1v5 coinor-libbonmin4)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

if [ ${#missing[@]} -ne 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The locale tests run under a Turkish locale, whose lower case of 'I' is no
# ASCII letter.
if ! locale -a 2>/dev/null | grep -qix 'tr_TR\.utf-\?8'; then
  echo "generating the locale tr_TR.UTF-8"
  "${sudo_cmd[@]}" localedef -i tr_TR -f UTF-8 tr_TR.UTF-8
fi
