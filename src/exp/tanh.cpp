// Correctly rounded hyperbolic tangent in every rounding direction.
//
// Method.  The function is odd: everything is computed on |x| and the sign
// enters through s = +-1 and o = +-2 in the final sums.  Below 1/4 an odd
// series x + c1 x^3 + x^5 Q(x^2) is used (c1 = -1/3, Q fitted): below 2^-5
// with x^3 P in one double, from 2^-5 with c1 + c2 x^2 as a double-double
// (the pair form of the kit's odd series).  Above, E = e^-2|x| comes from
// the core's reduction of -2|x| (exp_core.h): E = 2^(k/4096) e^z with k =
// round(-2|x| 2^12/ln 2) <= 0, the power of two from the core's tables and
// e^z from the core's fast polynomial of exp (in t = z/2), and tanh |x| =
// (1 - E)/(1 + E) is formed as
// 1 - 2E/(1 + E) above about 3.683 and as 2 (1/2 - E/(1 + E)) below, with a
// double-double division.  Each fast result comes with an error bound and is
// accepted when both ends of the error interval round alike; otherwise the
// accurate path recomputes E by the core's exp_scaled_accurate and the
// quotient in double-double with a proven relative bound and accepts it the
// same way; what it declines goes to the last step, tanh_last, in 192-bit
// wide arithmetic.
//
// Special cases.  |x| <= 0x1.d12ed0af1a27fp-27 gives x (1 - 2^-55) rounded
// once (x - tanh x and x 2^-55 both lie strictly inside (0, half the spacing
// below |x|)), tanh(+-0) = +-0; above 0x1.30fc1931f09c9p+4, 2E/(1 + E) is
// below a quarter ulp of 1 and the result is +-(1 - 2^-55) rounded once;
// infinities give +-1, NaN x + x.
//
// Error budget (relative to tanh|x|; u = 2^-52 bounds one rounding in any
// direction).
// Fast path, 0x1.d76c8b439580fp+1 < |x|: q = 2E/(1 + E) against the bound
//   kFastQuotientBound E.  tools/exp/exp_err_budget.cpp counts, relative to
//   E in units of 2^-52 (tools/exp/exp_err_budget.txt): m, the rounded
//   product of the high table words, 2.14 (T1); t rounded by its fused
//   operation and the residual of ln2/8192 rounded, 0.0001; the first-order
//   compensation 0x1.3p-54 |x| against its exact coefficient
//   0x1.3496p-54, 0.09; P's roundings and the polynomial, below 0.001;
//   (P + c) m and + m rounded, 1.0001: E within 3.23; E + 1 and the
//   division add 2, and q <= 2E: 10.46 absolute in units of 2^-52 E; the
//   test's B + q rounded, 2: total 12.46, within kFastQuotientBound =
//   0x1.ap-49 = 13 2^-52.  The former bound 0x1.1p-49 = 8.5 2^-52 fell
//   short of this count.
// Fast path, 1/4 <= |x| <= 0x1.d76c8b439580fp+1: against the bound
//   kFastDiffBound A2 on the result 2 (1/2 - Q).  E = (m + r) e^(2t) up to
//   the table's 2.14 2^-102 (T1), t = z/2 and w its computed value, P =
//   mul_add(w^2, S, 2w) ~ e^(2w) - 1 (S = (C4 w + C3) w + 2: the large term
//   2w exact), W = mul_add(P, m, mul_add(r, P, r)) and A2 + Wl = W + m
//   exactly.  Relative to m, in units of 2^-64 (tools/exp/exp_err_budget.cpp,
//   tools/exp/exp_err_budget.txt): w's rounding (and kExpLn2StepLo's share
//   dropped) moves e^(2w) by 0.25; P's roundings, 0.25 (its own; those of S
//   weigh w^2); the polynomial, 2^-76.17 (0.0003); P m, r + r P (two
//   roundings) and W rounded, 0.70 without the fused instruction; the
//   table, 0.0001: eps_E = 1.20 relative to E.  The former code dropped r P
//   (2^-64.4, 0.77 units) and rounded (2w + 2) and its sum with the cubic
//   part near 2 (2^-65.5, 0.36 units each): eps_E near 2.7 units by the
//   same count, 5.4 once doubled below, above its constant 0x1.0dp-62 =
//   4.2 units.  The quotient BA + w2 of A2 + Wl by 1 + A2 + Wl (B = 1/(A2 +
//   1) rounded, K = B (A2 + 1) - 1 and D exact, c the rest of 1 + E after
//   A2 + 1, |K + B c| <= 2.415 2^-52): eight roundings and two dropped
//   terms, 25.5 2^-104 A2.  Q's error reaches the
//   result doubled (1/2 - Q and w3 hold the exact roundings of K and Q;
//   E/(1 + E)^2 <= E): 2 eps_E + 2 (25.5 2^-104) plus w3's difference and
//   the test's ends (2^-103 absolute, A2 >= e^-7.37): 2.39 units, within
//   kFastDiffBound = 0x1.4p-63 = 2.5 units.
// Fast path, series, 2^-5 <= |x| < 1/4: x + (c1 + c2 x^2) x^3 + x^7 Q1(x^2)
//   by the pair form of the kit's odd series (src/kit/vl_series.h), c1 =
//   -1/3 as a double-double and c2 .. c9 fitted (kTanhSeries, exp_coeffs.h:
//   |Q - G| <= 2^-58.91 per |x|^5 for G the exact (tanh x - x + x^3/3)/x^5,
//   Sollya's supnorm against G's Taylor polynomial plus its bounded
//   remainder).  In units of 2^-52 |x|^5 (tools/common/odd_series_budget.h,
//   odd_series_pair_budget, from the coefficients): |Q1| <= q1 = 0.0554,
//   Q1's evaluation 3.05 units of 2^-52 q1, R = (r5 t) Q1 against x^7 Q1
//   (7 roundings), lo = R + w and the ends: (9 + 3.05) q1/16 + 0.0083 (the
//   fit) = 0.0500 units, plus 2^-102.2 |x|; the test uses kTanhSeriesErr =
//   2^-56 (0.0625 units) |x|^5 + 2^-100 |x| (vl::kTanhSeriesErr, checked by
//   tools/exp/exp_err_budget.cpp).  Relative to tanh x >= 0.979 |x| this is
//   at most 2^-64 next to 1/4: about 0.03% of the arguments of [1/8, 1/4)
//   reach the accurate path.  (The kit's plain form, c1 alone exact, counts
//   11.61 |Q| <= 1.55 units for |Q| <= 2/15: about 0.8% of [1/8, 1/4) would.)
// Fast path, series, 0x1.d12ed0af1a27fp-27 < |x| < 2^-5: x + x^3 P, P =
//   c1h + t ((c2 + c3 t) + t^2 (c4 + c5 t)), t = x^2 rounded, x3 = x t, x +
//   x3 P an exact fast two-sum, against kFastShortBound |x|^3 + 2^-100 |x|:
//   in units of 2^-52 |x|^3, x3 (two roundings), x3 P and P's last sum (one
//   each) times |P| <= 1/3: 1.3334; P's inner steps (t <= 2^-10), 0.0014;
//   c1's low word left out, 0.0834; the terms after c5 t^4 and the fit,
//   0.0145; with the ends' share of the bound, 1.4325
//   (tools/exp/exp_err_budget.cpp), within kFastShortBound = 0x1.7p-52 =
//   1.4375 after the roundings of x3 and of the bound; the ends' rounding
//   of the low part, 2^-104 |x|, within 2^-100 |x|.  No exact product: at
//   |x| < 2^-5 this bound is below 2^-61.4 relative.
// Accurate path:
//   series, |x| < 1/4: x + x (x^2 (kTanhAcc3 + ... + kTanhAcc29 x^26)) is
//     within 2^-109.06 of tanh x (src/exp/exp_coeffs.h); w (five high terms
//     in double, relative 2u) weighs x^20 <= 2^-40 (2^-108); each
//     double-double Horner step adds under 3 2^-104 |c| weighed by x^2 at
//     least (2^-108.6 for kTanhAcc3); g, f2, hh, f3 are below 2^-50 |x| with
//     errors below 2^-104 |x|; mm = the rounding error of l, rounded (2^-104),
//     o = mm + f3 one rounding (2^-103); tanh x >= 0.979 x: below 2^-102.3,
//     taken as kSmallEps = 2^-100.
//   1/4 <= |x| <= 0x1.30fc1931f09c9p+4: E = h + hl within 2^-100 relative
//     ((A2) of exp_core.h, 2^-100.07, for the core's exp_scaled_accurate of
//     -2|x|).  u + v = 1 + E within 2^-102.4 (u - 1 exact, two
//     roundings); Q = E/(1 + E) from w ~ 1/(1 + E) and D = w (u + v) - 1
//     (|D| < 2^-50.5, A3 rounded at most 2^-102): the dropped D^2 term
//     (2^-101), the roundings of D, D w, D w h, hl w and of the three sums of
//     tt (5 2^-102), and the error of E (dQ/Q = dE/E/(1 + E) <= 2^-100):
//     Q within 2.94 2^-100 < 2^-98.4.  1/2 - Q >= 0.1225 > Q/3.1, so Q's error
//     grows by at most 3.1 (2^-96.8); K = 1/2 - Bq, B2, S and D are exact
//     sums or rounding errors rounded once (3 2^-104 against 1/2, 2^-100.4
//     relative): below 2^-96.6, taken as kTailEps = 2^-95.
// The test rounds both ends of the value +- 1.25 eps (tanh_round): 0.25 eps
// covers the roundings of the test itself.
// Last step: e^(2|x|) - 1 by the core's expm1_wide, then E/(E + 2), relative
// error below 2^-177 (tanh_last).
//
// Hard cases.  The last step settles what the accurate test declines; its
// 2^-177 lies far below the hardest binary64 cases (2^-55 to 2^-67 ulp), and
// tanh x is never a rounding boundary for x != 0.  Test inputs:
// kExpFamilyHardArgs (tools/exp/exp_family_hard_args.h) in
// tests/cpp/functions/tanh.cpp and tests/cpp/exp/tanh_bounds.cpp.
//
// Provenance.  kTanhSeries, kTanhAcc*, kTanhFastC3, kTanhFastC4 and their
// bounds: tools/exp/exp_poly.sollya (src/exp/exp_coeffs.h); the tables of
// 2^(i/4096) and 2^(i/64): tools/exp/gen_exp_tables.cpp; the core's accurate
// polynomial and wide constants: see exp_core.h.
#include <velloran.h>

