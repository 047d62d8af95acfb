// e^x, correctly rounded in the current rounding direction.
//
// Method.  x = k ln2/4096 + z with k = round(x 2^12/ln2), so
// e^x = 2^e 2^((k mod 4096)/4096) e^z, the power of two from two 64-row tables
// 2^(i1/64) and 2^(i0/4096), and |z| <= ln2/8192 (plus the rounding of t).
// A short polynomial with an absolute error bound on th + p settles almost
// every input (fast path).  Otherwise the accurate path evaluates e^z - 1 by a
// double-double Horner scheme and returns when both ends of its error
// interval round to the same double; the rare rest goes to the last step,
// e^x in 192-bit wide arithmetic (src/exp/exp_wide.h) rounded by
// vl::wide_round.
//
// Special cases: |x| <= 2^-54 gives 1 + x (one rounding of the exact sum);
// NaN, +-inf; x > 0x1.62e42fefa39efp+9 overflows; x < -0x1.74910d52d3051p+9
// (e^x < 2^-1075) underflows to 0 or the smallest subnormal as the direction
// decides; results below 2^-1022 are rounded on the subnormal grid through
// an anchor 2^-1022 and raise underflow.
//
// Error budget.  Fast path: kFastBound = 2^-62.4 absolute on th + p.
// Accurate path, w = 2^-104, absolute on hi + lo ~ e^x 2^-e in [0.9999, 2),
// every operation rounded in any direction (relative error < 2^-52; the
// two-sums are exact where their operands' exponents allow, as here):
//   table rows within 2^-106 relative each, their dd_mul product (cross
//     terms < 2^-53 relative, three roundings, al*bl dropped): 4.75w
//     relative, 9.5w absolute;
//   z: |dz| < 2^-112 (k C1 and x - k C1 exact, C1 + C2 + C3 - ln2/4096
//     below 2^-155, the roundings of zl below 2^-115): < 0.01w;
//   polynomial: relative 2^-114.4 on e^z - 1 (tests/cpp/tables_expm1.cpp),
//     |e^z - 1| < 2^-13.4: < 2^-127;
//   Horner, q = z (m + l) and pp = q t: each within ~12w relative of values
//     below 2^-12.4: < 0.1w;
//   dd_add(t, pp): the sum of the low parts (|t.lo| <= 2^-50.9) and of the
//     two-sum tail, two roundings: 7w;
//   the rounding test's own lo +- bound: 2^-52 (|lo| + bound) <= 4.3w;
// total 21w < 2^-99.6, and kAccBound = 2^-98 (margin 3).  Subnormal
// results add the tail's two roundings, 2^-52 (2^-49.9 + ulp(w)) each, with
// ulp(w) = R 2^-52: bound kAccBound + R 2^-102.
// Last step: relative 2^-180 (src/exp/exp_wide.h); the hardest known cases
// lie 2^-55 to 2^-67 ulp (relative > 2^-120) from a rounding boundary, except
// tiny arguments such as 0x1.fffffffffffffp-53, at 2^-105.6 ulp (2^-157.6
// relative): still 2^22 above the bound.
//
// Constants: exp_tables.inc (tools/gen_exp_tables.cpp); the accurate
// polynomial, the same coefficients as expm1_exp_poly, bounded by
// tests/cpp/tables_expm1.cpp (the fast polynomial and kFastBound have no
// generator or test of their own); exp_wide_constants.inc
// (tools/gen_exp_wide_constants.cpp).
#include <velloran.h>

#include <cstdint>

#include "../kit/vl_kit.h"
#include "exp_wide.h"

