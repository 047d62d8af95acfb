// sin(x), correctly rounded in the current rounding direction.
//
// Method.  The angle is measured in turns (trig_core.h): |x|/(2 pi) =
// integer + e/2048 + remainder.  Bit 10 of the turn index e adds half a turn
// (a sign), bit 9 a quarter turn (sine becomes cosine) and bit 8 selects the
// folded half of the quadrant (sine and cosine exchanged again).  The value
// is then sin(2 pi x_j) cos(2 pi v) + cos(2 pi x_j) sin(2 pi v) or its cosine
// counterpart, x_j a table point (kTrigSincosTable) and v the small remainder.
//   Small arguments, 2^-26 < |x| < kTrigSeriesLimit = 0x1.8p-4: the odd
//   Taylor series x + c1 x^3 + ... + c9 x^19 on the exact argument
//   (vl::odd_series_fast, src/kit/vl_series.h; c1 = -1/6 as a double-double,
//   kSinSeries), with a bound relative to |x|^5 that shrinks with the value
//   (the table path's absolute bound sent nearly every argument below 2^-15
//   to the accurate path); when its test declines, the accurate path.
//   Fast path: trig_reduce_fast, the polynomials of the remainder and the
//   combination in double-double (trig_fast_sincos, trig_fast_sine_comb,
//   trig_fast_cosine_comb), accepted when both ends of the error interval
//   round alike.  Accurate path (trig_core.cpp): trig_reduce_accurate_dd
//   (the turn fraction on 192 bits, index and fold taken on it, the
//   remainder as a double-double) and trig_accurate_value (Taylor
//   polynomials of the remainder with double-double low-order terms, the
//   addition formula with a double-double row of kTrigAccTable, a
//   renormalised double-double result), accepted when both ends of hi + lo
//   -+ kTrigAccErr |hi| (2^-98 relative) round alike (trig_acc_round).
//   Last step otherwise (trig_wide_sin, trig_core.cpp): the argument reduced
//   modulo pi/2 with 192 significant bits and the series in wide arithmetic,
//   rounded by wide_round.
//
// Special cases.  NaN gives NaN; +-inf NaN with invalid; +-0 returns itself;
// up to kSinTinyBits (0x1.7137449123ef6p-26) the result is x - x 2^-54
// rounded once: below that limit |x - sin x| < x^3/6 is under half an ulp of
// x, so sin x and x - x 2^-54 lie strictly between the same two rounding
// boundaries in every direction (and a subnormal x raises underflow).
//
// Error budget.
//   Small arguments: kSinSeriesErr |x|^5 + 2^-100 |x| (src/kit/vl_series.h
//   derives the terms for |Q| <= 1/120: 0.0884 units of 2^-52 |x|^5 against
//   kSinSeriesErr = 0.125; tools/trig/trig_err_budget.cpp checks it, and
//   TrigSeries.SinWithinItsBudget measures it against MPFR).  At |x| near
//   0x1.8p-4 that is 2^-68.7 |x|: about 2^-15 of those arguments reach the
//   accurate path, fewer below.
//   Fast path, absolute: kTrigTwoPiUp = 6.297 >= 2 pi times the reduction's
//   eps (trig_reduce_fast: kTrigReduceEpsSmall g_hi = 0x1.5ap-104 g_hi turn
//   below 2 pi, kTrigReduceEpsLarge = 0x1.01p-76 turn above; a turn moves the
//   value by up to 2 pi) plus the bound of the combination,
//   kTrigErrSineComb = 0x1.55p-69 (sine-like) or kTrigErrCosineComb = 0x1.81p-69 (cosine-like).  Those two bounds hold
//   row by row: the table errors (each value within 2^-16 ulp) times |cos v|
//   <= 1 and |sin 2 pi v| <= 2 pi (2^-11 + 2^-24), the directed roundings of
//   the Horner sums of the polynomials (2^-48 v^2 for the cosine, 2^-47 |v|^3
//   for the sine; without the fused instruction their vl::mul_add products
//   round too, below 2^-90 and 2^-100.6) and their evaluation at z_hi rather
//   than z_hi + z_lo (2^-77.9 and 2^-88.6), the approximation errors of the polynomials (below
//   2^-75 and 2^-85, TrigTables.FastPolynomialApproximationErrors) and
//   kRowOtherRoundings = 2^-95 for the other roundings of the double-double
//   steps (bounded one by one at 2^-97.79 by tools/trig/trig_err_budget.cpp,
//   which counts two roundings for each vl::mul_add: exact residuals by
//   vl::mul_residual, the low parts' sums and Horner steps by vl::mul_add);
//   the sum is computed for every row by trig_row_budget
//   (tools/trig/trig_table_rules.h), which the table generator requires to
//   stay within 0.99 of the bound (the worst rows reach 0.9879 and 0.9897)
//   and TrigTables.SincosTableRowsMeetTheirConstraints checks.
//   tools/trig/trig_err_budget.cpp checks the whole interval row by row
//   (worst 0.980 of it above 2 pi, 0.990 below).  (Until this bound, the
//   reduction's eps was added in turns, not scaled by 2 pi, which fell 1%
//   short in the worst case of one row for |x| >= 2^51.)
//   Accurate path, relative (derived term by term at kTrigAccBudget in
//   trig_core.h, u = 2^-52, units of 2^-104 = u^2): the remainder qh + ql
//   (192-bit reduction and fold, truncated to 106 bits) within 0.51 units;
//   Taylor tails 2^-105.28 absolute (cosine) and 2^-108.73 relative (sine);
//   cos(2 pi q) = 1 + W within 2.5 units, sin(2 pi q) = q (s1 + V) within
//   9.85 (of which the product by q 7.36); the products with the
//   double-double row (within 2^-106) 8.79 and 22.54 units, their sum and
//   renormalisation 11.68: 34.22 units sine-like, 16.93 cosine-like, below
//   kTrigAccBudget = 35 units = 2^-98.87.  The rounding test uses kTrigAccErr
//   = 2^-98 = 64 units (its own roundings 1.03 units; margin 1.78).
//   TrigReduce.AccurateValueWithinItsBudget and
//   TrigAccurate.ValueWithinItsBudgetOnEveryRow measure the value against
//   MPFR in all four directions (worst about 0.12 of the budget).
//   Last step: within 2^-188.4 relative (trig_core.cpp, at
//   trig_wide_reduce), declared 2^-180 (kTrigWideErrUnits) to wide_round.
//
// Hard cases.  wide_round declines only within 2^-180 relative of a rounding
// boundary; sin x is transcendental for x != 0, and no double comes that
// close, so the last step settles every argument the accurate path leaves.
// The doubles closest to multiples of pi/2 (2^-60.9 radians at
// 0x1.6ac5b262ca1ffp+849, TrigLast.NoDoubleCloserToAMultipleOfPiOverTwoThan2PowMinus60_9)
// bound the remainders of every reduction.  Tests: trig_family_hard_cases()
// (tests/cpp/trig/trig_family_cases.h: arguments whose sine, cosine or
// tangent lies within 2^-70 ulp of a boundary, tools/trig/tan_near_boundary_args.h,
// and the doubles nearest multiples of pi/2 in every fourth binade) in all
// four directions with both signs, through the whole function, the accurate
// path alone and the last step alone (sin.HardCasesBothSigns,
// sin.AccuratePathHardCases, sin.LastStepHardCases).
//
// Provenance.  kSinSeries: tools/trig/gen_trig_series.cpp (GMP and MPFR:
// the nearest doubles to (-1)^k/(2k + 1)!), src/trig/trig_series_consts.h.
// kTrigInvTwoPiBits, kTrigSincosTable, kTrigCosExtTable,
// kTrigSinExtTable, kTrigAccTable (sin and cos of 2 pi j/2048 as
// double-doubles) and kTrigAccCosPoly, kTrigAccSinPoly (the Taylor
// coefficients (-1)^k (2 pi)^n/n! as double-doubles):
// tools/trig/gen_trig_tables.cpp (MPFR; the corrections c_j from its search,
// tools/trig/trig_table_corrections.txt).  The polynomial
// coefficients kTrigFastSin3 ... kTrigFastCos6, kTrigTwoPiLo,
// kTrigFastCosOffset and kTrigExtCosPoly, kTrigExtSinPoly are frozen values
// (the fit that first produced them is not reproduced):
// tools/trig/trig_poly_bounds.sollya bounds their approximation errors and
// prints them with the bounds (tools/trig/trig_poly_coeffs.h).  kTrigWideTwoOverPi,
// kTrigWidePiOverTwo, kTrigWideInvFact, kTrigWideLog2Fact:
// tools/trig/gen_trig_wide.cpp (MPFR).  All regenerated by tools/trig/regen.sh.
#include <cmath>
#include <cstdint>
#include <limits>

