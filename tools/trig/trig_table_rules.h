// The rule that a row of kTrigSincosTable must meet besides the closeness of
// its values (each within 2^-16 ulp of sin and cos of 2 pi x_j): the
// fast-path combinations built on it stay within their absolute bounds
// kTrigErrSineComb (sin(2 pi x_j) cos + cos(2 pi x_j) sin) and
// kTrigErrCosineComb (cos(2 pi x_j) cos - sin(2 pi x_j) sin).  Shared by the
// table generator (tools/trig/gen_trig_tables.cpp, which keeps a row only
// within 0.99 of both bounds) and by the test of the table
// (TrigTables.SincosTableRowsMeetTheirConstraints, which also checks that
// the bounds below are the library's constants).
//
// Terms of the budget of a row with values s, co and table errors serr, cerr
// (absolute), the remainder u + l of trig_fast_sincos being at most
// um = 2^-11 + 2^-24 turn (|u| <= um, |l| < 2^-52, z = (u + l)^2, z_hi = u^2
// rounded, |z_lo| <= zl = 2 um 2^-52 + 2^-52 um^2); every operation rounds in
// the current direction, below one ulp of its result:
//   the table errors, multiplied by |cos 2 pi v| <= 1 and |sin 2 pi v| <=
//     smax = 2 pi um;
//   the Horner sum of the cosine polynomial, kTrigFastCos2 + ..., in [16, 32)
//     (one ulp 2^-48, plus 2^-46 z of its inner step), times z <= um^2: pc;
//   that of the sine polynomial, kTrigFastSin3 + ..., in [32, 64) (2^-47,
//     plus 2^-46 z), times z um <= um^3: ps;
//   the Horner steps are vl::mul_add: without the fused instruction their
//     products round as well, 2^-52 of the outer product (|C4 + C6 z| <= 66,
//     |S5 + S7 z| <= 82, times z) and of the inner one (|C6| <= 86, |S7| <=
//     77, times z, then times z again), added to pc and ps (2^-90 and 2^-100.6
//     at most; with the fused instruction these terms are not reached);
//   the polynomials' sums taken at z_hi instead of z: |P'| |z_lo| z, with
//     |P_c'| <= 66 and |P_s'| <= 82 on the range, times um for the sine: pcz,
//     psz;
//   the approximation errors of the two polynomials, below 2^-75 (cosine)
//     and 2^-85 (sine) on the remainder range
//     (TrigTables.FastPolynomialApproximationErrors);
//   other = 2^-95 for the remaining roundings of the double-double steps:
//     tools/trig/trig_err_budget.cpp bounds them one by one (the low parts of
//     z, of 2 pi + z P_s and of 1 + z P_c, the low part of the sine
//     product with |l| < 2^-52, the combination's products, fast two-sum
//     and sums, each vl::mul_add with two roundings) and checks that their
//     sum, 2^-97.8, stays below it
//     (tools/trig/trig_err_budget.txt).
// The last 2^-16 ulp of a value in [1/2, 1) is 2^-69 and the polynomial
// rounding up to 2^-70, so the closeness of the values alone does not keep a
// row within 0x1.55p-69 when its sine is near 0.7, nor within 0x1.81p-69 when
// its cosine is near 1: this budget is checked row by row.
#ifndef VL_TOOLS_TRIG_TABLE_RULES_H
#define VL_TOOLS_TRIG_TABLE_RULES_H

constexpr double kRowSineCombBound = 0x1.55p-69;
constexpr double kRowCosineCombBound = 0x1.81p-69;
// The remaining roundings of a row's combination (derived in
// tools/trig/trig_err_budget.cpp).
constexpr double kRowOtherRoundings = 0x1p-95;

struct TrigRowBudget {
  double sine_comb;    // worst error of the sine-like combination, as a fraction of its bound
  double cosine_comb;  // the same for the cosine-like combination
};

inline TrigRowBudget trig_row_budget(double s, double co, double serr, double cerr) {
  const double um = 0x1p-11 + 0x1p-24;
  const double smax = 0x1.921fb54442d19p+2 * um;
  const double z = um * um;
  const double zl = 2 * um * 0x1p-52 + 0x1p-52 * z;
  const double pc = (0x1p-48 + 0x1p-46 * z + 0x1p-52 * (66 + 86 * z) * z) * z + 66 * zl * z;
  const double ps = ((0x1p-47 + 0x1p-46 * z + 0x1p-52 * (82 + 77 * z) * z) * z + 82 * zl * z) * um;
  const double poly_c = 0x1p-75, poly_s = 0x1p-85, other = kRowOtherRoundings;
  TrigRowBudget b;
  b.sine_comb = (serr + cerr * smax + s * (pc + poly_c) + co * (ps + poly_s) + other) / kRowSineCombBound;
  b.cosine_comb = (cerr + serr * smax + co * (pc + poly_c) + s * (ps + poly_s) + other) / kRowCosineCombBound;
  return b;
}

#endif  // VL_TOOLS_TRIG_TABLE_RULES_H
