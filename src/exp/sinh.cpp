// Correctly rounded hyperbolic sine, sinh x = (e^x - e^-x)/2, in every
// rounding direction.
//
// Method.  The function is odd: everything is computed on |x| and the sign
// t = +-1 of x is applied to the terms of the final sums, so that
// sinh(-x) = -sinh(x) in every direction.  Below 1/4 the odd Taylor series is
// used.  Above, the core's reduction of |x| (exp_core.h): e^|x|/2 and
// e^-|x|/2 are 2^(+-k/4096 - 1) e^(+-z) with k = round(|x| 2^12/ln 2), the
// powers of two from the core's tables (k and -k) and e^(+-z) from the core's
// fast polynomial for sinh and cosh; three formulas are chosen by the size of
// |x| (both exponentials up to 5; the negative one in a single word up to
// 53 ln 2; only the positive one beyond, where e^-|x| is below half an ulp of
// the result).  Each fast result comes with an error bound and is accepted
// when both ends of the error interval round alike; otherwise the accurate
// path recomputes the value as a double-double S + G from the core's
// exp_scaled_accurate and accepts it the same way; what it declines goes to
// the last step, sinh_last, in 192-bit wide arithmetic.
//
// Special cases.  |x| <= 0x1.7137449123ef6p-26 gives x (1 + 2^-55) rounded
// once (sinh x - x and x 2^-55 both lie strictly inside (0, ulp(x)/2) in
// magnitude), sinh(+-0) = +-0; |x| above 0x1.633ce8fb9f87dp+9 overflows
// (+-2^1023 doubled, rounded in the direction in force); NaN and infinities
// return x + x.
//
// Error budget (relative to sinh|x|; u = 2^-52 bounds one rounding in any
// direction, the rounding error of a sum is its exact error rounded once).
// Fast paths through the reduction, on the scale of v = th 2^(e-1) (every
//   scaling by a power of two exact): P+ and P- (7 roundings each) within
//   2^-73.86 of e^(+-z) - 1 (src/exp/exp_coeffs.h), z rounded once, the
//   dropped products u P+ and G P- (|u| <= 2^-50.9 v, |G| <= 2^-50.9 L), the
//   table (T1), the roundings of each combination and of the test's own
//   D -+ bound; tools/exp/exp_err_budget.cpp takes them term by term on
//   slices of v in [1, 2) and of L/v (tools/exp/exp_err_budget.txt):
//     1/4 <= |x| <= 5: at most 6.68 2^-63 (v - L) (the errors of both
//       parts, divided by v - L >= (1 - e^-1/2) v), kFastMidBound =
//       0x1.bp-61 = 6.75 2^-63 times M = v - L;
//     5 < |x| <= 53 ln 2: at most 2.07 2^-63 v (I, the rounded product of
//       the high table words, within 2^-50.9 + 2^-52 of its power of two,
//       I <= e^-10 v), kFastFarBound = 0x1.1p-62 = 2.125 2^-63 times v;
//     |x| > 53 ln 2: at most 1.50 2^-63 th, kFastLargeBound = 0x1.9p-63 =
//       1.5625 2^-63 times th.
//   The former bounds (0x1.c0ap-62 M, 0x1.202p-63 v, 0x1.1b6p-63 th) fell
//   short of these counts.
// Fast path, series, 0x1.7137449123ef6p-26 < |x| < 1/4: x + c1 x^3 + x^5
//   Q(x^2), c_k = 1/(2k + 1)! (kSinhSeries), by vl::odd_series_eval: its
//   budget (src/kit/vl_series.h) for |Q| <= 1/120 + (1/5040) t/(1 - t) <=
//   0.00835 (t = x^2 < 1/16; the evaluation's count holds up to 1/4 for this
//   series: |c3/c2| t <= 2^-9.4 and |c4/c2| t^2 <= 2^-19.5) and the tail
//   after c9 below x^21/21! (1 + t): 0.089 units of 2^-52 |x|^5 with the
//   roundings of the test's ends, plus 2^-102.35 |x| (|c1| x^2 2^-99.5 <=
//   2^-106.1 at |x| < 1/4); the test uses kSinhSeriesErr = 2^-55 (0.125
//   units) |x|^5 + 2^-100 |x| (tools/exp/exp_err_budget.cpp computes the
//   terms).  Relative to sinh x >= x this is below 2^-55 x^4 + 2^-100, at
//   most 2^-63 next to 1/4 where a unit is 2^-52 of the value: about 2^-10
//   of the arguments there reach the accurate path, far fewer below.
// Accurate path:
//   series, |x| < 1/4: the polynomial x + x^3 (kSinhAcc3 + ... + kSinhAcc17
//     x^14) is within 2^-107.67 of sinh x (src/exp/exp_coeffs.h); the three
//     high terms in double weigh x^10 <= 2^-20 against x (2^-107); each
//     double-double Horner step adds under 3 2^-104 |c|, weighed by x^2 at
//     least; r (the rounding error of s, rounded), b (four roundings of a
//     term below 2^-54 |x|) and o = r + b add 2^-104, 2^-104 and 2^-103:
//     below 2^-102 in all, taken as kSmallEps = 2^-100.
//   1/4 <= |x| <= 53 ln 2: H1 ~ e^|x|/2 and H2 ~ e^-|x|/2 within 2^-100.07
//     each ((A2) of exp_core.h; for 31.4 < |x| the single word I replaces H2
//     with an absolute error below e^-2|x| 2^-13.4 H1 < 2^-104 H1);
//     E = H1.hi - H2.hi, H1.hi - E exact (Fast2Sum), the three further
//     roundings of F below 1.76 2^-102 H1 together with that of G; divided by
//     H1 - H2 the errors grow by at most coth(1/4) = 4.083 and
//     1/(1 - e^-1/2) = 2.541: 4.083 (3.81 2^-102) + 2.541 (1.76 2^-102) +
//     2^-104 < 20.3 2^-102 < 2^-97.6, taken as kMidEps = 2^-96.
//   |x| > 53 ln 2: H within 2^-100.07 ((A2)), e^-|x| dropped (below 2^-106 of
//     the result), G the rounding error of S rounded (2^-104): < 2^-99.9,
//     taken as kLargeEps = 2^-99.
// The test rounds both ends of S + G +- 1.25 eps S (sinh_round): 0.25 eps
// covers the roundings of the test itself.
// Last step: e^|x| - 1 by the core's expm1_wide, then E (E + 2)/(2 (E + 1)),
// relative error below 2^-177 (sinh_last).
//
// Hard cases.  The accurate test leaves to the last step the arguments whose
// sinh lies within about 2^-43 ulp of a rounding boundary (among them the
// first doubles above the tiny border, within 2^-50 ulp of a midpoint); the
// last step's 2^-177 lies far below the hardest binary64 cases (2^-55 to
// 2^-67 ulp, 2^-108 to 2^-120 relative), and sinh x is never a boundary for
// x != 0.  Test inputs: kExpFamilyHardArgs (tools/exp/exp_family_hard_args.h)
// in tests/cpp/functions/sinh.cpp and tests/cpp/exp/sinh_bounds.cpp.
//
// Provenance.  kSinhSeries, kSinhAcc*, kHypFastC3, kHypFastC4 and their bounds:
// tools/exp/exp_poly.sollya (src/exp/exp_coeffs.h); the tables of 2^(i/4096)
// and 2^(i/64): tools/exp/gen_exp_tables.cpp; the core's accurate polynomial
// and wide constants: see exp_core.h.
#include <velloran.h>

