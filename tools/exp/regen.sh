#!/bin/sh
# Regenerates every generated file of the exponential family under OUTDIR, at
# its repository-relative path:
#   src/exp/exp_tables.inc          tools/exp/gen_exp_tables.cpp (MPFR)
#   src/exp/expm1_tables.inc        tools/exp/gen_expm1_tables.cpp (MPFR)
#   src/exp/exp_wide_constants.inc  tools/exp/gen_exp_wide_constants.cpp (MPFR)
#   src/exp/exp_coeffs.h            tools/exp/exp_poly.sollya (Sollya)
#   tools/exp/exp_err_budget.txt    tools/exp/exp_err_budget.cpp: the fast-path
#                                   error budgets of exp, expm1, sinh, cosh, tanh
#                                   against the constants read from their
#                                   units ("holds" or "FAIL"; the script
#                                   fails on FAIL)
# Usage: tools/exp/regen.sh OUTDIR   (run from anywhere; a few seconds)
set -eu
if [ $# -ne 1 ]; then
  echo "usage: $0 OUTDIR" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$1/src/exp" "$1/tools/exp"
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
# Bound arithmetic rounded upwards at run time: no folding at compile time.
$CXX -std=c++20 -O1 -frounding-math -I"$root" "$root/tools/exp/exp_err_budget.cpp" -o "$tmp/exp_err_budget" -lmpfr -lgmp
# The fast bounds private to exp.cpp and expm1.cpp, as written there.
const() { sed -n "s/^constexpr double $1 = \(.*\);.*$/\1/p" "$root/src/exp/$2"; }
"$tmp/exp_err_budget" "$(const kFastBound exp.cpp)" "$(const kFastSubBound exp.cpp)" "$(const kFastBound expm1.cpp)" \
  "$(const kFastMidBound sinh.cpp)" "$(const kFastFarBound sinh.cpp)" "$(const kFastLargeBound sinh.cpp)" \
  "$(const kFastMidBound cosh.cpp)" "$(const kFastFarBound cosh.cpp)" "$(const kFastLargeBound cosh.cpp)" \
  "$(const kFastQuotientBound tanh.cpp)" "$(const kSinhSeriesErr exp_core.h)" \
  "$(const kCoshSeriesErrQuad exp_core.h)" "$(const kCoshSeriesErrAbs exp_core.h)" \
  "$(sed -n '/Fast series of cosh/,/absolute error/s|^// absolute error against cosh x: below 2^\(.*\)$|\1|p' "$root/src/exp/exp_coeffs.h" | awk '{printf "%.17g", 2^$1}')" \
  "$(const kSeriesCubic expm1.cpp)" "$(const kSeriesLin expm1.cpp)" \
  "$(const kTanhSeriesErr exp_core.h)" \
  "$(sed -n 's|^// absolute error of Q against (tanh x - x + x^3/3)/x^5, per x^5: below 2^\(.*\)$|\1|p' "$root/src/exp/exp_coeffs.h" | awk '{printf "%.17g", 2^$1}')" \
  "$(const kFastDiffBound tanh.cpp)" "$(const kFastShortBound tanh.cpp)" \
  > "$out/tools/exp/exp_err_budget.txt"
