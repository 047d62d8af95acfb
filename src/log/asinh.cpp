// Inverse hyperbolic sine, correctly rounded in the current rounding
// direction.
//
// Method.  asinh is odd: the paths evaluate asinh a, a = |x|, and the value
// enters the final rounding with the sign of x (the factor sg = +-1 of the
// fast evaluations and of log1p_dd_accurate multiplies the terms exactly
// before the one rounded addition, so each direction is honoured as it is).  With
// asinh a = log(a + sqrt(1 + a^2)) = log(1 + y):
//   2^-26 <= a < 2^26: y = a + a^2/(1 + S), S = sqrt(1 + a^2) (no
//     cancellation), for a < 1/2, and y = a + (S - 1) from 1/2 (S - 1 >=
//     0.118), in double-double arithmetic (asinh_arg: a^2 exact by a fused
//     multiply-add, 1 + a^2 by a two-sum, the square root by one Newton
//     correction of the rounded root, the quotient by one correction of the
//     rounded quotient, sh - 1 exact), given as yh and c = yl/(1 + yh);
//   a >= 2^26: asinh a = log(2a) + 1/(4a^2) - 3/(32a^4) + ..., so log(2(1 +
//     yh)) with yh = a - 1 (exact) and c = 1/(4a^2) (kextra = 1: the shared
//     paths add log 2); from 2^53 log1p_fast_eval forms 1 + a exactly (f = a,
//     m = 1) and c = -1/a brings log(1 + a) back to log a, and from 2^106 it
//     forms log a itself (c = 0).  The dropped terms are below 3/(32a^4) <=
//     2^-107.4 (and 1/(2a^2) + 1/(4a^2) <= 2^-105.4 from 2^53), against a value
//     of at least 18.7: the correction 1/(4a^2) matters to the double paths
//     up to 2^53 and to the last step (2^-185) up to about 2^93, which
//     computes it always.
//   Fast path: below 0x1.8p-4, asinh's Taylor series to a^19 (vl::
//     odd_series_fast, src/kit/vl_series.h: c1 a^3 in double-double, the
//     rest in double; no division, no root), tested with the bound
//     kAsinhSeriesErr a^5 + 2^-100 a derived there.  From 0x1.8p-4 (asinh a
//     >= 0.0936), log's fast evaluation (vl::log_fast_sum, src/log/
//     log_fast_eval.h) of z = a + S = zh + zl below 2^26 (asinh_root for S,
//     then a fast two-sum, sh >= a), and of a with kextra = 1 (log 2a) and
//     the correction c = 1/(4a^2) from 2^26 (a capped at 2^500 in c, so that
//     a^2 stays finite: beyond, c = 2^-1002 stands for a smaller term), tested
//     with its absolute bound kLogDdFastErr = 0x1.2p-68 (log1p's fast path,
//     which this replaces, had 1.25 2^-63 absolute for y >= 2^-4 and 3.44
//     2^-52 y^3 below: up to 1 argument in 20 to the accurate path near y =
//     2^-4).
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
//     of log1p_terms_round; when it fails, the last step asinh_last
//     evaluates asinh a on 192 bits (vl::wide): y = a + a^2/(1 + S), S =
//     sqrt(1 + a^2), and 2 atanh(y/(2 + y)) (vl::log_wide_atanh2) for a <=
//     0.35 (y/(2 + y) <= 0.170), log(a + S) (vl::log_wide_log_of) above.
//
// Special cases: NaN and +-inf give x + x (asinh(+-inf) = +-inf, exact); +-0
// gives x.  0 < |x| < 2^-26: asinh x = x - x^3/6 + 3x^5/40 - ... lies
// strictly between x (1 - 2^-54.58) and x (x^2/6 < 2^-54.58), and the gap from
// |x| to the next double toward zero is at least 2^-53 |x| (subnormals: a
// fixed 2^-1074 far above |x|^3), so asinh x and x (1 - 2^-60) both lie
// strictly inside the half gap below |x|: the fused x - x 2^-60, rounded once,
// is the correctly rounded result in every direction, with inexact (and
// underflow for a subnormal result) as IEEE asks.  asinh x is transcendental
// for every double x != 0 (Lindemann-Weierstrass: e^asinh(x) = x + sqrt(1 +
// x^2) is algebraic), so no other argument has a double or a midpoint as its
// value.
//
// Error budget (relative to asinh a unless said; e = 2^-52 bounds one
// rounding in any direction; every intermediate is normal).
//   The argument, 2^-26 <= a < 2^26, in units of 2^-100 of the value
//   (asinh_arg): a^2 = x2h + x2l exactly; 1 + a^2 = t.hi + tl with tl
//   rounded once (|t.lo|, |x2l| <= e t.hi): 2^-103 relative; the root sh =
//   sqrt(t.hi)(1 + d), |d| < e, the residual r = t.hi - sh^2 (|r| <= 2^-50.9
//   t.hi) rounded, r + tl rounded, the quotient by 2 sh rounded and the
//   Newton step's truncation (w^2/8, |w| <= 2^-49.9): S = sh + sl within
//   2^-100.9 S (0.532 units);  1 + S = d.hi + dl: one more rounding, 2^-100.46
//   (0.727);  the quotient q = a^2/(1 + S): qh, its residual (2^-104), qr +
//   x2l (2^-103.4), qh dl (2^-102.4), their difference and the division
//   (2^-101.8 each) and the division by d.hi instead of d.hi + dl (2^-100.2):
//   1.79 units, 2.52 with the error of 1 + S;  y = a + q with q < y/2 and one
//   rounding of yl (2^-102.4): y within 1.45 units (2^-99.47) of a + a^2/(1 +
//   sqrt(1 + a^2));  c = yl/(1 + yh) errs by 2^-51 |yl|/(1 + yh) <= 2^-101.3
//   log(1 + y) (0.41 units), and log(1 + u) - u for u = yl/(1 + yh), |u| <=
//   2^-50.3 y/(1 + y), is below u^2/2 <= 2^-101.6 log(1 + y) (0.33 units).
//   log(1 + y) moves by at most the relative change of y (y/((1 + y) log(1
//   + y)) <= 1), so the argument costs 2.19 units = 2^-98.87 of the value.
//   From 1/2 to 2^26, y = a + (S - 1): S's 0.532 units times S/y <= 1.81
//   (0.96 units of y), one rounding of yl (|yl| <= 2^-49.75 y: 0.30), c
//   (0.59) and u^2/2 (0.71): 2.56 units = 2^-98.64, the bound used below.
//   Above 2^26 the argument costs 2^-109 (the terms dropped above and the
//   rounding of c, 2^-105 absolute).
//   Fast path below 0x1.8p-4: kAsinhSeriesErr = 2^-52 a^5 covers 0.801
//   units of 2^-52 a^5 and 2^-100 a the terms proportional to a and a^3
//   (2^-102.35 a) (src/kit/vl_series.h, tools/log/log_err_budget.cpp).
//   From 0x1.8p-4 to 2^26: S as above (2^-100.9 S), z.hi + z.lo = sh + a
//   exactly, zl = z.lo + sl rounded (|zl| <= 2^-52 z + 2^-51.4 S <= 2^-50
//   z, so 2^-102 z): z within 2^-100.5 z, log z within 2^-100.5 absolute;
//   kLogDdFastErr = 18 units of 2^-72 covers log's 13.51 units, the low
//   part's 0.12 and this (src/log/log_fast_eval.h, tools/log/
//   log_err_budget.cpp).  From 2^26: log(2a) + c against asinh a drops
//   3/(32a^4) <= 2^-107.4, c errs by 2^-105 (and by 2^-1002 from 2^500):
//   below 2^-104 absolute, within the same 18 units.
//   Accurate path: log1p's terms 2^-99.5 (1.41 units), the argument 2^-98.64
//   (2.56), c added to the lowest term (2^-102, 0.25): 4.22 units = 2^-97.92,
//   within the 2^-97 that log1p_terms_round's bound B1 = 2^-96 |R| + 2^-52
//   |low'| covers (a factor 1.89).
//   Last step (u = 2^-191; vl_wide.h and log_core.cpp bounds): a^2 exact; +1
//   u; the root 2^-186 + u/2; S <= 2^-185.8.  a <= 0.35: 1 + S 2^-185.6; the
//   quotient 2^-184.8; + a (positive terms) 2^-184.7; s = y/(2 + y) (2/(2 +
//   y) <= 1 times y's error, 2 + y u, the division 2^-186) 2^-184.1; 2
//   atanh(s): s's error times s/((1 - s^2) atanh s) <= 1.02, t = s^2's error
//   through the Horner sum (0.0335 of 2^-183) and the sum's own 2^-188.5:
//   2^-183.8.  a > 0.35: a + S within 2^-185.6, so log(a + S) errs by
//   2^-185.6 absolute, below 2^-184.1 relative (log(a + S) >= 0.343), plus
//   log_wide_log_of's 2^-185.4: 2^-183.6.  The value is rounded with
//   kInvHypWideErrUnits = 2^13 units of 2^(e - 192), at least 2^-179
//   relative: a factor 2^4.5 over the budget.
//
// Last step's margin.  wide_round declines only when a rounding boundary lies
// within 2^-178 relative (2^13 units plus the budget) of the computed value,
// i.e. when asinh x lies within 2^-124 half-units of its result of a double
// or a midpoint.  The closest arguments found (tools/log/
// find_invhyp_hard_cases.cpp, kAsinhHardArgs of
// tools/log/invhyp_hard_case_args.h: random blocks over every binade from
// 2^-26 to 2^1024, 2^30 arguments, and the exact crossings of x^3/6 with the
// half-units in the binades 2^-27 to 2^-19) lie 2^-53.4 half-units from a
// boundary (0x1.7137449123ef7p-26), 2^70 times farther; elsewhere the
// closest is 2^-31.3 (0x1.4e44f3dc2de6fp+896).  When it declines anyway the
// rounding of the computed value is returned.
//
// Constants: none of its own beyond the thresholds above; the tables and
// polynomials are log1p's (src/log/log1p_tables.inc, src/log/log_consts.h)
// and the last step's those of log (src/log/log_wide_consts.inc), all
// generated by tools/log/regen.sh.
#include <velloran.h>

