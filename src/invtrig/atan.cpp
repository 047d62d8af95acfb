// Correctly rounded arctangent.
//
// Method.  The fast path, by the magnitude of x:
//   tiny   |x| < 2^-27:        x*(1 - 2^-54), one rounding of a value that lies
//                              strictly between x and its neighbour toward zero,
//                              on the same side of every rounding boundary as
//                              x - x^3/3;
//   small  |x| < 0x1.8p-4:     the odd series x + c1 x^3 + x^5 Q(x^2)
//                              (vl::odd_series_eval, kAtanSeries: c1 =
//                              -1/3 as a double-double, x^2 exact), with a
//                              bound relative to |x|^5;
//   medium |x| <= 150.96:      atan(x) = h*pi/256 + (atan(t_h) - h*pi/256)
//                                        + atan((x - t_h)/(1 + t_h*x)),
//                              t_h a double next to tan(h*pi/256), h found by an
//                              integer quadratic in the leading mantissa bits;
//   large  |x| <= 1.633e16:    atan(x) = pi/2 + atan(-1/x);
//                              in both, the reduced argument e as a
//                              double-double eh + el (the exact remainders of
//                              the division and of 1 + t_h x), atan(eh) =
//                              eh + eh^3 pc(eh^2), and an absolute bound;
//   huge:                      pi/2 high + pi/2 low, rounded once: atan(x)
//                              and pi/2 both lie between pi/2 high (the double
//                              below pi/2) and its midpoint with the next one
//                              up, so they round alike in every direction.
// Each branch but tiny and huge ends with a rounding test: the approximation is
// rounded with its error margin added and subtracted, and a disagreement hands
// x to the accurate path, a double-double evaluation of the same reduction
// (k pi/256 next to atan x, remainder (x - t_k)/(1 + x t_k) or -1/x, odd
// polynomial to degree 15), with the same rounding test on a margin of
// 2^-90 |s|.  When that test declines too, the last step evaluates atan x in
// the kit's 192-bit wide arithmetic (invtrig_core.cpp: argument halving and a
// series, within 2^-182.7 relative) and rounds it rigorously.
//
// Special cases.  NaN returns x + x (quiet, invalid for a signalling NaN);
// +-0 returns itself; +-inf and every |x| > 0x1.d02967c31cdb4p+53 return
// +-pi/2 rounded once (inexact); the tiny branch is exact in sign and raises
// inexact (and underflow for subnormal results, as the one fma does).
//
// Error budget (eps = 2^-52; each double operation errs by at most eps of its
// result in any direction; the exact transformations (two-sum, fma products,
// Sterbenz differences) stay exact in directed rounding too, which the tests
// check in all four directions).
//   (Each figure below is computed term by term, reading the constants from
//   this file, by tools/invtrig/invtrig_err_budget.cpp, whose output
//   tools/invtrig/invtrig_err_budget.txt regen.sh reproduces.)
//   Small branch, 2^-27 <= |x| < 0x1.8p-4, absolute: vl::odd_series_eval's
//     budget (src/kit/vl_series.h) for atan's series (alternating and
//     decreasing: |Q| <= 1/5, the tail after c9 below |x|^21/21): 2.13
//     units of 2^-52 |x|^5 with the roundings of the interval ends, plus
//     2^-102.35 |x|; the test uses kAtanSeriesErr = 2.5 units of 2^-52 |x|^5
//     (after the roundings of r5 and of l) plus 2^-100 |x| (invtrig_core.h;
//     tools/invtrig/invtrig_err_budget.cpp computes the terms).  Relative to
//     atan x >= 0.997 |x| this is below 2^-51.8 x^4 + 2^-99.9: at most about
//     2^-12 of these arguments reach the accurate path (at the top, x^4 =
//     2^-13.7).
//   Medium and large branches, absolute (|eh| <= E = 0.0068 (1 + 2^-50); the
//     products of pc's Horner steps and of w2 counted as rounded apart too,
//     as without the fused instruction): the reduced argument eh + el within
//     5.75 2^-103 of e relative (dl rounded; the five roundings of el, |el|
//     <= 2^-51 |eh|; x - t_h exact by Sterbenz, x within a factor 2 of t_h on
//     every row, and the remainders exact), 2^-107.7, and atan' <= 1;
//     atan(eh + el) - atan(eh) - el (1 - eh^2) below |el| (eh^4 + |el|):
//     2^-87; the polynomial, 0x1.088p-67 of atan E (kAtanFastPoly): 2^-74.15;
//     w = (eh z) pc against eh^3 Pc(eh^2): z, eh z and w rounded and pc's own
//     error (eps |pc|, the inner step and the products damped by z):
//     2^-73.19; w2 = -el z + w rounded: 2^-75.19; kl against atan(t_h) - h
//     kPio256Hi (the split's error h 2^-110, d_h's rounding and kl's two;
//     kPio2Lo's split in the large branch): 2^-98.36 on the worst row; the
//     sums kl + el, + w2 and s.lo + (..) (s = kh + eh exact: h >= 1 there and
//     kPio256Hi > E): 2^-74.19; the test's ends lo -+ kFastErr: 2^-75.19.
//     Total 2^-71.86 (tools/invtrig/invtrig_err_budget.cpp computes every term
//     with MPFR rounded upward), within kFastErr = 2^-70.  The values lie
//     above atan 0x1.8p-4 > 2^-3.42, where a unit is at least 2^-56: about
//     2^-13 of these arguments reach the accurate path, fewer for larger
//     values.  (The margin was 7 eps of |e| before the reduced argument was a
//     double-double, which sent about a fifth of the arguments on to the
//     accurate path.)
//   Accurate path (relative to |atan x|):
//     remainder f + g: dx = x - t_k exact; 1/(m + ml) = o (1 + q - ml o) drops
//       terms of order q^2 + (ml o)^2 < 2^-104 and the roundings of g, ml and
//       the products add below 3 eps^2: |f + g - r| < 2^-101 |r|; for k = 128
//       g = (1 - f x) f is exact to second order: < 2^-103 |r|; for k = 0
//       f + g = x exactly.
//     polynomial: |r| <= tan(pi/512) < 2^-7.3; its approximation error is below
//       0x1.f38p-117 |atan r| (kAtanAccuratePairs, kAtanAccurateTail,
//       invtrig_poly.sollya); U, V, the double-double Horner steps (each below
//       4 eps^2 of its value) and the double coefficients of the tail reach
//       atan r with weight U < 2^-14.6: below 2^-104 |r|.
//     reassembly: k pi/256 = exact k Hi + k Mid + k Lo (split error below
//       2^-150), d_k within eps |d_k| < 2^-106 |atan x|, the three sums E, F,
//       G and their errors formed exactly up to eps^2 terms, the low sum a
//       and lo within 4 eps^2 |s|: below 2^-102 |atan x|.
//     and |r| <= |atan x| (r = tan(atan x - k pi/256), |atan x| >= pi/512 for
//     k >= 1), so |s + lo - atan x| < (2^-101 + 2^-104 + 2^-102 + 2^-116)
//     |atan x| < 2^-100 |atan x| (the bound tests/cpp/invtrig/atan_bounds.cpp
//     checks against MPFR), well inside the margin kAccurateMargin = 2^-90 |s|
//     of the rounding test, which also covers the roundings of lo -+ B (below
//     2^-102 |s|).  The wider margin costs only a share of about 2^-37 of the
//     accurate calls going on to the last step.
//   Last step: within 2^-182.7 relative (budget in invtrig_core.cpp).
//
// Hard cases.  A wrong result would need an approximation interval that
// straddles a rounding boundary and a rounding test that passes; the tests
// exclude this on the arguments closest to rounding boundaries: the family's
// hard-case arguments (tests/cpp/invtrig/invtrig_hard_args.h: values within
// 1e-15 ulp of a double or a midpoint, and the small-branch arguments within
// 3e-6 ulp of a boundary), both signs, all four directions, through the whole
// function, the accurate path alone and the last step alone (the arguments of
// functions/atan.cpp's beyond_accurate are those the accurate path alone
// would round wrongly: there the last step decides); and every argument next
// to a point t_h with |e| < 2^-44, where the reduced argument nearly
// vanishes (tests/cpp/invtrig/atan_points.cpp; the nearest 40 on each side
// in the default run, all about 300000 per sign in the soak run).  The last
// step's 2^-182.7 leaves a margin of about 2^62 over the closest known
// approach (about 2^-120 relative).
//
// Provenance.  kAtanPointTable, kAtanIndexTable: tools/invtrig/
// gen_atan_tables.cpp (MPFR; the index rows frozen values checked there);
// kAtanSeries (atanh's series with the odd terms' signs flipped, see
// invtrig_core.h), kAtanFastPoly, kAtanAccuratePairs, kAtanAccurateTail:
// tools/invtrig/invtrig_poly.sollya (frozen values, bounds by supnorm); the
// last step's constants: tools/invtrig/gen_invtrig_wide.cpp (MPFR); the
// splits of pi/2 and pi/256 and 256/pi below: MPFR, checked by
// tests/cpp/invtrig/atan_tables.cpp.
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
using vl::with_sign_of;
using vl::k256OverPi;
using vl::kPio256FastLo;
using vl::kPio256Hi;
using vl::kPio256Lo;
using vl::kPio256Mid;
using vl::kPio2Hi;
using vl::kPio2Lo;
using vl::data::kAtanAccuratePairs;
using vl::data::kAtanAccurateTail;
using vl::data::kAtanFastPoly;
using vl::data::kAtanIndexTable;
using vl::data::kAtanPointTable;

