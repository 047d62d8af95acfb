// The fast path of asinh and atanh for small arguments, 2^-27 <= a <
// 0x1.8p-4 (src/log/asinh.cpp, src/log/atanh.cpp): their odd Taylor series
// f(a) = a + c1 a^3 + a^5 Q(a^2), Q(t) = c2 + c3 t + ... + c9 t^7, with the
// coefficients kAsinhSeries / kAtanhSeries of src/log/log_consts.h.  No
// division, no square root, no table.
//
// Evaluation: a^2 = x2h + x2l exactly (a fused multiply-add); a^3 = a3h +
// a3l (a3h = a x2h rounded, its error exactly, plus a x2l); c1 a^3 = p +
// plow (p = a3h c1h rounded, its error exactly, plus a3h c1l + a3l c1h); r5
// = a3h x2h ~ a^5; Q at t = x2h by Estrin's scheme; R = r5 Q; a + p = s.hi
// + s.lo exactly (|p| < a/2); the result s.hi + lo, lo = s.lo + (plow + R).
//
// Error budget (t = a^2 <= 2^-6.83, a^5 <= 2^-17.06; a rounding of v errs
// by at most 2^-52 |v| in any direction; every value is normal: a >= 2^-27).
//   In units of 2^-52 a^5:
//     R against a^5 Q(a^2): x2h (twice), a3h, r5 and R rounded (5 units of
//       relative 2^-52), Q's evaluation (its last two sums and q01, each
//       near |Q|; the inner terms damped by t^2 <= 2^-13.66; t = x2h instead
//       of a^2: below 0.01): 3.1, so 8.11 2^-52 |Q|, |Q| <= 0.0754 (asinh,
//       alternating: c2 - c3 t <= Q <= c2) and 0.2013 (atanh): 0.612 and
//       1.633;
//     the series' tail: asinh |c10| a^21 <= 0.0084 a^5 2^-54.6 (0.0014);
//       atanh a^21/(21 (1 - t)) (0.0079);
//     the coefficients c2 .. c9 rounded to nearest (2^-53 relative): 2^-53
//       |Q| (0.0377, 0.1007);
//     the sums plow + R, s.lo + (..) and the test's ends lo -+ l rounded,
//       each 2^-52 of |R| (|R| <= |Q| a^5 (1 + 2^-48)): 0.2262, 0.6039;
//     total 0.877 (asinh) and 2.346 (atanh); the bounds kAsinhSeriesErr =
//     2^-52 (1 unit) and kAtanhSeriesErr = 0x1.4p-51 (2.5 units) times r5
//     (>= a^5 (1 - 2^-49.9)), l = fma(err, r5, 2^-100 a) rounded once
//     (2^-52 of l) still above.
//   Proportional to a^3 and a: a^3 = a3h + a3l within 2^-102.4 a^3; c1 =
//     c1h + c1l within 2^-106 |c1|; the products and sums of plow within
//     2^-100.3 |c1| a^3, and plow's share of the later sums and ends (2^-102.3
//     each): |c1| a^3 2^-99.5 <= 2^-107.9 a; s.lo (|s.lo| <= 2^-52 a) in the
//     sum and the ends: 2^-103 a; together below 2^-102.8 a, covered by
//     kInvHypSeriesErrLin a = 2^-100 a.
//   tools/log/log_err_budget.cpp computes these terms and checks the
//   constants.
#ifndef VL_INVHYP_EVAL_H
#define VL_INVHYP_EVAL_H

#include <cstdint>

#include "../kit/vl_kit.h"
#include "log_consts.h"

VL_BEGIN_SHARED

namespace invhyp_detail {

using vl::fmadd;

// sg f(a) for 2^-27 <= a < 0x1.8p-4 (sg = +-1, exact products), c the
// series (kAsinhSeries or kAtanhSeries), err its bound per a^5: true, with
// the result in *res, when both ends of the error interval round alike;
// *approx is the unsigned value (for the accurate path's factors).
static inline bool odd_series_fast(double a, double sg, const double (&c)[10], double err, double* approx,
                                   double* res) {
  vl::dd x2 = vl::two_mul(a, a);
  double t = x2.hi;
  double a3h = a * t;
  double a3e = fmadd(a, t, -a3h);  // exact
  double a3l = a3e + a * x2.lo;    // a^3 ~ a3h + a3l
  double p = a3h * c[0];
  double pe = fmadd(a3h, c[0], -p);  // exact
  double plow = pe + (a3h * c[1] + a3l * c[0]);  // c1 a^3 ~ p + plow
  double r5 = a3h * t;                           // ~ a^5
  double t2 = t * t;
  double t4 = t2 * t2;
  double q01 = fmadd(c[3], t, c[2]);
  double q23 = fmadd(c[5], t, c[4]);
  double q45 = fmadd(c[7], t, c[6]);
  double q67 = fmadd(c[9], t, c[8]);
  double q = fmadd(fmadd(q67, t2, q45), t4, fmadd(q23, t2, q01));
  double R = r5 * q;
  vl::dd s = vl::fast_two_sum(a, p);  // |p| < a/2
  double lo = s.lo + (plow + R);
  *approx = s.hi + lo;
  double l = fmadd(err, r5, vl::kInvHypSeriesErrLin * a);
  double h = s.hi * sg;
  lo = lo * sg;
  double lo_end = (lo - l) + h;
  double hi_end = (lo + l) + h;
  *res = lo_end;
  return lo_end == hi_end;
}

}  // namespace invhyp_detail

using invhyp_detail::odd_series_fast;

VL_END_SHARED

#endif  // VL_INVHYP_EVAL_H
