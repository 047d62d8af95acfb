// Inverse hyperbolic tangent, correctly rounded in the current rounding
// direction.
//
// Method.  atanh is odd: the paths evaluate atanh a, a = |x|, and the value
// enters the final rounding with the sign of x (and the factor 1/2 for the
// logarithm: sg = +-1/2 of log_fast_round / log1p_dd_accurate multiplies the
// terms exactly before the one rounded addition, so each direction is
// honoured as it is).
// atanh a = log(1 + y)/2 with y = 2a/(1 - a), for 2^-27 <= a < 1: 1 - a =
// d.hi + d.lo exactly (a fast two-sum, 1 >= a), 2a exact, and the quotient by
// one correction of the rounded quotient (atanh_arg), given as yh and c =
// yl/(1 + yh).
//   Fast path: below 0x1.8p-4, atanh's Taylor series to a^19 (vl::
//     odd_series_fast, src/kit/vl_series.h: c1 a^3 in double-double, the
//     rest in double; no division), tested with the bound kAtanhSeriesErr
//     a^5 + 2^-100 a derived there.  From 0x1.8p-4 (atanh a >= 0.0940),
//     log's fast evaluation (vl::log_fast_sum, src/log/log_fast_eval.h) of z
//     = 1 + y = zh + zl (atanh_quot for y = qh + ql, then a two-sum with 1),
//     the value and the bound kLogDdFastErr = 0x1.2p-68 both halved (exact).
//     (log1p's fast path, which this replaces, had 1.25 2^-63 absolute for
//     y >= 2^-4 and 3.44 2^-52 y^3 below, not halved.)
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
//     of log1p_terms_round; when it fails, the last step atanh_last
//     evaluates atanh a on 192 bits (vl::wide): 2 atanh(a) by
//     vl::log_wide_atanh2 for a <= 0.17, log((1 + a)/(1 - a))
//     (vl::log_wide_log_of) above, halved exactly.
//
// Special cases: NaN gives x + x; +-1 give +-inf with divide-by-zero; |x| >
// 1 (infinities included) is invalid (a quiet NaN with the invalid flag); +-0
// gives x.  0 < |x| < 2^-27: atanh x = x + x^3/3 + x^5/5 + ... lies strictly
// between x and x (1 + 2^-55.5) (x^2/3 (1 + x^2) < 2^-55.5), and the gap from
// |x| to the next double away from zero exceeds 2^-53 |x| (subnormals: a
// fixed 2^-1074 far above |x|^3), so atanh x and x (1 + 2^-60) both lie
// strictly inside the half gap above |x|: the fused x + x 2^-60, rounded
// once, is the correctly rounded result in every direction, with inexact
// (and underflow for a subnormal result) as IEEE asks.  atanh x is
// transcendental for every double 0 < |x| < 1 (Lindemann-Weierstrass:
// e^(2 atanh x) = (1 + x)/(1 - x) is algebraic), so no other argument has a
// double or a midpoint as its value.
//
// Error budget (relative to atanh a unless said; e = 2^-52 bounds one
// rounding in any direction; every intermediate is normal).
//   The argument, in units of 2^-100 of the value (atanh_arg): qh = 2a/d.hi
//   rounded; its residual 2a - qh d.hi (|.| <= 2^-52 qh d.hi) rounded
//   (2^-104 of q), qh d.lo (|d.lo| <= 2^-53 d.hi) rounded (2^-105), their
//   difference (2^-103.4) and the division (2^-103.4) rounded, and the
//   division by d.hi instead of d.hi + d.lo (2^-104.4): y within 0.33 units
//   (2^-101.6);  c = yl/(1 + yh) errs by 2^-51 |yl|/(1 + yh) <= 2^-102.4
//   log(1 + y) (|yl| <= 2^-51.4 y; 0.19 units), and log(1 + u) - u for u =
//   yl/(1 + yh) is below u^2/2 <= 2^-103.8 log(1 + y) (0.07 units).  log(1 +
//   y) moves by at most the relative change of y (y/((1 + y) log(1 + y)) <=
//   1), so the argument costs 0.59 units = 2^-100.8 of the value.
//   Fast path below 0x1.8p-4: kAtanhSeriesErr = 2.5 2^-52 a^5 covers 2.144
//   units of 2^-52 a^5 and 2^-100 a the terms proportional to a and a^3
//   (2^-102.35 a) (src/kit/vl_series.h, tools/log/log_err_budget.cpp).
//   From 0x1.8p-4: y = qh + ql within 2^-101.6 y as above, 1 + qh = z.hi +
//   z.lo exactly, zl = z.lo + ql rounded (|zl| <= 2^-52 z + 2^-51.4 y <=
//   2^-50 z, so 2^-102 z): z within 2^-101 z, log z within 2^-101 absolute;
//   kLogDdFastErr = 18 units of 2^-72 covers log's 13.51 units, the low
//   part's 0.12 and this (src/log/log_fast_eval.h, tools/log/
//   log_err_budget.cpp); the halving (of the terms and of the bound, and the
//   ends rounded at half the size) keeps it.
//   Accurate path: log1p's terms 2^-99.5 (1.41 units), the argument 2^-100.8
//   (0.59), c added to the lowest term (2^-102, 0.25): 2.25 units = 2^-98.8,
//   within the 2^-97 that log1p_terms_round's bound B1 = 2^-96 |R| + 2^-52
//   |low'| covers (a factor 3.5).
//   Last step (u = 2^-191; vl_wide.h and log_core.cpp bounds).  a <= 0.17:
//   a exact, 2 atanh(a) within the Horner sum's own 2^-188.5.  a > 0.17: 1 +
//   a and 1 - a exact, their quotient 2^-186, so log errs by 2^-186 absolute,
//   below 2^-184.5 relative (the value is at least log(1.17/0.83) = 0.343),
//   plus log_wide_log_of's 2^-185.4: 2^-183.9; the halving is exact.  The
//   value is rounded with kInvHypWideErrUnits = 2^13 units of 2^(e - 192), at
//   least 2^-179 relative: a factor 2^4.9 over the budget.
//
// Last step's margin.  wide_round declines only when a rounding boundary lies
// within 2^-178 relative (2^13 units plus the budget) of the computed value,
// i.e. when atanh x lies within 2^-124 half-units of its result of a double
// or a midpoint.  The closest arguments found (tools/log/
// find_invhyp_hard_cases.cpp, kAtanhHardArgs of
// tools/log/invhyp_hard_case_args.h: random blocks over every binade from
// 2^-27 to 1, 2^30 arguments, more from 1/2 to 1, every 1 - j 2^-53 for j <=
// 2^17, and the exact crossings of x^3/3 with the half-units in the binades
// 2^-27 to 2^-19) lie 2^-72.5 half-units from a boundary
// (0x1.dfffffffffabap-21), 2^51 times farther; outside the binades below
// 2^-19 the closest is 2^-35.7.  When it declines anyway the rounding of the
// computed value is returned.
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

