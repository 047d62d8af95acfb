// e^x - 1, correctly rounded in the current rounding direction.
//
// Small arguments, |x| < 1/4: x = j/128 + h with j = round(128 x) and
// |h| <= 2^-8, and e^x - 1 = T + h + T h + (1 + T)(e^h - 1 - h) with
// T = e^(j/128) - 1 from a 65-row table; no cancellation occurs.
//
// Larger arguments reuse the reduction of e^x: x = k ln2/4096 + z,
// e^x = 2^e (th + tl) e^z with e = k >> 12, and the -1 is added on the scale
// 2^-e as the exact double -2^-e, so that e^x - 1 = 2^e (th + p - 2^-e).
//
// Each branch has a fast path with an error bound and a rounding test, and an
// accurate path in double-double; the 38 arguments whose value lies too close
// to a rounding boundary even for the accurate path are settled by a table.
// Below about -53 ln 2 the result saturates towards -1 and is produced by one
// rounded operation whose exact value lies on the correct side of the
// rounding boundaries.
#include <velloran.h>

#include <cstdint>

#include "../kit/vl_kit.h"

namespace {

using vl::bits;
using vl::dd;
using vl::fma_soft;
using vl::from_bits;

#include "exp_tables.inc"
#include "exp_reduce.h"
#include "expm1_tables.inc"
#include "packed_hard_cases.h"

constexpr uint64_t kFrac = 0x000fffffffffffffULL;
constexpr uint64_t kAbsMask = 0x7fffffffffffffffULL;

// Reduction shared with e^x.
constexpr double kFastC3 = 0x1.55555557e54ffp-3;
constexpr double kFastC4 = 0x1.55555553a12f4p-5;
constexpr double kFastBound = 0x1.833beace2b6fep-63;  // absolute, on th + p

// e^h - 1 - h ~ a2 u^2 + ... + a6 u^6 in u = 128 h (a_n ~ 1/(n! 128^n)).
constexpr double kA2 = 0x1p-15;
constexpr double kA3 = 0x1.55555555551adp-24;
constexpr double kA4 = 0x1.555555555599cp-33;
constexpr double kA5 = 0x1.11111ad1ad69dp-42;
constexpr double kA6 = 0x1.6c16c168b1fb5p-52;

// Saturation: 53 ln 2 as a double-double, 2^-54/ln 2, and 1 - 2^-53.
constexpr double kL53hi = 0x1.25e4f7b2737fap+5;
constexpr double kL53lo = 0x1.8486612173c69p-51;
constexpr double kSatSlope = 0x1.71547652b82fep-54;
constexpr double kOneMinusUlp = 0x1.fffffffffffffp-1;

// Pattern limits.
constexpr uint64_t kSmallLimit = 0x3fcfffffffffffffULL;  // |x| < 1/4
constexpr uint64_t kTinyLimit = 0x3c9fffffffffffffULL;   // |x| < 2^-53
constexpr uint64_t kBigLimit = 0x40862e42fefa39efULL;    // |x| <= 0x1.62e42fefa39efp+9
constexpr uint64_t kSatLimit = 0xc0425e4f7b2737f9ULL;    // x < -0x1.25e4f7b2737f9p+5
constexpr uint64_t kMinusOneLimit = 0xc042b708872320e1ULL;  // x < -0x1.2b708872320e1p+5: e^x < 2^-54

// -2^-e, the -1 on the scale of th (used for -53 <= e <= 103).
inline double minus_one_scaled(int64_t e) { return from_bits(static_cast<uint64_t>(0xbff - e) << 52); }

// v * 2^e, exact on the exponent field (the result is a normal double).
inline double scale(double v, int64_t e) { return from_bits(bits(v) + (static_cast<uint64_t>(e) << 52)); }

// Settles the arguments of expm1_hard_cases.  v is the candidate on the scale
// of the accurate path (e^x - 1 itself for |x| < 1/4, else (e^x - 1) 2^-e);
// the result is the double with the stored parity code next to v, moved a
// quarter unit towards the exact value, so that the one final rounding is
// correct in every direction.
double expm1_hard_case_fix(double x, double v) {
  PackedHardCase h;
  uint64_t w;
  uint64_t bv = bits(v);
  if (!packed_hard_case_find(expm1_hard_cases, kExpm1HardCount, expm1_hard_codes, expm1_hard_sides, bits(x), &h) ||
      !packed_hard_case_neighbour(bv, h.code, &w))
    return v;
  // A quarter of the unit in the last place of v, on the side of the exact value.
  uint64_t ev = (bv >> 52) & 0x7ff;
  double quarter = from_bits(((ev - 54) << 52) | (h.minus ? 0x8000000000000000ULL : 0));
  return from_bits(w) + quarter;
}

// Accurate path for |x| < 1/4: e^x - 1 = x + x^2/2 + x^3 P(x), in
// double-double, with the tail u of the result nudged off a power of two so
// that the final addition cannot stop on a false tie.
double expm1_accurate_small(double x) {
  const double* d = expm1_small_poly_d;  // d14 .. d19
  double a = (((((d[5] * x + d[4]) * x + d[3]) * x + d[2]) * x + d[1]) * x + d[0]) * x;
  const dd d13 = expm1_small_poly_dd[10];
  double m = a + d13.hi;
  double l = (a - (m - d13.hi)) + d13.lo;
  for (int n = 9; n >= 0; n--) {  // d12 .. d3
    double ch = expm1_small_poly_dd[n].hi, cl = expm1_small_poly_dd[n].lo;
    double q = x * m;
    double r = fma_soft(x, m, -q);
    double mp = ch + q;
    l = ((r + l * x) + cl) + (q - (mp - ch));
    m = mp;
  }
  // y + tail ~ x^3 (m + l)
  double e1 = x * m;
  double f = fma_soft(x, m, -e1);
  double g = x * e1;
  double h = fma_soft(x, e1, -g);
  double y = x * g;
  double l2 = fma_soft(x, g, -y);
  double tail = (((l * x + f) * x + h) * x) + l2;
  // y2 + o = x^2/2 exactly
  double mh = 0.5 * x;
  double y2 = x * mh;
  double o = fma_soft(x, mh, -y2);

  double r = y2 + y;
  double g1 = (y - (r - y2)) + (o + tail);
  double S = x + r;
  double t = r - (S - x);
  double tg = t + g1;
  double g2 = g1 - (tg - t);
  double res = tg + S;
  double r2 = tg - (res - S);
  double u = r2 + g2;
  uint64_t ub = bits(u);
  if ((ub & kFrac) == 0) {
    if (u == 0.0) return expm1_hard_case_fix(x, res);
    double err = g2 - (u - r2);
    bool same = (err > 0.0 && u > 0.0) || (err < 0.0 && u < 0.0);
    u = from_bits(same ? ub + 1 : ub - 1);
  }
  return res + u;
}

// Accurate path for 1/4 <= |x| (up to the overflow and saturation limits):
// the reduction of e^x with z as a double-double, e^z - 1 by a double-double
// Horner scheme, and the -1 added on the scale 2^-e.
double expm1_accurate_large(double x) {
  Reduced rd = exp_reduce(x);
  double th = rd.t.hi, tl = rd.t.lo;
  double kd = static_cast<double>(rd.k);
  int64_t e = rd.e;

  dd z = exp_reduced_arg(x, kd);
  double zh = z.hi, zl = z.lo;

  double m = expm1_exp_poly[6].hi, l = expm1_exp_poly[6].lo;
  for (int n = 5; n >= 0; n--) {  // c6 .. c1
    double ch = expm1_exp_poly[n].hi, cl = expm1_exp_poly[n].lo;
    double q = m * zh;
    double r = fma_soft(m, zh, -q);
    double mp = ch + q;
    l = ((r + (m * zl + l * zh)) + cl) + (q - (mp - ch));
    m = mp;
  }
  dd qq = vl::dd_mul(dd{zh, zl}, dd{m, l});
  dd pp = vl::dd_mul(qq, rd.t);
  double s = th + pp.hi;
  double u = (pp.hi - (s - th)) + (pp.lo + tl);

  double A, B;
  if (e <= 52) {
    double M = minus_one_scaled(e);
    A = M + s;
    B = s - (A - M);
  } else if (e <= 103) {
    double M = minus_one_scaled(e);
    A = M + s;
    B = M - (A - s);
  } else {
    A = s;
    B = 0.0;
  }
  double ub = u + B;
  double v = ub + A;
  double r = ub - (v - A);
  if (((bits(r) + 8) & kFrac) <= 8) v = expm1_hard_case_fix(x, v);
  return scale(v, e);
}

[[gnu::noinline]] double expm1_accurate(double x) {
  if (vl::from_bits(bits(x) & kAbsMask) < 0.25) return expm1_accurate_small(x);
  return expm1_accurate_large(x);
}

}  // namespace

