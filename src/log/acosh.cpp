// Inverse hyperbolic cosine, correctly rounded in the current rounding
// direction.
//
// Method.  acosh x = log(x + sqrt(x^2 - 1)) = log(1 + y):
//   1 < x < 2^26: y = (x - 1) + sqrt(x^2 - 1) in double-double arithmetic
//     (acosh_arg): x - 1 exact; x^2 = x2h + x2l exactly by a fused
//     multiply-add, and x2h - 1 is exact (1 + 2^-51 <= x2h < 2^52) and at
//     least an ulp of x2h, so x^2 - 1 = p.hi + p.lo exactly (no cancellation
//     is left next to 1); the square root by one Newton correction of the
//     rounded root; y given as yh and c = yl/(1 + yh);
//   x >= 2^26: acosh x = log(2x) - 1/(4x^2) - 3/(32x^4) - ..., so log(2(1 +
//     yh)) with yh = x - 1 (exact) and c = -1/(4x^2) (kextra = 1: the shared
//     paths add log 2); from 2^53 log1p_fast_eval forms 1 + x exactly (f = x,
//     m = 1) and c = -1/x brings log(1 + x) back to log x, and from 2^106 it
//     forms log x itself (c = 0).  The dropped terms are below 3/(32x^4) <=
//     2^-107.4 (and 1/(2x^2) + 1/(4x^2) <= 2^-105.4 from 2^53), against a value
//     of at least 18.7: the correction 1/(4x^2) matters to the double paths
//     up to 2^53 and to the last step (2^-185) up to about 2^93, which
//     computes it always.
//   Fast path: for x < 0x1.0078p+0 (t = x - 1 < 0x1.ep-10, acosh x <
//     0.0605), acosh(1 + t) = sqrt(2t) (1 + m), m = c1 t + t^2 Q(t), Q(t) =
//     c2 + c3 t + ... + c7 t^5 (kAcoshSeries, c_k = (-1)^k (2k)!/(4^k (k!)^2
//     (2k + 1) 2^k: c1 = -1/12, c2 = 3/160, c3 = -5/896, ...): t and 2t
//     exact, sqrt(2t) = sh + sl by the rounded root and one correction (r =
//     2t - sh^2 by a fused multiply-add, sl = r sh/(2 * 2t) ~ r/(2 sh), the
//     reciprocal 1/(4t) taken beside the root rather than a quotient after
//     it); m = p + ml with p
//     = t c1h rounded, its error exactly, plus t c1l + t^2 Q (Q by Estrin's
//     scheme); the product sh + sh p + (sl + sh ml + Ae + sl p), sh + sh p
//     by an exact product error Ae and a fast two-sum; tested with the
//     relative bound kAcoshNear1Err = 2^-71 times the high part.  From
//     0x1.0078p+0 (acosh x >= 0.0605), log's fast evaluation
//     (vl::log_fast_sum, src/log/log_fast_eval.h) of z = x + S = zh + zl
//     below 2^26 (acosh_root<false> for S: the root of x2h - 1, with x^2's
//     low part left to the Newton correction; then a fast two-sum, x >=
//     sh), and of x
//     with kextra = 1 (log 2x) and the correction c = -1/(4x^2) from 2^26 (x
//     capped at 2^500 in c, so that x^2 stays finite: beyond, c = -2^-1002
//     stands for a smaller term), tested with its absolute bound
//     kLogDdFastErr = 0x1.2p-68.
//   The factor choice of the accurate path is the fast path's high part
//     v.hi of the logarithm (from the log branches; the series' own sum
//     below them), not v.hi + v.lo: v.hi is available before the
//     polynomial of log_fast_sum is, and it lies within 2^-18.5 of the
//     value that the accurate terms take the logarithm of (log_fast_eval.h:
//     |z| < 0x1.16p-9, so log(1 + z) - z <= 2^-18.76; e times the low part
//     of log 2 (|e| <= 1100) below 2^-32.9; the rounding of e log 2 - log r
//     + z 2^-42; the low table part, delta and c below 2^-48; the accurate
//     terms' own argument differs from the fast one by less than 2^-50),
//     the distance log_factor_terms (src/log/log1p_eval.h) allows.
//   Accurate path: log1p's triple-double terms of yh with c added, the test
//     of log1p_terms_round; when it fails, the last step acosh_last
//     evaluates acosh x on 192 bits (vl::wide): for x <= 1.06, t = x - 1
//     (exact), y = t + sqrt(t (t + 2)) and 2 atanh(y/(2 + y))
//     (vl::log_wide_atanh2, y/(2 + y) <= 0.171); above, log(x + sqrt(x^2 -
//     1)) (vl::log_wide_log_of).
//
// Special cases: NaN gives x + x; +inf gives +inf (exact); x = 1 gives +0 in
// every direction (exact, no flag); x < 1, -inf and both zeros are invalid
// (a quiet NaN with the invalid flag).  acosh x is transcendental for every
// double x > 1 (Lindemann-Weierstrass: e^acosh(x) = x + sqrt(x^2 - 1) is
// algebraic), so no other argument has a double or a midpoint as its value.
//
// Error budget (relative to acosh x unless said; e = 2^-52 bounds one
// rounding in any direction; every intermediate is normal).
//   The argument, 1 < x < 2^26, in units of 2^-100 of the value
//   (acosh_arg): x^2 - 1 = p.hi + p.lo exact (|p.lo| <= 2^-53 p.hi); the
//   root sh = sqrt(p.hi)(1 + d), |d| < e, the residual r = p.hi - sh^2
//   (|r| <= 2^-50.9 p.hi) rounded (2^-103.9 of S), r + p.lo rounded
//   (2^-103.5), the quotient by 2 sh rounded (2^-103.5) and the Newton
//   step's truncation (w^2/8, |w| <= 2^-50.5: 2^-104): S = sh + sl within
//   2^-101.7 S (0.31 units); y = t + S with S <= y, t exact, and one
//   rounding of yl (2^-103): y within 0.43 units (2^-101.2);  c = yl/(1 +
//   yh) errs by 2^-51 |yl|/(1 + yh) <= 2^-101.7 log(1 + y) (|yl| <= 2^-50.7
//   y; 0.31 units), and log(1 + u) - u for u = yl/(1 + yh) is below u^2/2
//   <= 2^-102.4 log(1 + y) (0.19 units).  log(1 + y) moves by at most the
//   relative change of y (y/((1 + y) log(1 + y)) <= 1), so the argument
//   costs 0.93 units = 2^-100.1 of the value.  Above 2^26 the argument costs
//   2^-109 (the terms dropped above and the rounding of c, 2^-105 absolute).
//   Fast path below 0x1.0078p+0, in units of 2^-72 of sqrt(2t) (t <=
//   2^-9.09; |p| <= t/12 <= 2^-12.67, |t^2 Q| <= 2^-23.92 (0 < Q <= c2),
//   |ml| <= 2^-23.9; the value at least (1 - 2^-12.67) sqrt(2t)): sh + sl
//   within 2^-101.2 (r rounded, 2^-103.9; r sh/(2u) against r/(2 sh), a
//   relative r/u <= 2^-51 of |sl| <= 2^-52 sh: 2^-103; r sh, 1/(4t) and
//   their product rounded, 2^-52 of |sl| each: 2^-102.4; the Newton step's
//   w^2/8, 2^-105): 0.00; the tail, below c8 t^8 <= 2^-87.4 (the
//   series alternates and decreases): 0.00; c2 .. c7 rounded to nearest
//   (2^-53 c2 t^2 and less): 0.035; Q's evaluation (q01 and the last step,
//   each 2^-52 |Q|; the inner ones, and without the fused instruction the
//   steps' products, damped by t), t2 and R rounded: 4.02 roundings of 2^-52
//   t^2 |Q|: 0.27; t c1l + R, pe + (..), mul_add(sh, ml, Ae) (its product
//   and its sum), sl + (..), (..) + sl p, h.lo + (..) and the end lo -+ e
//   rounded (each 2^-52 of a value below 2^-23.9): 8 times 0.066 = 0.53; sl
//   ml left out (2^-52 |ml|): 0.07; t c1l and sl p rounded, c1h + c1l
//   against -1/12 (2^-106 relative): below 2^-100; total 0.89 units =
//   2^-72.17 of sqrt(2t), times 1 + 2^-12.6 of the value.  kAcoshNear1Err
//   h.hi, with h.hi within 2^-51 of the value and rounded once, is at least
//   1.99 units: a factor 2 (tools/log/log_err_budget.cpp computes these
//   terms and checks the constant).  From 0x1.0078p+0 to 2^26 the root is
//   that of ph = x2h - 1 (exact) and x2l joins the correction only
//   (acosh_root<false>): |x2l| <= 2^-52 x2h and ph >= 2^-8.09 (x >= 1 +
//   0x1.ep-10), so |x2l| <= 2^-43.9 ph (2^-51 ph from x = sqrt(2) on); sh =
//   sqrt(ph) (1 + d), |d| < 2^-52, so w = (ph + x2l - sh^2)/sh^2 has |w| <=
//   2^-43.89 and sh (1 + w/2) against S = sh sqrt(1 + w) drops w^2/8 <=
//   2^-90.8 of sh; r, r + x2l and the quotient rounded (2^-52 of values
//   below 2^-44.8 sh): 2^-95.9 sh; so S = sh + sl within 2^-90.7 S, and
//   |sl| <= 2^-53 (2 + x2h/ph) sh <= 2^-49.03 z (largest at the first x,
//   where sh/z = 2^-4.13; 2^-52.3 z from x = 1.5).  z.hi + z.lo = x + sh
//   exactly, zl = z.lo + sl rounded: |zl| <= 2^-48.85 z (log_fast_sum takes
//   |xl| <= 2^-48.5 x), its rounding 2^-100.8 z: z within 2^-90.6 z, log z
//   within 2^-90.6 absolute (2^-18.6 units of 2^-72); kLogDdFastErr = 18
//   units of 2^-72 covers log's 13.51 units, the low part's 0.12 and this
//   (src/log/log_fast_eval.h, tools/log/log_err_budget.cpp;
//   tests/cpp/log/invhyp_paths.cpp measures hi + lo against MPFR).  From
//   2^26: log(2x) +
//   c against acosh x drops 3/(32x^4) <= 2^-107.4, c errs by 2^-105 (and by
//   2^-1002 from 2^500): below 2^-104 absolute, within the same 18 units.
//   Accurate path: log1p's terms 2^-99.5 (1.41 units), the argument 2^-100.1
//   (0.93), c added to the lowest term (2^-102, 0.25): 2.59 units = 2^-98.6,
//   within the 2^-97 that log1p_terms_round's bound B1 = 2^-96 |R| + 2^-52
//   |low'| covers (a factor 3).
//   Last step (u = 2^-191; vl_wide.h and log_core.cpp bounds).  x <= 1.06:
//   t = x - 1 and t + 2 exact, their product u, the root 2^-186 + u/2, y = t
//   + root (positive terms) 2^-185.9, s = y/(2 + y) 2^-184.9, 2 atanh(s): s's
//   error times <= 1.02, t = s^2's error through the Horner sum and the sum's
//   own 2^-188.5: 2^-184.5.  x > 1.06: x^2 exact, minus 1 u, the root 2^-186
//   + u/2, x + root 2^-185.4, so log errs by 2^-185.4 absolute, below
//   2^-183.9 relative (the value is at least 0.344), plus log_wide_log_of's
//   2^-185.4: 2^-183.5.  The value is rounded with kInvHypWideErrUnits =
//   2^13 units of 2^(e - 192), at least 2^-179 relative: a factor 2^4.5 over
//   the budget.
//
// Last step's margin.  wide_round declines only when a rounding boundary lies
// within 2^-178 relative (2^13 units plus the budget) of the computed value,
// i.e. when acosh x lies within 2^-124 half-units of its result of a double
// or a midpoint.  The closest arguments found (tools/log/
// find_invhyp_hard_cases.cpp, kAcoshHardArgs of
// tools/log/invhyp_hard_case_args.h: random blocks over every binade from 1
// to 2^1024, 2^30 arguments, more around 1 to 4 and 2^25 to 2^27, and every
// 1 + j 2^-52 for j <= 2^17) lie 2^-43.8 half-units from a boundary
// (1 + 72 2^-52, where sqrt(2 (x - 1)) = 12 2^-26 and the next term of the
// series is a whole number of half-units), 2^80 times farther; elsewhere the
// closest is 2^-32.7.  When it declines anyway the rounding of the computed
// value is returned.
//
// Constants: none of its own beyond the thresholds above; the tables and
// polynomials are log1p's (src/log/log1p_tables.inc, src/log/log_consts.h)
// and the last step's those of log (src/log/log_wide_consts.inc), all
// generated by tools/log/regen.sh.
#include <velloran.h>

