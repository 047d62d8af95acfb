// cospi(x) = cos(pi x), correctly rounded in the current rounding direction.
//
// Method.  As sinpi (sinpi.cpp): the exact turn fraction g = |x|/2 mod 1,
// its turn index e and remainder t (trig_pi_index); bits 10 and 9 of e
// give the sign, bits 9 and 8 exchange cosine and sine, as for cos.
//   Near a half-integer h (|x - h| <= 2^-6) the value is -+sin(pi r) for the
//   exact r = |x| - h: pi_sin_near_zero (pi_sin_short below 2^-10,
//   pi_sin_series above) with its bounds.  Within 2^-6 of an integer
//   n the value is (-1)^n cos(pi d), d = |x| - n exact: within 2^-29 rounded
//   as (-1)^n (1 - |d| 2^-28) (as for |x| <= 2^-29 below), beyond it
//   pi_cos_small (1 - c with c's leading term in double-double, an absolute
//   bound; |x| <= 2^-6 goes there before the reduction).  Elsewhere the
//   fast path of cos (trig_pi_fast: table row, polynomials of the remainder,
//   combination in double-double, absolute bounds).  Accurate path:
//   trig_pi_accurate (trig_accurate_value in double-double, as sinpi);
//   last step: trig_wide_cospi, rounded by wide_round.
//
// Special cases (checked against mpfr_cospi in all four directions).  NaN
// gives NaN; +-inf NaN with invalid.  cospi is even.  Integers n give
// (-1)^n exactly, half-integers +0 in every direction, without inexact; no
// other double has a rational cosine of pi x (cos(pi x) = 1/2 needs x =
// +-1/3 + 2n).  Every double from 2^53 on is an even integer: 1.  |x| <=
// 2^-29: 1 - cos(pi x) <= (pi 2^-29)^2/2 < 2^-55.7, so cos(pi x) and
// 1 - |x| 2^-28 (one fmadd, exact product) both lie in (1 - 2^-54, 1) for
// x != 0 and round alike in every direction; x = 0 gives 1 exactly.
//
// Error budget.  Small path: that of sinpi (from |r| = 2^-10 on the series
// of sin at pi |r|, 0.088 2^-52 a^5 + 2^-100.47 a with a = pi |r| rounded,
// tested with kSinSeriesErr a^5 + 2^-99 a; 2^-68.82 relative below 2^-10,
// tested at kPiSinShortErr = 2^-68).
//   Path next to an integer (pi_cos_small, trig_core.h), absolute, for
//   2^-29 < |d| <= 2^-6: w = d^2 = z + z_lo <= 2^-12 exactly; c = 1 - cos(pi
//   d) <= 2^-9.7 and the part z t of c at most |kCospiSmall2| 2^-24 =
//   2^-21.98 =: U.  Truncation after d^10 (pi^12 d^12/12!, alternating and
//   decreasing): 2^-81.02 (tools/trig/gen_trig_pi.cpp).  kCospiSmall2
//   rounded to nearest: 2^-53 U (the others and kCospiSmall1 + kCospiSmall1Lo
//   below 2^-88).  Roundings, each below 2^-52 U = 2^-73.98 (the value's
//   size counted at its directed-mode error 2^-52): z for w in z t (twice,
//   as z t is z^2 times the Horner value); the Horner step onto kCospiSmall2
//   (the inner ones, and their products without the fused instruction, are
//   damped by z |kCospiSmall3/kCospiSmall2| < 2^-13.6); t; cl (twice
//   without the fused instruction: z t and the sum); lo = s.lo - cl (|s.lo|
//   <= 2^-53).  c_hi's residual p and 1 - c_hi (a fast two-sum, exponent of
//   1 >= that of c_hi) are exact; the two inner steps of cl (below 2^-67.9)
//   and the dropped z_lo kCospiSmall1Lo add below 2^-86 (vl::even_series,
//   src/kit/vl_series.h).  Total 7.5 2^-52 U + 2^-81.02 + 2^-86 = 2^-71.07;
//   the test uses kPiCosSmallErr = 2^-70, which covers it with the roundings
//   of lo -+ err (2^-52 (U + 2^-70) = 2^-73.97) by a factor 1.8
//   (TrigPi.CosSmallPathWithinItsBudget measures it against MPFR).  The
//   value lies in (1 - 2^-9.7, 1), where a unit is 2^-53: about 2^-16 of
//   these arguments reach the accurate path.  Fast path: kTrigPiErrCosineComb
// = 0x1.81p-69 + 2^-75 (cosine-like) or kTrigPiErrSineComb = 0x1.55p-69 +
// 2^-75 (sine-like) absolute, as for sinpi (the reduction's eps of cos
// being 0 here); beyond 2^-6 of a
// half-integer the value is at least sin(pi 2^-6) > 2^-4.36 (as for sinpi).
// Accurate path: kTrigAccBudget = 35 units of 2^-104 = 2^-98.87 relative
// (trig_core.h), tested at kTrigAccErr = 2^-98.  Last step: 2^-185.5
// relative, declared 2^-180 (trig_core.cpp).
//
// Hard cases.  As sinpi (sinpi.cpp): tools/trig/search_trigpi_hard_cases.cpp
// and its results tools/trig/trigpi_hard_case_args.h, every double from 2^30
// on and 4000 random doubles in each binade below; the closest cospi value
// lies 2^-25.84 ulp from a rounding boundary (at least 2^-78.9 relative), the
// last step decides everything beyond 2^-180 relative (a margin of 2^101).
// Tests in all four directions with both signs through the routine, the
// accurate path alone and the last step alone.
//
// Provenance.  kPiHi, kPiLo, kSinpiSmall1..3, kCospiSmall1..5,
// kCospiSmall1Lo: tools/trig/gen_trig_pi.cpp
// (MPFR); tables, polynomials and wide constants as for cos.
#include <cmath>
#include <cstdint>

