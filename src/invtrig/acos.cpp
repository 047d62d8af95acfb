// Correctly rounded arccosine.
//
// Method.  The twin of the arcsine unit, on the same function F(s) =
// arcsin(sqrt(s))/sqrt(s) and the same tables (kAsinPolyTable, read from
// invtrig_data.cpp):
//   |x| < 0x1.8p-4:  arccos(x) = pi/2 - x - x^3 P(x^2), P = 1/6 + (3/40)
//                    x^2 + ... (arcsine's series, kAsinSeries), summed
//                    directly;
//   |x| <= 1/2:      arccos(x) = pi/2 - x F(x^2);
//   1/2 < |x| < 1:   arccos(x) = sqrt(l) F(l/4) for x > 0 and
//                    pi - sqrt(l) F(l/4) for x < 0, l = 2 - 2|x|.
// When the fast rounding test fails, the accurate path writes
// arccos(x) = N pi/64 - sign(x) arcsin(A) with A = sin(arcsin|x| - k pi/64)
// and N = 32 - k sign(x) (A and its series from asin_reduce, shared with the
// arcsine in invtrig_core.cpp), and sums it in triple-double, with the same
// rounding test on a margin of 2^-90 |R_hi|.  When that test declines too,
// the last step evaluates arccos x = 2 atan(sqrt((1 - x)/(1 + x))) in the
// kit's 192-bit wide arithmetic (invtrig_core.cpp, within 2^-182.7 relative)
// and rounds it rigorously.
//
// Special cases.  x = 1: +0 (exact); x = -1: pi rounded once; |x| > 1 and
// +-inf: NaN with invalid; NaN: x + x.  Every other result lies in
// (0, pi) above 2^-27 and raises inexact only.
//
// Error budget (eps = 2^-52, each double operation within eps of its result
// in any direction; fma products, two-sums and Sterbenz differences exact,
// also in directed rounding).
//   Small branch, |x| < 0x1.8p-4, absolute: pi/2 - x - w summed as U + D
//     (U = pi/2 - x rounded; D its exact error, plus kPio2Lo, minus w), w =
//     x^3 P(z) with z = x^2 (left out below about 5.0e-17, where x^3/6 <
//     2^-163), P = c1 + z Q(z), Q = c2 + c3 z + ... + c9 z^7 (kAsinSeries
//     without c1's low part; Q by vl::odd_series_tail, src/kit/vl_series.h,
//     then one vl::mul_add).  In units of eps |x|^3 Pmax, Pmax = P(2^-6.83)
//     < 0.16735: P's last rounding, near |P|, 1; z Q's share of P (z |Q| <=
//     2^-8 |P|: Q's 3.1 units, z's rounding and the product without the
//     fused instruction), 0.03; c1 as the double c[0], its low part left out
//     (0.25); z and x^3 = x z rounded: 2; w rounded: 1; D - w and the test's
//     end: 2; the tail after c9, below 0.0084 z^9: 0.0001: 6.28 units, 1.05
//     eps |x|^3, taken as kSmallQuad = 0x1.ap-52 (1.625 eps) |x3| (x3 = x z
//     rounded, 2 eps low at most, and f's own roundings).  The constant part: (-x) - (U - kPio2Hi) exact (|x| <
//     pi/2), its sum with kPio2Lo (below 2^-51.4) rounded, 2^-103.4; D - w
//     and the end's share of it 2^-103.4 each; pi/2's split 2^-107: 2^-101.8,
//     taken as kSmallAbs = 2^-101.  f = kSmallQuad |x3| + kSmallAbs by one
//     vl::mul_add (its roundings inside the margins).
//     (tools/invtrig/invtrig_err_budget.cpp computes these terms; the
//     bound is checked against MPFR by tests/cpp/invtrig/acos_bounds.cpp.)
//     The values lie above 1.47, where a unit is 2^-52: at most about 2^-9
//     of the arguments next to 0x1.8p-4 reach the accurate path, 2^-17 at
//     2^-5.
//   Fast path: f = 0x1.2p-51 |z b| + 2^-102 (|x| <= 1/2) or 0x1.3cp-51
//     |q b| + 2^-102 (1/2 < |x| < 1), counted as for the arcsine (asin.cpp)
//     in units of eps |z b| with Q <= 0.2155: |x| <= 1/2: b's rounding, q b,
//     + P1, * z, + A_err, + e_lo (pi/2), L's sum with V, the end L -+ f: 8 Q,
//     the two sums near P2 within q's binade 0.25, the b^2 terms 0.001, the
//     rows' C 0.25: 2.225 eps against 0x1.2p-51 = 2.25 eps; 1/2 < |x| < 1
//     (b exact; + g P0 and the left-out g b q added; for x < 0 the sums with
//     pi): 9 Q + 0.501 = 2.441 eps against 0x1.3cp-51 = 2.469 eps
//     (tools/invtrig/invtrig_err_budget.cpp, factors read from this file).
//     The factors were 0x1.81p-52 and 0x1.8cp-52 before this count; no
//     misrounded argument was found with them
//     (tools/invtrig/search_fast_misround.cpp).  The second term covers the
//     roundings of the constant terms (|S| < pi).
//     tests/cpp/invtrig/acos_bounds.cpp checks |exact - (S + L)| <= |f| +
//     2^-102 |S| against MPFR in all four directions; where f falls below
//     that floor (b next to 0) it checks each argument instead.
//   Accurate path: the root, the rotation A and the series are those of the
//     arcsine (asin.cpp): A within 2^-100.5 absolute (exact for k = 0),
//     arcsin A within 2^-102 relative more (the series' own error below
//     0x1.078p-107, tools/invtrig/invtrig_poly.sollya); N pi/64 in three
//     doubles (split error 2^-150, N p1 and N p2 exact for |N| <= 64) and the
//     renormalisation within 4 eps^2 |R_hi| = 2^-102 |R_hi|.  The result is
//     at least pi/128 whenever A is not exact (k >= 1: for x > 0, arccos x =
//     (32 - k) pi/64 - arcsin A >= pi/128 for k <= 31, and for k = 32 it is
//     arcsin|A| itself, A = -(e + ec) = -sqrt(1 - x^2) within 2^-103 relative
//     (asin_reduce takes it directly, without the offset products); for x < 0
//     it is above pi/2), and at least pi/2 - sin(pi/128) when k = 0: the
//     total stays below 2^-94 (2^-95.1 with the ends, summed by
//     tools/invtrig/invtrig_err_budget.cpp) |arccos x| (the bound
//     tests/cpp/invtrig/acos_bounds.cpp checks against MPFR), inside the
//     margin kAccurateMargin = 2^-90 |R_hi| of the test, which also covers its
//     own roundings (below 2^-101 |R_hi|).
//   Last step: within 2^-182.7 relative (budget in invtrig_core.cpp).
//
// Hard cases.  As for the arcsine: the family's hard-case arguments
// (tests/cpp/invtrig/invtrig_hard_args.h, with the arccosine's own: values
// next to a double or a midpoint, 1 - j^2 2^-53 whose arccosine is nearly
// j 2^-26), both signs, all four directions, through the whole function, the
// accurate path alone and the last step alone (functions/acos.cpp's
// beyond_accurate lists those the accurate path alone would round wrongly);
// and every argument within 512 ulps of a zero of b, where the fast bound
// falls below the rounding floor (tests/cpp/invtrig/acos_bounds.cpp).  The
// last step's 2^-182.7 leaves a margin of about 2^62 over the closest known
// approach (about 2^-120 relative).
//
// Provenance.  kAsinPolyTable, kSinPi64Table, kAsinPio64:
// tools/invtrig/gen_asin_tables.cpp; the series: tools/invtrig/
// invtrig_poly.sollya; the last step's constants:
// tools/invtrig/gen_invtrig_wide.cpp (MPFR); kPio2Hi, kPio2Lo, k64OverPi
// (invtrig_core.h) and kPiHi, kPiLo below: MPFR, checked by
// tests/cpp/invtrig/asin_tables.cpp.
//
// Every + - * / is one binary64 operation rounded in the current direction;
// no step reads the rounding mode.
#include <velloran.h>