constexpr uint64_t kSignMask = 0x8000000000000000ULL;
constexpr uint64_t kTinyBound = 0x3e3fffffffffffffULL;    // 0x1.fffffffffffffp-28
constexpr uint64_t kSeriesBound = 0x3fb7ffffffffffffULL;  // 0x1.7ffffffffffffp-4, below kInvtrigSeriesLimit
constexpr uint64_t kMediumBound = 0x4062ded8e34a9035ULL;  // 0x1.2ded8e34a9035p+7
constexpr uint64_t kHugeBound = 0x434d02967c31cdb4ULL;    // 0x1.d02967c31cdb4p+53
constexpr uint64_t kInfBits = 0x7ff0000000000000ULL;

// The margins of the rounding tests (Error budget above): 2^-70 absolute in
// the medium and large branches, 2^-90 of |s| in the accurate path (the
// small branch's is kAtanSeriesErr |x|^5 + 2^-100 |x|, invtrig_core.h).
constexpr double kFastErr = 0x1p-70;
constexpr double kAccurateMargin = 0x1p-90;

// dd_mul followed by fast_two_sum: the product of two double-doubles,
// renormalised so that |low| <= ulp(high).
inline dd dd_mul_norm(dd a, dd b) {
  dd p = vl::dd_mul(a, b);
  return vl::fast_two_sum(p.hi, p.lo);
}

