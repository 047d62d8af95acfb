// tanpi(x) = tan(pi x), correctly rounded in the current rounding direction.
//
// Method.  As sinpi (sinpi.cpp): the exact turn fraction g = |x|/2 mod 1
// with its turn index e and remainder t (trig_pi_index).  The tangent has
// a period of half a turn: bits 9 and 8 of e select tangent or cotangent of
// the folded angle, as for tan.
//   Near an integer n (|x - n| <= 2^-10, including |x| < 2^-10) the value is
//   tan(pi r) for the exact r = x - n: r pi in double-double and the rest of
//   the odd series in double (pi_tan_short), a short chain of operations
//   with a relative bound.  For 2^-10 <= |x| < 0x1.ep-6 the series of tan
//   at a = pi |x| rounded, its remainder d entering as d sec^2 a
//   (pi_tan_series, trig_core.h).  Near a half-integer h (|x - h| <= 2^-10) the
//   value is -1/tan(pi r) for the exact r = x - h: the reciprocal
//   (tanpi_pole) of pi_tan_small, the same series with a renormalised high
//   part (r (A_hi + A_lo), A = pi + r^2 P as a double-double), with a
//   relative bound that shrinks with r.  Elsewhere the fast path of tan on
//   the turn index e and remainder t, I = 0 (tan_fast_rows): sine and
//   cosine of the row and remainder in double-double and their quotient,
//   with the relative bound
//   kTanErrFactor (its decline within kTanNearQuarter = 2^-37 turn of a
//   pole is never reached: those arguments take tanpi_pole).  Accurate path:
//   the double-double quotient of tan (tan_accurate_quotient, shared with
//   tan) on the exact row and remainder, tested at kTanAccErr = 2^-97
//   relative.  Last step: trig_wide_tanpi, rounded by wide_round.
//
// Special cases (checked against mpfr_tanpi in all four directions).  NaN
// gives NaN; +-inf NaN with invalid; +-0 returns itself.  tanpi is odd, with
// period 1.  Integers n give a zero: +0 for positive even and negative odd n,
// -0 for positive odd and negative even n (the sign of tan(pi x) just above
// |x|, times the sign of x), in every direction.  n + 1/2 gives +inf for
// even n and -inf for odd n (the limit from below), with divide-by-zero.
// n +- 1/4 gives +-1 exactly.  These are all without inexact; no other double
// has a rational tangent of pi x (Niven: tan(pi x) rational only for
// 0, +-1).  Every double from 2^52 on is an integer.  |x| < 2^-900:
// tan(pi x) differs from pi x by less than 2^-1790 relative, and pi_tiny
// (trig_core.h, see sinpi.cpp) rounds pi x correctly, subnormal results and
// underflow included.
//
// Error budget.
//   Small path (pi_tan_short), relative to pi |r|, |r| <= 2^-10: the part
//   z Q of A weighs at most W = tan(pi 2^-10)/(pi 2^-10) - 1 =
//   2^-18.28 of pi.  Truncation after r^7: the term of r^9, 62 pi^9
//   r^9/2835, and the positive terms after it (a geometric tail of ratio
//   below 2^-16): 62 pi^8 2^-80/2835 (1 + 2^-15) < 2^-72.3.  kTanpiSmall1
//   rounded to nearest: 2^-53 W (the others weigh 2^-18 W and less).
//   Roundings, each below 2^-52 of a value at most W pi (1 + 2^-17): z =
//   r^2, r^3 = r z, Q's outer step (the inner one, and without the fused
//   instruction its product, are damped by z: 2^-18 less) and lo = r^3 Q + c,
//   a product and a sum without the fused instruction (vl::mul_add): 5
//   2^-52 W.  c = r kPiLo + (the exact residual of r kPiHi), |c| <=
//   2^-51.77 pi |r|: its rounding and its share of lo's, 2^-103.77 each,
//   and r kPiLo rounded without the fused instruction, 2^-106.5; pi as
//   kPiHi + kPiLo: 2^-109.7.  Total 5.5 2^-52 W (1 + 2^-17) + 2^-72.3 +
//   2^-102.5 < 2^-67.76 (tan(pi r) >= pi |r|); the test uses kPiTanShortErr
//   |hi| = 2^-67 |hi|, a factor 1.69 over it, which also covers the
//   roundings of the test itself (2^-52 (W + 2^-67) |hi| < 2^-70.2 |hi|:
//   2^-67.52 in all) and |hi| >= pi |r| (1 - 2^-52)
//   (TrigPi.TanShortPathWithinItsBudget measures the error against MPFR).
//   (Beyond 2^-10 the weight W and with it this bound grow as r^2: at 2^-6
//   about 2% of the arguments would fail the test, so from 2^-10 on the
//   series path serves.)
//   Series path (pi_tan_series), 2^-10 <= |x| < 0x1.ep-6: the series of tan
//   below 0x1.8p-4 (vl::odd_series_fast_shifted, the budget of
//   src/kit/vl_series.h) at a = |x| kPiHi rounded (below 0x1.79p-4),
//   shifted by d sec^2 a, d = pi |x| - a.  Absolute, in units of 2^-52 a^5:
//   the series' own count, 1.425 (tools/trig/trig_err_budget.txt), and the
//   truncation of the shift's sec^2 a after 2 t^2/3 (d 17 a^6/45 (1 +
//   2^-6), |d| <= 1.18 2^-52 a: below 0.004); against kTanSeriesErr =
//   0x1.ap-52 (1.625).  Per a, in units of 2^-104 a (the figures of
//   tools/trig/trig_err_budget.txt): the series' roundings proportional to
//   a, 3.14 (2^-102.35 a, vl_series.h); the shift, |shift| <= 1.186 2^-52 a,
//   in c1 a^3's low sum, the sums after it and the test's end: 5 x 1.186;
//   the shift's own rounding (the sum, and its product d dtail(t), 2^-6.88
//   smaller) 1.196; d's (the sum, and r kPiLo without the fused
//   instruction) 1.363 with sec^2 a <= 1.0086; pi as kPiHi + kPiLo
//   (2^-109.69 of pi |x|): 0.02; d^2 tan a sec^2 a: 0.012.  In all
//   11.66 units = 2^-100.46 a, tested with kPiSeriesErrLin a = 2^-99 a, a factor
//   2.74 (TrigPi.TanSeriesPathWithinItsBudget measures the value against
//   MPFR).  At the top of the range the bound is 2^-65.07 relative: about 1
//   argument in 2^11 reaches the accurate path there, far fewer below.
//   pi_tan_small (the pole path's series), relative to pi |r|, |r| <=
//   2^-10, the r^2 term z P at most pi^2/3 2^-20 = 2^-18.28 of pi:
//   truncation after r^9 (1382 pi^11 r^11/155925 and the positive terms
//   after it, a geometric tail of ratio below 2^-16) 2^-90.3; kTanpiSmall1
//   rounded to nearest, 2^-53 of that term: 2^-71.28 (the others weigh
//   2^-36.3 and less: below 2^-89); z = r^2 rounded (2^-52) 2^-70.28; the
//   outer fmadd of P 2^-70.28, the inner ones 2^-52 of parts below 2^-18 of
//   P: 2^-88; z P split exactly; pi as kPiHi + kPiLo 2^-109.7; A_lo's three
//   roundings 2^-102; the product r A 2^-103.6.  Total 2.5 2^-70.28 + 2^-87
//   < 2^-68.9 (TrigPi.TanSmallPathWithinItsBudget measures it against
//   MPFR).
//   Pole path (tanpi_pole), relative to cot(pi r), |r| <= 2^-10:
//   pi_tan_small's bound above is, term by term, 2.5 2^-52 of the weight
//   pi^2 r^2/3 of z P (2^-48.96 r^2), the inner fmadds and the truncation
//   (below 2^-68 r^2 and 2^-70.3 r^2), and the roundings that do not shrink
//   with r (pi, A_lo, the product: 2^-101): within 2^-48.95 r^2 + 2^-101 of
//   tan(pi r), so 1/(hi + lo) within that too (to 2^-136).  1/(hi + lo) = q + (e -
//   q lo)/(hi + lo), q = 1/hi rounded, e = 1 - q hi exact (fmadd, q is
//   faithful); ql = (e - q lo) q, |ql| < 2^-51.4 |q|, errs by 2^-52 of it for
//   its two roundings and 2^-51 for q in place of 1/(hi + lo): 2^-101.8 |q|.
//   Total 2^-48.95 r^2 + 2^-99.9; the test uses (2^-47 r^2 + 2^-97) |q|,
//   which also covers the roundings of the test (2^-103 |q|) and of the
//   bound itself.
//   Fast path: kTanErrFactor = 0x1.1ap-66 relative, the budget of tan
//   (tan.cpp, tools/trig/trig_err_budget.cpp), whose reduction term delta
//   is 0 here (H exact, I = 0): every other term is unchanged.
//   Accurate path: the quotient's budget of tan (kTanAccBudget = 74 units of
//   2^-104 = 2^-97.79, trig_core.h and tan.cpp; tested at kTanAccErr =
//   2^-97), its reduction term being 0 here.
//   Last step: within 44 u < 2^-185.5 relative (trig_core.cpp), declared
//   2^-180 to wide_round.
//
// Hard cases.  As sinpi (sinpi.cpp): tools/trig/search_trigpi_hard_cases.cpp
// and its results tools/trig/trigpi_hard_case_args.h, every double from 2^30
// on and 4000 random doubles in each binade below; the closest tanpi value
// lies 2^-24.07 ulp from a rounding boundary (at least 2^-77.1 relative), the
// last step decides everything beyond 2^-180 relative (a margin of 2^102).
// Tests in all four directions with both signs through the routine, the
// accurate path alone and the last step alone.
//
// Provenance.  kPiHi, kPiLo, kPiLo2, kTanpiSmall1..4: tools/trig/gen_trig_pi.cpp
// (MPFR); tables, polynomials and wide constants as for tan.
#include <cmath>
#include <cstdint>

