// Correctly rounded arctangent.
//
// Fast path, by the magnitude of x:
//   tiny   |x| < 2^-27:        x*(1 - 2^-54), one rounding of a value that lies
//                              strictly between x and its neighbour toward zero,
//                              on the same side of every rounding boundary as
//                              x - x^3/3;
//   small  |x| <= 0.006624:    odd polynomial x + x^3*P(x^2);
//   medium |x| <= 150.96:      atan(x) = h*pi/256 + (atan(t_h) - h*pi/256)
//                                        + atan((x - t_h)/(1 + t_h*x)),
//                              t_h a double next to tan(h*pi/256), h found by an
//                              integer quadratic in the leading mantissa bits;
//   large  |x| <= 1.633e16:    atan(x) = pi/2 + atan(-1/x);
//   huge:                      pi/2 high + pi/2 low, rounded once: atan(x)
//                              and pi/2 both lie between pi/2 high (the double
//                              below pi/2) and its midpoint with the next one
//                              up, so they round alike in every direction.
// Each branch but tiny and huge ends with a rounding test: the approximation is
// rounded with its error margin added and subtracted, and a disagreement hands
// x to the accurate path, a double-double evaluation of the same reduction
// (k pi/256 next to atan x, remainder (x - t_k)/(1 + x t_k) or -1/x, Taylor
// polynomial to degree 15), with the same rounding test on a margin of
// 2^-90 |s|.  When that test declines too, the last step evaluates atan x in
// the kit's 192-bit wide arithmetic (src/invtrig/invtrig_wide.h: argument
// halving and a series, within 2^-182.7 relative) and rounds it rigorously.
//
// Error budget of the accurate path (relative to |atan x|; eps = 2^-52; each
// double operation errs by at most eps of its result in any direction, the
// exact transformations (two-sum, fma products, Sterbenz differences) are
// checked by the tests in directed rounding too):
//   remainder f + g: dx = x - t_k exact; 1/(m + ml) = o (1 + q - ml o) drops
//     terms of order q^2 + (ml o)^2 < 2^-104 and the roundings of g,
//     ml and the products add below 3 eps^2: |f + g - r| < 2^-101 |r|;
//     for k = 128 g = (1 - f x) f is exact to second order: < 2^-103 |r|;
//     for k = 0 f + g = x exactly.
//   series: |r| <= tan(pi/512) < 2^-7.3, truncation after r^15/15 below
//     r^17/17 < 2^-127 |r|; U, V, the double-double Horner steps (each below
//     4 eps^2 of its value) and the double coefficients of the tail reach
//     atan r with weight U < 2^-14.6: below 2^-104 |r|.
//   reassembly: k pi/256 = exact k Hi + k Mid + k Lo (split error below
//     2^-150), d_k within eps |d_k| < 2^-106 |atan x|, the three sums E, F,
//     G and their errors formed exactly up to eps^2 terms, the low sum a
//     and lo within 4 eps^2 |s|: below 2^-102 |atan x|.
//   and |r| <= |atan x| (r = tan(atan x - k pi/256), |atan x| >= pi/512 for
//   k >= 1), so |s + lo - atan x| < (2^-101 + 2^-104 + 2^-102) |atan x|
//   < 2^-100 |atan x|, well inside the 2^-91 |s| the test assumes (kept for
//   safety: a larger margin costs only a share of about 2^-37 of the
//   accurate calls going on to the last step).
// Constants: atan_tables.inc from tools/gen_atan_tables.cpp (MPFR), the
// last step's from tools/gen_invtrig_wide.cpp (MPFR).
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

#include "atan_tables.inc"
#include "invtrig_wide.h"

