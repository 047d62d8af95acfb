// tan(x), correctly rounded in the current rounding direction.
//
// Method.  The angle is measured in turns: |x|/(2 pi) modulo 1 = b/2048 +
// remainder, b an 11-bit turn index.  The tangent has period half a turn, so
// bit 10 of b is dropped; bit 9 (an odd quarter turn) turns tan into -cot;
// bit 8 selects the upper half of the quadrant, which is reflected onto the
// lower half (angle -> quarter turn - angle), exchanging tan and cot once
// more.  What is left is tan or cot of 2 pi (x_j + t), x_j a point of the
// 256-row table shared with sine and cosine (kTrigSincosTable) and t a
// remainder of at most about 2^-11 turn, computed as the quotient of the sine
// and cosine of the whole angle obtained by the addition formulas.
//   Small arguments, kTanTinyBits < |x| < kTrigSeriesLimit = 0x1.8p-4: the
//   odd Taylor series x + x^3/3 + ... + c9 x^19 on the exact argument
//   (vl::odd_series_fast, src/kit/vl_series.h; c1 = 1/3 as a
//   double-double, kTanSeries), with a bound relative to |x|^5; when its
//   test declines, the accurate path.
//   Fast path (tan_fast): the turn fraction formed with more bits of 1/(2 pi)
//   than the sine and cosine use above 2 pi (tan_reduce_long, trig_core.h),
//   since its error must stay small relative to a remainder that can be as
//   small as 2^-37 turn; the quotient a double-double q + ql, accepted when
//   both ends of q + ql +- kTanErrFactor |q| round alike.  Arguments within
//   kTanNearQuarter = 2^-37 turn of a multiple of a quarter turn (next to the
//   zeros and the poles), whose quotient would lose too much to
//   cancellation, go to the accurate path directly.
//   Accurate path: the turn fraction to 192 bits, index and fold taken on it
//   before it is rounded to a 128-bit remainder (tan_accurate_angle,
//   trig_core.cpp), so that the remainder stays accurate relative to itself
//   next to zeros and poles, then taken as a double-double
//   (tan_accurate_angle_dd); the sine and cosine of the angle by the
//   double-double evaluation of sin and cos (trig_core.cpp) and their
//   quotient in double-double (tan_accurate_quotient: Q_hi = U_hi (1/V_hi)
//   and the residual U - Q_hi V, with the exact residual of Q_hi V_hi, divided
//   through the same reciprocal); a rounding test at kTanAccErr = 2^-97
//   relative (trig_acc_round).
//   Last step when that test declines (trig_wide_tan, trig_core.cpp): the
//   argument reduced modulo pi/2 with 192 significant bits, the sine and
//   cosine series and their quotient by wide_div in wide arithmetic, rounded
//   by wide_round.
//
// Special cases.  NaN gives NaN; +-inf NaN with invalid; +-0 itself; up to
// kTanTinyBits (0x1.d12ed0af1a27ep-27) tan |x| - |x| = |x|^3/3 + ... is
// positive and under half an ulp of x, and so is |x| 2^-54: x (1 + 2^-54)
// rounded once is correct in every direction (underflow for a subnormal x).
//
// Error budget.
//   Small arguments: kTanSeriesErr |x|^5 + 2^-100 |x| (src/kit/vl_series.h
//   derives the terms for |Q| <= 2/15 + 2 (17/315) x^2 <= 0.1339, the
//   coefficients being positive with ratios below 1/2: 1.425 units of 2^-52
//   |x|^5 against kTanSeriesErr = 0x1.ap-52 = 1.625; tools/trig/
//   trig_err_budget.cpp checks it, TrigSeries.TanWithinItsBudget measures it
//   against MPFR).  At |x| near 0x1.8p-4 that is 2^-64.9 |x|: about 2^-11 of
//   those arguments reach the accurate path, far fewer below.
//   Fast path: relative error of q + ql below kTanErrFactor = 0x1.1ap-66
//   (2^-65.86).  Derived term by term for every row of kTrigSincosTable by
//   tools/trig/trig_err_budget.cpp (its output, tools/trig/trig_err_budget.txt,
//   is regenerated and the bound checked by tools/trig/regen.sh); each
//   operation rounds in the current direction, within u = 2^-52 of its result.
//   - Reduction: an error of delta turns on the angle phi (0 <= phi <= 1/8
//     turn after the fold) moves the tangent by 4 pi delta / sin(4 pi phi)
//     relative.  Below 2 pi, H = ax Hi rounded and I = ax Lo + (ax Hi - H)
//     (vl::mul_residual exact, vl::mul_add): the tail of 1/(2 pi) after Hi +
//     Lo (2^-110.5) times ax, one ulp of I, |I| < 2^-52 (2^-105 where H >=
//     1/2), and without the fused instruction the rounding of ax Lo (below
//     2^-105.85): delta <= 2^-104.24.  Above, tan_reduce_long: 1/(2 pi) truncated after 192 or 256
//     bits (< 2^-140 turn), the partial products floored (< 2^-129), the
//     fraction cut to 128 bits (< 2^-128), I the next 64 bits truncated to 53
//     (< 2^-106), the 11 bits after them dropped (< 2^-117): delta < 2^-105.9.
//     The remainder (d, dl) = u1 + L adds below 2^-100 turn (d - u1 exact
//     when |u1| >= |L|, dl rounded once).  Row 0 (phi >= 2^-37 - 2^-52 by
//     kTanNearQuarter): 2^-67.26; rows j >= 1 (phi >= 2^-11): below 2^-89.7.
//   - Sine and cosine of the remainder t, |t| <= 2^-11 + |c_j| + 2^-52:
//     approximation errors 2^-85.6 and 2^-75.2 absolute, 2^-77.3 relative for
//     the sine (tools/trig/trig_poly_bounds.sollya); the Horner sums g in
//     [32, 64) and o in [16, 32), one ulp each (2^-47, 2^-48) times t^3 and
//     t^2: 2^-80 and 2^-70 (the Horner steps are vl::mul_add: without the
//     fused instruction their products round too, 2^-20 of those ulps); the
//     double-double steps (t^2 as e + f, 2 pi + t^2 g as pp + ppl, sm + sl,
//     v + v_lo; residuals exact by vl::mul_residual, the low parts' sums by
//     vl::mul_add, both its roundings counted): 2^-102.99 at most.
//   - The whole angle, S = s_j (v + v_lo) + co_j (sm + sl) and C = co_j (v +
//     v_lo) - s_j (sm + sl): the table errors of s_j and co_j (measured with
//     MPFR, each within 2^-16 ulp) times |cos 2 pi t| <= 1 and |sin 2 pi t|,
//     the terms above times s_j and co_j, and the roundings of the
//     combination (the products' errors exact; the fast two-sums' first
//     steps exact, the exponent of s_j v being at least that of co_j sm and
//     that of co_j v at least that of s_j sm in every row; the corrections
//     and sums rounded once each): below 2^-100 relative; absolute errors
//     divided by the least S and C of the row give relative ones.  Row 0
//     (s_0 = 0, co_0 = 1, c_0 = 0) forms S = sm + sl and C = v + v_lo
//     exactly: sine 2^-71.56, cosine 2^-69.94 relative.
//   - Quotient: q = sw y rounded, y = 1/cw rounded, ql = ((swl - cwl q) +
//     (sw - cw q)) y: q is within 5u of S/C; sw - cw q is rounded once
//     (vl::exact_mul_sub: sw - p exact by Sterbenz, p = cw q rounded, plus
//     the exact residual of p), swl - cwl q by vl::mul_add (its product, 2.1u
//     of sw, rounded too without the fused instruction); the roundings of ql
//     and the error of y act on that residual: 36.3 u^2, below 64 u^2 =
//     2^-98.  The cotangent (q = C/S) has the same bound.
//   Totals: row 0, 2^-67.26 + 2^-71.56 + 2^-69.94 + 2^-98 = 2^-66.98; the
//   worst other row, 172: sine table 2^-68.08 and polynomials 2^-69.94,
//   cosine table 2^-69.36 and polynomials 2^-69.94, the rest below 2^-96:
//   2^-67.12.  The rounding test's own roundings: K = kTanErrFactor |q|
//   rounded loses up to u of it, lo - K and K + lo each move an end by up to
//   u (|ql| + K), and |tan| <= |q| (1 + 5u); with these the total 2^-66.98
//   still needs less than 0x1.1ap-66, which is 2.18 times it.  TanPaths.ErrorWithinBoundOnEverySampler
//   and TanPaths.ErrorWithinBoundAtTheBorders compare the fast quotient with
//   MPFR in all four directions on every sampler and at the borders of the
//   branches.
//   Accurate quotient, relative, in units of 2^-104 = u^2 (derived at
//   kTrigAccBudget in trig_core.h): the sine of the angle within 34.22 units,
//   its cosine within 16.93 (the remainder here comes from
//   tan_reduce_accurate, fraction to 2^-190 turn below 2 radians and 2^-191
//   above, within the 0.51 units those figures allow for), both renormalised
//   (|lo| <= u |hi|).  The quotient U/V: Q_hi = U_hi (1/V_hi) within 2.0001 u
//   of U_hi/V_hi; U_hi - Q_hi V_hi formed with one rounding (2 units), + U_lo
//   (3.01), Q_hi V_lo (1.01), the difference U - Q_hi V (4.03); that residual
//   divided by V_hi through the rounded reciprocal instead of by V (8.14) and
//   the last product (4.04): 22.3 units.  In all 34.22 + 16.93 + 22.3 = 73.5
//   units, below kTanAccBudget = 74 units = 2^-97.79; the rounding test uses
//   kTanAccErr = 2^-97 = 128 units (its own roundings 4.2 units; margin
//   1.63).  TrigAccurate.TanQuotientWithinItsBudget measures the quotient
//   against MPFR in all four directions for every turn index.
//   Last step: within 44 u = 2^-185.5 relative, u = 2^-191 (trig_core.cpp,
//   at trig_wide_reduce), declared 2^-180 (kTrigWideErrUnits) to wide_round.
//
// Hard cases.  wide_round declines only within 2^-180 relative of a rounding
// boundary; tan x is transcendental for x != 0 and no double comes that
// close.  Next to the zeros and poles the remainder is the distance of x to
// a multiple of pi/2, at least 2^-60.9 radians for every double
// (TrigLast.NoDoubleCloserToAMultipleOfPiOverTwoThan2PowMinus60_9), which the
// 192-bit reductions keep to more than 125 bits.  Tests: the doubles nearest
// multiples of pi/2 and pi/4 and those extraordinarily close to multiples of
// pi/2 in every binade (tests/cpp/trig/tan_points.h), the small arguments
// whose tangent lies within 2^-40 ulp of a rounding boundary
// (tools/trig/tan_near_boundary_args.h, from
// tools/trig/search_tan_near_boundary.cpp) and the rest of
// trig_family_hard_cases(), in all four directions with both signs
// (tan.HardCasesBothSigns, tan.AccuratePathHardCases, tan.LastStepHardCases).
//
// Provenance.  kTanSeries: tools/trig/gen_trig_series.cpp (GMP and MPFR:
// the nearest doubles to the Taylor coefficients, from the Bernoulli
// numbers), src/trig/trig_series_consts.h.
// kTrigInvTwoPiBits, kTrigSincosTable, kTrigAccTable,
// kTrigAccCosPoly, kTrigAccSinPoly (and the former kTrigCosExtTable,
// kTrigSinExtTable): tools/trig/gen_trig_tables.cpp (MPFR; the corrections
// c_j from its search, tools/trig/trig_table_corrections.txt).  (The former
// accurate quotient's kTanRecipTable: tools/trig/gen_tan_tables.cpp, GMP.)  The polynomial
// coefficients kTrigFastSin3 ... kTrigFastCos6, kTrigTwoPiLo,
// kTrigFastCosOffset and kTrigExtCosPoly, kTrigExtSinPoly are frozen values
// (the fit that first produced them is not reproduced):
// tools/trig/trig_poly_bounds.sollya bounds their approximation errors and
// prints them with the bounds (tools/trig/trig_poly_coeffs.h).  kTrigWideTwoOverPi,
// kTrigWidePiOverTwo, kTrigWideInvFact, kTrigWideLog2Fact:
// tools/trig/gen_trig_wide.cpp (MPFR).  All regenerated by tools/trig/regen.sh.
#include <cmath>
#include <cstdint>