#include <cstdint>

#include "invtrig_core.h"

namespace {

using vl::abs_bits;
using vl::bits;
using vl::dd;
using vl::fmadd;
using vl::kPio2Hi;
using vl::kPio2Lo;
using vl::roundeven_exact;
using vl::two_sum;
using vl::data::kAsinPio64;

// pi = kPiHi + kPiLo: twice the split of pi/2 (invtrig_core.h), exact.
constexpr double kPiHi = 0x1.921fb54442d18p+1;
constexpr double kPiLo = 0x1.1a62633145c07p-53;

// The margin of the accurate path's rounding test, relative to |R_hi|.
constexpr double kAccurateMargin = 0x1p-90;

// Last step: the arccosine in wide arithmetic, within 2^-182.7 relative
// (invtrig_core.cpp), rounded rigorously; for |x| < 1.
[[gnu::noinline]] double acos_last(double x) {
  VL_COUNT_PATH(2);
  return vl::invtrig_wide_round(vl::invtrig_wide_acos_of(x));
}

// Accurate path for |x| < 1; y is an approximation of arccos(x) (the rounded
// value of the fast path or of the small branch), used to pick k.
template <bool kLast>
double acos_accurate(double x, double y, double* parts = nullptr) {
  VL_COUNT_PATH(1);
  // k pi/64 next to |arcsin x| = |pi/2 - arccos x|, A = |x| cos(k pi/64) -
  // sqrt(1 - x^2) sin(k pi/64) and the series F + G = a0 + a1 A^2 + ... +
  // a7 A^14.
  vl::asin_reduced red = vl::asin_reduce(x, y - kPio2Hi);
  double k = red.k;
  double A_hi = red.A_hi, A_lo = red.A_lo;

  // arccos(x) = N pi/64 - sg arcsin(A).
  double sg = x < 0 ? -1.0 : 1.0;
  double N = 32.0 - k * sg;
  double nsg = -sg;
  double sA_hi = A_hi * nsg;
  double sA_lo = nsg * A_lo;

  double F = red.F, G = red.G;
  // -sg arcsin(A) = H2 + lowP.
  double H2 = sA_hi * F;
  double H2_err = fmadd(sA_hi, F, -H2);
  double lowP = ((G * sA_hi) + (sA_lo * F)) + H2_err;

  // Add N pi/64 = K + J + K3 (K and J exact): R_hi + R_mid + t_err.
  double K = kAsinPio64[0] * N;
  double J = kAsinPio64[1] * N;
  double K3 = kAsinPio64[2] * N;
  dd s = two_sum(H2, J);
  double s1 = s.hi, e1 = s.lo;
  double T = e1 + (K3 + lowP);
  double M = K + s1;
  double e2 = s1 - (M - K);
  double t = e2 + T;
  double t_err = T - (t - e2);
  double R_hi = t + M;
  double R_mid = t - (R_hi - M);
  double R_lo = R_mid + t_err;

  // R_hi + R_lo lies within 2^-94 |arccos x| of arccos(x) (the error budget
  // above); the margin E = 2^-90 |R_hi| (an exact scaling: |R_hi| >= 2^-27)
  // also covers the roundings of R_lo -+ E (below 2^-101 |R_hi|).  When both
  // ends round alike they give the result; else the last step decides.
  if (parts) {  // for the tests of the error bound
    parts[0] = R_hi;
    parts[1] = R_lo;
  }
  double E = abs_bits(R_hi) * kAccurateMargin;
  double low = (R_lo - E) + R_hi;
  if (!kLast) return R_hi + R_lo;
  if (low == (R_lo + E) + R_hi) return low;
  return acos_last(x);
}

// The small branch's margin f = kSmallQuad |x3| + kSmallAbs (the error
// budget above).
constexpr double kSmallQuad = 0x1.ap-52;
constexpr double kSmallAbs = 0x1p-101;
// The small branch for |x| < 0x1.8p-4 (h < kSmallH, h the pattern of x
// shifted left by one): arccos(x) lies within f of S + L.
constexpr uint64_t kSmallH = 0x3fb8000000000000ULL << 1;
inline vl::asin_fast_sum acos_small(double x, uint64_t h) {
  // x^3 P(x^2) matters only above about 5.0e-17; below, the cube could
  // underflow.  The barrier keeps the products inside their branch (not
  // computed for every x and then selected).
  double w = 0.0, f = kSmallAbs;
  if (h > 0x791967670d2e8fe8ULL) {
    const double(&c)[10] = vl::kAsinSeries.c;
    double xb = vl::barrier(x);
    double z = xb * xb;
    double z2 = z * z;
    double p = vl::mul_add(z, vl::odd_series_tail(c, z, z2, z2 * z2), c[0]);  // c1 + z Q(z)
    double x3 = xb * z;
    w = x3 * p;
    f = vl::mul_add(abs_bits(x3), kSmallQuad, kSmallAbs);
  }
  double U = kPio2Hi - x;
  double D = (((-x) - (U - kPio2Hi)) + kPio2Lo) - w;
  return vl::asin_fast_sum{U, D, f};
}

// Fast path for 0x1.8p-4 <= |x| < 1: arccos(x) lies within f of S + L.
inline vl::asin_fast_sum acos_fast(double x, uint64_t h) {
  if (h <= 0x7fc0000000000000ULL) {
    // |x| <= 1/2: arccos(x) = pi/2 + z F(x^2) with z = -x.
    double i = roundeven_exact((x * x) * 128.0);
    // x^2 - i/128 rounded once (exact_mul_sub: the rounded x^2 lies within
    // a factor 2 of i/128 >= 1/128, so their difference is exact).
    double b = vl::exact_mul_sub(x, x, 0x1p-7 * i);
    double z = vl::barrier(-x);  // the products by z as written, not -(x ...)
    // The second term covers the rounding errors of the sum, which do not
    // shrink with b (about 2^-104 |S|, |S| < 2.1).
    double f = abs_bits(b * z) * 0x1.2p-51 + 0x1p-102;
    return vl::asin_fast_poly(i, b, z, 0.0, kPio2Hi, kPio2Lo, f);
  }
  // 1/2 < |x| < 1: arccos(x) = e + (z + g) F(l/4), z = sign(x) sqrt(l)
  // rounded, g its first-order correction, e = 0 or pi.
  double l = 2.0 - 2.0 * abs_bits(x);
  double i = roundeven_exact(32.0 * l);
  double q = vl::sqrt_nonneg(l);
  double z = x > 0 ? q : -q;
  double r = vl::exact_mul_sub(z, z, l);  // z^2 - l, exact (a root's residual)
  double g = r * ((-0.5 / l) * z);
  double b = 0.25 * l - 0x1p-7 * i;
  double e_hi = x > 0 ? 0.0 : kPiHi;
  double e_lo = x > 0 ? 0.0 : kPiLo;
  double f = abs_bits(q * b) * 0x1.3cp-51 + 0x1p-102;  // |S| < pi: rounding noise
  return vl::asin_fast_poly(i, b, z, g, e_hi, e_lo, f);
}

inline double low_end(const vl::asin_fast_sum& r) { return (r.L - r.f) + r.S; }
inline double high_end(const vl::asin_fast_sum& r) { return (r.f + r.L) + r.S; }

// The accurate path on its own (|x| < 1), with the value of the small branch
// or of the fast path to pick k, for the tests.
[[maybe_unused]] double acos_accurate_alone(double x) {
  uint64_t h = bits(x) << 1;
  double y = low_end(h < kSmallH ? acos_small(x, h) : acos_fast(x, h));
  return acos_accurate<true>(x, y);
}

// The accurate path with its last step disabled: R_hi + R_lo rounded once.
[[maybe_unused]] double acos_accurate_nolast(double x) {
  uint64_t h = bits(x) << 1;
  double y = low_end(h < kSmallH ? acos_small(x, h) : acos_fast(x, h));
  return acos_accurate<false>(x, y);
}

}  // namespace