#include "../kit/vl_series.h"
#include "exp_core.h"

namespace {

using vl::bits;
using vl::dd;
using vl::fmadd;
using vl::from_bits;

constexpr uint64_t kSignMask = 0x8000000000000000ULL;

inline double abs_of(double x) { return from_bits(bits(x) & ~kSignMask); }

// Borders on the pattern of |x|.
constexpr uint64_t kTinyBorder = 0x3e57137449123ef6;   // 0x1.7137449123ef6p-26
constexpr uint64_t kSmallBorder = 0x3fcfffffffffffff;  // largest double below 1/4
constexpr uint64_t kFive = 0x4014000000000000;         // 5
constexpr uint64_t k31_4 = 0x403f666666666666;         // 31.4
constexpr uint64_t k53Ln2 = 0x40425e4f7b2737fa;        // nearest double to 53 ln 2
constexpr uint64_t kOverflow = 0x408633ce8fb9f87d;     // largest |x| with a finite sinh
constexpr uint64_t kMaxFinite = 0x7fefffffffffffff;

// K = 1.25 eps for the relative bounds eps of the accurate paths (error
// budget above): 2^-100 for the series, 2^-96 from 1/4 to 53 ln 2, 2^-99
// beyond.
constexpr double kSmallEps = 0x1p-100, kSmallK = 0x1.4p-100;
constexpr double kMidEps = 0x1p-96, kMidK = 0x1.4p-96;
constexpr double kLargeEps = 0x1p-99, kLargeK = 0x1.4p-99;

// Bounds of the fast paths (error budget at the top; checked by
// tools/exp/exp_err_budget.cpp against these values): the series' bound is
// vl::kSinhSeriesErr per |x|^5 (exp_core.h) plus vl::kOddSeriesErrLin |x|;
// through the reduction, on the scale of v =
// th 2^(e-1), kFastMidBound M (M = v - L, 1/4 <= |x| <= 5), kFastFarBound v
// (5 < |x| <= 53 ln 2) and kFastLargeBound th (beyond).
constexpr double kFastMidBound = 0x1.bp-61;
constexpr double kFastFarBound = 0x1.1p-62;
constexpr double kFastLargeBound = 0x1.9p-63;

// The accurate path's unrounded result for the tests: (hi + lo) 2^scale is
// within a relative eps of sinh x.
struct acc_value {
  double hi, lo, eps;
  int64_t scale;
};
// Modes of the accurate path: the routine's (rounding test, then the last
// step), without the last step (its own rounding, a test hook), and the
// unrounded value (a test hook).
enum acc_mode { kFull, kNoLast, kValue };

// Rounding test of the accurate paths: S + G (|G| <= ulp S, S > 0) is |sinh x|
// scaled by a power of two, within a relative eps of it, and K = 1.25 eps
// covers eps (1 + 2^-50), the rounding of B = S K and of G -+ B (both below
// 2^-103 S).  When both ends of [S + G - B, S + G + B], signed by t and
// rounded, are the same double, no rounding boundary of the current direction
// lies in the interval and that double is the correctly rounded result
// (rounding is monotone).
inline bool sinh_round(double S, double G, double t, double K, double* out) {
  double B = S * K;
  double left = (G * t - B) + S * t, right = (G * t + B) + S * t;
  *out = left;
  return left == right;
}

// The last step: sinh|x| = E (E + 2)/(2 (E + 1)) with E = e^|x| - 1 from
// vl::expm1_wide (relative 2^-179, tiny E included).  E + 2 and E + 1 are sums
// of positive terms: each carries at most 2^-179 + 1.0001u (u = 2^-191, the
// kit's bounds), the product u, the division 2^-186: the relative error is
// below 3 (2^-179) + 3.0003u + 2^-186 < 2^-177.4 < 2^-177, err_units
// 2^15 + 1.  sinh x is transcendental for x != 0, so it is never a rounding
// boundary; the interval misses every boundary as long as its distance from
// one exceeds 2^-177 relative, far beyond the hardest binary64 cases
// (2^-55 to 2^-67 ulp, 2^-108 to 2^-120 relative).  For 0x1.7137449123ef6p-26
// < |x| <= 0x1.633ce8fb9f87dp+9, the arguments it is called with; smaller
// ones take x (1 + 2^-55), as the routine does, and larger ones overflow.
inline vl::wide sinh_last_value(double x) {
  using vl::wide;
  wide E = vl::expm1_wide(vl::wide_from_double(abs_of(x)));
  const wide one = vl::wide_from_int(1), two = vl::wide_from_int(2);
  wide v = vl::wide_div(vl::wide_mul(E, vl::wide_add(E, two)), vl::wide_ldexp(vl::wide_add(E, one), 1));
  v.sign = bits(x) >> 63;
  return v;
}

[[gnu::noinline]] double sinh_last(double x) {
  VL_COUNT_PATH(2);
  uint64_t a = bits(x) & ~kSignMask;
  if (a <= kTinyBorder) return fmadd(x, 0x1p-55, x);
  if (a > kOverflow) {
    if (a > kMaxFinite) return x + x;
    return vl::overflow_value((bits(x) & kSignMask) != 0);
  }
  vl::wide v = sinh_last_value(x);
  double out;
  vl::wide_round(v, (1ULL << 15) + 1, &out);
  return out;
}

// Accurate series for 0x1.7137449123ef6p-26 < |x| < 1/4: the value is s + o,
// within a relative 2^-100 of sinh x (see the error budget).
template <acc_mode kMode>
double sinh_small_accurate(double x, acc_value* val) {
  double x2 = x * x;
  double x2l = fmadd(x, x, -x2);
  double w = ((vl::kSinhAcc17 * x2 + vl::kSinhAcc15) * x2 + vl::kSinhAcc13) * x2;
  double m = w + vl::kSinhAcc11.hi;
  double l = (w - (m - vl::kSinhAcc11.hi)) + vl::kSinhAcc11.lo;
  constexpr dd tail[4] = {vl::kSinhAcc9, vl::kSinhAcc7, vl::kSinhAcc5, vl::kSinhAcc3};
  for (const dd& c : tail) {
    double q = m * x2;
    double r = fmadd(x2, m, -q);
    double mp = c.hi + q;
    l = ((((l * x2) + r) + m * x2l) + c.lo) + (q - (mp - c.hi));
    m = mp;
  }
  // x + x^3 (m + l), with x^2 = x2 + x2l.
  double g = x * m;
  double f = fmadd(m, x, -g);
  // vl::barrier: the negation of the very product x2 g used below, not (-x2) g.
  double hh = fmadd(g, x2, -vl::barrier(x2 * g));
  double s = x + x2 * g;
  double r = x2 * g - (s - x);
  double b = ((x2l * g) + hh) + x2 * ((l * x) + f);
  double o = r + b;
  double as = abs_of(s), t = vl::unit_with_sign(bits(x));
  double out;
  if constexpr (kMode == kValue) {
    *val = acc_value{s, o, kSmallEps, 0};
    return 0.0;
  }
  if (kMode == kNoLast) return s + o;
  if (sinh_round(as, o * t, t, kSmallK, &out)) return out;
  return sinh_last(x);
}

// The accurate path for any x: recomputes the reduction and evaluates the
// branch of |x| with double-double exponentials (kMode: see acc_mode).
template <acc_mode kMode>
[[gnu::noinline]] double sinh_accurate(double x, acc_value* val = nullptr) {
  VL_COUNT_PATH(1);
  uint64_t a = bits(x) & ~kSignMask;
  if (a <= kSmallBorder) {
    if (a <= kTinyBorder) return fmadd(x, 0x1p-55, x);
    return sinh_small_accurate<kMode>(x, val);
  }
  if (a > kOverflow) {
    if (a > kMaxFinite) return x + x;
    double h = vl::opaque((bits(x) & kSignMask) ? -0x1p+1023 : 0x1p+1023);
    return h + h;
  }
  double ax = from_bits(a);
  double t = vl::unit_with_sign(bits(x));
  vl::exp_reduced R = vl::exp_reduce(ax);
  int64_t k = R.k, km = -k;
  int64_t e = k >> 12, em = km >> 12;
  dd T = vl::exp_table(k);
  double out;

  if (a > k53Ln2) {
    dd H = vl::exp_scaled_accurate(ax, R.kd, T.hi, T.lo);
    double S = H.lo + H.hi;
    double G = H.lo - (S - H.hi);
    if constexpr (kMode == kValue) {
      *val = acc_value{S * t, G * t, kLargeEps, e - 1};
      return 0.0;
    }
    if (kMode == kNoLast) return ((G * t + S * t) * 2.0) * vl::pow2i(e - 2);
    if (sinh_round(S, G, t, kLargeK, &out)) return (out * 2.0) * vl::pow2i(e - 2);
    return sinh_last(x);
  }

  double sp = vl::pow2i(e - 1), sm = vl::pow2i(em - 1);
  double v = T.hi * sp, u = sp * T.lo;
  double E, F;
  if (a <= kFive) {
    dd Tm = vl::exp_table(km);
    double L = Tm.hi * sm, G = Tm.lo * sm;
    dd H1 = vl::exp_scaled_accurate(ax, R.kd, v, u);
    dd H2 = vl::exp_scaled_accurate(-ax, -R.kd, L, G);
    E = H1.hi - H2.hi;
    F = (((H1.hi - E) - H2.hi) - H2.lo) + H1.lo;
  } else {
    double I = vl::exp_table_hi(km) * sm;
    dd H1 = vl::exp_scaled_accurate(ax, R.kd, v, u);
    if (a > k31_4) {
      E = H1.hi - I;
      F = ((H1.hi - E) - I) + H1.lo;
    } else {
      double G = vl::exp_table(km).lo * sm;
      dd H2 = vl::exp_scaled_accurate(-ax, -R.kd, I, G);
      E = H1.hi - H2.hi;
      F = (((H1.hi - E) - H2.hi) - H2.lo) + H1.lo;
    }
  }
  double S = E + F;
  double G = F - (S - E);
  if constexpr (kMode == kValue) {
    *val = acc_value{S * t, G * t, kMidEps, 0};
    return 0.0;
  }
  if (kMode == kNoLast) return G * t + S * t;
  if (sinh_round(S, G, t, kMidK, &out)) return out;
  return sinh_last(x);
}

}  // namespace

