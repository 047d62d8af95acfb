#!/bin/sh
# Regenerates every generated file of the exponential family under OUTDIR, at
# its repository-relative path:
#   src/exp/exp_tables.inc          tools/exp/gen_exp_tables.cpp (MPFR)
#   src/exp/expm1_tables.inc        tools/exp/gen_expm1_tables.cpp (MPFR)
#   src/exp/exp_wide_constants.inc  tools/exp/gen_exp_wide_constants.cpp (MPFR)
#   src/exp/exp_coeffs.h            tools/exp/exp_poly.sollya (Sollya)
# Usage: tools/exp/regen.sh OUTDIR   (run from anywhere; a few seconds)
set -eu
if [ $# -ne 1 ]; then
  echo "usage: $0 OUTDIR" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$1/src/exp"
out=$(cd "$1" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
CXX=${CXX:-g++}
for g in gen_exp_tables gen_expm1_tables gen_exp_wide_constants; do
  $CXX -std=c++20 -O2 "$root/tools/exp/$g.cpp" -o "$tmp/$g" -lmpfr -lgmp
done
"$tmp/gen_exp_tables" > "$out/src/exp/exp_tables.inc"
"$tmp/gen_expm1_tables" > "$out/src/exp/expm1_tables.inc"
"$tmp/gen_exp_wide_constants" > "$out/src/exp/exp_wide_constants.inc"
sollya < "$root/tools/exp/exp_poly.sollya" > "$out/src/exp/exp_coeffs.h"
