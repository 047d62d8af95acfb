// e^x - 1, correctly rounded in the current rounding direction.
//
// Method.  Below 2^-5, the Taylor series with x + x^2/2 exact (x^2 split
// exactly) and a bound relative to |x|^3.  Small arguments, |x| < 1/4: x =
// j/128 + h with j = round(128 x)
// and |h| <= 2^-8, and e^x - 1 = T + h + T h + (1 + T)(e^h - 1 - h) with
// T = e^(j/128) - 1 from a 65-row table; no cancellation occurs.  Larger
// arguments use the core's reduction (exp_core.h): x = k ln2/4096 + z,
// e^x = 2^e (th + tl) e^z with e = k >> 12, and the -1 is added on the scale
// 2^-e as the exact double -2^-e, so that e^x - 1 = 2^e (th + p - 2^-e).
// Each branch has a fast path with an error bound and a rounding test, and an
// accurate path in double-double (for |x| >= 1/4 the core's e^z - 1) that
// returns when both ends of its error interval round to the same double; the
// rare rest goes to the last step, e^x - 1 in 192-bit wide arithmetic (the
// core's expm1_wide) rounded by vl::wide_round.  Below about -53 ln 2 the
// result saturates towards -1 and is produced by one rounded operation whose
// exact value lies on the correct side of the rounding boundaries.
//
// Special cases.  |x| < 2^-53 gives x + 2^-54 |x| (one fused operation, x
// itself for +-0); NaN; +inf, -inf -> -1; x > 0x1.62e42fefa39efp+9
// overflows; the saturation range above.
//
// Error budget (w = 2^-104; every operation may round in any direction, with
// relative error < 2^-52; the two-sums are exact where their operands'
// exponents allow, as here).
// Fast path, series, 2^-53 <= |x| < 2^-5: x^2 = z + zl exactly, s = x +
//   z/2 an exact fast two-sum, lo = s.lo + (zl/2 + x3 P(x)), x3 = x z, P =
//   1/6 + x/24 + ... + x^7/10! (kExpm1Series by vl::odd_series_tail).  In
//   units of 2^-52 |x|^3 Pmax, Pmax = P(2^-5) < 0.168: z and x3 rounded, 2;
//   P's three sums near |P| and its damped steps (|c3/c2| |x| <= 2^-7), 3.01;
//   1/6 as a double, 0.25; x3 P, the sum with zl/2 and s.lo + (..), 3; the
//   test's ends, 1; the tail after x^10/10!, 0.0002: 9.26 units = 1.556
//   2^-52 |x|^3 (tools/exp/exp_err_budget.cpp).  Linear in |x|: s.lo (at
//   most 2^-52 |s|) in the last sum and in the ends, 2^-103 |x|, and zl/2
//   in the sum with x3 P, 2^-110 |x|.  The test uses kSeriesCubic |x3| +
//   kSeriesLin |x| = 0x1.ap-52 |x3| + 2^-100 |x| (x3 within 2^-51 of |x|^3,
//   the bound's own two roundings).  At |x| = 2^-5 that is 2^-66.3 against
//   a unit of 2^-57: about 2^-8 of the arguments there reach the accurate
//   path, far fewer below.
// Fast path, |x| < 1/4: the bound u^2 0x1.ap-65 + 2^-104 (u = 128 h) covers
//   the polynomial kExpm1A2..kExpm1A6 (tools/exp/exp_poly.sollya prints its
//   error), the table row (2^-101.9 relative) and the roundings of the sums.
// Fast path, |x| >= 1/4: R = kFastBound th + |A| 2^-102, absolute on the
//   scale 2^-e, with A + B = th - 2^-e exact (B the rounding error of A,
//   |B| <= ulp(A) <= 2^-52 |A|).  The steps of the fast path of e^x (see
//   its budget) scaled by th where their size follows th, pb = p + B and
//   the test's pb -+ R rounded once each (2^-52 (|p| + R + |B|)), and -2^-e
//   dropped where e > 74 (2^-75): the |B| parts, 2^-103 |A|, lie within
//   |A| 2^-102; the rest, taken on 256 slices of th in [1, 2) by
//   tools/exp/exp_err_budget.cpp, is at most 1.604 2^-63 th, within
//   kFastBound = 0x1.ap-63 = 1.625 2^-63.  The former bound 1.51 2^-63 th
//   fell short of it, and without the |A| term the rounding of p + B (up to
//   2^-52 ulp(A)) outgrew the bound below about x = -28 (e < -41).
// Accurate path, |x| < 1/4, relative to |e^x - 1| (>= 0.88 |x|):
//   polynomial x^3 (d3 + ... + d19 x^16): 2^-103.5 relative to its target
//     (tests/cpp/exp/expm1_tables.cpp), itself below 2^-6.2 |e^x - 1|: 0.02w;
//   its double-double Horner (four roundings of low parts per step,
//     contracted by |x| <= 1/4) and the tail of x^3 (m + l): 8w of the term,
//     0.1w of the result;
//   x^2/2 exact (fma); the sums with x and the tails: o + tail, tg and u
//     roundings, 1w + 2w + 2w;
//   the test's own lo +- bound: 2w;
// total 7.2w < 2^-101.1, and the bound is 2^(E - 97) >= 2^-98 |res|
// (margin 8; |res| in [2^E, 2^(E+1))).
// Accurate path, |x| >= 1/4, absolute on hi + lo ~ (e^x - 1) 2^-e:
//   th + p as in e^x: table (T1) 17.2w, the core's e^z - 1 (A1) and the
//     product 0.2w, the tail sum 7w;
//   the -1: exact, or, where e > 103, dropped (< 1w);
//   u + B and the test's lo +- bound: 2^-52 (2^-49.9 + ulp(A)) each;
// total < 35w + 2^-102 |A|, and the bound is max(2^-97, 2^(E - 99)) for |A|
// in [2^E, 2^(E+1)) (E < 2: 2^-98.6 + 2^-100 < 2^-97; E >= 2: 2^-98.6 +
// 2^(E-101) < 0.6 2^(E-99)).
// Last step: relative 2^-179 (expm1_wide, exp_core.cpp).
//
// Hard cases.  The last step decides what the accurate tests decline:
// wide_round could decline only within 2^-179 relative of a rounding
// boundary, e^x - 1 is never a double nor a midpoint for a double x != 0
// (Lindemann; the tiny and saturated arguments never get there), and no known
// case comes within 2^-125 relative of one (for |x| >= 2^-53 the
// cancellations of x + x^2/2 against the grid leave at least about
// x^2/6 >= 2^-108.6).  The few arguments next to +-2^-k (k = 48 .. 53) where
// x + x^2/2 falls on or next to a rounding boundary and x^3/6 decides go to
// the last step.  Test inputs: kExpFamilyHardArgs
// (tools/exp/exp_family_hard_args.h, with tools/exp/expm1_hard_case_args.h)
// in tests/cpp/functions/expm1.cpp and tests/cpp/exp/expm1_bounds.cpp.
//
// Provenance.  kExpm1SmallTable, kExpm1SmallPolyDd, kExpm1SmallPolyD and
// kExpAccPoly (tools/exp/gen_expm1_tables.cpp; their polynomials bounded by
// tests/cpp/exp/expm1_tables.cpp); kExpFineTable, kExpCoarseTable
// (tools/exp/gen_exp_tables.cpp); kExpm1A2..kExpm1A6 and the core's fast
// polynomial (tools/exp/exp_poly.sollya); the saturation constants are
// 53 ln 2 and 1/ln 2 rounded (kL53Hi + kL53Lo within 2^-100 of 53 ln 2);
// wide constants (tools/exp/gen_exp_wide_constants.cpp).
#include <velloran.h>

