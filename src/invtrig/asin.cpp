// Correctly rounded arcsine.
//
// Everything rests on F(s) = arcsin(sqrt(s))/sqrt(s) for 0 <= s <= 1/4,
// tabulated as 33 local polynomials around s = i/128:
//   |x| <= 1/2:      arcsin(x) = x F(x^2);
//   1/2 < |x| < 1:   arcsin(x) = sign(x) (pi/2 - sqrt(l) F(l/4)), l = 2 - 2|x|
//                    (l/4 = (1 - |x|)/2 and 2 sqrt(l/4) = sqrt(l)).
// The fast path evaluates this in double-double with an error bound
// proportional to the local variable b = s - i/128 and accepts the result
// when both ends of the error interval round alike.  Otherwise the accurate
// path writes arcsin|x| = k pi/64 + arcsin(A), A = sin(arcsin|x| - k pi/64) =
// |x| cos(k pi/64) - sqrt(1 - x^2) sin(k pi/64), evaluates arcsin(A) by an odd
// series in double-double and sums k pi/64 in triple-double, with the same
// rounding test on a margin of 2^-90 |R_hi|.  When that test declines too,
// the last step evaluates arcsin x = atan(x / sqrt((1 - |x|)(1 + |x|))) in
// the kit's 192-bit wide arithmetic (src/invtrig/invtrig_wide.h, within
// 2^-182.7 relative) and rounds it rigorously.
//
// Error budget of the accurate path (eps = 2^-52, each double operation
// within eps of its result in any direction; fma products, two-sums and
// Sterbenz differences exact, also in directed rounding):
//   sqrt(1 - x^2) = e + ec: 1 - x^2 = d + dl to 2 eps^2, the first-order
//     correction of the root drops (ec/e)^2/2 < 2^-106: within 2^-103.
//   A = |x| c_k - sqrt(1 - x^2) s_k (c_k, s_k the double-doubles of
//     sin_pi64_table, within 2^-106): the main products are exact around the
//     offset; the low part (|low| < 2^-50.5, eight roundings of terms below
//     2^-50.5) within 2^-101; with the root's and the table's errors, A is
//     within 2^-100.5 absolute (exact for k = 0; for k = 32 it is taken as
//     -(e + ec) directly, within 2^-103 relative).
//   arcsin A = A (a0 + ... + a7 B^7), |A| <= sin(pi/128): the fitted
//     coefficients approximate it within 2^-106.6 relative (MPFR, 4000
//     points of |A| <= 1.001 sin(pi/128)), the double-double Horner steps
//     and H2 + lowP within 2^-102 |arcsin A|; the slope of arcsin is below
//     1.0004 there.
//   k pi/64 (three doubles, split error 2^-150, k p1 and k p2 exact) and the
//     renormalisation within 4 eps^2 |R_hi| = 2^-102 |R_hi|.
//   So |R_hi + R_lo - arcsin x| < 2^-100.4 + 2^-101 |arcsin x|, and as
//   |arcsin x| >= pi/128 when k >= 1 (when k = 0, A = |x| exactly and only
//   the relative terms remain): below 2^-94 |arcsin x|, inside the 2^-90
//   margin of the test with room for its own roundings.
// Constants: asin_tables.inc from tools/gen_asin_tables.cpp (MPFR and the
// Sollya fits of tools/asin_poly_fit.sollya), the last step's from
// tools/gen_invtrig_wide.cpp (MPFR).
//
// Every + - * / is one binary64 operation rounded in the current direction;
// no step reads the rounding mode.
#include <velloran.h>

#include <cstdint>

#include "../kit/vl_kit.h"
#include "../kit/vl_wide.h"