// y = 2a/(1 - a) for 2^-27 <= a < 1 as its high part yh and the correction
// c ~ log(1 + yl/(1 + yh)): atanh a = log(1 + y)/2.
struct AtanhArg {
  double yh, c;
};

// y = 2a/(1 - a) ~ qh + ql (the budget of the top comment).
inline vl::dd atanh_quot(double a) {
  vl::dd d = vl::fast_two_sum(1.0, -a);  // 1 - a = d.hi + d.lo exactly
  double n = 2.0 * a;                    // exact
  double qh = n / d.hi;
  double qr = -vl::exact_mul_sub(qh, d.hi, n);  // n - qh d.hi, exact (the residual of a faithful quotient)
  double ql = (qr - qh * d.lo) / d.hi;  // 2a/(1 - a) ~ qh + ql
  return vl::dd{qh, ql};
}

inline AtanhArg atanh_arg(double a) {
  vl::dd q = atanh_quot(a);
  return AtanhArg{q.hi, q.lo / (1.0 + q.hi)};
}

// The last step, for 2^-27 <= |x| < 1: atanh |x| on 192 bits, the sign of
// x, rounded.
[[gnu::noinline]] double atanh_last(double x) {
  VL_COUNT_PATH(2);
  using namespace vl;
  wide X = wide_from_double(x);
  X.sign = 0;
  wide r;
  if ((vl::bits(x) << 1) <= (vl::bits(0.17) << 1)) {
    r = log_wide_atanh2(X);  // 2 atanh a, |a| <= 0.17
  } else {
    const wide one = wide_from_int(1);
    r = log_wide_log_of(wide_div(wide_add(one, X), wide_sub(one, X)));
  }
  r = wide_ldexp(r, -1);
  r.sign = vl::bits(x) >> 63;
  double res;
  wide_round(r, vl::kInvHypWideErrUnits, &res);
  return res;
}

