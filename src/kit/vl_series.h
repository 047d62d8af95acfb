// Small odd series with an exact argument: f(a) = a + c1 a^3 + a^5 Q(a^2),
// Q(t) = c2 + c3 t + ... + c9 t^7, for 2^-27 <= a < 0x1.8p-4 (and for sinh,
// whose coefficients fall fastest, up to a < 1/4), with c1 as a
// double-double (c[0] + c[1]) and c2 .. c9 doubles (c[2] .. c[9]).  The fast
// paths of sin, tan (src/trig/), asinh, atanh (src/log/), asin, acos, atan
// (src/invtrig/), sinh and, in the pair form below, tanh from 2^-5 to 1/4
// (src/exp/) for small arguments: no reduction, no division, no table.  sinpi and tanpi use the series of sin and tan at pi
// |r| rounded, its remainder entering through a shift
// (odd_series_fast_shifted).
//
// Evaluation: a^2 = x2h + x2l exactly; a^3 = a3h + a3l (a3h = a x2h
// rounded, its error exactly, plus a x2l); c1 a^3 = p + plow (p = a3h c1h
// rounded, its error exactly, plus a3h c1l + a3l c1h); r5 = a3h x2h ~ a^5;
// Q at t = x2h by Estrin's scheme; R = r5 Q; a + p = s.hi + s.lo exactly
// (|p| < a/2); the result s.hi + lo, lo = R + w with w = s.lo + plow
// formed beside Q (one step after Q: with the fused instruction R is not
// rounded apart).  The argument is signed (each value is odd in it; the
// counts below are for a = |x|), so no product by the sign follows.  The exact
// errors of the products come from vl::mul_residual (the fused instruction,
// or integers: far cheaper than the integer fmadd); Estrin's steps and the
// bound l use vl::mul_add (one rounding with the fused instruction, the
// product and the sum rounded apart without it).
//
// Error budget, for a series whose |Q| <= q on the range (t = a^2 <=
// 2^-6.83, a^5 <= 2^-17.06; a rounding of v errs by at most 2^-52 |v| in any
// direction; every value is normal: a >= 2^-27).
//   In units of 2^-52 a^5:
//     R against a^5 Q(a^2): x2h (twice), a3h, r5 and R rounded (5 units of
//       relative 2^-52), Q's evaluation (its last two sums and q01, each
//       near |Q|; the inner terms damped by t^2 <= 2^-13.66; t = x2h instead
//       of a^2: below 0.01; without the fused instruction the products of
//       the steps rounded apart, the largest c3 t of q01 below |c3/c2| t <=
//       0.72 2^-6.83 of |Q| (each series' |c3/c2| <= 0.72), the others
//       damped by t^2: below 0.007): 3.1, so 8.11 q;
//     the series' tail after c9 t^7 (each function's own bound);
//     the coefficients c2 .. c9 rounded to nearest (2^-53 relative): q/2;
//     the sum lo = R + w and the test's ends lo -+ l rounded, each 2^-52
//       of |R| (|R| <= q a^5 (1 + 2^-48)): 2 q (1 + 2^-48).
//   The function's constant err (per a^5) must exceed that total after the
//   roundings of r5 (>= a^5 (1 - 2^-49.9)) and of l = mul_add(err, r5,
//   kOddSeriesErrLin a) (2^-51 of l: two roundings without the fused
//   instruction).  tools/common/odd_series_budget.h
//   computes the total with MPFR for each function's q and tail
//   (tools/log/log_err_budget.cpp: asinh, atanh; tools/trig/
//   trig_err_budget.cpp: sin, tan) and checks its constant.
//   Up to a < 1/4 (sinh: t < 2^-4, a^5 < 2^-10) the same count holds when
//   |c3/c2| t <= 2^-9 and |c4/c2| t^2 <= 2^-13.66 (sinh: 2^-9.4 and
//   2^-19.5), as the terms above then weigh no more than at 0x1.8p-4;
//   plow's share below stays under 2^-106.1 a for |c1| <= 1/6.
//   Proportional to a^3 and a: a^3 = a3h + a3l within 2^-102.4 a^3; c1 =
//     c1h + c1l within 2^-106 |c1|; the products and sums of plow within
//     2^-100.3 |c1| a^3, and plow's share of the later sums and ends (2^-102.3
//     each): |c1| a^3 2^-99.5 <= 2^-107.9 a for |c1| <= 1/2; w = s.lo + plow
//     (|s.lo| <= 2^-52 a) rounded, and its share of lo's sum and of the
//     ends: 3 2^-104 a (1 + 2^-40); together below 2^-102.35 a, covered by
//     kOddSeriesErrLin a = 2^-100 a.
//
// Pair form (odd_series_eval_pair; tanh below 1/4, whose |c2| = 2/15 makes
// the count above about 1.55 units of 2^-52 a^5): c1 + c2 a^2 = ch + cl with
// u = c2 t rounded, ue its exact error, ch + v.lo = c1h + u exactly (fast
// two-sum, |u| <= |c1h|), cl = ((v.lo + ue) + c1l) + c2 x2l; p = a3h ch
// rounded with its exact error, plow as above with (ch, cl) for (c1h, c1l);
// R = (r5 t) Q1(t) ~ a^7 Q1(a^2) with Q1 = c3 + ... + c9 t^6 by Estrin's
// scheme (odd_series_tail1).  For 2^-27 <= a < 1/4 (t <= 1/16) and |Q1| <=
// q1:
//   In units of 2^-52 q1 t a^5 (|R| <= q1 t a^5 (1 + 2^-47)): r5 t against
//     a^7 (x2h three times, a3h, r5, r5 t) and R rounded, 7; Q1's
//     evaluation (its last two sums and q01; t = x2h instead of a^2; the
//     products apart without the fused instruction; the damped steps), E1
//     (each series' count: tools/common/odd_series_budget.h computes it
//     from the coefficients' magnitudes); lo = R + w and the test's ends,
//     2: (9 + E1) q1 t a^5, plus the fit's or the series' own bound of |Q -
//     c2 - t Q1(t)| a^5 (the coefficients as they are).
//   Proportional to a^3 and a: as above with |c1| replaced by |ch| + |cl|
//     <= |c1| (c2 of the sign opposite to c1) and, in cl, |v.lo| <= 2^-54,
//     |ue| <= 2^-52 |c2| t, c1l and c2 x2l: three sums and one product below
//     2^-103.5 a^3 (|c1| = 1/3, |c2| t <= 2^-6.9); with plow's share (|c1|
//     a^3 2^-99.5) and w's 3 2^-104 a below 2^-102.2 a for a < 1/4:
//     kOddSeriesErrLin a = 2^-100 a.
//   The constant err per a^5 must exceed the total after the roundings of
//   r5 and l, as above.
#ifndef VL_SERIES_H
#define VL_SERIES_H