constexpr uint64_t kSignMask = 0x8000000000000000ULL;
constexpr uint64_t kTinyBound = 0x3e3fffffffffffffULL;    // 0x1.fffffffffffffp-28
constexpr uint64_t kSmallBound = 0x3f7b21c475e63629ULL;   // 0x1.b21c475e63629p-8
constexpr uint64_t kMediumBound = 0x4062ded8e34a9035ULL;  // 0x1.2ded8e34a9035p+7
constexpr uint64_t kHugeBound = 0x434d02967c31cdb4ULL;    // 0x1.d02967c31cdb4p+53
constexpr uint64_t kInfBits = 0x7ff0000000000000ULL;

constexpr double kPio2Hi = 0x1.921fb54442d18p+0;
constexpr double kPio2Lo = 0x1.1a62633145c07p-54;
// pi/256 = kPio256Hi + kPio256Mid + kPio256Lo; kPio256Hi has 45 significant
// bits, so k*kPio256Hi is exact for every k up to 128.  The fast path uses the
// two-part split kPio256Hi + kPio256FastLo.
constexpr double kPio256Hi = 0x1.921fb54442dp-7;
constexpr double kPio256FastLo = 0x1.8469898cc517p-55;
constexpr double kPio256Mid = 0x1.8469898cc518p-55;
constexpr double kPio256Lo = -0x1.fc8f8cbb5bf8p-104;
constexpr double k256OverPi = 0x1.45f306dc9c883p+6;

// |a| with the sign of s.
inline double with_sign_of(double a, double s) { return from_bits((bits(a) & ~kSignMask) | (bits(s) & kSignMask)); }

// dd_mul followed by fast_two_sum: the product of two double-doubles,
// renormalised so that |low| <= ulp(high).
inline dd dd_mul_norm(dd a, dd b) {
  dd p = vl::dd_mul(a, b);
  return vl::fast_two_sum(p.hi, p.lo);
}

// Last step: the arctangent in wide arithmetic, within 2^-182.7 relative
// (src/invtrig/invtrig_wide.h), rounded rigorously.
[[gnu::noinline]] double atan_last(double x) {
  VL_COUNT_PATH(2);
  return invtrig_wide_round(invtrig_wide_atan_of(x));
}

