// Correctly rounded hyperbolic cosine, cosh x = (e^x + e^-x)/2, in every
// rounding direction.
//
// Method.  The function is even: everything is computed on |x|.  Below 1/8
// the even Taylor series is used.  Above, the core's reduction of |x|
// (exp_core.h): e^|x|/2 and e^-|x|/2 are 2^(+-k/4096 - 1) e^(+-z) with
// k = round(|x| 2^12/ln 2), the powers of two from the core's tables (k and
// -k) and e^(+-z) from the core's fast polynomial for sinh and cosh; three
// formulas are chosen by the size of |x| (both exponentials up to 5; the
// negative one in a single word up to 53 ln 2; only the positive one beyond,
// where e^-|x| is below half an ulp of the result).  Each fast result comes
// with an error bound and is accepted when both ends of the error interval
// round alike; otherwise the accurate path recomputes the value as a
// double-double S + F from the core's exp_scaled_accurate and accepts it the
// same way; what it declines goes to the last step, cosh_last, in 192-bit
// wide arithmetic.
//
// Special cases.  |x| < 2^-26 gives 1 + |x| 2^-55 rounded once (cosh x - 1
// and |x| 2^-55 both lie strictly inside (0, ulp(1)/2), and x = 0 gives 1
// exactly); |x| above 0x1.633ce8fb9f87dp+9 overflows (2^1023 doubled, rounded
// in the direction in force); NaN returns x + x, infinities +inf.
//
// Error budget (relative to cosh x; u = 2^-52 bounds one rounding in any
// direction).
// Fast paths through the reduction, on the scale of v = th 2^(e-1) (every
//   scaling by a power of two exact): P+ and P- (7 roundings each) within
//   2^-73.86 of e^(+-z) - 1 (src/exp/exp_coeffs.h), z rounded once, the
//   dropped products u P+ and G P- (|u| <= 2^-50.9 v, |G| <= 2^-50.9 L), the
//   table (T1), the roundings of each combination and of the test's own
//   D -+ bound; tools/exp/exp_err_budget.cpp takes them term by term on
//   slices of v in [1, 2) and of L/v (tools/exp/exp_err_budget.txt):
//     1/8 <= |x| <= 5: at most 1.68 2^-63 (v + L), within kFastMidBound =
//       0x1.cp-63 = 1.75 2^-63 times M = v + L (it was 0x1.c0ap-62, twice
//       what the count needs, which sent twice the arguments on to the
//       accurate path);
//     5 < |x| <= 53 ln 2: at most 2.07 2^-63 v (I, the rounded product of
//       the high table words, within 2^-50.9 + 2^-52 of its power of two,
//       I <= e^-10 v), kFastFarBound = 0x1.1p-62 = 2.125 2^-63 times v;
//     |x| > 53 ln 2: at most 1.50 2^-63 th, kFastLargeBound = 0x1.9p-63 =
//       1.5625 2^-63 times th.
//   The former bounds 0x1.202p-63 v and 0x1.1b578c96db19bp-63 th fell short
//   of these counts.
// Fast path, series, 2^-26 <= |x| < 1/8, absolute (vl::cosh_small:
//   vl::even_series of src/kit/vl_series.h with the coefficients negated,
//   1 + c, c = w (1/2 + t), w = x^2 = z + z_lo exactly, z < 2^-6): the
//   polynomial 1 + w (1/2 + w (kCoshFast4 + ... + kCoshFast10 w^3)) within
//   2^-73.72 of cosh x (src/exp/exp_coeffs.h); the part z t of c at most U =
//   z^2 (kCoshFast4 + kCoshFast6 2^-6 + ...) (1 + 2^-50) < 0.04169 z^2; the
//   roundings that vl::even_series counts, 7.5 units of 2^-52 U (z twice,
//   the Horner step onto kCoshFast4, t, cl twice, lo; the half unit of a
//   nearest coefficient is over-counted here, kCoshFast4's own error lying
//   in the polynomial's): 0.3127 2^-52 z^2; c_hi = -z/2 and z_lo/2 exact, 1
//   + z/2 an exact fast two-sum; the test's ends lo -+ err (|lo| <= 2^-52 +
//   U + 2^-58): 0.0417 2^-52 z^2 + 2^-104.  The test uses kCoshSeriesErrQuad
//   z^2 z^2 + kCoshSeriesErrAbs = 2^-53 z^4 + 2^-73 (its three roundings
//   take less than 2^-50 of it), over 0.3544 2^-52 z^4 + 2^-73.72 (at |x| =
//   1/8, 2^-65.5 against 2^-64.9; tools/exp/exp_err_budget.cpp computes the
//   terms; CoshBounds.SeriesWithinItsBudget measures them).  The values lie
//   in [1, 1.008), where a unit is 2^-52: about 2^-11 of the arguments next
//   to 1/8 reach the accurate path, 2^-20 of the smallest.
// Accurate path:
//   series, |x| < 1/8 (a = x^2 <= 2^-6): the polynomial 1 + a (kCoshAcc2 +
//     ... + kCoshAcc16 a^7) is within 2^-105.2 of cosh x
//     (src/exp/exp_coeffs.h); w (the four high terms in double, relative
//     error 2.01u) weighs a^4 (2^-102.6); each double-double Horner step adds
//     under 3 2^-104 |c|, weighed by a at least (2^-108); h - 1 is exact, s
//     the exact rounding error of h, b below 2^-58 with four roundings
//     (2^-110), o = s + b one rounding (2^-103): below 2^-101.6 in all, taken
//     as kSmallEps = 2^-100.
//   1/8 <= |x| <= 53 ln 2: H1 ~ e^|x|/2 and H2 ~ e^-|x|/2 within 2^-100.07
//     each ((A2) of exp_core.h; beyond 31.4 the single word I for H2 errs by
//     less than 2^-104 H1); s = H1.hi + H2.hi, H1.hi - s exact (Fast2Sum),
//     the further roundings of b and of F below 1.76 2^-102 H1; no
//     cancellation: 3.81 2^-102 + 1.76 2^-102 + 2^-104 < 2^-99.4, taken as
//     kMidEps = 2^-98.
//   |x| > 53 ln 2: H within 2^-100.07 ((A2)), e^-|x| dropped (below 2^-106 of
//     the result), F the rounding error of S rounded (2^-104): < 2^-99.9,
//     taken as kLargeEps = 2^-98.
// The test rounds both ends of S + F +- 1.25 eps S (cosh_round): 0.25 eps
// covers the roundings of the test itself.
// Last step: e^|x| by the core's exp_wide, then (P + 1/P)/2, relative error
// below 2^-178 (cosh_last).
//
// Hard cases.  The last step settles what the accurate test declines; its
// 2^-178 lies far below the hardest binary64 cases (2^-55 to 2^-67 ulp), and
// cosh x is never a rounding boundary for x != 0.  Test inputs:
// kExpFamilyHardArgs (tools/exp/exp_family_hard_args.h) in
// tests/cpp/functions/cosh.cpp and tests/cpp/exp/cosh_bounds.cpp.
//
// Provenance.  kCoshFast*, kCoshAcc*, kHypFastC3, kHypFastC4 and their bounds:
// tools/exp/exp_poly.sollya (src/exp/exp_coeffs.h); the tables of 2^(i/4096)
// and 2^(i/64): tools/exp/gen_exp_tables.cpp; the core's accurate polynomial
// and wide constants: see exp_core.h.
#include <velloran.h>