#include <velloran.h>

#include "../kit/vl_kit.h"
#include "trig_core.h"

namespace {

// Largest |x| whose tangent rounds to x to nearest (bit pattern):
// 0x1.d12ed0af1a27ep-27.  Up to it tan |x| - |x| = |x|^3/3 + ... stays
// positive and under half an ulp of x, and so does |x| 2^-54.
static constexpr uint64_t kTanTinyBits = 0x3e4d12ed0af1a27eULL;
// The fast path shares the reduction constants (kTrigInvTwoPiHi, Lo, below
// kTrigSmallLimitBits), the polynomials of the remainder (kTrigFastSin3 ...
// kTrigFastCos6, kTrigFastCosOffset) and the table rows of sine and cosine
// (trig_core.h, trig_data.h).
// kTanNearQuarter and kTanErrFactor are in trig_core.h (shared with tanpi).
using vl::kTanErrFactor;
using vl::kTanNearQuarter;

static constexpr double kTanSignTable[2] = {1.0, -1.0};


// Last step: tan x in wide arithmetic, rounded rigorously.  wide_round
// declines only when tan x lies within 2^-180 relative of a rounding
// boundary; tan x is transcendental for x != 0 and no double comes that
// close, so its fallback (v rounded) is never used for a finite x != 0 (and
// is exact for x = 0).
[[gnu::noinline]] double tan_last(double x) {
  VL_COUNT_PATH(2);
  double y;
  vl::wide_round(vl::trig_wide_tan(x), vl::kTrigWideErrUnits, &y);
  return y;
}

// Accurate path, for finite x with |x| above the tiny limit; kLast = false
// rounds the accurate value as if its test always passed (for the tests).
template <bool kLast>
double tan_accurate_t(double x) {
  VL_COUNT_PATH(1);
  uint64_t neg = vl::bits(x) >> 63;
  double a = std::fabs(x);
  uint64_t b;
  double qh, ql;
  vl::tan_accurate_angle_dd(a, b, qh, ql);
  vl::dd Q = vl::tan_accurate_quotient(b, qh, ql, neg);
  if (neg) Q = vl::dd{-Q.hi, -Q.lo};
  double y;
  if (vl::trig_acc_round(Q, vl::kTanAccErr, y)) return y;
  if (kLast) return tan_last(x);
  return Q.lo + Q.hi;
}

double tan_accurate(double x) { return tan_accurate_t<true>(x); }

// Fast path for ax = |x| above the tiny limit: the tangent or cotangent
// q + ql of the reduced angle, of the sign of tan(ax) (negative when the
// angle lies in an odd quarter turn, recorded in `odd`), with a relative error
// below kTanErrFactor.  Returns false for the arguments left to the accurate
// path.
static inline bool tan_fast(double ax, double& q, double& ql, uint64_t& odd) {
  uint64_t ab = vl::bits(ax);
  // Turn fraction H + I of ax/(2 pi), 0 <= H < 1.
  double H, I;
  if (ab <= vl::kTrigSmallLimitBits) {
    H = ax * vl::kTrigInvTwoPiHi;
    I = vl::mul_add(vl::kTrigInvTwoPiLo, ax, vl::mul_residual(vl::kTrigInvTwoPiHi, ax, H));
  } else if (!vl::tan_reduce_long(ax, H, I)) {
    return false;
  }

  return vl::tan_fast_turns(H, I, kTanNearQuarter, q, ql, odd);
}

}  // namespace