// Accurate path: x reduced by the multiple k*pi/256 nearest to r (the rounded
// fast result), atan of the double-double remainder by its Taylor polynomial
// to degree 15, and the pieces summed with their rounding errors tracked.
template <bool kLast>
double atan_accurate(double x, double r, double* parts = nullptr) {
  VL_COUNT_PATH(1);
  double ar = from_bits(bits(r) & ~kSignMask);
  // The sum lies in [256, 512): bits 44..51 are the integer part of
  // |r|*256/pi + 0.5.
  unsigned k = static_cast<unsigned>((bits(k256OverPi * ar + 256.5) >> 44) & 0xff);

  // (f, g) = (x - t_k)/(1 + x*t_k), or -1/x for k = 128.
  double f, g;
  if (k == 128) {
    f = -1.0 / x;
    g = fmadd(f, x, 1.0) * f;
  } else {
    double h = with_sign_of(atan_point_table[k][0], x);
    double p = x * h;
    double pl = fmadd(x, h, -p);
    double m = p + 1.0;
    double o = 1.0 / m;
    // 1 + x*h = m + ml: the rounding error of p + 1, plus that of x*h.
    double ml = ((p + (1.0 - m)) - (((1.0 - m) + m) - 1.0)) + pl;
    double q = fmadd(o, -m, 1.0);  // 1 - o*m, exact
    double dx = x - h;                 // exact: x and h are within a factor 2
    f = dx * o;
    double tf = fmadd(o, dx, -f);
    // 1/(m + ml) = o*(1 + q - ml*o) to second order.
    g = dx * ((q - ml * o) * o) + tf;
  }

  // atan(f + g) = (f + g) + (f + g)^3 * (-1/3 + U/5 - U^2/7 + ...), U = (f + g)^2.
  dd fg{f, g};
  dd U = dd_mul_norm(fg, fg);
  dd V = dd_mul_norm(fg, U);
  double o = ((-0x1.1107c41ad3253p-4 * U.hi + 0x1.3b13b115bcbc4p-4) * (U.hi * U.hi) +
              (-0x1.745d1745d1265p-4 * U.hi + 0x1.c71c71c71c71cp-4)) *
             U.hi;
  double s7 = o - 0x1.2492492492492p-3;
  double s7l = ((-0x1.2492492492492p-3 - s7) + o) - 0x1.249242093c016p-57;
  dd t = dd_mul_norm(U, dd{s7, s7l});
  double s5 = t.hi + 0x1.999999999999ap-3;
  double s5l = (((0x1.999999999999ap-3 - s5) + t.hi) - 0x1.999999999bcb8p-57) + t.lo;
  t = dd_mul_norm(U, dd{s5, s5l});
  double s3 = t.hi - 0x1.5555555555555p-2;
  double s3l = (((-0x1.5555555555555p-2 - s3) + t.hi) - 0x1.5555555555555p-56) + t.lo;
  dd w = dd_mul_norm(V, dd{s3, s3l});

  // Reassembly: k*pi/256 + d_k + f + g + w, as hi + w0 + a.
  double hi, w0, a;
  if (k == 0) {
    hi = f;
    w0 = w.hi;
    a = w.lo;  // g is zero: x itself is the remainder
  } else {
    double B = (k == 128) ? 0.0 : atan_point_table[k][1];
    if (bits(x) & kSignMask) B = -B;
    double kc = with_sign_of(static_cast<double>(k), x);
    double D = kPio256Mid * kc;
    double E = B + D;
    double F = f + E;
    double G = w.hi + F;
    double eE = (((E - D) - E) + D) + (B - (E - D));  // rounding error of E
    double a2 = (eE + (kPio256Lo * kc)) + g;
    double eF = (f - (F - E)) + (((F - E) - F) + E);  // rounding error of F
    double a4 = (eF + a2) + w.lo;
    double eG = (((G - F) - G) + F) + (w.hi - (G - F));  // rounding error of G
    a = eG + a4;
    hi = kc * kPio256Hi;  // exact
    w0 = G;
  }

  double s = hi + w0;
  double a1 = w0 - (s - hi);
  double lo = a1 + a;

  // s + lo lies within 2^-91 |s| of atan(x) (the error budget above); the
  // margin B = 2^-90 |s| (exact: a power-of-two scaling of |s| >= 2^-28) also
  // covers the roundings of lo -+ B, below 2^-52 (|lo| + B) < 2^-102 |s|.
  // When both ends of the interval round alike they give the result; else
  // the last step decides.
  if (parts) {  // for the tests of the error bound
    parts[0] = s;
    parts[1] = lo;
  }
  double B = from_bits(bits(s) & ~kSignMask) * 0x1p-90;
  double r_lo = (lo - B) + s;
  if (!kLast || r_lo == (lo + B) + s) return kLast ? r_lo : lo + s;
  return atan_last(x);
}