namespace {

using vl::bits;
using vl::dd;
using vl::fmadd;
using vl::from_bits;

#include "exp_tables.inc"
#include "exp_reduce.h"

constexpr double kFastC3 = 0x1.55555557e54ffp-3;
constexpr double kFastC4 = 0x1.55555553a12f4p-5;
constexpr double kFastBound = 0x1.833beace2b6fep-63;  // absolute, on th + p in [0.9999, 2)

constexpr uint64_t kFrac = 0x000fffffffffffffULL;
// Arguments below -0x1.6232bdd7abcd2p+9 have subnormal results.
constexpr uint64_t kNormalLimit = 0xc086232bdd7abcd2ULL;

// e^z - 1 ~ z (c1 + c2 z + ... + c7 z^6), double-double coefficients.
constexpr dd kAccPoly[7] = {
    {0x1p+0, 0},
    {0x1p-1, 0x1.712f72ecec2cfp-99},
    {0x1.5555555555555p-3, 0x1.5555555554d07p-57},
    {0x1.5555555555555p-5, 0x1.55194d28275dap-59},
    {0x1.1111111111111p-7, 0x1.12faa0e1c0f7bp-63},
    {0x1.6c16c16da6973p-10, -0x1.4ba45ab25d2a3p-64},
    {0x1.a01a019eb7f31p-13, -0x1.9091d845ecd36p-67},
};
// Absolute bound on the accurate result hi + lo against e^x 2^-e (see the
// error budget at the top).
constexpr double kAccBound = 0x1p-98;

// v * 2^e for v in [1/2, 2) and a normal result: exact, on the exponent field.
inline double scale(double v, int64_t e) { return from_bits(bits(v) + (static_cast<uint64_t>(e) << 52)); }

// The last step: e^x in wide arithmetic (relative error below 2^-180,
// src/exp/exp_wide.h), rounded by wide_round.  wide_round could decline only
// if e^x lay within 2^-180 relative of a rounding boundary: e^x is never a
// double nor a midpoint for a double x != 0 (Lindemann; x = 0 never gets
// here), and the closest known case, x = 0x1.fffffffffffffp-53 (where x^2/2
// nearly cancels the distance of 1 + x to 1 + 2^-52), lies 2^-157.6 relative
// from one.  Its rounding of v is returned in any case.
[[gnu::noinline]] double exp_last(double x) {
  VL_COUNT_PATH(2);
  double out;
  vl::wide_round(vl::exp_wide(vl::wide_from_double(x)), vl::kExpWideErrUnits, &out);
  return out;
}

// The accurate result before its rounding: e^x = 2^e (hi + lo + d) with
// |d| <= kAccBound (normal results), or, for subnormal results, the anchored
// sum w + lo (w = 2^(-1022-e) + hi, the anchor removed after the rounding)
// with |d| <= bound.
struct AccParts {
  double hi, lo, bound;
  int64_t e;
  bool subnormal;
};

inline AccParts exp_accurate_parts(double x) {
  Reduced r = exp_reduce(x);
  double kd = static_cast<double>(r.k);

  // z = x - k ln2/4096 as a double-double.
  dd z = exp_reduced_arg(x, kd);
  double zh = z.hi, zl = z.lo;

  // Horner scheme in double-double for e^z - 1.
  double m = kAccPoly[6].hi, l = kAccPoly[6].lo;
  for (int j = 5; j >= 0; j--) {
    double ch = kAccPoly[j].hi, cl = kAccPoly[j].lo;
    double u = fmadd(zh, m, ch);
    double v = fmadd(zh, m, ch - u);
    l = ((cl + v) + l * zh) + m * zl;
    m = u;
  }
  dd q = vl::dd_mul(dd{zh, zl}, dd{m, l});
  dd pp = vl::dd_mul(q, r.t);
  dd su = vl::dd_add(r.t, pp);

  if (bits(x) <= kNormalLimit) return AccParts{su.hi, su.lo, kAccBound, r.e, false};

  // Subnormal results: adding R = 2^-1022 on the scale of th places the one
  // rounding on the 2^-1074 grid; masking the exponent removes R again.  The
  // tail's two roundings (relative 2^-52 on at most ulp(w) + 2^-49.9) join
  // the bound.
  double s = su.hi;
  double R = from_bits(static_cast<uint64_t>(1 - r.e) << 52);
  double w = R + s;
  double t = su.lo + (s - (w - R));
  return AccParts{w, t, R * 0x1p-102 + kAccBound, r.e, true};
}

// kLast = false: the accurate result rounded as if its test always passed
// (the test hook vl_test_exp_nolast).
template <bool kLast>
double exp_accurate_t(double x) {
  VL_COUNT_PATH(1);
  AccParts a = exp_accurate_parts(x);
  // Both ends of the error interval round alike: then so does e^x, in the
  // direction in force (rounding is monotone; the bound covers the rounding
  // of lo +- bound).
  double left = (a.lo - a.bound) + a.hi;
  double right = (a.lo + a.bound) + a.hi;
  if (kLast && left != right) return exp_last(x);
  double y = kLast ? left : a.lo + a.hi;
  if (!a.subnormal) return scale(y, a.e);
  vl::raise_underflow();
  return from_bits(bits(y) & kFrac);
}

[[gnu::noinline]] double exp_accurate(double x) { return exp_accurate_t<true>(x); }

}  // namespace

extern "C" double vl_cr_exp(double x) {
  uint64_t ux = bits(x);
  uint64_t ax = ux & 0x7fffffffffffffffULL;
  if (ax <= 0x3c90000000000000ULL) return 1.0 + x;  // |x| <= 2^-54
  if (ax > 0x40862e42fefa39efULL) {                 // |x| > 0x1.62e42fefa39efp+9
    if (ax > 0x7ff0000000000000ULL) return x + x;   // NaN
    if (ax == 0x7ff0000000000000ULL) return (ux >> 63) ? 0.0 : x;
    if (!(ux >> 63)) return vl::overflow_value(false);
    if (ax > 0x40874910d52d3051ULL) return vl::underflow_value(false);  // e^x < 2^-1075
  }

  Reduced r = exp_reduce(x);
  double th = r.t.hi, tl = r.t.lo;
  double kd = static_cast<double>(r.k);
  double z = (x - kd * kC1) + kd * kC2;
  double p = (((kFastC4 * z + kFastC3) * (z * z) + (0.5 * z + 1.0)) * (z * th)) + tl;

  if (ux <= kNormalLimit) {
    double left = (p - kFastBound) + th;
    double right = (p + kFastBound) + th;
    if (left == right) return scale(left, r.e);
    return exp_accurate(x);
  }

  double R = from_bits(static_cast<uint64_t>(1 - r.e) << 52);
  double w = R + th;
  double u = (th - (w - R)) + p;
  double left = (u - kFastBound) + w;
  double right = (u + kFastBound) + w;
  if (left == right) {
    vl::raise_underflow();
    return from_bits(bits(left) & kFrac);
  }
  return exp_accurate(x);
}

VL_TEST_HOOK(exp_accurate, exp_accurate)
VL_TEST_HOOK(exp_last, exp_last)
VL_TEST_HOOK(exp_nolast, exp_accurate_t<false>)

#ifdef VELLORAN_TEST_HOOKS
// The accurate path's parts, for the test of its error bound: e^x 2^-e lies
// within bound of hi + lo (normal results; for subnormal ones hi + lo carries
// the anchor 2^(-1022-e)).
extern "C" void vl_test_exp_accurate_parts(double x, double* hi, double* lo, double* bound, int64_t* e) {
  AccParts a = exp_accurate_parts(x);
  *hi = a.hi;
  *lo = a.lo;
  *bound = a.bound;
  *e = a.e;
}
#endif