#include <cstdint>

#include "exp_core.h"

namespace {

using vl::bits;
using vl::dd;
using vl::fmadd;
using vl::from_bits;

using namespace vl::data;

constexpr uint64_t kFrac = 0x000fffffffffffffULL;
constexpr uint64_t kAbsMask = 0x7fffffffffffffffULL;
constexpr uint64_t kExpMask = 0x7ff0000000000000ULL;

// The fast bound, absolute on the scale 2^-e: kFastBound th + |A| 2^-102
// (error budget at the top).
constexpr double kFastBound = 0x1.ap-63;

// Saturation: 53 ln 2 as a double-double, 2^-54/ln 2, and 1 - 2^-53.
constexpr double kL53Hi = 0x1.25e4f7b2737fap+5;
constexpr double kL53Lo = 0x1.8486612173c69p-51;
constexpr double kSatSlope = 0x1.71547652b82fep-54;
constexpr double kOneMinusUlp = 0x1.fffffffffffffp-1;

// Pattern limits.
constexpr uint64_t kSmallLimit = 0x3fcfffffffffffffULL;  // |x| < 1/4
constexpr uint64_t kTinyLimit = 0x3c9fffffffffffffULL;   // |x| < 2^-53
// The series below 2^-5 (its bound kSeriesCubic |x^3| + kSeriesLin |x|, the
// error budget above; checked by tools/exp/exp_err_budget.cpp).
constexpr uint64_t kSeriesLimit = 0x3fa0000000000000ULL;  // |x| < 2^-5
constexpr double kSeriesCubic = 0x1.ap-52;
constexpr double kSeriesLin = 0x1p-100;
constexpr uint64_t kBigLimit = 0x40862e42fefa39efULL;    // |x| <= 0x1.62e42fefa39efp+9
constexpr uint64_t kSatLimit = 0xc0425e4f7b2737f9ULL;    // x < -0x1.25e4f7b2737f9p+5
constexpr uint64_t kMinusOneLimit = 0xc042b708872320e1ULL;  // x < -0x1.2b708872320e1p+5: e^x < 2^-54

// -2^-e, the -1 on the scale of th (used for -53 <= e <= 103).  Its callers
// take it through vl::barrier inside the branches of those e: a compiler that
// computed their sums for every e and then selected would meet M = +inf at
// e = 1024 (inf - inf: a spurious invalid flag next to overflow).
inline double minus_one_scaled(int64_t e) { return from_bits(static_cast<uint64_t>(0xbff - e) << 52); }

// The last step: e^x - 1 in wide arithmetic rounded by wide_round (see Hard
// cases at the top); its rounding of v is returned in any case.
[[gnu::noinline]] double expm1_last(double x) {
  VL_COUNT_PATH(2);
  double out;
  vl::wide_round(vl::expm1_wide(vl::wide_from_double(x)), vl::kExpm1WideErrUnits, &out);
  return out;
}

// The accurate result before its rounding: e^x - 1 = 2^e (hi + lo + d) with
// |d| <= bound; e = 0 for the small branch.
struct acc_parts {
  double hi, lo, bound;
  int64_t e;
};

// Accurate path for |x| < 1/4: e^x - 1 = x + x^2/2 + x^3 P(x), in
// double-double; bound 2^(E - 97) >= 2^-98 |res| (error budget at the top).
[[gnu::always_inline]] inline acc_parts expm1_accurate_small(double x) {
  const double* d = kExpm1SmallPolyD;  // d14 .. d19
  double a = (((((d[5] * x + d[4]) * x + d[3]) * x + d[2]) * x + d[1]) * x + d[0]) * x;
  const dd d13 = kExpm1SmallPolyDd[10];
  double m = a + d13.hi;
  double l = (a - (m - d13.hi)) + d13.lo;
  for (int n = 9; n >= 0; n--) {  // d12 .. d3
    double ch = kExpm1SmallPolyDd[n].hi, cl = kExpm1SmallPolyDd[n].lo;
    double q = x * m;
    double r = fmadd(x, m, -q);
    double mp = ch + q;
    l = ((r + l * x) + cl) + (q - (mp - ch));
    m = mp;
  }
  // y + tail ~ x^3 (m + l)
  double e1 = x * m;
  double f = fmadd(x, m, -e1);
  double g = x * e1;
  double h = fmadd(x, e1, -g);
  double y = x * g;
  double l2 = fmadd(x, g, -y);
  double tail = (((l * x + f) * x + h) * x) + l2;
  // y2 + o = x^2/2 exactly
  double mh = 0.5 * x;
  double y2 = x * mh;
  double o = fmadd(x, mh, -y2);

  double r = y2 + y;
  double g1 = (y - (r - y2)) + (o + tail);
  double S = x + r;
  double t = r - (S - x);
  double tg = t + g1;
  double g2 = g1 - (tg - t);
  double res = tg + S;
  double r2 = tg - (res - S);
  double u = r2 + g2;
  // 2^(E - 97) >= 2^-98 |res| for |res| in [2^E, 2^(E+1)), built on the
  // exponent field (|res| >= 2^-53 keeps it normal).
  return acc_parts{res, u, from_bits((bits(res) & kExpMask) - (97ULL << 52)), 0};
}

// Accurate path for 1/4 <= |x| (up to the overflow and saturation limits):
// the core's reduction and e^z - 1 (exp_expm1_reduced), and the -1 added
// on the scale 2^-e; bound max(2^-97, 2^(E - 99)) on that scale, |A| in
// [2^E, 2^(E+1)) (error budget at the top).
[[gnu::always_inline]] inline acc_parts expm1_accurate_large(double x) {
  vl::exp_reduced rd = vl::exp_reduce(x);
  dd t = vl::exp_table(rd.k);
  double th = t.hi, tl = t.lo;
  int64_t e = rd.e;
  dd pp = vl::dd_mul(vl::exp_expm1_reduced(x, rd.kd), t);
  double s = th + pp.hi;
  double u = (pp.hi - (s - th)) + (pp.lo + tl);

  double A, B;
  if (e <= 52) {
    double M = vl::barrier(minus_one_scaled(e));  // kept in this branch
    A = M + s;
    B = s - (A - M);
  } else if (e <= 103) {
    double M = vl::barrier(minus_one_scaled(e));  // kept in this branch
    A = M + s;
    B = M - (A - s);
  } else {
    A = s;
    B = 0.0;
  }
  double ub = u + B;
  // max(2^-97, 2^(E - 99)) for |A| in [2^E, 2^(E+1)) (|A| > 0.2), built on
  // the exponent field: at least twice the budget 27w + 2^-102 |A| (E < 2:
  // 2^-99.25 + 2^-100 < 2^-97; E >= 2: 2^-99.25 + 2^(E-101) < 0.46 2^(E-99)).
  uint64_t eb = (bits(A) & kExpMask) - (99ULL << 52);
  constexpr uint64_t kMinBound = 0x39e0000000000000ULL;  // 2^-97
  return acc_parts{A, ub, from_bits(eb > kMinBound ? eb : kMinBound), e};
}

[[gnu::always_inline]] inline acc_parts expm1_accurate_parts(double x) {
  if (vl::from_bits(bits(x) & kAbsMask) < 0.25) return expm1_accurate_small(x);
  return expm1_accurate_large(x);
}

// kLast = false: the accurate result rounded as if its test always passed
// (the test hook vl_test_expm1_nolast).
template <bool kLast>
double expm1_accurate_t(double x) {
  VL_COUNT_PATH(1);
  acc_parts a = expm1_accurate_parts(x);
  // Both ends of the error interval round alike: then so does e^x - 1, in
  // the direction in force (rounding is monotone; the bound covers the
  // rounding of lo +- bound).
  double left = (a.lo - a.bound) + a.hi;
  double right = (a.lo + a.bound) + a.hi;
  if (kLast && left != right) return expm1_last(x);
  double y = kLast ? left : a.lo + a.hi;
  return a.e == 0 ? y : vl::exp_scale(y, a.e);
}

[[gnu::noinline]] double expm1_accurate(double x) { return expm1_accurate_t<true>(x); }

}  // namespace