#include "../kit/vl_kit.h"
#include "../kit/vl_series.h"
#include "../kit/vl_wide.h"
#include "log1p_eval.h"
#include "log_fast_eval.h"
#include "log_core.h"

namespace {

using vl::fmadd;

// The argument of log1p and its correction, for a = |x| >= 2^-26: log(1 + y)
// + kextra log 2 = asinh a within the budget of the top comment, y = yh + yl,
// c ~ log(1 + yl/(1 + yh)).
struct AsinhArg {
  double yh, c;
  int kextra;
};

// sqrt(1 + a^2) = sh + sl for 2^-26 <= a < 2^26, with a^2 = x2h + x2l
// exactly (the budget of the top comment).
struct AsinhRoot {
  double sh, sl, x2h, x2l;
};

inline AsinhRoot asinh_root(double a) {
  // vl::barrier keeps the products in this branch (a^2 would overflow for
  // the largest a).
  vl::dd x2 = vl::two_mul(vl::barrier(a), a);  // a^2 = x2h + x2l exactly
  double x2h = x2.hi, x2l = x2.lo;
  vl::dd t = vl::two_sum(1.0, x2h);
  double tl = t.lo + x2l;  // 1 + a^2 ~ t.hi + tl
  double sh = vl::sqrt_nonneg(t.hi);
  double r = -vl::exact_mul_sub(sh, sh, t.hi);  // t.hi - sh^2, exact (a root's residual)
  double sl = (r + tl) / (2.0 * sh);  // sqrt(1 + a^2) ~ sh + sl
  return AsinhRoot{sh, sl, x2h, x2l};
}

inline AsinhArg asinh_arg(double a) {
  if (a < 0x1p+26) {
    // y = a + (S - 1) = a + a^2/(1 + S), S = sqrt(1 + a^2), in double-double
    // arithmetic: the first from 1/2 (S - 1 >= 0.118), the second below.
    AsinhRoot s = asinh_root(a);
    double sh = s.sh, sl = s.sl, x2h = s.x2h, x2l = s.x2l;
    if (a >= 0.5) {
      vl::dd y = vl::two_sum(a, sh - 1.0);  // sh - 1 exact (1 < sh < 2^27)
      double yl = y.lo + sl;
      return AsinhArg{y.hi, yl / (1.0 + y.hi), 0};
    }
    vl::dd d = vl::fast_two_sum(sh, 1.0);  // sh >= 1
    double dl = d.lo + sl;  // 1 + sqrt(1 + a^2) ~ d.hi + dl
    double qh = x2h / d.hi;
    // x2h - qh d.hi, exact (the residual of a faithful quotient).
    double qr = -vl::exact_mul_sub(qh, d.hi, x2h);
    double ql = ((qr + x2l) - qh * dl) / d.hi;  // a^2/(1 + sqrt(1 + a^2)) ~ qh + ql
    vl::dd y = vl::fast_two_sum(a, qh);         // qh <= a
    double yl = y.lo + ql;
    return AsinhArg{y.hi, yl / (1.0 + y.hi), 0};
  }
  // 1 + y = a + 1/(4a) (asinh a = log(2a) + 1/(4a^2) - 3/(32a^4) + ...):
  // yh = a - 1 (exact below 2^53), c ~ 1/(4a^2); above 2^53 the value is
  // log(2a) itself: log1p_fast_eval forms log(1 + a) up to 2^106 (c = -1/a
  // brings it back to log a) and log a beyond.
  // vl::barrier keeps each quotient in its branch (underflow, overflow).
  if (a < 0x1p+53) return AsinhArg{a - 1.0, 0.25 / (vl::barrier(a) * a), 1};
  if (a < 0x1p+106) return AsinhArg{a, -1.0 / vl::barrier(a), 1};
  return AsinhArg{a, 0.0, 1};
}

// The last step, for |x| >= 2^-26 finite: asinh |x| on 192 bits, the sign of
// x, rounded.
[[gnu::noinline]] double asinh_last(double x) {
  VL_COUNT_PATH(2);
  using namespace vl;
  wide X = wide_from_double(x);
  X.sign = 0;
  const wide one = wide_from_int(1);
  wide X2 = wide_mul(X, X);
  wide S = wide_sqrt(wide_add(X2, one));
  wide r;
  if (vl::bits(x) << 1 <= (vl::bits(0.35) << 1)) {
    // y = a + a^2/(1 + S), log(1 + y) = 2 atanh(y/(2 + y)), |y/(2 + y)| <= 0.17.
    wide y = wide_add(X, wide_div(X2, wide_add(one, S)));
    r = log_wide_atanh2(wide_div(y, wide_add(wide_from_int(2), y)));
  } else {
    r = log_wide_log_of(wide_add(X, S));
  }
  r.sign = vl::bits(x) >> 63;
  double res;
  wide_round(r, vl::kInvHypWideErrUnits, &res);
  return res;
}

// The accurate path, for 2^-26 <= |x| finite; with Last false it rounds its
// own result as if its test had passed (test hook).
template <bool Last>
[[gnu::noinline]] double asinh_accurate(double x, double approx) {
  VL_COUNT_PATH(1);
  double a = vl::from_bits(vl::bits(x) & 0x7fffffffffffffffULL);
  AsinhArg y = asinh_arg(a);
  double sg = vl::unit_with_sign(vl::bits(x));
  double r;
  if (vl::log1p_dd_accurate(y.yh, y.c, approx, y.kextra, sg, &r) || !Last) return r;
  return asinh_last(x);
}

// |x| < 2^-26, x != 0: asinh x = x - x^3/6 + ... lies strictly between x and
// x (1 - 2^-54), closer to x than half the gap to the neighbour toward zero;
// so does x (1 - 2^-60), rounded once.
inline double asinh_tiny(double x) { return fmadd(x, -0x1p-60, x); }

// Below this a the fast path sums asinh's series (src/kit/vl_series.h);
// from it (asinh a >= 0.0936), log(a + S).
constexpr double kAsinhLogFrom = 0x1.8p-4;

// log(a + sqrt(a^2 + 1)) by log's fast evaluation, for a >= kAsinhLogFrom
// (within kLogDdFastErr less the rounding test's ends: the top comment).
inline vl::LogFast asinh_log_fast(double a) {
  if (a < 0x1p+26) {
    // log(z), z = a + S = zh + zl (sh >= a; zl within 2^-50 of zh).
    AsinhRoot s = asinh_root(a);
    vl::dd z = vl::fast_two_sum(s.sh, a);
    return vl::log_fast_sum<true, false>(z.hi, z.lo + s.sl, 0, 0.0);
  }
  // log a + log 2 + 1/(4a^2); from 2^500 the correction is 2^-1002
  // instead (both far below the bound), so that a^2 stays finite.
  double m = a < 0x1p+500 ? a : 0x1p+500;
  return vl::log_fast_sum<false, true>(a, 0.0, 1, 0.25 / (vl::barrier(m) * m));
}

// The fast path: true with *res when its test passes; *approx for the
// accurate path otherwise.
inline bool asinh_fast(double x, double* approx, double* res) {
  double a = vl::from_bits(vl::bits(x) & 0x7fffffffffffffffULL);
  double sg = vl::unit_with_sign(vl::bits(x));
  if (a < kAsinhLogFrom) return vl::odd_series_fast(x, vl::kAsinhSeries, vl::kAsinhSeriesErr, approx, res);
  vl::LogFast v = asinh_log_fast(a);
  *approx = v.hi;  // the factor choice of the accurate path (see the top comment)
  return vl::log_fast_round(v, vl::kLogDdFastErr, sg, res);
}

template <bool Last>
[[maybe_unused]] double asinh_accurate_alone(double x) {
  uint64_t a2 = vl::bits(x) << 1;
  if (a2 >= 0xffe0000000000000ULL) return x + x;
  if (a2 < (vl::bits(0x1p-26) << 1)) return x == 0 ? x : asinh_tiny(x);
  double approx, r;
  asinh_fast(x, &approx, &r);
  return asinh_accurate<Last>(x, approx);
}

[[maybe_unused]] double asinh_fast_alone(double x) {
  double approx, r;
  if (asinh_fast(x, &approx, &r)) return r;
  return vl::from_bits(0x7ff8000000000000ULL);
}

}  // namespace