#include "exp_core.h"

namespace {

using vl::bits;
using vl::dd;
using vl::fmadd;
using vl::from_bits;

constexpr uint64_t kSignMask = 0x8000000000000000ULL;

inline double abs_of(double x) { return from_bits(bits(x) & ~kSignMask); }

// Borders on the pattern of |x|.
constexpr uint64_t kTinyBorder = 0x3e4fffffffffffff;   // largest double below 2^-26
constexpr uint64_t kSmallBorder = 0x3fbfffffffffffff;  // largest double below 1/8
constexpr uint64_t kFive = 0x4014000000000000;         // 5
constexpr uint64_t k31_4 = 0x403f666666666666;         // 31.4
constexpr uint64_t k53Ln2 = 0x40425e4f7b2737fa;        // nearest double to 53 ln 2
constexpr uint64_t kOverflow = 0x408633ce8fb9f87d;     // largest |x| with a finite cosh
constexpr uint64_t kInfinity = 0x7ff0000000000000;

// K = 1.25 eps for the relative bounds eps of the accurate paths (error
// budget above): 2^-100 for the series, 2^-98 beyond.
constexpr double kSmallEps = 0x1p-100, kSmallK = 0x1.4p-100;
constexpr double kMidEps = 0x1p-98, kMidK = 0x1.4p-98;
constexpr double kLargeEps = 0x1p-98, kLargeK = 0x1.4p-98;

// Bounds of the fast paths (error budget at the top; checked by
// tools/exp/exp_err_budget.cpp against these values): the series' bound is
// vl::kCoshSeriesErrQuad x^4 + vl::kCoshSeriesErrAbs (exp_core.h,
// absolute); through the reduction, on the scale of v =
// th 2^(e-1), kFastMidBound M (M = v + L, 1/8 <= |x| <= 5), kFastFarBound v
// (5 < |x| <= 53 ln 2) and kFastLargeBound th (beyond).
constexpr double kFastMidBound = 0x1.cp-63;
constexpr double kFastFarBound = 0x1.1p-62;
constexpr double kFastLargeBound = 0x1.9p-63;

// The accurate path's unrounded result for the tests: (hi + lo) 2^scale is
// within a relative eps of cosh x.
struct acc_value {
  double hi, lo, eps;
  int64_t scale;
};
// Modes of the accurate path: the routine's (rounding test, then the last
// step), without the last step (its own rounding, a test hook), and the
// unrounded value (a test hook).
enum acc_mode { kFull, kNoLast, kValue };

// Rounding test of the accurate paths: S + F (|F| <= ulp S, S > 0) is cosh x
// scaled by a power of two, within a relative eps of it, and K = 1.25 eps
// covers eps (1 + 2^-50), the rounding of B = S K and of F -+ B (both below
// 2^-103 S).  When both ends of [S + F - B, S + F + B], rounded, are the same
// double, no rounding boundary of the current direction lies in the interval
// and that double is the correctly rounded result (rounding is monotone).
inline bool cosh_round(double S, double F, double K, double* out) {
  double B = S * K;
  double left = (F - B) + S, right = (F + B) + S;
  *out = left;
  return left == right;
}

// The last step: cosh x = (P + 1/P)/2 with P = e^|x| from vl::exp_wide
// (relative 2^-180): 1/P by vl::wide_div carries 2^-180 + 2^-186, the sum of
// two positive terms adds u + 2^-255 (u = 2^-191, the kit's bounds), so the
// relative error is below 2^-180 + 2^-180 + 2^-186 + 2^-190.9 < 2^-178.9 <
// 2^-178, err_units 2^14 + 1.  cosh x is transcendental for x != 0, hence
// never a rounding boundary: the interval misses every boundary as long as
// its distance from one exceeds 2^-178 relative, far beyond the hardest
// binary64 cases (2^-55 to 2^-67 ulp).  For 2^-26 <= |x| <=
// 0x1.633ce8fb9f87dp+9, the arguments it is called with; smaller ones take
// 1 + |x| 2^-55, as the routine does (cosh 0 = 1 exactly), larger ones
// overflow.
inline vl::wide cosh_last_value(double x) {
  vl::wide P = vl::exp_wide(vl::wide_from_double(abs_of(x)));
  return vl::wide_ldexp(vl::wide_add(P, vl::wide_div(vl::wide_from_int(1), P)), -1);
}

[[gnu::noinline]] double cosh_last(double x) {
  VL_COUNT_PATH(2);
  uint64_t a = bits(x) & ~kSignMask;
  if (a <= kTinyBorder) return fmadd(from_bits(a), 0x1p-55, 1.0);
  if (a > kOverflow) {
    if (a > kInfinity) return x + x;
    if (a == kInfinity) return from_bits(a);
    return vl::overflow_value(false);
  }
  vl::wide v = cosh_last_value(x);
  double out;
  vl::wide_round(v, (1ULL << 14) + 1, &out);
  return out;
}

// Accurate series for 2^-26 <= |x| < 1/8: the value is h + o, within 2^-100
// of cosh x (see the error budget).
template <acc_mode kMode>
double cosh_small_accurate(double x, acc_value* val) {
  double a = x * x;
  double al = fmadd(x, x, -a);
  double w = (((vl::kCoshAcc16 * a + vl::kCoshAcc14) * a + vl::kCoshAcc12) * a + vl::kCoshAcc10) * a;
  double m = w + vl::kCoshAcc8.hi;
  double l = (w - (m - vl::kCoshAcc8.hi)) + vl::kCoshAcc8.lo;
  constexpr dd tail[3] = {vl::kCoshAcc6, vl::kCoshAcc4, vl::kCoshAcc2};
  for (const dd& c : tail) {
    double q = m * a;
    double r = fmadd(m, a, -q);
    double mp = c.hi + q;
    l = ((((l * a) + r) + m * al) + c.lo) + (q - (mp - c.hi));
    m = mp;
  }
  // 1 + (a + al) (m + l) = h + s + b.
  double p = a * m;
  double r = fmadd(a, m, -p);
  double b = ((al * m) + r) + a * l;
  double h = p + 1.0;
  double s = p - (h - 1.0);
  double o = s + b;
  double out;
  if constexpr (kMode == kValue) {
    *val = acc_value{h, o, kSmallEps, 0};
    return 0.0;
  }
  if (kMode == kNoLast) return h + o;
  if (cosh_round(h, o, kSmallK, &out)) return out;
  return cosh_last(x);
}

// The accurate path for any x: recomputes the reduction and evaluates the
// branch of |x| with double-double exponentials (kMode: see acc_mode).
template <acc_mode kMode>
[[gnu::noinline]] double cosh_accurate(double x, acc_value* val = nullptr) {
  VL_COUNT_PATH(1);
  uint64_t a = bits(x) & ~kSignMask;
  double ax = from_bits(a);
  if (a <= kSmallBorder) {
    if (a <= kTinyBorder) return fmadd(ax, 0x1p-55, 1.0);
    return cosh_small_accurate<kMode>(x, val);
  }
  if (a > kOverflow) {
    if (a > kInfinity) return x + x;
    if (a == kInfinity) return ax;
    double h = vl::opaque(0x1p+1023);
    return h + h;
  }
  vl::exp_reduced R = vl::exp_reduce(ax);
  int64_t k = R.k, km = -k;
  int64_t e = k >> 12, em = km >> 12;
  dd T = vl::exp_table(k);
  double out;

  if (a > k53Ln2) {
    dd H = vl::exp_scaled_accurate(ax, R.kd, T.hi, T.lo);
    double S = H.lo + H.hi;
    double F = H.lo - (S - H.hi);
    if constexpr (kMode == kValue) {
      *val = acc_value{S, F, kLargeEps, e - 1};
      return 0.0;
    }
    if (kMode == kNoLast) return ((F + S) * 2.0) * vl::pow2i(e - 2);
    if (cosh_round(S, F, kLargeK, &out)) return (out * 2.0) * vl::pow2i(e - 2);
    return cosh_last(x);
  }

  double sp = vl::pow2i(e - 1), sm = vl::pow2i(em - 1);
  double v = T.hi * sp;
  double s, b;
  if (a <= kFive) {
    double u = sp * T.lo;
    dd Tm = vl::exp_table(km);
    double L = Tm.hi * sm, G = Tm.lo * sm;
    dd H1 = vl::exp_scaled_accurate(ax, R.kd, v, u);
    dd H2 = vl::exp_scaled_accurate(-ax, -R.kd, L, G);
    s = H1.hi + H2.hi;
    b = ((H2.hi + (H1.hi - s)) + H2.lo) + H1.lo;
  } else {
    double u = T.lo * sp;
    double I = vl::exp_table_hi(km) * sm;
    dd H1 = vl::exp_scaled_accurate(ax, R.kd, v, u);
    if (a > k31_4) {
      s = I + H1.hi;
      b = ((H1.hi - s) + I) + H1.lo;
    } else {
      double G = vl::exp_table(km).lo * sm;
      dd H2 = vl::exp_scaled_accurate(-ax, -R.kd, I, G);
      s = H1.hi + H2.hi;
      b = ((H2.hi + (H1.hi - s)) + H2.lo) + H1.lo;
    }
  }
  double S = s + b;
  double F = b - (S - s);
  if constexpr (kMode == kValue) {
    *val = acc_value{S, F, kMidEps, 0};
    return 0.0;
  }
  if (kMode == kNoLast) return F + S;
  if (cosh_round(S, F, kMidK, &out)) return out;
  return cosh_last(x);
}

}  // namespace