namespace {

using vl::bits;
using vl::dd;
using vl::fmadd;
using vl::from_bits;
using vl::roundeven_exact;

#include "asin_tables.inc"
#include "asin_core.h"
#include "invtrig_wide.h"

constexpr double kPio2Hi = 0x1.921fb54442d18p+0;
constexpr double kPio2Lo = 0x1.1a62633145c07p-54;
constexpr double k64OverPi = 0x1.45f306dc9c883p+4;

inline double fabs_bits(double x) { return from_bits(bits(x) & 0x7fffffffffffffffULL); }

// Last step: the arcsine in wide arithmetic, within 2^-182.7 relative
// (src/invtrig/invtrig_wide.h), rounded rigorously; for 0 < |x| < 1.
[[gnu::noinline]] double asin_last(double x) {
  VL_COUNT_PATH(2);
  return invtrig_wide_round(invtrig_wide_asin_of(x));
}

// Accurate path for 0x1.7137449123ef6p-26 <= |x| < 1; y is an approximation
// of arcsin(x) (the fast path's rounded value), used to pick k.
template <bool kLast>
double asin_accurate(double x, double y, double* parts = nullptr) {
  VL_COUNT_PATH(1);
  AsinRoot root = asin_root(x);

  // k pi/64 next to arcsin|x|.
  double k = roundeven_exact(fabs_bits(y) * k64OverPi);
  int ki = static_cast<int>(k);
  // A = |x| cos(k pi/64) - sqrt(1 - x^2) sin(k pi/64), B = A^2; the sign of x
  // is carried into A and k.
  AsinRotated rot = asin_rotate(fabs_bits(x), root, ki);
  double A_hi = rot.A_hi, A_lo = rot.A_lo;
  double sg = x < 0 ? -1.0 : 1.0;
  double D = k * sg;
  double sA_hi = A_hi * sg;
  double sA_lo = sg * A_lo;

  // Series: F + G = a0 + a1 B + ... + a7 B^7.
  dd series = asin_series(rot.B, rot.B_lo);
  double F = series.hi, G = series.lo;
  // sg arcsin(A) = H2 + lowP.
  double H2 = sA_hi * F;
  double H2_err = fmadd(F, sA_hi, -H2);
  double lowP = ((G * sA_hi) + (sA_lo * F)) + H2_err;

  // Add D pi/64 = K + J + K3 (K and J exact) and renormalise to R_hi + R_lo.
  double K = asin_pio64[0] * D;
  double J = asin_pio64[1] * D;
  double K3 = asin_pio64[2] * D;
  double s1 = J + H2;
  double e1 = J - (s1 - H2);
  double T = (K3 + lowP) + e1;
  double M = K + s1;
  double e2 = s1 - (M - K);
  double t = e2 + T;
  double R_hi = t + M;
  double R_lo = (t - (R_hi - M)) + (T - (t - e2));

  // R_hi + R_lo lies within 2^-94 |arcsin x| of arcsin(x) (the error budget
  // above); the margin E = 2^-90 |R_hi| (an exact scaling, |R_hi| >= 2^-26)
  // also covers the roundings of R_lo -+ E (below 2^-101 |R_hi|).  When
  // both ends round alike they give the result; else the last step decides.
  if (parts) {  // for the tests of the error bound
    parts[0] = R_hi;
    parts[1] = R_lo;
  }
  double E = fabs_bits(R_hi) * 0x1p-90;
  double low = (R_lo - E) + R_hi;
  if (!kLast) return R_lo + R_hi;
  if (low == (R_lo + E) + R_hi) return low;
  return asin_last(x);
}

// Fast path for 0x1.7137449123ef6p-26 <= |x| < 1 (h the pattern of x shifted
// left by one): arcsin(x) lies within f of S + L.
struct FastSum {
  double S, L, f;
};

inline FastSum asin_fast(double x, uint64_t h) {
  double i, b, z, g, e_hi, e_lo, f;
  if (h <= 0x7fc0000000000000ULL) {
    // |x| <= 1/2: arcsin(x) = x F(x^2), b = x^2 - i/128.
    i = roundeven_exact((x * x) * 128.0);
    b = fmadd(x, x, -0x1p-7 * i);
    z = x;
    g = 0.0;
    e_hi = 0.0;
    e_lo = 0.0;
    // The second term covers the rounding errors of the sum, which do not
    // shrink with b (about 2^-104 |S|, |S| < 1.05 |x|).
    f = fabs_bits(x * b) * 0x1.79p-52 + fabs_bits(x) * 0x1p-102;
  } else {
    // 1/2 < |x| < 1: arcsin(x) = sign(x) pi/2 + z' F(l/4) with z' = -sign(x)
    // sqrt(l) = z + g, g correcting the rounding of the root to first order.
    double l = 2.0 - 2.0 * fabs_bits(x);
    i = roundeven_exact(32.0 * l);
    double q = __builtin_sqrt(l);
    z = x > 0 ? -q : q;
    double r = fmadd(z, z, -l);
    g = ((-0.5 / l) * z) * r;
    b = 0.25 * l - 0x1p-7 * i;
    e_hi = x > 0 ? kPio2Hi : -kPio2Hi;
    e_lo = x > 0 ? kPio2Lo : -kPio2Lo;
    f = fabs_bits(q * b) * 0x1.99p-52 + 0x1p-102;  // |S| < pi/2: rounding noise
  }
  const double* P = asin_poly_table[static_cast<int>(i)];
  double b2 = b * b;
  double A = z * P[0];
  double V = ((((P[7] * b + P[6]) * b2 + (P[5] * b + P[4])) * b2 + (P[3] * b + P[2])) * b + P[1]) * z + g * P[0];
  double A_err = fmadd(P[0], z, -A);
  double S = e_hi + A;
  V = (V + A_err) + e_lo;
  double L = (A - (S - e_hi)) + V;
  return FastSum{S, L, f};
}

// The accurate path on its own, with the fast path's value to pick k, for
// the tests.
[[maybe_unused]] double asin_accurate_alone(double x) {
  FastSum r = asin_fast(x, bits(x) << 1);
  return asin_accurate<true>(x, (r.L - r.f) + r.S);
}

// The accurate path with its last step disabled: R_hi + R_lo rounded once.
[[maybe_unused]] double asin_accurate_nolast(double x) {
  FastSum r = asin_fast(x, bits(x) << 1);
  return asin_accurate<false>(x, (r.L - r.f) + r.S);
}

}  // namespace

