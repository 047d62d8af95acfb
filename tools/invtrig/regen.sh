#!/bin/sh
# Rebuilds every generated file of the invtrig family into OUTDIR, each at its
# repository path:
#   OUTDIR/src/invtrig/atan_tables.inc         tools/invtrig/gen_atan_tables.cpp (MPFR)
#   OUTDIR/src/invtrig/asin_tables.inc         tools/invtrig/gen_asin_tables.cpp (MPFR, with
#                                              the fits of tools/invtrig/asin_poly_coeffs.txt)
#   OUTDIR/src/invtrig/invtrig_poly.inc        tools/invtrig/invtrig_poly.sollya (Sollya)
#   OUTDIR/src/invtrig/invtrig_wide_consts.inc tools/invtrig/gen_invtrig_wide.cpp (MPFR)
#   OUTDIR/tools/invtrig/invtrig_err_budget.txt tools/invtrig/invtrig_err_budget.cpp (MPFR: the
#                                              arctangent's rounding-test budgets term by term
#                                              against the code's margins; fails on any FAIL)
# About 15 seconds on one core.  With VL_REFIT=1 it also refits the rows of
# the arcsine table (tools/invtrig/asin_poly_fit.sollya, about 20 minutes) into
# OUTDIR/tools/invtrig/asin_poly_coeffs.txt and builds asin_tables.inc from
# that refit instead of the committed one.
#
#   tools/invtrig/regen.sh OUTDIR
set -eu
[ $# -eq 1 ] || { echo "usage: $0 OUTDIR" >&2; exit 2; }
root=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
CXX=${CXX:-g++}
cd "$root"
mkdir -p "$out/src/invtrig"
for g in gen_atan_tables gen_asin_tables gen_invtrig_wide; do
  $CXX -std=c++20 -O2 -I. "tools/invtrig/$g.cpp" -lmpfr -lgmp -o "$tmp/$g"
done
fits=tools/invtrig/asin_poly_coeffs.txt
if [ "${VL_REFIT:-0}" = 1 ]; then
  mkdir -p "$out/tools/invtrig"
  sollya tools/invtrig/asin_poly_fit.sollya < /dev/null > "$out/tools/invtrig/asin_poly_coeffs.txt"
  fits="$out/tools/invtrig/asin_poly_coeffs.txt"
fi
"$tmp/gen_atan_tables" > "$out/src/invtrig/atan_tables.inc"
"$tmp/gen_asin_tables" "$fits" > "$out/src/invtrig/asin_tables.inc"
"$tmp/gen_invtrig_wide" > "$out/src/invtrig/invtrig_wide_consts.inc"
sollya tools/invtrig/invtrig_poly.sollya < /dev/null > "$out/src/invtrig/invtrig_poly.inc"
mkdir -p "$out/tools/invtrig"
$CXX -std=c++20 -O2 -I. -Iinst/include -Isrc tools/invtrig/invtrig_err_budget.cpp -lmpfr -lgmp -o "$tmp/invtrig_err_budget"
"$tmp/invtrig_err_budget" > "$out/tools/invtrig/invtrig_err_budget.txt"