extern "C" double vl_cr_tan(double x) {
  using vl::fmadd;
  uint64_t b = vl::bits(x);
  uint64_t ab = b & 0x7fffffffffffffffULL;
  if ((ab >> 52) == 0x7ff) {
    if ((b << 1) == 0xffe0000000000000ULL) return x - x;  // +-inf: NaN, invalid
    return x + x;                                           // NaN
  }
  if (ab <= kTanTinyBits) {
    if (ab == 0) return x;
    // tan x lies strictly between x and x plus half an ulp away from zero,
    // and so does x (1 + 2^-54): this one rounding is correct in every
    // direction (and raises underflow for a subnormal x).
    return fmadd(x, 0x1p-54, x);
  }
  if (ab < vl::bits(vl::kTrigSeriesLimit)) {
    // The series with its relative bound.
    double approx, res;
    if (vl::odd_series_fast(x, vl::kTanSeries, vl::kTanSeriesErr, &approx, &res))
      return res;
    return tan_accurate(x);
  }
  uint64_t neg = b >> 63;
  double ax = vl::from_bits(ab);
  double q, ql;
  uint64_t odd;
  if (!tan_fast(ax, q, ql, odd)) return tan_accurate(x);
  neg ^= odd;
  // Sign and rounding test on both ends of q + ql +- 0x1.1ap-66 |q|.
  double s = kTanSignTable[neg];
  double qs = q * s;
  double K = kTanErrFactor * qs;
  double lo = s * ql;
  double r = (lo - K) + qs;
  double r2 = (K + lo) + qs;
  if (r == r2) return r;
  return tan_accurate(x);
}

