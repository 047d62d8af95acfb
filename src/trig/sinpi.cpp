// sinpi(x) = sin(pi x), correctly rounded in the current rounding direction.
//
// Method.  The angle pi |x| is |x|/2 turns; its turn fraction g = |x|/2 mod 1
// is a double, with the turn index e = floor(2048 g) and the remainder
// t = g - e/2048, both formed exactly from N = floor(1024 |x|)
// (trig_pi_index, trig_core.h; below 2^52, every double from there on being
// an integer).  Bit 10 of e adds
// half a turn (a sign), bit 9 a quarter turn (sine becomes cosine) and bit 8
// folds the upper half of the quadrant (2^-11 - t from the mirrored row),
// exactly as for sin; the reduction has no error.
//   Near an integer n (|x - n| <= 2^-6, and |x| < 0x1.ep-6) the value is
//   (-1)^n sin(pi r) for the exact r = |x| - n (with the sign of x): from
//   |r| = 2^-10 on the series of sin at pi |r| (pi_sin_series: the argument
//   rounded, its remainder d entering as d cos), below it the first terms of
//   the series over r with only r pi in double-double (pi_sin_short, a
//   shorter chain of operations); pi_sin_near_zero picks.
//   Within 2^-6 of a half-integer h the value is +-cos(pi d), d = |x| - h
//   exact: within 2^-29 it rounds as +-(1 - |d| 2^-28) (one fmadd, as cospi
//   does near 0: both lie strictly between 1 - 2^-54 and 1), beyond it
//   pi_cos_small with its absolute bound (2^-71.28, tested at 2^-70; the
//   budget is in cospi.cpp).
//   Elsewhere the fast path of sin: the table row and the polynomials of the
//   remainder combined in double-double (trig_pi_fast: the operations of
//   trig_fast_sine_comb and trig_fast_cosine_comb chosen without a branch, on
//   the remainder's sine and cosine from trig_pi_sincos), with absolute
//   bounds.
//   Both are accepted when the two ends of their error interval round alike.
//   Accurate path: the same row and exact remainder in double-double
//   (trig_pi_accurate, i.e. trig_accurate_value, shared with sin and cos),
//   accepted when both ends of hi + lo -+ kTrigAccErr |hi| (2^-98 relative)
//   round alike (trig_acc_round).
//   Last step: pi |x| = k pi/2 + rho pi/2 with |rho| <= 1/2 exact, the series
//   of sin/cos in wide arithmetic (trig_wide_sinpi), rounded by wide_round.
//
// Special cases (each checked against mpfr_sinpi in all four directions).
// NaN gives NaN; +-inf NaN with invalid; +-0 returns itself.  Integers give a
// zero of the sign of x (sinpi(n) = +0 for n > 0, -0 for n < 0, in every
// direction), half-integers n + 1/2 give +-1 ((-1)^n, times the sign of x),
// exactly and without inexact: by Niven's theorem these are the only doubles
// with a rational sine of pi x (sin(pi x) = 1/2 needs x = 1/6 + 2n or
// 5/6 + 2n, which are not doubles).  Every double from 2^52 on is an
// integer.  |x| < 2^-900: sin(pi x) differs from pi x by less than 2^-1790
// relative, and pi_tiny (trig_core.h) rounds pi x correctly, subnormal
// results and the underflow flag included (as MPFR with subnormalization
// says): for results from 2^-1021.35 on, a double-double of pi x 2^200
// within 2^-102.5 relative, tested at 2^-100 (the last step takes what it
// leaves); below, the half-unit cell of pi |x| 2^1074, decided with
// kPiHi + kPiLo + kPiLo2 (2^-164.3 relative) and rounded by one fmadd.
//
// Error budget.
//   Series path (pi_sin_series, trig_core.h), 2^-10 <= |r| < 0x1.ep-6: the
//   series of sin below 0x1.8p-4 (vl::odd_series_fast_shifted, the budget
//   of src/kit/vl_series.h) at a = |r| kPiHi rounded (below 0x1.79p-4),
//   shifted by d cos a, d = pi |r| - a.  Absolute, in units of 2^-52 a^5:
//   the series' own count, 0.088 (tools/trig/trig_err_budget.txt), and the
//   truncation of the shift's cos a after t^2/24 (d a^6/720: below 2^-20);
//   against kSinSeriesErr = 2^-55 (0.125).  Per a, in units of 2^-104 a
//   (the figures of tools/trig/trig_err_budget.txt): the series' roundings
//   proportional to a, 3.14 (2^-102.35 a); the shift (|d| <= (2^-52 +
//   2^-54.5) a, |shift| <= 1.176 2^-52 a) in c1 a^3's low sum, the sums
//   after it and the test's end: 5 x 1.176; the shift's own rounding 1.186
//   and d's (the sum, and r kPiLo without the fused instruction: 1.351,
//   times cos a <= 1); pi as kPiHi + kPiLo (2^-109.7 of pi |r|): 0.02; d^2
//   sin a/2: 0.006.  In all 11.58 units = 2^-100.47 a, tested with
//   kPiSeriesErrLin a = 2^-99 a (TrigPi.SinSeriesPathWithinItsBudget
//   measures the value against MPFR).  At the top of the range the bound
//   is 2^-68.77 relative: about 1 argument in 2^15 reaches the accurate path
//   there, fewer below.
//   Short path (pi_sin_short), |r| < 2^-10, relative to pi |r|: the part
//   z Q of A weighs at most W = (pi^2/6) 2^-20 (1 + 2^-19) = 2^-19.28 of pi.
//   Truncation after r^7 (the term of r^9, alternating and decreasing):
//   0.083 2^-80/pi < 2^-85.  kSinpiSmall1 rounded to nearest: 2^-53 W.
//   Roundings, each below 2^-52 of a value at most W pi (times 1 + 2^-32):
//   z = r^2, r^3 = r z, Q's outer step (the inner one, and without the
//   fused instruction its product, are damped by z: 2^-20 less), and lo =
//   r^3 Q + c, a product and a sum without the fused instruction
//   (vl::mul_add): 5 2^-52 W.  c = r kPiLo + (the exact residual of r
//   kPiHi), |c| <= 2^-51.77 pi |r|: its rounding and its share of lo's,
//   2^-103.77 each, and r kPiLo rounded without the fused instruction,
//   2^-106.5; pi as kPiHi + kPiLo: 2^-109.7.  Total 5.5 2^-52 W (1 +
//   2^-19) + 2^-85 + 2^-102.5 = 2^-68.82; the test uses kPiSinShortErr |hi|
//   = 2^-68 |hi|, a factor 1.76 over it, which covers the roundings of lo
//   -+ err (2^-52 (W + 2^-68) |hi| = 2^-71.3 |hi|: 2^-68.55 in all) and |hi|
//   >= pi |r| (1 - 2^-52) (TrigPi.SinShortPathWithinItsBudget measures the
//   error against MPFR).  The accurate path takes about 2^-14 of these
//   arguments.
//   Fast path, absolute: kTrigPiErrSineComb = 0x1.55p-69 + 2^-75
//   (sine-like) or kTrigPiErrCosineComb = 0x1.81p-69 + 2^-75 (cosine-like):
//   the row-by-row bounds of sin (see sin.cpp, trig_core.h; their terms are
//   those of the remainder's polynomials and the combination, the
//   reduction's eps of sin being 0 here) and 2^-76.2 for the remainder's
//   sine with only its linear term in double-double (trig_pi_sincos,
//   derived in trig_core.h).  Away from the integers (rows j >= 16 of a
//   sine-like combination) the value is at least sin(pi 2^-6) > 2^-4.36,
//   where the bound is 2^-64.2 relative: at most 2^-11.6 of the result's
//   unit (a binade from 2^-5 on) on each side, so at most about 1 argument
//   in 1500 reaches the accurate path next to the small path's border, and
//   fewer farther away (rows from 2^-10 to 2^-6 of an integer sent 0.66%
//   before the small path covered them).
//   Accurate path: within kTrigAccBudget = 35 units of 2^-104 = 2^-98.87
//   relative (derived in trig_core.h, summarised in sin.cpp; the remainder
//   is exact here, so its 0.51 units are not even used), tested at
//   kTrigAccErr = 2^-98.
//   Last step: within 44 u < 2^-185.5 relative (trig_core.cpp at
//   trig_wide_reduce_pi: the reduced argument errs by 1.5 u, u = 2^-191),
//   declared 2^-180 (kTrigWideErrUnits) to wide_round.
//
// Hard cases.  tools/trig/search_trigpi_hard_cases.cpp, with its results in
// tools/trig/trigpi_hard_case_args.h: every double from 2^30 on (there
// sin(pi x) takes one value per multiple of 2^-22 modulo 2: all 2^23 are
// evaluated with MPFR) and 4000 random doubles in every binade below.  The
// closest value found lies 2^-25.84 ulp from a rounding boundary (sinpi and
// cospi, at 0x1.0000000358682p+30 and 0x1.00000002a797ep+30; tanpi 2^-24.07
// ulp at 0x1.00000006e49eep+30), that is at least 2^-78.9 relative.  Below
// 2^-900 the value is pi x (1 - 2^-1790 at most), and the continued fraction
// of pi shows that pi m, for every 53-bit integer m, lies at least 2^-109.0
// relative from an integer or half-integer (the same program).  The last
// step decides every value farther than 2^-180 relative from a boundary:
// a margin of 2^101 over the closest case found (2^71 below 2^-900).
// Tests: these arguments (of the three functions) in all four directions
// with both signs, through the routine, the accurate path alone and the last
// step alone (sinpi.HardCasesBothSigns, sinpi.AccuratePathHardCases,
// sinpi.LastStepHardCases).
//
// Provenance.  kPiHi, kPiLo, kPiLo2, kSinpiSmall1..3, kCospiSmall1..5,
// kCospiSmall1Lo: tools/trig/gen_trig_pi.cpp (MPFR),
// src/trig/trig_pi_consts.h.  The series, tables, polynomials and wide
// constants are those of sin (see sin.cpp).  Regenerated by
// tools/trig/regen.sh.
#include <cmath>
#include <cstdint>
#include <limits>