namespace {

// The series below 2^-5 (2^-53 <= |x| < 2^-5): x + x^2/2 exactly as s.hi +
// (s.lo + zl/2), the rest x^3 P(x) in double, and the bound err relative to
// |x|^3 (the error budget above).
struct series_value {
  double hi, lo, err;
};
inline series_value expm1_series(double x) {
  double z = x * x;
  double zl = vl::mul_residual(x, x, z);  // x^2 = z + zl exactly
  dd s = vl::fast_two_sum(x, 0.5 * z);    // |x| > x^2/2
  double P = vl::odd_series_tail(vl::kExpm1Series, x, z, z * z);
  double x3 = x * z;
  double lo = s.lo + (0.5 * zl + x3 * P);
  double err = vl::mul_add(vl::from_bits(bits(x3) & kAbsMask), kSeriesCubic, kSeriesLin * vl::from_bits(bits(x) & kAbsMask));
  return series_value{s.hi, lo, err};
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
      return fmadd(0x1p-54, from_bits(ax), x);
    }
    if (ax < kSeriesLimit) {
      series_value v = expm1_series(x);
      double res;
      if (vl::round_test(v.hi, v.lo, v.err, &res)) return res;
      return expm1_accurate(x);
    }
    double t = 128.0 * x;
    double jd = vl::roundeven_exact(t);
    double u = t - jd;
    double h = 0x1p-7 * u;
    dd T = kExpm1SmallTable[static_cast<int>(jd) + 32];
    double u2 = u * u;
    double o = ((((vl::kExpm1A6 * u + vl::kExpm1A5) * u + vl::kExpm1A4) * u2) + (vl::kExpm1A3 * u + vl::kExpm1A2)) * u2;
    double s = T.hi + h;
    double m = T.hi * h;
    double v = (h - (s - T.hi)) + (o + T.lo);
    double q = (T.lo * h + o * T.hi);
    double sm = s + m;
    double g = (m - (sm - s)) + ((q + fmadd(h, T.hi, -m)) + v);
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
    return ((x + kL53Hi) + kL53Lo) * kSatSlope - kOneMinusUlp;
  }

  vl::exp_reduced rd = vl::exp_reduce(x);
  dd t = vl::exp_table(rd.k);
  double th = t.hi;
  int64_t e = rd.e;
  double p = vl::exp_fast_tail(vl::exp_fast_z(x, rd.kd), t);

  double A, B;
  if (e <= 52) {
    double M = vl::barrier(minus_one_scaled(e));  // kept in this branch
    A = M + th;
    B = th - (A - M);
  } else if (e <= 74) {
    double M = vl::barrier(minus_one_scaled(e));  // kept in this branch
    A = M + th;
    B = M - (A - th);
  } else {
    A = th;
    B = 0.0;
  }
  double pb = p + B;
  double R = kFastBound * th + from_bits(bits(A) & kAbsMask) * 0x1p-102;
  double left = (pb - R) + A;
  double right = (R + pb) + A;
  if (left == right) return vl::exp_scale(left, e);
  return expm1_accurate(x);
}

VL_TEST_HOOK(expm1_accurate, expm1_accurate)
VL_TEST_HOOK(expm1_last, expm1_last)
VL_TEST_HOOK(expm1_nolast, expm1_accurate_t<false>)

#ifdef VELLORAN_TEST_HOOKS
// The accurate path's parts, for the test of its error bound:
// (e^x - 1) 2^-e lies within bound of hi + lo.
extern "C" void vl_test_expm1_accurate_parts(double x, double* hi, double* lo, double* bound, int64_t* e) {
  acc_parts a = expm1_accurate_parts(x);
  *hi = a.hi;
  *lo = a.lo;
  *bound = a.bound;
  *e = a.e;
}
#endif

#ifdef VELLORAN_TEST_HOOKS
// The series' value and bound (parts[0..2]: hi, lo, err), for the test of
// its budget; 2^-53 <= |x| < 2^-5.
extern "C" void vl_test_expm1_series(double x, double* parts) {
  series_value v = expm1_series(x);
  parts[0] = v.hi;
  parts[1] = v.lo;
  parts[2] = v.err;
}
#endif