#include "../kit/vl_series.h"
#include "exp_core.h"

namespace {

using vl::bits;
using vl::dd;
using vl::fmadd;
using vl::from_bits;

constexpr uint64_t kSignMask = 0x8000000000000000ULL;

// The fast paths work with t = z/2, half the core's reduced argument of
// -2|x|: -ln 2/2^13, and the exact halves of the core's kExpLn2StepHi (negated)
// and kExpLn2StepMid.
constexpr double kMinusHalfStep = -0x1.62e42fefa39efp-14;  // -ln 2/2^13
constexpr double kMinusLn2StepHiHalf = -0x1.62e42ffp-14;
constexpr double kLn2StepMidHalf = 0x1.718432a1b0e26p-48;
static_assert(kMinusLn2StepHiHalf == -0.5 * vl::kExpLn2StepHi && kLn2StepMidHalf == 0.5 * vl::kExpLn2StepMid);

// Borders on the pattern of |x|.
constexpr uint64_t kTinyBorder = 0x3e4d12ed0af1a27f;   // 0x1.d12ed0af1a27fp-27
constexpr uint64_t kShortBorder = 0x3fa0000000000000;  // 2^-5
constexpr uint64_t kSmallBorder = 0x3fcfffffffffffff;  // largest double below 1/4
constexpr uint64_t kQuotientBorder = 0x400d76c8b439580f;  // 0x1.d76c8b439580fp+1
constexpr uint64_t kSaturation = 0x40330fc1931f09c9;   // 0x1.30fc1931f09c9p+4
constexpr uint64_t kInfinity = 0x7ff0000000000000;

// K = 1.25 eps for the relative bounds eps of the accurate paths (error
// budget above): 2^-100 for the series, 2^-95 for the quotient.
constexpr double kSmallEps = 0x1p-100, kSmallK = 0x1.4p-100;
constexpr double kTailEps = 0x1p-95, kTailK = 0x1.4p-95;

// Bounds of the fast paths (error budget at the top; each checked by
// tools/exp/exp_err_budget.cpp against these values): the short series'
// kFastShortBound |x|^3 (below 2^-5; plus 2^-100 |x|), the quotient's
// kFastQuotientBound E (above 0x1.d76c8b439580fp+1), the difference's
// kFastDiffBound A2 (between).  From 2^-5 to 1/4: vl::kTanhSeriesErr per
// |x|^5 (exp_core.h).
constexpr double kFastShortBound = 0x1.7p-52;
constexpr double kFastQuotientBound = 0x1.ap-49;
constexpr double kFastDiffBound = 0x1.4p-63;

// The accurate path's unrounded result for the tests: (hi + lo) 2^scale is
// within a relative eps of tanh x.
struct acc_value {
  double hi, lo, eps;
  int64_t scale;
};
// Modes of the accurate path: the routine's (rounding test, then the last
// step), without the last step (its own rounding, a test hook), and the
// unrounded value (a test hook).
enum acc_mode { kFull, kNoLast, kValue };

inline double abs_of(double x) { return from_bits(bits(x) & ~kSignMask); }

// E = e^-2|x| = 2^(k/4096) e^z (the core's reduction of -2|x|): m = sc th,
// the high word of the power of two, with sc = 2^(k >> 12); its low word
// (tanh_reduce_low) is formed only when a path needs it.
struct tanh_reduction {
  double A;   // k as a double
  int64_t k;
  double m;   // sc th
  double sc;  // 2^(k >> 12)
};

inline tanh_reduction tanh_reduce(double ax) {
  vl::exp_reduced r = vl::exp_reduce(-2.0 * ax);
  double sc = vl::pow2i(r.e);
  return tanh_reduction{r.kd, r.k, sc * vl::exp_table_hi(r.k), sc};
}

inline double tanh_reduce_low(const tanh_reduction& R) { return vl::exp_table(R.k).lo * R.sc; }

// +-(1 - 2^-55) rounded once, for |x| above the saturation border.
inline double tanh_saturated(bool neg) {
  double s = vl::opaque(neg ? -1.0 : 1.0);
  return s - (neg ? -0x1p-55 : 0x1p-55);
}

// Rounding test of the accurate paths: o (S + G) with o = +-2 or +-1,
// |G| <= ulp S, S > 0, is tanh x within a relative eps, and K = 1.25 eps covers
// eps (1 + 2^-50), the rounding of B = S K and of G o -+ B o (below 2^-103 S).
// When both ends of the interval, rounded, are the same double, no rounding
// boundary of the current direction lies in it and that double is the
// correctly rounded result (rounding is monotone).
inline bool tanh_round(double S, double G, double o, double K, double* out) {
  double B = (S * K) * abs_of(o);
  double left = (G * o - B) + S * o, right = (G * o + B) + S * o;
  *out = left;
  return left == right;
}

// A fast path's value hi + lo and its bound err, for vl::round_test
// (both ends (lo -+ err) + hi rounded alike: the correctly rounded result).
struct fast_value {
  double hi, lo, err;
};

// 0x1.d12ed0af1a27fp-27 < |x| < 2^-5: x + x^3 (c1h + t ((c2 + c3 t) + t^2
// (c4 + c5 t))), t = x^2 rounded, x + x^3 (..) as an exact fast two-sum, the
// bound kFastShortBound x^3 + 2^-100 x (signed, as the ends' order does not
// matter): no exact product, the errors of x^3 and of its product by P, about
// 2^-52 |x|^3/3 each, weigh below 2^-63.6 |x| here.
inline fast_value tanh_short(double x) {
  const double(&c)[10] = vl::kTanhSeries;
  double t = x * x;
  double x3 = x * t;
  double t2 = t * t;
  double P = vl::mul_add(t, vl::mul_add(vl::mul_add(c[5], t, c[4]), t2, vl::mul_add(c[3], t, c[2])), c[0]);
  dd s = vl::fast_two_sum(x, x3 * P);  // |x3 P| < |x|/2
  return fast_value{s.hi, s.lo, vl::mul_add(kFastShortBound, x3, vl::kOddSeriesErrLin * x)};
}

// 1/4 <= |x| <= 0x1.d76c8b439580fp+1 from the reduction R of |x| = ax and
// r = tanh_reduce_low(R): tanh |x| = 2 (1/2 - E/(1 + E)) signed by o = +-2,
// hi = o (1/2 - Q) and lo = w3, the bound kFastDiffBound A2.
inline fast_value tanh_diff(double ax, bool neg, const tanh_reduction& R, double r) {
  double o = neg ? -2.0 : 2.0;
  double m = R.m;
  double w = ((kMinusLn2StepHiHalf * R.A) - ax) + kLn2StepMidHalf * R.A;
  // P = 2w + w^2 (2 + C3 w + C4 w^2) ~ e^(2t) - 1 (its large term 2w
  // exact), W = P m + (r + r P) ~ E - m.
  double ww = w * w;
  double P = vl::mul_add(ww, vl::mul_add(vl::mul_add(vl::kTanhFastC4, w, vl::kTanhFastC3), w, 2.0), w + w);
  double W = vl::mul_add(P, m, vl::mul_add(r, P, r));
  double A2 = W + m;
  double Wl = W - (A2 - m);  // E ~ A2 + Wl
  // Division: BA + w2 ~ E/(1 + E).
  double B = 1.0 / (A2 + 1.0);
  double cq = ((A2 - ((A2 + 1.0) - 1.0)) + Wl) * B;
  double K = vl::exact_mul_sub(B, A2 + 1.0, 1.0);  // exact: the residual of a faithful reciprocal
  double BA = B * A2;
  cq = ((cq + K) * vl::barrier(-B)) * A2;  // the product by -B as written
  double D = vl::mul_residual(A2, B, BA);  // exact
  double w2 = ((Wl * B) + cq) + D;
  double Q = BA + w2;
  double w3 = (((0.5 - (0.5 - Q)) - Q) - (w2 - (Q - BA))) * o;
  return fast_value{o * (0.5 - Q), w3, A2 * kFastDiffBound};
}

// The last step: tanh|x| = E/(E + 2) with E = e^(2|x|) - 1 from
// vl::expm1_wide (relative 2^-179; 2|x| is exact).  E + 2 is a sum of positive
// terms (2^-179 + 1.0001u, u = 2^-191, the kit's bounds), the division adds
// 2^-186: below 2 (2^-179) + 1.0001u + 2^-186 < 2^-177.9 < 2^-177,
// err_units 2^15 + 1.  tanh x is transcendental for x != 0, hence never a
// rounding boundary: the interval misses every boundary as long as its
// distance from one exceeds 2^-177 relative, far beyond the hardest binary64
// cases (2^-55 to 2^-67 ulp).  For 0x1.d12ed0af1a27fp-27 < |x| <=
// 0x1.30fc1931f09c9p+4, the arguments it is called with; beyond them it
// returns what the routine returns.
inline vl::wide tanh_last_value(double x) {
  using vl::wide;
  wide E = vl::expm1_wide(vl::wide_ldexp(vl::wide_from_double(abs_of(x)), 1));
  wide v = vl::wide_div(E, vl::wide_add(E, vl::wide_from_int(2)));
  v.sign = bits(x) >> 63;
  return v;
}

[[gnu::noinline]] double tanh_last(double x) {
  VL_COUNT_PATH(2);
  uint64_t a = bits(x) & ~kSignMask;
  bool neg = (bits(x) & kSignMask) != 0;
  if (a > kSaturation) {
    if (a > kInfinity) return x + x;
    if (a == kInfinity) return neg ? -1.0 : 1.0;
    return tanh_saturated(neg);
  }
  if (a <= kTinyBorder) return (a == 0) ? x : fmadd(x, -0x1p-55, x);
  vl::wide v = tanh_last_value(x);
  double out;
  vl::wide_round(v, (1ULL << 15) + 1, &out);
  return out;
}

// Accurate quotient for 1/4 <= |x| <= 0x1.30fc1931f09c9p+4, from the
// reduction (A, m + r) of |x|: tanh |x| = 2 (1/2 - E/(1 + E)), E = e^-2|x|;
// the value is o (S + D), S = B2 + K, within a relative 2^-95 of tanh x.
template <acc_mode kMode>
[[gnu::noinline]] double tanh_accurate_tail(double x, double ax, double A, double m, double r,
                                            acc_value* val = nullptr) {
  VL_COUNT_PATH(1);
  double o = (bits(x) & kSignMask) ? -2.0 : 2.0;
  dd H = vl::exp_scaled_accurate(-2.0 * ax, A, m, r);
  double h = H.hi, hl = H.lo;
  // w ~ 1/(1 + E), with 1 + E = u + v and w (u + v) - 1 = A3 exactly.
  double u = h + 1.0;
  double v = (h - (u - 1.0)) + hl;
  double w = 1.0 / (v + u);
  double A3 = fmadd(w, v + u, -1.0);
  // Bq + (tt - (Bq - h w)) ~ E/(1 + E).
  // vl::barrier: the product by -w as written, and the negation of the very
  // product h w of Bq below (a compiler assuming round-to-nearest moves such
  // signs across the rounding).
  double tt = ((hl * w) + ((((v - ((v + u) - u)) * w) + A3) * vl::barrier(-w)) * h) + fmadd(h, w, -vl::barrier(h * w));
  double Bq = h * w + tt;
  // 1/2 - E/(1 + E) = K + B2, then K + B2 = (B2 + K) + D.
  double K = 0.5 - Bq;
  double B2 = ((0.5 - K) - Bq) - (tt - (Bq - h * w));
  double S = B2 + K;
  double D = B2 - (S - K);
  double out;
  if constexpr (kMode == kValue) {
    *val = acc_value{S * o, D * o, kTailEps, 0};
    return 0.0;
  }
  if (kMode == kNoLast) return S * o + o * D;
  if (tanh_round(S, D, o, kTailK, &out)) return out;
  return tanh_last(x);
}

// Accurate series for 0x1.d12ed0af1a27fp-27 < |x| < 1/4: the value is l + o,
// within a relative 2^-100 of tanh x.
template <acc_mode kMode>
[[gnu::noinline]] double tanh_small_accurate(double x, acc_value* val = nullptr) {
  VL_COUNT_PATH(1);
  double x2 = x * x;
  double x2l = fmadd(x, x, -x2);
  double w = ((((vl::kTanhAcc29 * x2 + vl::kTanhAcc27) * x2 + vl::kTanhAcc25) * x2 + vl::kTanhAcc23) * x2 + vl::kTanhAcc21) * x2;
  double d = w + vl::kTanhAcc19.hi;
  double e = (w - (d - vl::kTanhAcc19.hi)) + vl::kTanhAcc19.lo;
  constexpr dd tail[8] = {vl::kTanhAcc17, vl::kTanhAcc15, vl::kTanhAcc13, vl::kTanhAcc11, vl::kTanhAcc9, vl::kTanhAcc7, vl::kTanhAcc5, vl::kTanhAcc3};
  for (const dd& c : tail) {
    double q = d * x2;
    double r = ((d * x2l) + (e * x2)) + fmadd(x2, d, -q);
    double u = q + r;
    double dp = c.hi + u;
    e = (u - (dp - c.hi)) + ((r - (u - q)) + c.lo);
    d = dp;
  }
  // x + x^2 (x (d + e)), with x^2 = x2 + x2l.
  double g1 = x * d;
  double f = fmadd(d, x, -g1);
  double ex = e * x + f;
  double g = g1 + ex;
  // vl::barrier: the negation of the very product x2 g of hh below.
  double f2 = (((ex - (g - g1)) * x2) + x2l * g) + fmadd(g, x2, -vl::barrier(x2 * g));
  double hh = x2 * g + f2;
  double f3 = f2 - (hh - x2 * g);
  double l = x + hh;
  double mm = hh - (l - x);
  double o = mm + f3;
  double s = vl::unit_with_sign(bits(x));
  double out;
  if constexpr (kMode == kValue) {
    *val = acc_value{l, o, kSmallEps, 0};
    return 0.0;
  }
  if (kMode == kNoLast) return l + o;
  if (tanh_round(abs_of(l), o * s, s, kSmallK, &out)) return out;
  return tanh_last(x);
}

// The accurate path for any x: recomputes the reduction and evaluates the
// branch of |x| in double-double.  vl_cr_tanh hands its own reduction to
// tanh_accurate_tail (or x to tanh_small_accurate) directly; this entry runs
// the same accurate path from x alone (a test hook; kMode: see acc_mode).
template <acc_mode kMode>
[[maybe_unused]] [[gnu::noinline]] double tanh_accurate(double x, acc_value* val = nullptr) {
  uint64_t a = bits(x) & ~kSignMask;
  bool neg = (bits(x) & kSignMask) != 0;
  if (a > kSaturation) {
    if (a > kInfinity) return x + x;
    if (a == kInfinity) return neg ? -1.0 : 1.0;
    return tanh_saturated(neg);
  }
  if (a <= kSmallBorder) {
    if (a <= kTinyBorder) return (a == 0) ? x : fmadd(x, -0x1p-55, x);
    return tanh_small_accurate<kMode>(x, val);
  }
  double ax = from_bits(a);
  tanh_reduction R = tanh_reduce(ax);
  return tanh_accurate_tail<kMode>(x, ax, R.A, R.m, tanh_reduce_low(R), val);
}

}  // namespace