extern "C" double vl_cr_sinh(double x) {
  uint64_t a = bits(x) & ~kSignMask;
  if (a <= kSmallBorder) {
    // sinh x - x and x 2^-55 both lie strictly between 0 and half an ulp of x
    // here, so x (1 + 2^-55) rounded once rounds like sinh x.
    if (a <= kTinyBorder) return fmadd(x, 0x1p-55, x);
    // The Taylor series with c1 x^3 as a double-double and a bound relative
    // to |x|^5 (vl::odd_series_fast, src/kit/vl_series.h).
    double approx, res;
    if (vl::odd_series_fast(x, vl::kSinhSeries, vl::kSinhSeriesErr, &approx, &res))
      return res;
    return sinh_accurate<kFull>(x);
  }
  if (a > kOverflow) {
    if (a > kMaxFinite) return x + x;
    double h = vl::opaque((bits(x) & kSignMask) ? -0x1p+1023 : 0x1p+1023);
    return h + h;
  }
  double ax = from_bits(a);
  double t = vl::unit_with_sign(bits(x));
  vl::exp_reduced R = vl::exp_reduce(ax);
  int64_t k = R.k;
  int64_t e = R.e;
  dd T = vl::exp_table(k);
  double z = vl::exp_fast_z(ax, R.kd);
  double z2 = z * z;
  double Pp = ((vl::kHypFastC3 + vl::kHypFastC4 * z) * z2 + (1.0 + 0.5 * z)) * z;

  if (a > k53Ln2) {
    // e^-|x| is below half an ulp of the result: sinh |x| = 2^(e-1) th (1 + P+).
    double Cc = ((Pp * T.hi) + T.lo) * t;
    double B = kFastLargeBound * T.hi;
    double left = (Cc - B) + T.hi * t, right = (Cc + B) + T.hi * t;
    // Two scalings keep 2^(e-2) a normal double up to e = 1025; an overflow
    // happens, correctly rounded, in the last one.
    if (left == right) return (left * vl::pow2i(e - 2)) * 2.0;
    return sinh_accurate<kFull>(x);
  }

  int64_t km = -k, em = km >> 12;
  double sp = vl::pow2i(e - 1), sm = vl::pow2i(em - 1);
  double v = T.hi * sp, u = sp * T.lo;
  // vl::barrier: the product by -z as written, not turned into -(... * z).
  double Pm = ((vl::kHypFastC3 - vl::kHypFastC4 * z) * z2 + (1.0 - 0.5 * z)) * vl::barrier(-z);
  if (a <= kFive) {
    dd Tm = vl::exp_table(km);
    double L = Tm.hi * sm, G = Tm.lo * sm;
    double d = v - L;
    double M = d * t;
    double r = (v - d) - L;
    double D = ((r - ((Pm * L) + G)) + ((Pp * v) + u)) * t;
    double N = kFastMidBound * M;
    double left = (D - N) + M, right = (D + N) + M;
    if (left == right) return left;
    return sinh_accurate<kFull>(x);
  }
  // 5 < |x| <= 53 ln 2: the negative exponential in one word.
  double I = vl::exp_table_hi(km) * sm;
  double D = ((u - ((Pm * I) + I)) + (Pp * v)) * t;
  double J = kFastFarBound * (v * t);
  double left = (D - J) + v * t, right = (D + J) + v * t;
  if (left == right) return left;
  return sinh_accurate<kFull>(x);
}

VL_TEST_HOOK(sinh_accurate, sinh_accurate<kFull>)
VL_TEST_HOOK(sinh_nolast, sinh_accurate<kNoLast>)
VL_TEST_HOOK(sinh_last, sinh_last)
#ifdef VELLORAN_TEST_HOOKS
// The accurate path's unrounded result and bound, for |x| in (tiny border,
// overflow border]: (*hi + *lo) 2^*scale within a relative *eps of sinh x.
extern "C" void vl_test_sinh_accurate_value(double x, double* hi, double* lo, double* eps, int64_t* scale) {
  acc_value v{};
  sinh_accurate<kValue>(x, &v);
  *hi = v.hi, *lo = v.lo, *eps = v.eps, *scale = v.scale;
}
// The last step's wide value before its rounding (relative error below 2^-177).
extern "C" void vl_test_sinh_last_value(double x, vl::wide* v) { *v = sinh_last_value(x); }
#endif