#include <velloran.h>

#include "../kit/vl_kit.h"
#include "trig_core.h"

namespace {

// Up to 2^-29 (bit pattern) the result is 1 - |x| 2^-28 rounded once.
static constexpr uint64_t kCospiTinyBits = 0x3e20000000000000ULL;

[[gnu::noinline]] double cospi_last(double x) {
  VL_COUNT_PATH(2);
  double y;
  vl::wide_round(vl::trig_wide_cospi(x), vl::kTrigWideErrUnits, &y);
  return y;
}

// Accurate path for finite x, |x| > 2^-29, not a multiple of 1/2.
template <bool kLast>
double cospi_accurate_t(double x) {
  VL_COUNT_PATH(1);
  double a = std::fabs(x);
  uint64_t e;
  double t;
  vl::trig_pi_fraction(a, e, t);
  uint64_t flip = (e >> 10) & 1;
  uint64_t coslike = 1;
  if (e & 512) {
    flip ^= 1;
    coslike = 0;
  }
  if (e & 256) coslike ^= 1;
  vl::dd r = vl::trig_pi_accurate(e, t, coslike ^ 1);
  if (flip) r = vl::dd{-r.hi, -r.lo};
  double y;
  if (vl::trig_acc_round(r, vl::kTrigAccErr, y)) return y;
  if (kLast) return cospi_last(x);
  return r.lo + r.hi;
}

double cospi_accurate(double x) { return cospi_accurate_t<true>(x); }

}  // namespace