// The fast approximation of atan(x) for kTinyBound < |x| <= kHugeBound:
// returns the value rounded with its error margin added, and stores in *r2
// the value rounded with the margin subtracted.
inline double atan_fast(double x, uint64_t ax, double* r2) {
  if (ax > kSmallBound) {
    double kh, kl, e;
    if (ax > kMediumBound) {
      kh = with_sign_of(kPio2Hi, x);
      kl = with_sign_of(kPio2Lo, x);
      e = -1.0 / x;
    } else {
      const uint16_t* row = atan_index_table[(ax >> 51) - 2031];
      uint64_t fb = (ax >> 35) & 0xffff;
      uint64_t h = ((static_cast<uint64_t>(row[0]) << 16) + row[1] * fb - ((fb * fb) >> 16) * row[2]) >> 25;
      double l = with_sign_of(1.0, x);
      double hl = static_cast<double>(h) * l;
      double t = atan_point_table[h][0] * l;
      kl = kPio256FastLo * hl + l * atan_point_table[h][1];
      kh = hl * kPio256Hi;
      e = (x - t) / (t * x + 1.0);
    }
    // atan(e) = e*(1 - z/3 + z^2/5 - z^3/7), z = e^2, |e| < 0.0068.
    double z = e * e;
    double p = (-0x1.248d2c8444ac6p-3 * z + 0x1.9999999069c2p-3) * (z * z) + (z * (-0x1.555555555552bp-2) + 1.0);
    double g = fmadd(e, p, kl);
    // Error of kh + g, in units eps = 2^-52 of |e|, for any rounding
    // direction (each operation errs by at most one unit of its result, all
    // the same way): e up to 3 (t*x, + 1 and the division; 1 for -1/x), p up
    // to 1.5 (the sum near 1 may round up to 1 + eps), the fma 1, the
    // polynomial below 0.01; and g + u, g - u, once rounded, may each give
    // away one unit of |g| <= |e| of the margin.  That is at most 5 eps, so
    // the margin is 5.5 eps.  kl's own error, below 2^-98, is covered for
    // |e| >= 2^-45; the arguments closer to a point t_h are few (about
    // 300000 of each sign have |e| < 2^-44) and are checked one by one.
    double u = e * 0x1.6p-50;
    *r2 = (g - u) + kh;
    return (g + u) + kh;
  }
  // atan(x) = x + x^3*(-1/3 + b/5 - b^2/7 + b^3/9), b = x^2.
  double b = x * x;
  double p = ((0x1.c711fd121ae8p-4 * b - 0x1.249249176aecp-3) * (b * b) + (0x1.99999999998c1p-3 * b - 0x1.5555555555555p-2)) *
             (b * x);
  // p errs by at most 4.5 units eps = 2^-52 of |p| in any direction (b*x 2,
  // the bracket near -1/3 0.75 twice, the product 1), and rounding p*(1 +- m)
  // may give away one more unit: the margin m = 6 eps on each side keeps
  // x + p(1 - m) <= atan(x) <= x + p(1 + m) (in magnitude) in all four
  // rounding directions.
  *r2 = (p - 0x1.8p-50 * p) + x;
  return (0x1.8p-50 * p + p) + x;
}

// The accurate path on its own, for the arguments the fast path can hand it.
[[maybe_unused]] double atan_accurate_alone(double x) {
  double r2;
  return atan_accurate<true>(x, atan_fast(x, bits(x) & ~kSignMask, &r2));
}

// The accurate path with its last step disabled: s + lo rounded once.
[[maybe_unused]] double atan_accurate_nolast(double x) {
  double r2;
  return atan_accurate<false>(x, atan_fast(x, bits(x) & ~kSignMask, &r2));
}

}  // namespace

extern "C" double vl_cr_atan(double x) {
  uint64_t ax = bits(x) & ~kSignMask;
  if (ax > kSmallBound) {
    if (ax > kHugeBound) {
      if (ax > kInfBits) return x + x;
      return with_sign_of(kPio2Hi, x) + with_sign_of(kPio2Lo, x);
    }
  } else {
    if (ax == 0) return x;
    if (ax <= kTinyBound) return fmadd(-0x1p-54, x, x);
  }
  double r2;
  double r = atan_fast(x, ax, &r2);
  if (r == r2) return r;
  return atan_accurate<true>(x, r);
}

VL_TEST_HOOK(atan_accurate, atan_accurate_alone)
VL_TEST_HOOK(atan_nolast, atan_accurate_nolast)
VL_TEST_HOOK(atan_last, atan_last)

#ifdef VELLORAN_TEST_HOOKS
// The accurate path's unrounded result s + lo (parts[0], parts[1]), for the
// tests of its error bound.
extern "C" void vl_test_atan_accurate_parts(double x, double* parts) {
  double r2;
  atan_accurate<true>(x, atan_fast(x, bits(x) & ~kSignMask, &r2), parts);
}
#endif