#include <velloran.h>

#include "../kit/vl_kit.h"
#include "trig_core.h"

namespace {

// Last step: wide_round declines only within 2^-180 relative of a rounding
// boundary, which no double comes close to (the hard-case search above);
// its fallback (v rounded) is then never used.
[[gnu::noinline]] double sinpi_last(double x) {
  VL_COUNT_PATH(2);
  double y;
  vl::wide_round(vl::trig_wide_sinpi(x), vl::kTrigWideErrUnits, &y);
  return y;
}

// Accurate path for finite x, |x| >= 2^-900, not a multiple of 1/2.
template <bool kLast>
double sinpi_accurate_t(double x) {
  VL_COUNT_PATH(1);
  double a = std::fabs(x);
  uint64_t flip = vl::bits(x) >> 63;
  uint64_t e;
  double t;
  vl::trig_pi_fraction(a, e, t);
  if (e & 1024) flip ^= 1;
  uint64_t sinelike = 1;
  if (e & 512) sinelike = 0;
  if (e & 256) sinelike ^= 1;
  vl::dd r = vl::trig_pi_accurate(e, t, sinelike);
  if (flip) r = vl::dd{-r.hi, -r.lo};
  double y;
  if (vl::trig_acc_round(r, vl::kTrigAccErr, y)) return y;
  if (kLast) return sinpi_last(x);
  return r.lo + r.hi;
}

double sinpi_accurate(double x) { return sinpi_accurate_t<true>(x); }

// sin(pi r) for 2^-900 <= |r| < 0x1.ep-6, r exact; x for the accurate path.
static inline double sinpi_small(double r, double x) {
  double res;
  if (vl::pi_sin_near_zero(r, res)) return res;
  return sinpi_accurate(x);
}

}  // namespace