extern "C" double vl_cr_acos(double x) {
  uint64_t h = bits(x) << 1;
  if (h < kSmallH) {
    vl::asin_fast_sum r = acos_small(x, h);
    double low = low_end(r), high = high_end(r);
    if (low == high) return low;
    return acos_accurate<true>(x, low);
  }
  if (h > 0x7fdfffffffffffffULL) {
    if (h == 0x7fe0000000000000ULL) {
      // acos(1) = +0, acos(-1) = pi rounded once.
      return x > 0 ? 0.0 : vl::opaque(kPiHi) + kPiLo;
    }
    if (h <= 0xffe0000000000000ULL) {
      return vl::invalid_value();  // |x| > 1 or infinite
    }
    return x + x;  // NaN
  }
  vl::asin_fast_sum r = acos_fast(x, h);
  double low = low_end(r), high = high_end(r);
  if (low == high) return low;
  return acos_accurate<true>(x, low);
}

VL_TEST_HOOK(acos_accurate, acos_accurate_alone)
VL_TEST_HOOK(acos_nolast, acos_accurate_nolast)
VL_TEST_HOOK(acos_last, acos_last)

#ifdef VELLORAN_TEST_HOOKS
// The accurate path's unrounded result R_hi + R_lo (parts[0], parts[1]), for
// the tests of its error bound.
extern "C" void vl_test_acos_accurate_parts(double x, double* parts) {
  uint64_t h = bits(x) << 1;
  acos_accurate<true>(x, low_end(h < kSmallH ? acos_small(x, h) : acos_fast(x, h)), parts);
}

// The sum and error bound of the small branch or the fast path, for the tests
// of the bound.
extern "C" void vl_test_acos_fast_parts(double x, double* S, double* L, double* f) {
  uint64_t h = bits(x) << 1;
  vl::asin_fast_sum r = h < kSmallH ? acos_small(x, h) : acos_fast(x, h);
  *S = r.S;
  *L = r.L;
  *f = r.f;
}
#endif