#include <velloran.h>

#include "../kit/vl_kit.h"
#include "trig_core.h"

namespace {

static constexpr double kPiSmall = 0x1p-10;
static constexpr double kTanpiSignTable[2] = {1.0, -1.0};

[[gnu::noinline]] double tanpi_last(double x) {
  VL_COUNT_PATH(2);
  double y;
  vl::wide_round(vl::trig_wide_tanpi(x), vl::kTrigWideErrUnits, &y);
  return y;
}

// Accurate path for finite x, |x| >= 2^-900, not a multiple of 1/4.
template <bool kLast>
double tanpi_accurate_t(double x) {
  VL_COUNT_PATH(1);
  uint64_t neg = vl::bits(x) >> 63;
  double a = std::fabs(x);
  uint64_t e;
  double t;
  vl::trig_pi_fraction(a, e, t);
  double v = (e & 256) ? 0x1p-11 - t : t;  // exact (trig_pi_fold)
  vl::dd Q = vl::tan_accurate_quotient(e, v, 0.0, neg);
  if (neg) Q = vl::dd{-Q.hi, -Q.lo};
  double y;
  if (vl::trig_acc_round(Q, vl::kTanAccErr, y)) return y;
  if (kLast) return tanpi_last(x);
  return Q.lo + Q.hi;
}

double tanpi_accurate(double x) { return tanpi_accurate_t<true>(x); }

// Relative error bound of tanpi_pole's 1/(hi + lo) for |r| <= 2^-10:
// 2^-48.95 r^2 + 2^-99.9 (tanpi's top comment), declared as kPiCotErrR2 r^2 +
// kPiCotErr0 (factors of 3.9 and 7.5).
static constexpr double kPiCotErrR2 = 0x1p-47;
static constexpr double kPiCotErr0 = 0x1p-97;

// tan(pi r) for 2^-900 <= |r| <= 2^-10, r exact; x for the accurate path.
static inline double tanpi_small(double r, double x) {
  vl::dd y = vl::pi_tan_short(r);
  double res;
  if (vl::trig_dd_round(y.hi, y.lo, std::fabs(y.hi) * vl::kPiTanShortErr, res)) return res;
  return tanpi_accurate(x);
}

// tan(pi (h + r)) = -1/tan(pi r) for a half-integer h and 2^-54 <= |r| <=
// 2^-10, r exact, with the sign s (-1, or 1 for a negative x); x for the
// accurate path.  1/(hi + lo) = q + (e - q lo)/(hi + lo) with q = 1/hi
// rounded and its residual e = 1 - q hi exact (fmadd).
static inline double tanpi_pole(double r, double s, double x) {
  using vl::fmadd;
  vl::dd y = vl::pi_tan_small(r);
  double q = 1.0 / y.hi;
  double e = fmadd(-q, y.hi, 1.0);
  double ql = fmadd(-q, y.lo, e) * q;
  double res;
  double err = std::fabs(q) * fmadd(r * kPiCotErrR2, r, kPiCotErr0);
  if (vl::trig_dd_round(s * q, s * ql, err, res)) return res;
  return tanpi_accurate(x);
}

}  // namespace