extern "C" double vl_cr_tanh(double x) {
  uint64_t a = bits(x) & ~kSignMask;
  bool neg = (bits(x) & kSignMask) != 0;
  if (a > kSaturation) {
    if (a > kInfinity) return x + x;
    if (a == kInfinity) return neg ? -1.0 : 1.0;
    return tanh_saturated(neg);
  }
  if (a <= kSmallBorder) {
    // x - tanh x and x 2^-55 both lie strictly between 0 and half the spacing
    // of the doubles just below |x| here, so x (1 - 2^-55) rounded once rounds
    // like tanh x.
    if (a <= kTinyBorder) return (a == 0) ? x : fmadd(x, -0x1p-55, x);
    double res;
    if (a < kShortBorder) {
      fast_value v = tanh_short(x);
      if (vl::round_test(v.hi, v.lo, v.err, &res)) return res;
      return tanh_small_accurate<kFull>(x);
    }
    // x + (c1 + c2 x^2) x^3 + x^7 Q1(x^2) with c1 + c2 x^2 as a
    // double-double and a bound relative to |x|^5 (the pair form of the
    // odd series, src/kit/vl_series.h).
    if (vl::odd_series_fast_pair(x, vl::kTanhSeries, vl::kTanhSeriesErr, &res))
      return res;
    return tanh_small_accurate<kFull>(x);
  }
  double ax = from_bits(a);
  double s = neg ? -1.0 : 1.0;
  tanh_reduction R = tanh_reduce(ax);
  double m = R.m;
  if (a > kQuotientBorder) {
    // tanh |x| = 1 - 2E/(1 + E), with E ~ m (1 + P(t)), t half the reduced
    // argument.
    double t = fmadd(kMinusHalfStep, R.A, -ax);
    double E = ((((vl::kTanhFastC4 * t + vl::kTanhFastC3) * (t * t) + ((t + t) + 2.0)) * t) + 0x1.3p-54 * ax) * m + m;
    double B = kFastQuotientBound * E;
    double q = (E + E) / (E + 1.0);
    double u = neg ? -q : q;
    double left = s - (B + u), right = s - (u - B);
    if (left == right) return left;
    return tanh_accurate_tail<kFull>(x, ax, R.A, m, tanh_reduce_low(R));
  }
  // 1/4 <= |x| <= 0x1.d76c8b439580fp+1: tanh |x| = 2 (1/2 - E/(1 + E)).
  double r = tanh_reduce_low(R);
  fast_value v = tanh_diff(ax, neg, R, r);
  double res;
  if (vl::round_test(v.hi, v.lo, v.err, &res)) return res;
  return tanh_accurate_tail<kFull>(x, ax, R.A, m, r);
}