// The accurate path, for 2^-27 <= |x| < 1; with Last false it rounds its
// own result as if its test had passed (test hook).
template <bool Last>
[[gnu::noinline]] double atanh_accurate(double x, double approx) {
  VL_COUNT_PATH(1);
  double a = vl::from_bits(vl::bits(x) & 0x7fffffffffffffffULL);
  AtanhArg y = atanh_arg(a);
  double sg = (vl::bits(x) >> 63) ? -0.5 : 0.5;
  double r;
  if (vl::log1p_dd_accurate(y.yh, y.c, approx, 0, sg, &r) || !Last) return r;
  return atanh_last(x);
}

// |x| < 2^-27, x != 0: atanh x = x + x^3/3 + ... lies strictly between x and
// x (1 + 2^-54), closer to x than half the gap to the neighbour away from
// zero; so does x (1 + 2^-60), rounded once.
inline double atanh_tiny(double x) { return fmadd(x, 0x1p-60, x); }

// Below this a the fast path sums atanh's series (src/kit/vl_series.h);
// from it (atanh a >= 0.0940), log(1 + y)/2 by log's fast evaluation.
constexpr double kAtanhLogFrom = 0x1.8p-4;

// The fast path: true with *res when its test passes; *approx for the
// accurate path otherwise (log(1 + y), not halved).
inline bool atanh_fast(double x, double* approx, double* res) {
  double a = vl::from_bits(vl::bits(x) & 0x7fffffffffffffffULL);
  if (a < kAtanhLogFrom) {
    double v;
    bool ok = vl::odd_series_fast(x, vl::kAtanhSeries, vl::kAtanhSeriesErr, &v, res);
    *approx = 2.0 * v;
    return ok;
  }
  // y = qh + ql as in atanh_arg; z = 1 + y = zh + zl (zl within 2^-50 of
  // zh); the value and the bound are halved exactly.
  double sg = (vl::bits(x) >> 63) ? -0.5 : 0.5;
  vl::dd q = atanh_quot(a);
  vl::dd z = vl::two_sum(1.0, q.hi);
  vl::LogFast v = vl::log_fast_sum<true, false>(z.hi, z.lo + q.lo, 0, 0.0);
  *approx = v.hi;  // the factor choice of the accurate path (see the top comment)
  return vl::log_fast_round(v, 0.5 * vl::kLogDdFastErr, sg, res);
}

// Special arguments: zeros, |x| < 2^-27, |x| >= 1 and NaN.  True with *res
// when x is one of them.
inline bool atanh_special(double x, double* res) {
  uint64_t a2 = vl::bits(x) << 1;
  if (a2 < (vl::bits(0x1p-27) << 1)) {
    *res = a2 == 0 ? x : atanh_tiny(x);
    return true;
  }
  if (a2 >= 0x7fe0000000000000ULL) {  // |x| >= 1
    if (a2 > 0xffe0000000000000ULL) {
      *res = x + x;  // NaN
    } else if (a2 == 0x7fe0000000000000ULL) {
      // +-1: the pole, infinity of the sign of x with divide-by-zero.
      double p = -vl::pole_value();  // +inf
      *res = (vl::bits(x) >> 63) ? -p : p;
    } else {
      *res = vl::invalid_value();
    }
    return true;
  }
  return false;
}

template <bool Last>
[[maybe_unused]] double atanh_accurate_alone(double x) {
  double r;
  if (atanh_special(x, &r)) return r;
  double approx;
  atanh_fast(x, &approx, &r);
  return atanh_accurate<Last>(x, approx);
}

[[maybe_unused]] double atanh_fast_alone(double x) {
  double approx, r;
  if (atanh_fast(x, &approx, &r)) return r;
  return vl::from_bits(0x7ff8000000000000ULL);
}

}  // namespace

extern "C" double vl_cr_atanh(double x) {
  double r;
  if (atanh_special(x, &r)) return r;
  double approx;
  if (atanh_fast(x, &approx, &r)) return r;
  return atanh_accurate<true>(x, approx);
}

#ifdef VELLORAN_TEST_HOOKS
// The argument of the shared log(1 + y) paths: yh, c and kextra.
extern "C" void vl_test_atanh_arg(double x, double* t) {
  AtanhArg y = atanh_arg(vl::from_bits(vl::bits(x) & 0x7fffffffffffffffULL));
  t[0] = y.yh;
  t[1] = y.c;
  t[2] = 0;
}
#endif
VL_TEST_HOOK(atanh_accurate, atanh_accurate_alone<true>)
VL_TEST_HOOK(atanh_nolast, atanh_accurate_alone<false>)
VL_TEST_HOOK(atanh_last, atanh_last)
VL_TEST_HOOK(atanh_fast, atanh_fast_alone)
