#!/bin/sh
# Regenerates every generated file of the logarithm family into OUTDIR, each at
# its repository-relative path:
#   OUTDIR/src/log/log_tables.inc       tools/log/gen_log_tables.cpp (MPFR; the
#                                       128-bit coefficients from the committed
#                                       tools/log/log_poly_coeffs.inc)
#   OUTDIR/src/log/log2_tables.inc      tools/log/gen_log2_tables.cpp (MPFR)
#   OUTDIR/src/log/log1p_tables.inc     tools/log/gen_log1p_tables.cpp (MPFR)
#   OUTDIR/src/log/log_wide_consts.inc  tools/log/gen_log_wide_consts.cpp (MPFR)
#   OUTDIR/tools/log/log_poly_coeffs.inc  tools/log/log_poly.sollya (Sollya)
#   OUTDIR/tools/log/log_err_budget.txt   tools/log/log_err_budget.cpp (MPFR): the
#                                       fast paths' error budgets term by term
#                                       against the constants of
#                                       src/log/log_consts.h, and log1p's
#                                       accurate terms against the bounds of
#                                       their rounding tests; fails (non-zero
#                                       exit) when a bound is below its count
# A clean tree gives files identical to the committed ones.  The hard-case
# searches tools/log/find_log_hard_cases.cpp and
# tools/log/find_invhyp_hard_cases.cpp are not run (they find test inputs).
#
#   tools/log/regen.sh OUTDIR        (from the repository root; a few seconds)
set -eu
if [ $# -ne 1 ]; then
  echo "usage: $0 OUTDIR" >&2
  exit 2
fi
out=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
CXX=${CXX:-g++}
bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT
mkdir -p "$out/src/log" "$out/tools/log"
for g in gen_log_tables gen_log2_tables gen_log1p_tables gen_log_wide_consts; do
  "$CXX" -std=c++20 -O2 "tools/log/$g.cpp" -lmpfr -lgmp -o "$bin/$g"
done
"$CXX" -std=c++20 -O1 -I. tools/log/log_err_budget.cpp -lmpfr -lgmp -o "$bin/log_err_budget"
sollya tools/log/log_poly.sollya < /dev/null > "$out/tools/log/log_poly_coeffs.inc"
"$bin/gen_log_tables" > "$out/src/log/log_tables.inc"
"$bin/gen_log2_tables" > "$out/src/log/log2_tables.inc"
"$bin/gen_log1p_tables" > "$out/src/log/log1p_tables.inc"
"$bin/gen_log_wide_consts" > "$out/src/log/log_wide_consts.inc"
"$bin/log_err_budget" > "$out/tools/log/log_err_budget.txt"
