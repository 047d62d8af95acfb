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
// (absolute), the remainder v being at most um = 2^-11 + 2^-24 turn:
//   the table errors, multiplied by |cos 2 pi v| <= 1 and |sin 2 pi v| <=
//     smax = 2 pi um;
//   the directed rounding of the cosine polynomial's sum kTrigFastCos2 + ...,
//     below 2^-48 (|P_c| < 32), times z = v^2 <= um^2;
//   the approximation errors of the two polynomials, below 2^-75 (cosine)
//     and 2^-85 (sine) on the remainder range
//     (TrigTables.FastPolynomialApproximationErrors);
//   2^-95 for the remaining roundings of the double-double steps.
// The last 2^-16 ulp of a value in [1/2, 1) is 2^-69 and the polynomial
// rounding up to 2^-70, so the closeness of the values alone does not keep a
// row within 0x1.55p-69 when its sine is near 0.7, nor within 0x1.81p-69 when
// its cosine is near 1: this budget is checked row by row.
#ifndef VL_TOOLS_TRIG_TABLE_RULES_H
#define VL_TOOLS_TRIG_TABLE_RULES_H

constexpr double kRowSineCombBound = 0x1.55p-69;
constexpr double kRowCosineCombBound = 0x1.81p-69;

struct TrigRowBudget {
  double sine_comb;    // worst error of the sine-like combination, as a fraction of its bound
  double cosine_comb;  // the same for the cosine-like combination
};

inline TrigRowBudget trig_row_budget(double s, double co, double serr, double cerr) {
  const double um = 0x1p-11 + 0x1p-24;
  const double smax = 0x1.921fb54442d19p+2 * um;
  const double pc = 0x1p-48 * um * um;
  const double poly_c = 0x1p-75, poly_s = 0x1p-85, other = 0x1p-95;
  TrigRowBudget b;
  b.sine_comb = (serr + cerr * smax + s * (pc + poly_c) + co * poly_s + other) / kRowSineCombBound;
  b.cosine_comb = (cerr + serr * smax + co * (pc + poly_c) + s * poly_s + other) / kRowCosineCombBound;
  return b;
}

#endif  // VL_TOOLS_TRIG_TABLE_RULES_H