VL_TEST_HOOK(tan_accurate, tan_accurate)
VL_TEST_HOOK(tan_last, tan_last)

#ifdef VELLORAN_TEST_HOOKS
namespace {
double tan_accurate_nolast(double x) { return tan_accurate_t<false>(x); }
}  // namespace
#endif
VL_TEST_HOOK(tan_nolast, tan_accurate_nolast)

#ifdef VELLORAN_TEST_HOOKS
namespace {
// The fast path alone, for the tests of its error bound: the two parts of
// the signed quotient, or NaN for the arguments it does not serve.
static double tan_fast_part(double x, bool low) {
  uint64_t ab = vl::bits(x) & 0x7fffffffffffffffULL;
  if ((ab >> 52) == 0x7ff || ab <= kTanTinyBits) return NAN;
  double q, ql;
  uint64_t odd;
  if (!tan_fast(vl::from_bits(ab), q, ql, odd)) return NAN;
  double s = kTanSignTable[(vl::bits(x) >> 63) ^ odd];
  return low ? s * ql : q * s;
}
static double tan_fast_hi(double x) { return tan_fast_part(x, false); }
static double tan_fast_lo(double x) { return tan_fast_part(x, true); }
}  // namespace
#endif
VL_TEST_HOOK(tan_fast_hi, tan_fast_hi)
VL_TEST_HOOK(tan_fast_lo, tan_fast_lo)