extern "C" double vl_cr_cosh(double x) {
  uint64_t a = bits(x) & ~kSignMask;
  if (a <= kSmallBorder) {
    // cosh x - 1 and x 2^-55 both lie strictly between 0 and half an ulp of 1
    // here (x^2/2 < 2^-53), so 1 + |x| 2^-55 rounded once rounds like cosh x;
    // x = 0 gives 1 exactly.
    if (a <= kTinyBorder) return fmadd(from_bits(a), 0x1p-55, 1.0);
    // 1 + x^2/2 exactly, the rest of the series in double: an absolute bound
    // far below the unit 2^-52 of the values in [1, 1.008).
    dd c = vl::cosh_small(x);
    double z = x * x;
    double res;
    if (vl::round_test(c.hi, c.lo, vl::mul_add(z * z, vl::kCoshSeriesErrQuad, vl::kCoshSeriesErrAbs), &res)) return res;
    return cosh_accurate<kFull>(x);
  }
  if (a > kOverflow) {
    if (a > kInfinity) return x + x;
    if (a == kInfinity) return from_bits(a);
    double h = vl::opaque(0x1p+1023);
    return h + h;
  }
  double ax = from_bits(a);
  vl::exp_reduced R = vl::exp_reduce(ax);
  int64_t k = R.k;
  int64_t e = R.e;
  dd T = vl::exp_table(k);
  double z = vl::exp_fast_z(ax, R.kd);
  double z2 = z * z;
  double Pp = ((vl::kHypFastC3 + vl::kHypFastC4 * z) * z2 + (1.0 + 0.5 * z)) * z;

  if (a > k53Ln2) {
    // e^-|x| is below half an ulp of the result: cosh |x| = 2^(e-1) th (1 + P+).
    double Cc = (Pp * T.hi) + T.lo;
    double B = kFastLargeBound * T.hi;
    double left = (Cc - B) + T.hi, right = (Cc + B) + T.hi;
    // Two scalings keep 2^(e-2) a normal double up to e = 1025; an overflow
    // happens, correctly rounded, in the last one.
    if (left == right) return (left * vl::pow2i(e - 2)) * 2.0;
    return cosh_accurate<kFull>(x);
  }

  int64_t km = -k, em = km >> 12;
  double sp = vl::pow2i(e - 1), sm = vl::pow2i(em - 1);
  double v = T.hi * sp;
  // vl::barrier: the product by -z as written, not turned into -(... * z).
  double Pm = ((vl::kHypFastC3 - vl::kHypFastC4 * z) * z2 + (1.0 - 0.5 * z)) * vl::barrier(-z);
  if (a <= kFive) {
    double u = sp * T.lo;
    dd Tm = vl::exp_table(km);
    double L = Tm.hi * sm, G = Tm.lo * sm;
    double M = v + L;
    double r = (v - M) + L;
    double D = (((Pm * L) + G) + r) + ((Pp * v) + u);
    double N = kFastMidBound * M;
    double left = (D - N) + M, right = (D + N) + M;
    if (left == right) return left;
    return cosh_accurate<kFull>(x);
  }
  // 5 < |x| <= 53 ln 2: the negative exponential in one word.
  double u = T.lo * sp;
  double I = vl::exp_table_hi(km) * sm;
  double D = (((Pm * I) + I) + u) + Pp * v;
  double J = kFastFarBound * v;
  double left = (D - J) + v, right = (D + J) + v;
  if (left == right) return left;
  return cosh_accurate<kFull>(x);
}

VL_TEST_HOOK(cosh_accurate, cosh_accurate<kFull>)
VL_TEST_HOOK(cosh_nolast, cosh_accurate<kNoLast>)
VL_TEST_HOOK(cosh_last, cosh_last)
#ifdef VELLORAN_TEST_HOOKS
// The accurate path's unrounded result and bound, for |x| in [2^-26,
// overflow border]: (*hi + *lo) 2^*scale within a relative *eps of cosh x.
extern "C" void vl_test_cosh_accurate_value(double x, double* hi, double* lo, double* eps, int64_t* scale) {
  acc_value v{};
  cosh_accurate<kValue>(x, &v);
  *hi = v.hi, *lo = v.lo, *eps = v.eps, *scale = v.scale;
}
// The last step's wide value before its rounding (relative error below 2^-178).
extern "C" void vl_test_cosh_last_value(double x, vl::wide* v) { *v = cosh_last_value(x); }
#endif