extern "C" double vl_cr_tanpi(double x) {
  uint64_t b = vl::bits(x);
  uint64_t ab = b & 0x7fffffffffffffffULL;
  double y;
  if (vl::trig_pi_odd_special<tanpi_last>(x, ab, y)) return y;
  double a = vl::from_bits(ab);
  uint64_t neg = b >> 63;
  if (a < vl::kPiSeriesLimit) {
    if (a < kPiSmall) return tanpi_small(x, x);
    if (vl::pi_tan_series(x, y)) return y;
    return tanpi_accurate(x);
  }
  if (a >= 0x1p52) {
    // An integer n (even from 2^53 on): a zero, +0 for positive even and
    // negative odd n.
    return (neg ^ (a < 0x1p53 ? (ab & 1) : 0)) ? -0.0 : 0.0;
  }
  uint64_t e;
  double t;
  vl::trig_pi_index(a, e, t);
  uint64_t low = e & 1023;
  if (t == 0.0 && (e & 255) == 0) {
    // A multiple of 1/4: f = 2 g = k/4 with k = e >> 8 (0 ... 7).
    uint64_t k = e >> 8;
    if ((k & 3) == 0) return (neg ^ (k >> 2)) ? -0.0 : 0.0;  // an integer: its parity flips the sign
    if ((k & 3) == 2) {
      // A half-integer: the pole, +inf for n + 1/2 with n even.
      double one = (neg ^ (k >> 2)) ? -1.0 : 1.0;
      return one / vl::opaque(0.0);
    }
    return (neg ^ ((k >> 1) & 1)) ? -1.0 : 1.0;  // n + 1/4: 1, n + 3/4: -1
  }
  if (low == 0 || low == 1023) {
    // Within 2^-10 of an integer n: r = f - n exactly, tan(pi f) = tan(pi r).
    double r = (low == 0) ? 2.0 * t : 2.0 * t - 0x1p-10;
    if (neg) r = -r;
    return tanpi_small(r, x);
  }
  if (low == 511 || low == 512) {
    // Within 2^-10 of the half-integer h = 1/2 (e < 1024) or 3/2 of f = 2 g:
    // r = f - h exactly, tan(pi f) = -1/tan(pi r).
    double r = (low == 512) ? 2.0 * t : 2.0 * t - 0x1p-10;
    return tanpi_pole(r, kTanpiSignTable[1 - neg], x);
  }
  double q, ql;
  uint64_t odd;
  if (!vl::tan_fast_rows(e, t, 0.0, vl::kTanNearQuarter, q, ql, odd)) return tanpi_accurate(x);
  neg ^= odd;
  // Sign and rounding test on both ends of q + ql +- kTanErrFactor |q|, as tan.
  double s = kTanpiSignTable[neg];
  double qs = q * s;
  double K = vl::kTanErrFactor * qs;
  double lo = s * ql;
  double r = (lo - K) + qs;
  double r2 = (K + lo) + qs;
  if (r == r2) return r;
  return tanpi_accurate(x);
}

#ifdef VELLORAN_TEST_HOOKS
namespace {
double tanpi_accurate_nolast(double x) { return tanpi_accurate_t<false>(x); }
}  // namespace
#endif

VL_TEST_HOOK(tanpi_accurate, tanpi_accurate)
VL_TEST_HOOK(tanpi_last, tanpi_last)
VL_TEST_HOOK(tanpi_nolast, tanpi_accurate_nolast)