VL_TEST_HOOK(tanh_accurate, tanh_accurate<kFull>)
VL_TEST_HOOK(tanh_nolast, tanh_accurate<kNoLast>)
VL_TEST_HOOK(tanh_last, tanh_last)
#ifdef VELLORAN_TEST_HOOKS
// The accurate path's unrounded result and bound, for |x| in (tiny border,
// saturation border]: (*hi + *lo) 2^*scale within a relative *eps of tanh x.
extern "C" void vl_test_tanh_accurate_value(double x, double* hi, double* lo, double* eps, int64_t* scale) {
  acc_value v{};
  tanh_accurate<kValue>(x, &v);
  *hi = v.hi, *lo = v.lo, *eps = v.eps, *scale = v.scale;
}
// The last step's wide value before its rounding (relative error below 2^-177).
extern "C" void vl_test_tanh_last_value(double x, vl::wide* v) { *v = tanh_last_value(x); }
// The fast values below 2^-5 (tanh_short) and from 1/4 to
// 0x1.d76c8b439580fp+1 (tanh_diff): t[0] + t[1] and the bound t[2].
extern "C" void vl_test_tanh_short_value(double x, double* t) {
  fast_value v = tanh_short(x);
  t[0] = v.hi, t[1] = v.lo, t[2] = v.err;
}
extern "C" void vl_test_tanh_diff_value(double x, double* t) {
  double ax = abs_of(x);
  tanh_reduction R = tanh_reduce(ax);
  fast_value v = tanh_diff(ax, (bits(x) & kSignMask) != 0, R, tanh_reduce_low(R));
  t[0] = v.hi, t[1] = v.lo, t[2] = v.err;
}
#endif