#include <velloran.h>

#include "../kit/vl_kit.h"
#include "trig_core.h"

namespace {

// Largest |x| with |x - sin x| below half an ulp of x (bit pattern).
static constexpr uint64_t kSinTinyBits = 0x3e57137449123ef6ULL;  // 0x1.7137449123ef6p-26

// Last step: sin x in wide arithmetic, rounded rigorously.  wide_round
// declines only when sin x lies within 2^-180 relative of a rounding
// boundary; sin x is transcendental for x != 0 and no double comes that
// close, so its fallback (v rounded) is never used for a finite x != 0 (and
// is exact for x = 0).
[[gnu::noinline]] double sin_last(double x) {
  VL_COUNT_PATH(2);
  double y;
  vl::wide_round(vl::trig_wide_sin(x), vl::kTrigWideErrUnits, &y);
  return y;
}

// Accurate path for finite x with |x| above the tiny limit; kLast = false
// rounds the accurate value as if its test always passed (for the tests).
template <bool kLast>
double sin_accurate_t(double x) {
  VL_COUNT_PATH(1);
  double a = std::fabs(x);
  uint64_t flip = vl::bits(x) >> 63;
  uint64_t e, N;
  double qh, ql;
  vl::trig_reduce_accurate_dd(a, e, N, qh, ql);  // N: the row after the fold
  if (e & 1024) flip ^= 1;
  uint64_t sinelike = 1;
  if (e & 512) sinelike = 0;
  if (e & 256) sinelike ^= 1;

  // sin of the angle (sine-like) or cos of it (cosine-like), signed.
  vl::dd r = vl::trig_accurate_value(qh, ql, N, sinelike);
  if (flip) r = vl::dd{-r.hi, -r.lo};
  double y;
  if (vl::trig_acc_round(r, vl::kTrigAccErr, y)) return y;
  if (kLast) return sin_last(x);
  return r.lo + r.hi;
}

double sin_accurate(double x) { return sin_accurate_t<true>(x); }

// Fast path for finite x above the tiny limit: sin x ~ hi + lo within err.
struct sin_fast_result {
  double hi, lo, err;
};

static inline sin_fast_result sin_fast(double x) {
  double a = std::fabs(x);
  uint64_t neg = vl::bits(x) >> 63;
  vl::trig_fast_reduction rd = vl::trig_reduce_fast(a);
  // Bit 10 of e: half a turn, a sign.  Bits 9 and 8: a quarter turn and the
  // fold each exchange sine and cosine.
  double sg = vl::unit_with_sign((((rd.e >> 10) & 1) ^ neg) << 63);
  bool sine_comb = ((rd.e >> 9) & 1) == ((rd.e >> 8) & 1);

  vl::dd S, C;
  vl::trig_fast_sincos(rd.u, rd.l, S, C);
  double s = sg * vl::data::kTrigSincosTable[rd.j][1];
  double co = sg * vl::data::kTrigSincosTable[rd.j][2];
  vl::dd R;
  double err;
  if (sine_comb) {
    R = vl::trig_fast_sine_comb(s, co, S, C);
    err = vl::kTrigErrSineComb + vl::kTrigTwoPiUp * rd.eps;
  } else {
    R = vl::trig_fast_cosine_comb(s, co, S, C);
    err = vl::kTrigErrCosineComb + vl::kTrigTwoPiUp * rd.eps;
  }
  return sin_fast_result{R.hi, R.lo, err};
}

}  // namespace