extern "C" double vl_cr_expm1(double x) {
  uint64_t ux = bits(x);
  uint64_t ax = ux & kAbsMask;

  if (ax <= kSmallLimit) {
    if (ax <= kTinyLimit) {
      // |x| < 2^-53: e^x - 1 = x + x^2/2 + ..., and x + 2^-54 |x| rounds the
      // same way in every direction.
      if (ax == 0) return x;
      return fma_soft(0x1p-54, from_bits(ax), x);
    }
    double t = 128.0 * x;
    double jd = vl::roundeven_exact(t);
    double u = t - jd;
    double h = 0x1p-7 * u;
    dd T = expm1_small_table[static_cast<int>(jd) + 32];
    double u2 = u * u;
    double o = ((((kA6 * u + kA5) * u + kA4) * u2) + (kA3 * u + kA2)) * u2;
    double s = T.hi + h;
    double m = T.hi * h;
    double v = (h - (s - T.hi)) + (o + T.lo);
    double q = (T.lo * h + o * T.hi);
    double sm = s + m;
    double g = (m - (sm - s)) + ((q + fma_soft(h, T.hi, -m)) + v);
    double w = u2 * 0x1.ap-65 + 0x1p-104;
    double left = (g - w) + sm;
    double right = (g + w) + sm;
    if (left == right) return left;
    return expm1_accurate(x);
  }

  if (ax > kBigLimit) {
    if (ax > 0x7ff0000000000000ULL) return x + x;  // NaN
    if (ax == 0x7ff0000000000000ULL) return (ux >> 63) ? -1.0 : x;
    if (!(ux >> 63)) return vl::overflow_value(false);
  }

  if (ux > kSatLimit) {  // x < -0x1.25e4f7b2737f9p+5, about -53 ln 2
    if (ux > kMinusOneLimit) return vl::opaque(-1.0) + 0x1p-55;
    // -1 + e^x ~ -1 + 2^-53 (1 + (x + 53 ln 2)): strictly between -1 + 2^-54
    // and -1 + 2^-53, like the exact value, so one rounding picks its double.
    return ((x + kL53hi) + kL53lo) * kSatSlope - kOneMinusUlp;
  }

  Reduced rd = exp_reduce(x);
  double th = rd.t.hi, tl = rd.t.lo;
  double kd = static_cast<double>(rd.k);
  int64_t e = rd.e;
  double z = (x - kd * kC1) + kd * kC2;
  double p = (((kFastC4 * z + kFastC3) * (z * z) + (0.5 * z + 1.0)) * (z * th)) + tl;
  double R = kFastBound * th;

  double A, B;
  if (e <= 52) {
    double M = minus_one_scaled(e);
    A = M + th;
    B = th - (A - M);
  } else if (e <= 74) {
    double M = minus_one_scaled(e);
    A = M + th;
    B = M - (A - th);
  } else {
    A = th;
    B = 0.0;
  }
  double pb = p + B;
  double left = (pb - R) + A;
  double right = (R + pb) + A;
  if (left == right) return scale(left, e);
  return expm1_accurate(x);
}

VL_TEST_HOOK(expm1_accurate, expm1_accurate)