// Last step: the arctangent in wide arithmetic, within 2^-182.7 relative
// (invtrig_core.cpp), rounded rigorously.
[[gnu::noinline]] double atan_last(double x) {
  VL_COUNT_PATH(2);
  return vl::invtrig_wide_round(vl::invtrig_wide_atan_of(x));
}

// Accurate path: x reduced by the multiple k*pi/256 nearest to r (the rounded
// fast result), atan of the double-double remainder by an odd polynomial of
// degree 15, and the pieces summed with their rounding errors tracked.
template <bool kLast>
double atan_accurate(double x, double r, double* parts = nullptr) {
  VL_COUNT_PATH(1);
  double ar = abs_bits(r);
  // The sum lies in [256, 512): bits 44..51 are the integer part of
  // |r|*256/pi + 0.5.
  unsigned k = static_cast<unsigned>((bits(k256OverPi * ar + 256.5) >> 44) & 0xff);

  // (f, g) = (x - t_k)/(1 + x*t_k), or -1/x for k = 128.
  double f, g;
  if (k == 128) {
    f = -1.0 / x;
    g = fmadd(f, x, 1.0) * f;
  } else {
    double h = with_sign_of(kAtanPointTable[k][0], x);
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

  // atan(f + g) = (f + g) + (f + g)^3 * (c3 + c5 U + c7 U^2 + ... + c15 U^6),
  // U = (f + g)^2; c3, c5, c7 in double-double (kAtanAccuratePairs), c9 ..
  // c15 in doubles (kAtanAccurateTail).
  dd fg{f, g};
  dd U = dd_mul_norm(fg, fg);
  dd V = dd_mul_norm(fg, U);
  const double(&c)[3][2] = kAtanAccuratePairs;
  const double* tail = kAtanAccurateTail;
  double o = ((tail[3] * U.hi + tail[2]) * (U.hi * U.hi) + (tail[1] * U.hi + tail[0])) * U.hi;
  double s7 = o + c[2][0];
  double s7l = ((c[2][0] - s7) + o) + c[2][1];
  dd t = dd_mul_norm(U, dd{s7, s7l});
  double s5 = t.hi + c[1][0];
  double s5l = (((c[1][0] - s5) + t.hi) + c[1][1]) + t.lo;
  t = dd_mul_norm(U, dd{s5, s5l});
  double s3 = t.hi + c[0][0];
  double s3l = (((c[0][0] - s3) + t.hi) + c[0][1]) + t.lo;
  dd w = dd_mul_norm(V, dd{s3, s3l});

  // Reassembly: k*pi/256 + d_k + f + g + w, as hi + w0 + a.
  double hi, w0, a;
  if (k == 0) {
    hi = f;
    w0 = w.hi;
    a = w.lo;  // g is zero: x itself is the remainder
  } else {
    double B = (k == 128) ? 0.0 : kAtanPointTable[k][1];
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

  // s + lo lies within 2^-100 |atan x| of atan(x) (the error budget above);
  // the margin B = 2^-90 |s| (exact: a power-of-two scaling of |s| >= 2^-28)
  // also covers the roundings of lo -+ B, below 2^-52 (|lo| + B) < 2^-102 |s|.
  // When both ends of the interval round alike they give the result; else
  // the last step decides.
  if (parts) {  // for the tests of the error bound
    parts[0] = s;
    parts[1] = lo;
  }
  double B = abs_bits(s) * kAccurateMargin;
  double r_lo = (lo - B) + s;
  if (!kLast || r_lo == (lo + B) + s) return kLast ? r_lo : lo + s;
  return atan_last(x);
}

// The fast value of atan(x) for kSeriesBound < |x| <= kHugeBound, as hi + lo
// within kFastErr (the error budget above): kh + kl + atan(eh + el), with
// the reduced argument e = eh + el as a double-double, atan(eh) = eh + eh z
// pc(z) (z = eh^2, kAtanFastPoly) and atan(eh + el) - atan(eh) = el (1 -
// z) to second order.
struct atan_fast_sum {
  double hi, lo;
};

inline atan_fast_sum atan_fast_reduced(double x, uint64_t ax) {
  double kh, kl, eh, el;
  if (ax > kMediumBound) {
    // e = -1/x = eh - r/x with r = 1 + eh x exactly: q = eh x rounded lies
    // next to -1, so 1 + q is exact (Sterbenz), and r, the remainder of a
    // faithful quotient, is a double; -r/x = r eh (1 + 2^-52).
    kh = with_sign_of(kPio2Hi, x);
    kl = with_sign_of(kPio2Lo, x);
    eh = -1.0 / x;
    double q = eh * x;
    double r = (1.0 + q) + vl::mul_residual(eh, x, q);
    el = r * eh;
  } else {
    const uint16_t* row = kAtanIndexTable[(ax >> 51) - 2031];
    uint64_t fb = (ax >> 35) & 0xffff;
    uint64_t h = ((static_cast<uint64_t>(row[0]) << 16) + row[1] * fb - ((fb * fb) >> 16) * row[2]) >> 25;
    double l = with_sign_of(1.0, x);
    double hl = static_cast<double>(h) * l;
    double t = kAtanPointTable[h][0] * l;
    kl = kPio256FastLo * hl + l * kAtanPointTable[h][1];
    kh = hl * kPio256Hi;
    // e = (x - t)/(1 + t x): x - t exact (Sterbenz), 1 + t x = d.hi + dl
    // (the exact two-sum of 1 and t x rounded, its low part plus the
    // product's exact error, rounded once); eh = (x - t)/d.hi rounded, its
    // remainder r = (x - t) - eh d.hi exactly (a double; x - t - q exact
    // by Sterbenz, q = eh d.hi rounded), and el = (r - eh dl)/d.hi with
    // 1/d.hi rounded.
    double num = x - t;
    double P = t * x;
    vl::dd d = vl::two_sum(1.0, P);
    double dl = d.lo + vl::mul_residual(t, x, P);
    double inv = 1.0 / d.hi;
    eh = num / d.hi;
    double q = eh * d.hi;
    double r = (num - q) - vl::mul_residual(eh, d.hi, q);
    el = (r - eh * dl) * inv;
  }
  double z = eh * eh;
  double pc = vl::mul_add(vl::mul_add(kAtanFastPoly[2], z, kAtanFastPoly[1]), z, kAtanFastPoly[0]);
  double w = vl::mul_add(-el, z, (eh * z) * pc);
  vl::dd s = vl::fast_two_sum(kh, eh);  // |kh| >= 7 pi/256 > |eh|
  return atan_fast_sum{s.hi, s.lo + ((kl + el) + w)};
}

// The fast approximation of atan(x) for kTinyBound < |x| <= kHugeBound:
// returns the value rounded with its error margin added, and stores in *r2
// the value rounded with the margin subtracted.
inline double atan_fast(double x, uint64_t ax, double* r2) {
  if (ax > kSeriesBound) {
    atan_fast_sum v = atan_fast_reduced(x, ax);
    *r2 = (v.lo - kFastErr) + v.hi;
    return (v.lo + kFastErr) + v.hi;
  }
  // The odd series of x (2^-27 <= |x| < 0x1.8p-4) within l = kAtanSeriesErr
  // |r5| + 2^-100 |x|, r5 ~ x^5 (src/kit/vl_series.h).
  vl::OddSeries v = vl::odd_series_eval(x, vl::kAtanSeries.c);
  double l = vl::odd_series_bound(v, x, vl::kAtanSeriesErr);
  *r2 = (v.lo - l) + v.hi;
  return (v.lo + l) + v.hi;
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
  if (ax > kSeriesBound) {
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
// The fast value hi + lo of the medium and large branches (0x1.8p-4 <= |x|
// <= kHugeBound), for the tests of its error bound.
extern "C" void vl_test_atan_fast_parts(double x, double* parts) {
  atan_fast_sum v = atan_fast_reduced(x, bits(x) & ~kSignMask);
  parts[0] = v.hi;
  parts[1] = v.lo;
}

// The accurate path's unrounded result s + lo (parts[0], parts[1]), for the
// tests of its error bound.
extern "C" void vl_test_atan_accurate_parts(double x, double* parts) {
  double r2;
  atan_accurate<true>(x, atan_fast(x, bits(x) & ~kSignMask, &r2), parts);
}
#endif