extern "C" double vl_cr_sin(double x) {
  uint64_t b = vl::bits(x);
  uint64_t ab = b & 0x7fffffffffffffffULL;
  if ((ab >> 52) == 0x7ff) {
    if ((b << 1) == 0xffe0000000000000ULL) return x - x;  // +-inf: NaN, invalid
    return x + x;                                           // NaN
  }
  if (ab <= kSinTinyBits) {
    if (ab == 0) return x;
    // Here sin x and x - x 2^-54 both lie strictly between x and x minus half
    // an ulp toward zero, so this single rounding is correct in every
    // direction.
    return vl::fmadd(x, -0x1p-54, x);
  }
  if (ab < vl::bits(vl::kTrigSeriesLimit)) {
    // The series with its relative bound (the table's absolute bound is
    // loose for small values).
    double approx, res;
    if (vl::odd_series_fast(x, vl::kSinSeries, vl::kSinSeriesErr, &approx, &res))
      return res;
    return sin_accurate(x);
  }
  sin_fast_result r = sin_fast(x);
  // Both ends of [hi + lo - err, hi + lo + err], rounded in the current
  // direction: when they agree, so does the exact value.
  double low = (r.lo - r.err) + r.hi;
  double high = (r.lo + r.err) + r.hi;
  if (low == high) return low;
  return sin_accurate(x);
}

#ifdef VELLORAN_TEST_HOOKS
namespace {
// The fast path alone: its result when the rounding test passes, else NaN.
double sin_fast_only(double x) {
  sin_fast_result r = sin_fast(x);
  double low = (r.lo - r.err) + r.hi;
  double high = (r.lo + r.err) + r.hi;
  return (low == high) ? low : std::numeric_limits<double>::quiet_NaN();
}
double sin_accurate_nolast(double x) { return sin_accurate_t<false>(x); }
double sin_fast_hi(double x) { return sin_fast(x).hi; }
double sin_fast_lo(double x) { return sin_fast(x).lo; }
double sin_fast_err(double x) { return sin_fast(x).err; }
}  // namespace
#endif

VL_TEST_HOOK(sin_accurate, sin_accurate)
VL_TEST_HOOK(sin_last, sin_last)
VL_TEST_HOOK(sin_nolast, sin_accurate_nolast)
VL_TEST_HOOK(sin_fast, sin_fast_only)
VL_TEST_HOOK(sin_fast_hi, sin_fast_hi)
VL_TEST_HOOK(sin_fast_lo, sin_fast_lo)
VL_TEST_HOOK(sin_fast_err, sin_fast_err)
