// Correctly rounded arcsine.
//
// Method.  Everything rests on F(s) = arcsin(sqrt(s))/sqrt(s) for
// 0 <= s <= 1/4, tabulated as 33 local polynomials around s = i/128
// (kAsinPolyTable, shared with acos):
//   |x| <= 1/2:      arcsin(x) = x F(x^2);
//   1/2 < |x| < 1:   arcsin(x) = sign(x) (pi/2 - sqrt(l) F(l/4)), l = 2 - 2|x|
//                    (l/4 = (1 - |x|)/2 and 2 sqrt(l/4) = sqrt(l)).
// The fast path evaluates this in double-double with an error bound f
// proportional to the local variable b = s - i/128 and accepts the result
// when both ends of the error interval round alike.  Otherwise the accurate
// path writes arcsin|x| = k pi/64 + arcsin(A), A = sin(arcsin|x| - k pi/64) =
// |x| cos(k pi/64) - sqrt(1 - x^2) sin(k pi/64), evaluates arcsin(A) by an odd
// series in double-double (asin_reduce, shared with acos in invtrig_core.cpp)
// and sums k pi/64 in triple-double, with the same rounding test on a margin
// of 2^-90 |R_hi|.  When that test declines too, the last step evaluates
// arcsin x = atan(x / sqrt((1 - |x|)(1 + |x|))) in the kit's 192-bit wide
// arithmetic (invtrig_core.cpp, within 2^-182.7 relative) and rounds it
// rigorously.
//
// Special cases.  |x| < 0x1.7137449123ef6p-26 (zero and subnormals included):
// x + x 2^-55 rounded once (arcsin x lies strictly between x and x plus half
// an ulp away from zero, and so does that sum), exact for zero, inexact (and
// underflow for subnormals) otherwise; |x| = 1: pi/2 with the sign of x,
// rounded once; |x| > 1 and +-inf: NaN with invalid; NaN: x + x.
//
// Error budget (eps = 2^-52, each double operation within eps of its result
// in any direction; fma products, two-sums and Sterbenz differences exact,
// also in directed rounding).
//   Fast path: f = 0x1.dp-52 |x b| + 2^-102 |x| (|x| <= 1/2) or
//     0x1.3cp-51 |q b| + 2^-102 (1/2 < |x| < 1).  The error proportional to
//     |z b| (z = x, or the rounded root of l), in units of eps |z b|, with
//     Q = max |q(b)| = |P2 + P3 b + ... + P7 b^5| <= 0.2155 on every row:
//       b = fma(x, x, -i/128) rounded: Q (|x| <= 1/2 only: for |x| > 1/2,
//         b = l/4 - i/128 is exact by Sterbenz);
//       P3 b + P2 and the Horner sum giving q: each within the ulp of q's
//         binade [1/8, 1/4): 2 x 0.125;
//       q b, + P1, * z: 3 Q;  |x| > 1/2 also + g P0, the left-out g b q
//         (|g| <= ulp(z) <= eps |z|), + e_lo (pi/2), L's sum with V (S =
//         e_hi + A rounded): 4 Q;  + A_err and the interval end L -+ f: 2 Q;
//       the b^2 terms' roundings: below 0.001;
//       the rows' error C |z b|, C below 2^-54 (checked on a grid by
//         tests/cpp/invtrig/asin_tables.cpp; worst row measured 2^-54.46): 0.25.
//     Totals 6 Q + 0.251 + 0.25 = 1.794 eps (|x| <= 1/2) and 9 Q + 0.501 =
//     2.441 eps (1/2 < |x| < 1), below the factors 0x1.dp-52 = 1.8125 eps
//     and 0x1.3cp-51 = 2.469 eps; f's own roundings take a relative 2^-50
//     (tools/invtrig/invtrig_err_budget.cpp sums the terms row by row, reads
//     the factors from this file and prints holds/FAIL).  The factors were
//     0x1.79p-52 and 0x1.99p-52 before this count; no misrounded argument
//     was found with them (tools/invtrig/search_fast_misround.cpp, arguments
//     with |b| next to 1/256 and values within 3 eps |z b| of a rounding
//     boundary, all four directions).  The second term covers the constant
//     terms (P0 + P1's error, eps |P1 z|, eps |A_err|, g's roundings, about
//     2^-104 |S| seen).  tests/cpp/invtrig/asin_bounds.cpp checks |exact -
//     (S + L)| <= |f| + 2^-102 |S| against MPFR in all four directions; where
//     f falls below that floor (b next to 0) it checks each argument instead
//     (Hard cases).
//   Accurate path:
//     sqrt(1 - x^2) = e + ec: 1 - x^2 = d + dl to 2 eps^2, the first-order
//       correction of the root drops (ec/e)^2/2 < 2^-106: within 2^-103.
//     A = |x| c_k - sqrt(1 - x^2) s_k (c_k, s_k the double-doubles of
//       kSinPi64Table, within 2^-106): the main products are exact around the
//       offset; the low part (|low| < 2^-50.5, eight roundings of terms below
//       2^-50.5) within 2^-101; with the root's and the table's errors, A is
//       within 2^-100.5 absolute (exact for k = 0; for k = 32 it is taken as
//       -(e + ec) directly, within 2^-103 relative).
//     arcsin A = A (a0 + ... + a7 B^7), |A| <= sin(pi/128): the series
//       approximates it within 0x1.078p-107 relative (kAsinSeriesPairs, A4,
//       Tail: tools/invtrig/invtrig_poly.sollya, supnorm), the double-double
//       Horner steps and H2 + lowP within 2^-102 |arcsin A|; the slope of
//       arcsin is below 1.0004 there.
//     k pi/64 (three doubles, split error 2^-150, k p1 and k p2 exact) and the
//       renormalisation within 4 eps^2 |R_hi| = 2^-102 |R_hi|.
//     So |R_hi + R_lo - arcsin x| < 2^-100.4 + 2^-101 |arcsin x|, and as
//     |arcsin x| >= pi/128 when k >= 1 (when k = 0, A = |x| exactly and only
//     the relative terms remain): below 2^-94 (2^-95.1 with the ends, summed by
//     tools/invtrig/invtrig_err_budget.cpp) |arcsin x| (the bound
//     tests/cpp/invtrig/asin_bounds.cpp checks against MPFR), inside the
//     margin kAccurateMargin = 2^-90 |R_hi| of the test with room for its own
//     roundings (below 2^-101 |R_hi|).
//   Last step: within 2^-182.7 relative (budget in invtrig_core.cpp).
//
// Hard cases.  The tests run the family's hard-case arguments
// (tests/cpp/invtrig/invtrig_hard_args.h: values next to a double or a
// midpoint, 3 m 2^e and 1 - j^2 2^-53 whose values are short binary numbers
// plus a tiny correction, the borders of the table and angle indices), both
// signs, all four directions, through the whole function, the accurate path
// alone and the last step alone; functions/asin.cpp's beyond_accurate lists
// those the accurate path alone would round wrongly (the last step decides
// them).  Where the fast bound f shrinks below the rounding floor (x = +-(1 -
// j 2^-53), and within 512 ulps of every zero of b), every argument is
// compared with MPFR (tests/cpp/invtrig/asin_bounds.cpp).  The last step's
// 2^-182.7 leaves a margin of about 2^62 over the closest known approach
// (about 2^-120 relative).
//
// Provenance.  kAsinPolyTable, kSinPi64Table, kAsinPio64: tools/invtrig/
// gen_asin_tables.cpp (MPFR; rows 2..31 fitted by tools/invtrig/
// asin_poly_fit.sollya, rows 0, 1, 32 and the pi/64 split frozen values);
// kAsinSeriesPairs, kAsinSeriesA4, kAsinSeriesTail:
// tools/invtrig/invtrig_poly.sollya; the last step's constants:
// tools/invtrig/gen_invtrig_wide.cpp (MPFR); kPio2Hi, kPio2Lo, k64OverPi
// (invtrig_core.h): MPFR, checked by tests/cpp/invtrig/asin_tables.cpp.
//
// Every + - * / is one binary64 operation rounded in the current direction;
// no step reads the rounding mode.
#include <velloran.h>

