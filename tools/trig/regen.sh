#!/bin/sh
# Regenerates every generated file of the trig family (sin, cos, tan, sinpi,
# cospi, tanpi) under OUTDIR, each at its repository-relative path:
#   src/trig/trig_tables.inc              tools/trig/gen_trig_tables.cpp (MPFR)
#   src/trig/tan_tables.inc               tools/trig/gen_tan_tables.cpp (GMP)
#   src/trig/trig_wide_consts.inc         tools/trig/gen_trig_wide.cpp (MPFR)
#   tools/trig/tan_near_boundary_args.h   tools/trig/search_tan_near_boundary.cpp (MPFR)
#   tools/trig/trig_poly_coeffs.h         tools/trig/trig_poly_bounds.sollya (Sollya)
#   src/trig/trig_pi_consts.h             tools/trig/gen_trig_pi.cpp (MPFR): pi and the
#                                         small-path coefficients of sinpi, cospi, tanpi
#   src/trig/trig_series_consts.h         tools/trig/gen_trig_series.cpp (GMP, MPFR): the
#                                         small-argument series of sin and tan
#   tools/trig/trigpi_hard_case_args.h    tools/trig/search_trigpi_hard_cases.cpp (MPFR):
#                                         the listed arguments' distances re-derived
#                                         (--check); the whole search with
#                                         TRIG_FULL_SEARCH=1 (a few minutes more)
#   tools/trig/trig_err_budget.txt        tools/trig/trig_err_budget.cpp (MPFR): the
#                                         fast paths' error budgets, term by term, checked
#                                         against kTanErrFactor and the row budget's
#                                         kRowOtherRoundings, and the accurate paths' budget
#                                         against kTrigAccBudget, kTanAccBudget and the
#                                         rounding tests (fails the run if they do not hold)
# The corrections c_j of the table rows come from
# tools/trig/trig_table_corrections.txt, every row being re-checked exactly;
# with TRIG_FULL_SEARCH=1 they are searched again (about 15 minutes of one
# core) and the corrections file is written under OUTDIR as well.
# Without the full search the whole run takes a few seconds.
#
#   tools/trig/regen.sh OUTDIR
set -eu
if [ $# -ne 1 ]; then
  echo "usage: $0 OUTDIR" >&2
  exit 2
fi
out=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
CXX=${CXX:-g++}
SOLLYA=${SOLLYA:-sollya}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM
mkdir -p "$out/src/trig" "$out/tools/trig"

for g in gen_trig_tables gen_tan_tables gen_trig_wide search_tan_near_boundary gen_trig_pi gen_trig_series \
  search_trigpi_hard_cases; do
  $CXX -std=c++20 -O2 "$root/tools/trig/$g.cpp" -lmpfr -lgmp -o "$tmp/$g"
done
# Bound arithmetic rounded upwards at run time: no folding of it at compile time.
$CXX -std=c++20 -O1 -frounding-math -I"$root" -I"$root/inst/include" "$root/tools/trig/trig_err_budget.cpp" \
  -lmpfr -lgmp -o "$tmp/trig_err_budget"
# The tangent's constants, read from trig_core.h for the budget program to check.
tan_err=$(sed -n 's/^static constexpr double kTanErrFactor = \(.*\);$/\1/p' "$root/src/trig/trig_core.h")
tan_near=$(sed -n 's/^static constexpr double kTanNearQuarter = \(.*\);$/\1/p' "$root/src/trig/trig_core.h")

if [ "${TRIG_FULL_SEARCH:-0}" = 1 ]; then
  "$tmp/gen_trig_tables" > "$out/src/trig/trig_tables.inc" 2> "$tmp/search.log"
  grep '^FOUND ' "$tmp/search.log" | awk '{ print $2, $3 }' > "$out/tools/trig/trig_table_corrections.txt"
else
  "$tmp/gen_trig_tables" --corrections "$root/tools/trig/trig_table_corrections.txt" \
    > "$out/src/trig/trig_tables.inc" 2> "$tmp/check.log"
fi
"$tmp/gen_tan_tables" > "$out/src/trig/tan_tables.inc"
"$tmp/gen_trig_pi" > "$out/src/trig/trig_pi_consts.h"
"$tmp/gen_trig_series" > "$out/src/trig/trig_series_consts.h"
if [ "${TRIG_FULL_SEARCH:-0}" = 1 ]; then
  params=$(sed -n 's|^// parameters: K=\([0-9]*\) S=\([0-9]*\) N=\([0-9]*\)$|\1 \2 \3|p' "$root/tools/trig/trigpi_hard_case_args.h")
  # shellcheck disable=SC2086
  "$tmp/search_trigpi_hard_cases" $params > "$out/tools/trig/trigpi_hard_case_args.h" 2> /dev/null
else
  "$tmp/search_trigpi_hard_cases" --check "$root/tools/trig/trigpi_hard_case_args.h" \
    > "$out/tools/trig/trigpi_hard_case_args.h" 2> /dev/null
fi
"$tmp/gen_trig_wide" > "$out/src/trig/trig_wide_consts.inc"
"$tmp/search_tan_near_boundary" > "$out/tools/trig/tan_near_boundary_args.h" 2> /dev/null
"$SOLLYA" "$root/tools/trig/trig_poly_bounds.sollya" < /dev/null > "$out/tools/trig/trig_poly_coeffs.h"
"$tmp/trig_err_budget" "$tan_err" "$tan_near" > "$out/tools/trig/trig_err_budget.txt"
