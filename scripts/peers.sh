# Sourced by the install and test scripts: finds the programs that read what
# QARN writes (real Pyomo, NL solvers, HiGHS) when they sit beside the project
# in ../shared/peers, or where QARN_PEERS_DIR points, and exports their
# folders for the tests:
#   QARN_PEER_PYOMO        folder to put on PYTHONPATH for real Pyomo
#   QARN_PEER_NL_SOLVERS   folder holding cbc, ipopt, bonmin, couenne, nlcheck
#   QARN_PEER_HIGHS        folder holding highs, a reader of LP and MPS files
# A test whose peer is not found falls back to its stand-in and says so.
peers_dir=${QARN_PEERS_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/shared/peers}
if [ -z "${QARN_PEER_PYOMO:-}" ] && [ -d "$peers_dir/pyomo/pyomo" ]; then
  export QARN_PEER_PYOMO="$peers_dir/pyomo"
fi
if [ -z "${QARN_PEER_NL_SOLVERS:-}" ] && [ -x "$peers_dir/nl-solvers/nlcheck" ]; then
  export QARN_PEER_NL_SOLVERS="$peers_dir/nl-solvers"
fi
if [ -z "${QARN_PEER_HIGHS:-}" ] && [ -x "$peers_dir/highs/highs" ]; then
  export QARN_PEER_HIGHS="$peers_dir/highs"
fi
unset peers_dir