#include <cstdint>

#include "invtrig_core.h"

namespace {

using vl::abs_bits;
using vl::bits;
using vl::fmadd;
using vl::kPio2Hi;
using vl::kPio2Lo;
using vl::roundeven_exact;
using vl::data::kAsinPio64;

// The margin of the accurate path's rounding test, relative to |R_hi|.
constexpr double kAccurateMargin = 0x1p-90;

// Last step: the arcsine in wide arithmetic, within 2^-182.7 relative
// (invtrig_core.cpp), rounded rigorously; for 0 < |x| < 1.
[[gnu::noinline]] double asin_last(double x) {
  VL_COUNT_PATH(2);
  return vl::invtrig_wide_round(vl::invtrig_wide_asin_of(x));
}

// Accurate path for 0x1.7137449123ef6p-26 <= |x| < 1; y is an approximation
// of arcsin(x) (the fast path's rounded value), used to pick k.
template <bool kLast>
double asin_accurate(double x, double y, double* parts = nullptr) {
  VL_COUNT_PATH(1);
  // k pi/64 next to arcsin|x|, A = |x| cos(k pi/64) - sqrt(1 - x^2)
  // sin(k pi/64) and the series F + G = a0 + a1 A^2 + ... + a7 A^14; the sign
  // of x is carried into A and k.
  vl::asin_reduced red = vl::asin_reduce(x, y);
  double k = red.k;
  double A_hi = red.A_hi, A_lo = red.A_lo;
  double sg = x < 0 ? -1.0 : 1.0;
  double D = k * sg;
  double sA_hi = A_hi * sg;
  double sA_lo = sg * A_lo;
  double F = red.F, G = red.G;
  // sg arcsin(A) = H2 + lowP.
  double H2 = sA_hi * F;
  double H2_err = fmadd(F, sA_hi, -H2);
  double lowP = ((G * sA_hi) + (sA_lo * F)) + H2_err;

  // Add D pi/64 = K + J + K3 (K and J exact) and renormalise to R_hi + R_lo.
  double K = kAsinPio64[0] * D;
  double J = kAsinPio64[1] * D;
  double K3 = kAsinPio64[2] * D;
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
  double E = abs_bits(R_hi) * kAccurateMargin;
  double low = (R_lo - E) + R_hi;
  if (!kLast) return R_lo + R_hi;
  if (low == (R_lo + E) + R_hi) return low;
  return asin_last(x);
}

// Fast path for 0x1.7137449123ef6p-26 <= |x| < 1 (h the pattern of x shifted
// left by one): arcsin(x) lies within f of S + L.
inline vl::asin_fast_sum asin_fast(double x, uint64_t h) {
  // |x| < 0x1.8p-4: the odd series, relative to |x|^5 (the table's bound,
  // proportional to |x b|, would be loose next to the row borders there).
  if (h < (vl::bits(vl::kInvtrigSeriesLimit) << 1)) return vl::asin_series_sum(x);
  if (h <= 0x7fc0000000000000ULL) {
    // |x| <= 1/2: arcsin(x) = x F(x^2), b = x^2 - i/128.
    double i = roundeven_exact((x * x) * 128.0);
    // x^2 - i/128 rounded once (exact_mul_sub: the rounded x^2 lies within
    // a factor 2 of i/128 >= 1/128, so their difference is exact).
    double b = vl::exact_mul_sub(x, x, 0x1p-7 * i);
    // The second term covers the rounding errors of the sum, which do not
    // shrink with b (about 2^-104 |S|, |S| < 1.05 |x|).
    double f = abs_bits(x * b) * 0x1.dp-52 + abs_bits(x) * 0x1p-102;
    return vl::asin_fast_poly(i, b, x, 0.0, 0.0, 0.0, f);
  }
  // 1/2 < |x| < 1: arcsin(x) = sign(x) pi/2 + z' F(l/4) with z' = -sign(x)
  // sqrt(l) = z + g, g correcting the rounding of the root to first order.
  double l = 2.0 - 2.0 * abs_bits(x);
  double i = roundeven_exact(32.0 * l);
  double q = vl::sqrt_nonneg(l);
  double z = x > 0 ? -q : q;
  double r = vl::exact_mul_sub(z, z, l);  // z^2 - l, exact (a root's residual)
  double g = ((-0.5 / l) * z) * r;
  double b = 0.25 * l - 0x1p-7 * i;
  double e_hi = x > 0 ? kPio2Hi : -kPio2Hi;
  double e_lo = x > 0 ? kPio2Lo : -kPio2Lo;
  double f = abs_bits(q * b) * 0x1.3cp-51 + 0x1p-102;  // |S| < pi/2: rounding noise
  return vl::asin_fast_poly(i, b, z, g, e_hi, e_lo, f);
}

// The accurate path on its own, with the fast path's value to pick k, for
// the tests.
[[maybe_unused]] double asin_accurate_alone(double x) {
  vl::asin_fast_sum r = asin_fast(x, bits(x) << 1);
  return asin_accurate<true>(x, (r.L - r.f) + r.S);
}

// The accurate path with its last step disabled: R_hi + R_lo rounded once.
[[maybe_unused]] double asin_accurate_nolast(double x) {
  vl::asin_fast_sum r = asin_fast(x, bits(x) << 1);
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
  vl::asin_fast_sum r = asin_fast(x, h);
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
  vl::asin_fast_sum r = asin_fast(x, bits(x) << 1);
  asin_accurate<true>(x, (r.L - r.f) + r.S, parts);
}

// The fast path's sum and error bound, for the tests of the bound.
extern "C" void vl_test_asin_fast_parts(double x, double* S, double* L, double* f) {
  vl::asin_fast_sum r = asin_fast(x, bits(x) << 1);
  *S = r.S;
  *L = r.L;
  *f = r.f;
}
#endif