extern "C" double vl_cr_sinpi(double x) {
  uint64_t b = vl::bits(x);
  uint64_t ab = b & 0x7fffffffffffffffULL;
  double y;
  if (vl::trig_pi_odd_special<sinpi_last>(x, ab, y)) return y;
  double a = vl::from_bits(ab);
  uint64_t neg = b >> 63;
  if (a < vl::kPiSeriesLimit) return sinpi_small(x, x);
  if (a >= 0x1p52) return neg ? -0.0 : 0.0;  // an integer
  uint64_t e;
  double t;
  vl::trig_pi_index(a, e, t);
  uint64_t low = e & 1023;
  if (t == 0.0 && (e & 511) == 0) {
    // A multiple of 1/2: 0 for an integer, +-1 for a half-integer.
    if (e & 512) return (((e >> 10) & 1) ^ neg) ? -1.0 : 1.0;
    return neg ? -0.0 : 0.0;
  }
  if (low - 496 < 32) {
    // Within 2^-6 of the half-integer h = 1/2 (e < 1024) or 3/2 of the
    // half-turn count f = |x| mod 2 = e/1024 + 2 t: d = f - h = m 2^-10 + 2 t
    // with m = e mod 1024 - 512 in [-16, 16), exact (Sterbenz), and sin(pi f)
    // = +-cos(pi |d|).  For |d| <= 2^-29 that is +-(1 - |d| 2^-28) rounded
    // once (as cospi.cpp shows), with the sign in the operands; above,
    // pi_cos_small.
    double m = static_cast<double>(static_cast<int64_t>(low) - 512);
    double ad = std::fabs(m * 0x1p-10 + 2.0 * t);
    double s = vl::unit_with_sign(((e >> 10) ^ neg) << 63);
    if (ad <= 0x1p-29) return vl::fmadd(ad, -0x1p-28 * s, s);
    vl::dd c = vl::pi_cos_small(ad);
    double res;
    if (vl::trig_dd_round(s * c.hi, s * c.lo, vl::kPiCosSmallErr, res)) return res;
    return sinpi_accurate(x);
  }
  if (low < 16 || low >= 1008) {
    // Within 2^-6 of the integer n = (e + 512) >> 10 (0, 1 or 2) of f:
    // r = f - n = m 2^-10 + 2 t with m = e - 1024 n in [-16, 16), exact (r
    // is a double: Sterbenz for n >= 1), and sin(pi f) = (-1)^n sin(pi r).
    uint64_t n = (e + 512) >> 10;
    double m = static_cast<double>(static_cast<int64_t>(e) - static_cast<int64_t>(n << 10));
    double r = m * 0x1p-10 + 2.0 * t;
    if ((n & 1) ^ neg) r = -r;
    return sinpi_small(r, x);
  }
  // Elsewhere the fast path: bit 10 of e flips the sign, bits 9 and 8 each
  // exchange sine and cosine.
  double err;
  vl::dd f = vl::trig_pi_fast(e, t, ((e >> 10) & 1) ^ neg, ((e >> 9) ^ (e >> 8)) & 1, err);
  double res;
  if (vl::trig_dd_round(f.hi, f.lo, err, res)) return res;
  return sinpi_accurate(x);
}

#ifdef VELLORAN_TEST_HOOKS
namespace {
double sinpi_accurate_nolast(double x) { return sinpi_accurate_t<false>(x); }
}  // namespace
#endif

VL_TEST_HOOK(sinpi_accurate, sinpi_accurate)
VL_TEST_HOOK(sinpi_last, sinpi_last)
VL_TEST_HOOK(sinpi_nolast, sinpi_accurate_nolast)