extern "C" double vl_cr_asinh(double x) {
  uint64_t a2 = vl::bits(x) << 1;
  if (a2 < (vl::bits(0x1p-26) << 1)) {
    if (a2 == 0) return x;
    return asinh_tiny(x);
  }
  if (a2 >= 0xffe0000000000000ULL) return x + x;  // +-inf, NaN
  double approx, r;
  if (asinh_fast(x, &approx, &r)) return r;
  return asinh_accurate<true>(x, approx);
}

#ifdef VELLORAN_TEST_HOOKS
// The argument of the shared log(1 + y) paths: yh, c and kextra.
extern "C" void vl_test_asinh_arg(double x, double* t) {
  AsinhArg y = asinh_arg(vl::from_bits(vl::bits(x) & 0x7fffffffffffffffULL));
  t[0] = y.yh;
  t[1] = y.c;
  t[2] = y.kextra;
}
// The fast path's logarithm (hi, lo) for |x| >= 0x1.8p-4 (of |x|).
extern "C" void vl_test_asinh_log_fast(double x, double* t) {
  vl::LogFast v = asinh_log_fast(vl::from_bits(vl::bits(x) & 0x7fffffffffffffffULL));
  t[0] = v.hi;
  t[1] = v.lo;
}
#endif
VL_TEST_HOOK(asinh_accurate, asinh_accurate_alone<true>)
VL_TEST_HOOK(asinh_nolast, asinh_accurate_alone<false>)
VL_TEST_HOOK(asinh_last, asinh_last)
VL_TEST_HOOK(asinh_fast, asinh_fast_alone)