#include "../kit/vl_kit.h"
#include "../kit/vl_wide.h"
#include "log1p_eval.h"
#include "log_fast_eval.h"
#include "log_core.h"

namespace {

using vl::fmadd;

// The argument of log1p and its correction, for 1 < x < +inf: log(1 + y) +
// kextra log 2 = acosh x within the budget of the top comment, y = yh + yl,
// c ~ log(1 + yl/(1 + yh)).
struct AcoshArg {
  double yh, c;
  int kextra;
};

// sqrt(x^2 - 1) = sh + sl for 1 < x < 2^26 (the budget of the top comment).
// kSplit renormalises x^2 - 1 = p.hi + p.lo before the root (the accurate
// path); without it the root is taken of x2h - 1 and x^2's low part joins
// the Newton correction only (the fast path, whose bound allows it).
template <bool kSplit>
inline vl::dd acosh_root(double x) {
  // vl::barrier keeps the products in this branch (x^2 would overflow for
  // the largest x) and -x2h the negation of this very rounding.
  vl::dd x2 = vl::two_mul(vl::barrier(x), x);  // x^2 = x2h + x2l exactly
  // x2h - 1 is exact (1 + 2^-51 <= x2h < 2^53) and at least an ulp of
  // x2h, above |x2l|: x^2 - 1 = ph + pl exactly.
  double ph = x2.hi - 1.0, pl = x2.lo;
  if constexpr (kSplit) {
    vl::dd p = vl::fast_two_sum(ph, pl);
    ph = p.hi;
    pl = p.lo;
  }
  double sh = vl::sqrt_nonneg(ph);
  double r = -vl::exact_mul_sub(sh, sh, ph);  // ph - sh^2, exact (a root's residual)
  return vl::dd{sh, (r + pl) / (2.0 * sh)};  // sqrt(x^2 - 1) ~ sh + sl
}

inline AcoshArg acosh_arg(double x) {
  if (x < 0x1p+26) {
    // y = (x - 1) + sqrt(x^2 - 1) in double-double arithmetic.
    double t = x - 1.0;  // exact: x < 2^53
    vl::dd s = acosh_root<true>(x);
    vl::dd y = vl::fast_two_sum(s.hi, t);  // sqrt(x^2 - 1) > x - 1, so sh >= t
    double yl = y.lo + s.lo;
    return AcoshArg{y.hi, yl / (1.0 + y.hi), 0};
  }
  // 1 + y = x - 1/(4x) (acosh x = log(2x) - 1/(4x^2) - 3/(32x^4) - ...):
  // yh = x - 1 (exact below 2^53), c ~ -1/(4x^2); above 2^53 the value is
  // log(2x) itself: log1p_fast_eval forms log(1 + x) up to 2^106 (c = -1/x
  // brings it back to log x) and log x beyond.
  // vl::barrier keeps each quotient in its branch (underflow, overflow).
  if (x < 0x1p+53) return AcoshArg{x - 1.0, -0.25 / (vl::barrier(x) * x), 1};
  if (x < 0x1p+106) return AcoshArg{x, -1.0 / vl::barrier(x), 1};
  return AcoshArg{x, 0.0, 1};
}

// The last step, for 1 < x < +inf: acosh x on 192 bits, rounded.
[[gnu::noinline]] double acosh_last(double x) {
  VL_COUNT_PATH(2);
  using namespace vl;
  wide X = wide_from_double(x);
  const wide one = wide_from_int(1);
  const wide two = wide_from_int(2);
  wide r;
  if (x <= 1.06) {
    // y = t + sqrt(t (t + 2)), t = x - 1; log(1 + y) = 2 atanh(y/(2 + y)),
    // |y/(2 + y)| <= 0.171.
    wide T = wide_sub(X, one);
    wide y = wide_add(T, wide_sqrt(wide_mul(T, wide_add(T, two))));
    r = log_wide_atanh2(wide_div(y, wide_add(two, y)));
  } else {
    r = log_wide_log_of(wide_add(X, wide_sqrt(wide_sub(wide_mul(X, X), one))));
  }
  double res;
  wide_round(r, vl::kInvHypWideErrUnits, &res);
  return res;
}

// The accurate path, for 1 < x < +inf; with Last false it rounds its own
// result as if its test had passed (test hook).
template <bool Last>
[[gnu::noinline]] double acosh_accurate(double x, double approx) {
  VL_COUNT_PATH(1);
  AcoshArg y = acosh_arg(x);
  double r;
  if (vl::log1p_dd_accurate(y.yh, y.c, approx, y.kextra, 1.0, &r) || !Last) return r;
  return acosh_last(x);
}

// From this x (acosh x >= 0.0605) the fast path takes log(x + S), whose
// absolute bound would be large against smaller values; below it t = x - 1
// < 0x1.ep-10 and the series of acosh(1 + t)/sqrt(2t) to t^7 is within
// 2^-87 (relative bound).
constexpr double kAcoshLogFrom = 0x1.0078p+0;

// acosh x = hi + lo for 1 < x < kAcoshLogFrom: acosh(1 + t) = sqrt(2t) (1 +
// m), m = c1 t + t^2 Q(t) (the top comment's budget).
inline vl::dd acosh_near1_value(double x) {
  const double(&c)[8] = vl::kAcoshSeries;
  // vl::barrier keeps the operations in this branch (2t and t^2 would
  // overflow for the largest x).
  double t = vl::barrier(x) - 1.0;  // exact
  double u = 2.0 * t;               // exact
  double iu = 0.25 / t;             // 1/(2u), beside the root
  double sh = vl::sqrt_nonneg(u);
  // The exact residuals by exact_mul_sub and mul_residual, the steps of Q
  // and sh ml + Ae by mul_add (the budget counts their products too): no
  // integer fmadd without the fused instruction.
  double r = -vl::exact_mul_sub(sh, sh, u);  // u - sh^2, exact
  double sl = (r * sh) * iu;  // sqrt(2t) ~ sh + sl (r/(2 sh) = r sh/(2 sh^2))
  double t2 = t * t;
  double q01 = vl::mul_add(c[3], t, c[2]);
  double q23 = vl::mul_add(c[5], t, c[4]);
  double q45 = vl::mul_add(c[7], t, c[6]);
  double q = vl::mul_add(vl::mul_add(q45, t2, q23), t2, q01);  // Q(t) = c2 + c3 t + ... + c7 t^5
  double R = t2 * q;
  double p = t * c[0];
  double pe = vl::mul_residual(t, c[0], p);  // exact
  double ml = pe + (t * c[1] + R);           // m ~ p + ml
  double A = sh * p;
  double Ae = vl::mul_residual(sh, p, A);  // exact
  vl::dd h = vl::fast_two_sum(sh, A);      // |A| < sh/4096
  double lo = h.lo + ((sl + vl::mul_add(sh, ml, Ae)) + sl * p);
  return vl::dd{h.hi, lo};
}

// The fast path for 1 < x < kAcoshLogFrom: true with *res when its test
// (relative bound kAcoshNear1Err) passes; *approx for the accurate path
// otherwise.
inline bool acosh_near1_fast(double x, double* approx, double* res) {
  vl::dd v = acosh_near1_value(x);
  *approx = v.hi + v.lo;
  double e = vl::kAcoshNear1Err * v.hi;
  double lo_end = (v.lo - e) + v.hi;
  double hi_end = (v.lo + e) + v.hi;
  *res = lo_end;
  return lo_end == hi_end;
}

// log(x + sqrt(x^2 - 1)) by log's fast evaluation, for x >= kAcoshLogFrom
// (within kLogDdFastErr less the rounding test's ends: the top comment).
inline vl::LogFast acosh_log_fast(double x) {
  if (x < 0x1p+26) {
    // log(z), z = x + S = zh + zl (x >= sh; |zl| <= 2^-48.8 zh).
    vl::dd s = acosh_root<false>(x);
    vl::dd z = vl::fast_two_sum(x, s.hi);
    return vl::log_fast_sum<true, false>(z.hi, z.lo + s.lo, 0, 0.0);
  }
  // log x + log 2 - 1/(4x^2); from 2^500 the correction is -2^-1002
  // instead (both far below the bound), so that x^2 stays finite.
  double m = x < 0x1p+500 ? x : 0x1p+500;
  return vl::log_fast_sum<false, true>(x, 0.0, 1, -0.25 / (vl::barrier(m) * m));
}

// The fast path: true with *res when its test passes; *approx for the
// accurate path otherwise.
inline bool acosh_fast(double x, double* approx, double* res) {
  if (x >= kAcoshLogFrom) {
    vl::LogFast v = acosh_log_fast(x);
    *approx = v.hi;  // the factor choice of the accurate path (see the top comment)
    return vl::log_fast_round(v, vl::kLogDdFastErr, 1.0, res);
  }
  return acosh_near1_fast(x, approx, res);
}

// Special arguments: NaN (x + x), +inf, x = 1 (+0, exact), x < 1 including
// -inf and both zeros (invalid).  True with *res when x is one of them.
inline bool acosh_special(double x, double* res) {
  uint64_t b = vl::bits(x);
  if (b <= 0x3ff0000000000000ULL) {
    *res = b == 0x3ff0000000000000ULL ? 0.0 : vl::invalid_value();
    return true;
  }
  if (b >= 0x7ff0000000000000ULL) {
    if ((b << 1) > 0xffe0000000000000ULL) {
      *res = x + x;  // NaN of either sign
    } else {
      *res = b == 0x7ff0000000000000ULL ? x : vl::invalid_value();
    }
    return true;
  }
  return false;
}

template <bool Last>
[[maybe_unused]] double acosh_accurate_alone(double x) {
  double r;
  if (acosh_special(x, &r)) return r;
  double approx;
  acosh_fast(x, &approx, &r);
  return acosh_accurate<Last>(x, approx);
}

[[maybe_unused]] double acosh_fast_alone(double x) {
  double approx, r;
  if (acosh_fast(x, &approx, &r)) return r;
  return vl::from_bits(0x7ff8000000000000ULL);
}

}  // namespace