extern "C" double vl_cr_cospi(double x) {
  uint64_t b = vl::bits(x);
  uint64_t ab = b & 0x7fffffffffffffffULL;
  if ((ab >> 52) == 0x7ff) {
    if ((b << 1) == 0xffe0000000000000ULL) return vl::invalid_value();  // +-inf: NaN, invalid
    return x + x;                                                        // NaN
  }
  double a = vl::from_bits(ab);
  if (ab <= kCospiTinyBits) return vl::fmadd(a, -0x1p-28, 1.0);
  if (a <= 0x1p-6) {
    // 2^-29 < |x| <= 2^-6: pi_cos_small directly (the case n = 0 below).
    vl::dd c = vl::pi_cos_small(a);
    double res;
    if (vl::trig_dd_round(c.hi, c.lo, vl::kPiCosSmallErr, res)) return res;
    return cospi_accurate(x);
  }
  if (a >= 0x1p52) {
    // An integer, even from 2^53 on: (-1)^n.
    return (a < 0x1p53 && (ab & 1)) ? -1.0 : 1.0;
  }
  uint64_t e;
  double t;
  vl::trig_pi_index(a, e, t);
  uint64_t low = e & 1023;
  if (t == 0.0 && (e & 511) == 0) {
    // A multiple of 1/2: +0 for a half-integer, (-1)^n for an integer n.
    if (e & 512) return 0.0;
    return (e & 1024) ? -1.0 : 1.0;
  }
  if (low < 16 || low >= 1008) {
    // Within 2^-6 of the integer n = (e + 512) >> 10 (0, 1 or 2) of the
    // half-turn count f = |x| mod 2 = e/1024 + 2 t: d = f - n = m 2^-10 + 2 t
    // with m = e - 1024 n in [-16, 16), exact (d is a double: Sterbenz for
    // n >= 1), and cos(pi f) = (-1)^n cos(pi |d|).  For |d| <= 2^-29 that is
    // +-(1 - |d| 2^-28) rounded once (as for |x| <= 2^-29 above), with the
    // sign in the operands; above, pi_cos_small.
    uint64_t n = (e + 512) >> 10;
    double m = static_cast<double>(static_cast<int64_t>(e) - static_cast<int64_t>(n << 10));
    double ad = std::fabs(m * 0x1p-10 + 2.0 * t);
    double s = vl::unit_with_sign(n << 63);
    if (ad <= 0x1p-29) return vl::fmadd(ad, -0x1p-28 * s, s);
    vl::dd c = vl::pi_cos_small(ad);
    double res;
    if (vl::trig_dd_round(s * c.hi, s * c.lo, vl::kPiCosSmallErr, res)) return res;
    return cospi_accurate(x);
  }
  if (low - 496 < 32) {
    // Within 2^-6 of the half-integer h = 1/2 (e < 1024) or 3/2 of f: r =
    // f - h = m 2^-10 + 2 t with m = e mod 1024 - 512 in [-16, 16), exact (r
    // is a double: Sterbenz), cos(pi f) = -sin(pi r) for h = 1/2 and sin(pi r)
    // for h = 3/2.
    double m = static_cast<double>(static_cast<int64_t>(low) - 512);
    double r = m * 0x1p-10 + 2.0 * t;
    if (e < 1024) r = -r;
    double res;
    if (vl::pi_sin_near_zero(r, res)) return res;
    return cospi_accurate(x);
  }
  // Elsewhere the fast path: bits 10 and 9 of e give the sign, bits 9 and 8
  // each exchange cosine and sine.
  double err;
  vl::dd f = vl::trig_pi_fast(e, t, ((e >> 10) ^ (e >> 9)) & 1, 1 ^ (((e >> 9) ^ (e >> 8)) & 1), err);
  double res;
  if (vl::trig_dd_round(f.hi, f.lo, err, res)) return res;
  return cospi_accurate(x);
}

#ifdef VELLORAN_TEST_HOOKS
namespace {
double cospi_accurate_nolast(double x) { return cospi_accurate_t<false>(x); }
}  // namespace
#endif

VL_TEST_HOOK(cospi_accurate, cospi_accurate)
VL_TEST_HOOK(cospi_last, cospi_last)
VL_TEST_HOOK(cospi_nolast, cospi_accurate_nolast)