extern "C" double vl_cr_asin(double x) {
  uint64_t h = bits(x) << 1;
  if (h <= 0x7cae26e892247debULL) {
    // |x| < 0x1.7137449123ef6p-26: arcsin(x) = x (1 + x^2/6 + ...) lies
    // strictly between x and x plus half an ulp away from zero, and so does
    // x + x 2^-55: one rounding of the latter is right in every direction
    // (zero returns itself).
    return fmadd(0x1p-55, x, x);
  }
  if (h > 0x7fdfffffffffffffULL) {
    if (h == 0x7fe0000000000000ULL) {
      // |x| = 1: pi/2 with the sign of x, rounded once.
      return x > 0 ? vl::opaque(kPio2Hi) + kPio2Lo : vl::opaque(-kPio2Hi) + (-kPio2Lo);
    }
    if (h <= 0xffe0000000000000ULL) {
      return vl::invalid_value();  // |x| > 1 or infinite
    }
    return x + x;  // NaN
  }
  FastSum r = asin_fast(x, h);
  double low = (r.L - r.f) + r.S, high = (r.f + r.L) + r.S;
  if (low == high) return low;
  return asin_accurate<true>(x, low);
}

VL_TEST_HOOK(asin_accurate, asin_accurate_alone)
VL_TEST_HOOK(asin_nolast, asin_accurate_nolast)
VL_TEST_HOOK(asin_last, asin_last)

#ifdef VELLORAN_TEST_HOOKS
// The accurate path's unrounded result R_hi + R_lo (parts[0], parts[1]), for
// the tests of its error bound.
extern "C" void vl_test_asin_accurate_parts(double x, double* parts) {
  FastSum r = asin_fast(x, bits(x) << 1);
  asin_accurate<true>(x, (r.L - r.f) + r.S, parts);
}

// The fast path's sum and error bound, for the tests of the bound.
extern "C" void vl_test_asin_fast_parts(double x, double* S, double* L, double* f) {
  FastSum r = asin_fast(x, bits(x) << 1);
  *S = r.S;
  *L = r.L;
  *f = r.f;
}
#endif