extern "C" double vl_cr_acosh(double x) {
  double r;
  if (acosh_special(x, &r)) return r;
  double approx;
  if (acosh_fast(x, &approx, &r)) return r;
  return acosh_accurate<true>(x, approx);
}

#ifdef VELLORAN_TEST_HOOKS
// The argument of the shared log(1 + y) paths: yh, c and kextra.
extern "C" void vl_test_acosh_arg(double x, double* t) {
  AcoshArg y = acosh_arg(x);
  t[0] = y.yh;
  t[1] = y.c;
  t[2] = y.kextra;
}
// The fast path's value (hi, lo) next to 1, for 1 < x < 0x1.0078p+0.
extern "C" void vl_test_acosh_near1_value(double x, double* t) {
  vl::dd v = acosh_near1_value(x);
  t[0] = v.hi;
  t[1] = v.lo;
}
// The fast path's logarithm (hi, lo) for x >= 0x1.0078p+0.
extern "C" void vl_test_acosh_log_fast(double x, double* t) {
  vl::LogFast v = acosh_log_fast(x);
  t[0] = v.hi;
  t[1] = v.lo;
}
#endif
VL_TEST_HOOK(acosh_accurate, acosh_accurate_alone<true>)
VL_TEST_HOOK(acosh_nolast, acosh_accurate_alone<false>)
VL_TEST_HOOK(acosh_last, acosh_last)
VL_TEST_HOOK(acosh_fast, acosh_fast_alone)
