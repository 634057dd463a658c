#!/usr/bin/env bash
# Prints the QARN model of a benchmark family at a size: the family's file in
# bench/families with its size lines rewritten.
#
#   bench/family_model.sh transport 500
#   bench/family_model.sh pmedian 2000 200
set -euo pipefail
families=$(cd "$(dirname "$0")" && pwd)/families
family=${1:?usage: family_model.sh FAMILY SIZE...}
shift
case $family in
  transport|lqcp) sed -e "s/^param N := [0-9]*;/param N := $1;/" "$families/$family.qrn" ;;
  pmedian) sed -e "s/^param N := [0-9]*;/param N := $1;/; s/^param M := [0-9]*;/param M := $2;/" \
             "$families/pmedian.qrn" ;;
  fac) sed -e "s/^param G := [0-9]*;/param G := $1;/; s/^param F := [0-9]*;/param F := $1;/" \
         "$families/fac.qrn" ;;
  *) echo "family_model.sh: unknown family $family" >&2; exit 2 ;;
esac