#include <cmath>

#include "vl_bits.h"
#include "vl_exact.h"
#include "vl_fma.h"

namespace vl {

// The bound's part proportional to a (2^-102.35 a counted above).
static constexpr double kOddSeriesErrLin = 0x1p-100;

// f(x) ~ hi + lo for 2^-27 <= |x| < 0x1.8p-4, with r5 ~ x^5 for the bound.
struct OddSeries {
  double hi, lo, r5;
};

// Q(t) = c2 + c3 t + ... + c9 t^7 (c[2] .. c[9]) by Estrin's scheme with
// vl::mul_add, t2 = t^2 and t4 = t^4 given: its last two sums and q01 lie
// near |Q|, the other steps are damped by t^2 (the count above).
static inline double odd_series_tail(const double (&c)[10], double t, double t2, double t4) {
  double q01 = mul_add(c[3], t, c[2]);
  double q23 = mul_add(c[5], t, c[4]);
  double q45 = mul_add(c[7], t, c[6]);
  double q67 = mul_add(c[9], t, c[8]);
  return mul_add(mul_add(q67, t2, q45), t4, mul_add(q23, t2, q01));
}

// Q1(t) = c3 + c4 t + ... + c9 t^6 (c[3] .. c[9]) by Estrin's scheme with
// vl::mul_add, for the pair form below (Q = c2 + t Q1).
static inline double odd_series_tail1(const double (&c)[10], double t, double t2, double t4) {
  double q01 = mul_add(c[4], t, c[3]);
  double q23 = mul_add(c[6], t, c[5]);
  double q45 = mul_add(c[8], t, c[7]);
  return mul_add(mul_add(c[9], t2, q45), t4, mul_add(q23, t2, q01));
}

// kPair: c1 + c2 x^2 as a double-double in place of c1 (the pair form, see
// odd_series_eval_pair).
template <bool kShift, bool kPair>
static inline OddSeries odd_series_eval_impl(double x, const double (&c)[10], double shift) {
  // Every product whose error is taken lies above 2^-900 (|x| >= 2^-27).
  // Each value is odd in x, so the bounds counted for |x| hold for x < 0 in
  // every direction (a direction at -x is the opposite one at x).
  double t = x * x;
  double x2l = mul_residual(x, x, t);  // x^2 = t + x2l exactly
  double a3h = x * t;
  double a3e = mul_residual(x, t, a3h);  // exact
  double a3l = a3e + x * x2l;            // x^3 ~ a3h + a3l
  double r5 = a3h * t;                   // ~ x^5
  double t2 = t * t;
  double t4 = t2 * t2;
  double ch = c[0], cl = c[1], rq, q;
  if constexpr (kPair) {
    // c1 + c2 x^2 = ch + cl: c2 t with its exact error, c1h + c2 t as an
    // exact fast two-sum (|c2 t| <= |c1h|), c2 x2l for x^2 - t.
    double u = c[2] * t;
    double ue = mul_residual(c[2], t, u);  // exact
    dd v = fast_two_sum(c[0], u);
    ch = v.hi;
    cl = ((v.lo + ue) + c[1]) + c[2] * x2l;
    rq = r5 * t;  // ~ x^7, times Q1(x^2)
    q = odd_series_tail1(c, t, t2, t4);
  } else {
    rq = r5;
    q = odd_series_tail(c, t, t2, t4);
  }
  double p = a3h * ch;
  double pe = mul_residual(a3h, ch, p);  // exact
  double pm = a3h * cl + a3l * ch;
  if constexpr (kShift) pm = pm + shift;
  double plow = pe + pm;      // c1 x^3 (+ c2 x^5) (+ shift) ~ p + plow
  dd s = fast_two_sum(x, p);  // |p| < |x|/2
  double w = s.lo + plow;     // beside Q: one step after it
  return OddSeries{s.hi, mul_add(rq, q, w), r5};
}

// f(x) ~ hi + lo for 2^-27 <= |x| < 0x1.8p-4 (x signed).
static inline OddSeries odd_series_eval(double x, const double (&c)[10]) {
  return odd_series_eval_impl<false, false>(x, c, 0.0);
}

// The bound err |r5| + lin |x| of a value v of odd_series_eval at x (err per
// |x|^5, lin per |x|: kOddSeriesErrLin, or a caller's larger one).
static inline double odd_series_bound(const OddSeries& v, double x, double err, double lin = kOddSeriesErrLin) {
  return mul_add(err, std::fabs(v.r5), lin * std::fabs(x));
}

// The rounding test of v with that bound: true, with the result in *res,
// when both ends of the error interval round alike.
static inline bool odd_series_round(const OddSeries& v, double x, double err, double lin, double* res) {
  return round_test(v.hi, v.lo, odd_series_bound(v, x, err, lin), res);
}

// f(x) for 2^-27 <= |x| < 0x1.8p-4, c the series, err its bound per |x|^5:
// true, with the result in *res, when both ends of the error interval round
// alike; *approx is f(|x|) (the value's magnitude).
static inline bool odd_series_fast(double x, const double (&c)[10], double err, double* approx, double* res) {
  OddSeries v = odd_series_eval(x, c);
  *approx = std::fabs(v.hi + v.lo);
  return odd_series_round(v, x, err, kOddSeriesErrLin, res);
}

// The pair form, for a series whose c2 x^5 is too large for the rounding
// errors of R (tanh below 1/4: |c2| = 2/15): f(x) = x + (c1 + c2 x^2) x^3 +
// x^7 Q1(x^2), Q1(t) = c3 + ... + c9 t^6, with c1 + c2 x^2 as a double-double
// (the count at the top, "Pair form").
static inline OddSeries odd_series_eval_pair(double x, const double (&c)[10]) {
  return odd_series_eval_impl<false, true>(x, c, 0.0);
}

// f(x) by the pair form for 2^-27 <= |x| < 1/4, err its bound per |x|^5: as
// odd_series_fast.
static inline bool odd_series_fast_pair(double x, const double (&c)[10], double err, double* res) {
  return odd_series_round(odd_series_eval_pair(x, c), x, err, kOddSeriesErrLin, res);
}

// f(A) for A = x + d, x = A rounded (2^-27 <= |x| < 0x1.8p-4) and d its
// small remainder (|d| <= 2^-51.7 |x|): the series at x with shift = d f'(x)
// (within the caller's count) added to the sum of c1 x^3's low parts, so
// that its roundings (and those of the later sums, 2^-52 |shift| each) are
// proportional to |x|; err per |x|^5 and err_lin per |x| the caller's bounds
// (the value of sinpi and tanpi near zero, x = r pi rounded).
static inline OddSeries odd_series_eval_shifted(double x, const double (&c)[10], double shift) {
  return odd_series_eval_impl<true, false>(x, c, shift);
}
static inline bool odd_series_fast_shifted(double x, double shift, const double (&c)[10], double err,
                                           double err_lin, double* res) {
  return odd_series_round(odd_series_eval_shifted(x, c, shift), x, err, err_lin, res);
}

// 1 - c ~ hi + lo for an even series c = w (k1 + k1lo + t), w = d^2 = z +
// z_lo exactly, t = z (k[0] + z (k[1] + z (k[2] + z k[3]))), |c| < 1/2:
// c_hi = z k1 with its exact error p, the rest of c in one double cl, 1 -
// c_hi as an exact fast two-sum and cl subtracted from its low part.  The
// small paths of cos (k1 = 1/2, k1lo = 0: c_hi and w k1 exact), cospi (k1 +
// k1lo = pi^2/2) and cosh (1 + c: every coefficient negated, k1 = -1/2).
// The exact errors come from vl::mul_residual; the Horner steps and cl from
// vl::mul_add: with the fused instruction cl rounds once, without it the
// product z t rounds as well.  Each unit's budget counts, in units of 2^-52
// U with U the bound of |z t|: z for w in z t (twice, z t being z^2 times
// the Horner value), the Horner step onto k[0] (the inner ones damped by z
// |k[1]/k[0]|), t, cl (twice: the product and the sum), lo = s.lo - cl,
// and k[0]'s own rounding (half a unit for a nearest double): 7.5 units,
// with z t's products inside the Horner steps damped by z.  The caller
// keeps z and z k1 at least 2^-900 (no subnormal residual).
static inline dd even_series(double d, double k1, double k1lo, const double (&k)[4]) {
  double z = d * d;
  double z_lo = mul_residual(d, d, z);
  double c_hi = z * k1;
  double p = mul_residual(z, k1, c_hi);
  double t = z * mul_add(z, mul_add(z, mul_add(z, k[3], k[2]), k[1]), k[0]);
  double cl = mul_add(z, t, mul_add(z_lo, k1, mul_add(z, k1lo, p)));
  dd s = fast_two_sum(1.0, -c_hi);
  return dd{s.hi, s.lo - cl};
}

}  // namespace vl

#endif  // VL_SERIES_H
