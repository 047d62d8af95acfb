// e^x, correctly rounded in the current rounding direction.
//
// Method.  Small arguments, 2^-54 < |x| < 2^-5: e^x = 1 + x + x^2/2 + x^3
// P(x) with the Taylor series P = 1/3! + ... + x^6/9! (exp_small): 1 + x and
// + x^2/2 as exact two-sums (x^2 = q + ql exactly), x^3 P in the
// low part, with a bound proportional to |x|^3 (the reduction's absolute
// bound sent 0.34% of these arguments to the accurate path).  Otherwise the
// core's reduction (exp_core.h): x = k ln2/4096 + z with
// k = round(x 2^12/ln 2), e^x = 2^e 2^((k mod 4096)/4096) e^z, the power of two
// th + tl from the two 64-row tables and |z| < 0x1.64p-14.  The fast
// polynomial of the core gives p ~ th (e^z - 1) + tl, with an absolute error
// bound on th + p that settles almost every input (fast path).  Otherwise the
// accurate path takes the core's double-double e^z - 1 and returns when both
// ends of its error interval round to the same double; the rare rest goes to
// the last step, e^x in 192-bit wide arithmetic (the core's exp_wide) rounded
// by vl::wide_round.  Results below 2^-1022 are rounded on the subnormal grid
// through an anchor 2^-1022 scaled by 2^-e.
//
// Special cases.  |x| <= 2^-54 gives 1 + x (one rounding of the exact sum);
// NaN, +-inf; x > 0x1.62e42fefa39efp+9 overflows; x < -0x1.74910d52d3051p+9
// (e^x < 2^-1075) underflows to 0 or the smallest subnormal as the direction
// decides; subnormal results raise underflow.
//
// Error budget (w = 2^-104; every operation rounded in any direction has a
// relative error below 2^-52).
// Fast path: kFastBound = 0x1.5p-62 = 2.625 2^-63, absolute on th + p in
//   [0.9999, 2).  tools/exp/exp_err_budget.cpp counts each step at its
//   largest rounding in any direction (one ulp of its result; |z| <
//   0x1.64p-14, th < 2, |tl| < 2^-50.9) and prints, in units of 2^-63
//   (tools/exp/exp_err_budget.txt):
//     z rounded (kd C2 rounded, kd C3 dropped), times th e^z: 0.25;
//     the five roundings of S = 1 + z/2 + ..., times |z th|: 0.70;
//     z th, S (z th) and + tl rounded: 0.25 each;
//     tl (e^z - 1) left out: 0.37;
//     the polynomial (2^-76.17 on e^z, src/exp/exp_coeffs.h) and the table
//     (T1): below 0.001;
//     the test's own rounding of p -+ kFastBound: 0.25;
//   total 2.32 2^-63, within kFastBound.  The former bound 1.51 2^-63 fell
//   short: x = 0x1.59dbc7419ac6dp+0 rounded upward returned
//   0x1.ee3fd2c22696dp+1 (correct 0x1.ee3fd2c22696cp+1).
// Small path, absolute, in units of 2^-52 |x3| (x3 = q x rounded, at least
//   |x|^3 (1 - 2^-51); |x| < 2^-5, |P| <= 1/6 + 2^-5/24 (1.01) <= 0.1681):
//     the series' tail after x^9/9!: |x|^7/10! (1.003) <= 2^-56.8: 0.036;
//     1/3! .. 1/9! rounded to nearest: 2^-53 |P| (1.006): 0.084;
//     x3 against x^3 (q and the product rounded), times |P|: 0.336;
//     P by Estrin's scheme (vl::mul_add: one rounding, or two where the
//       product is rounded apart): p01, the sum onto it and the last sum,
//       each 2^-52 |P|: 0.504; the products c4 x (2^-52 |x|/24), and the
//       terms in x^2 and x^4, damped by q <= 2^-10 (q for x^2 in them
//       likewise): below 0.002;
//     T = x3 P, 0.5 ql + T, s.lo + (..), S.lo + (..) and the test's ends
//       lo -+ err rounded, each 2^-52 |T| at most: 5 x 0.1682;
//   total 1.81 units; the parts that do not scale with |x|^3 (the sums'
//   roundings on |s.lo|, |S.lo| <= 2^-52, 0.5 ql <= 2^-54 x^2 and the ends'
//   on |lo| <= 2^-50.9): below 2^-101.7.  1 + x = s.hi + s.lo and s.hi +
//   q/2 = S.hi + S.lo are exact (fast two-sums: 1 and s.hi > 0.96 have the
//   larger exponents), as are q + ql = x^2 (q >= 2^-108) and the halvings.
//   The bound kSmallErr |x3| + 2^-100 with kSmallErr = 0x1.4p-51 = 2.5
//   units (after its own roundings, 2^-51 of it) covers 1.81 units plus
//   2^-101.7 (ExpBounds.SmallPathWithinItsBudget measures the value against
//   MPFR).  At |x| near 2^-5 the bound is 2^-65.7: about 2^-11.7 of those
//   arguments reach the accurate path, fewer below.
// Fast path, subnormal results: w = R + th with R = 2^(-1022-e) >= 2, the
//   exact tail th - (w - R) (at most ulp(w) = R 2^-52), u = tail + p and
//   u -+ bound rounded once each (2^-52 (|p| + bound + R 2^-52)); the bound
//   R 2^-102 + kFastSubBound covers the R 2^-103 of those roundings with the
//   rest, 2.76 2^-63, within kFastSubBound = 0x1.7p-62 = 2.875 2^-63.
// Accurate path, absolute on hi + lo ~ e^x 2^-e in [0.9999, 2):
//   table (T1) of exp_core.h: 2.14 2^-102 relative, 17.2w absolute;
//   q ~ e^z - 1 by (A1): 2^-109 < 0.04w, times t < 2: 0.07w;
//   pp = q t (dd_mul, |q| < 2^-12.4): < 0.1w;
//   dd_add(t, pp): the sum of the low parts (|t.lo| <= 2^-50.9) and of the
//     two-sum tail, two roundings: 7w;
//   the rounding test's own lo +- bound: 2^-52 (|lo| + bound) <= 4.3w;
// total 28.8w < 2^-99.1, and kAccBound = 2^-98 (margin 2.2).  Subnormal
// results add the tail's two roundings, 2^-52 (2^-49.9 + ulp(w)) each, with
// ulp(w) = R 2^-52: bound kAccBound + R 2^-102.
// Last step: relative 2^-180 (exp_wide, exp_core.cpp).
//
// Hard cases.  The last step decides every argument the accurate test
// declines: wide_round could decline only within 2^-180 relative of a rounding
// boundary, and e^x is never a double nor a midpoint for a double x != 0
// (Lindemann; x = 0 never gets there).  The hardest known cases lie 2^-55 to
// 2^-67 ulp (relative > 2^-120) from a boundary, except tiny arguments such
// as 0x1.fffffffffffffp-53, at 2^-105.6 ulp (2^-157.6 relative): still 2^22
// above the bound.  Test inputs: kExpFamilyHardArgs
// (tools/exp/exp_family_hard_args.h, with tools/exp/exp_hard_case_args.h) in
// tests/cpp/functions/exp.cpp and the accurate-bound test
// tests/cpp/exp/exp_bounds.cpp.
//
// Provenance.  Tables: kExpFineTable, kExpCoarseTable, and the small path's
// kExpSmallPoly (tools/exp/gen_exp_tables.cpp, MPFR); accurate polynomial kExpAccPoly
// (tools/exp/gen_expm1_tables.cpp, bounded by tests/cpp/exp/expm1_tables.cpp);
// fast polynomial kExpFastC3, kExpFastC4 (tools/exp/exp_poly.sollya); wide
// constants (tools/exp/gen_exp_wide_constants.cpp).
#include <velloran.h>

#include <cstdint>

#include "exp_core.h"

namespace {

using vl::bits;
using vl::dd;
using vl::from_bits;

constexpr double kFastBound = 0x1.5p-62;  // absolute, on th + p in [0.9999, 2)
// Subnormal results: the bound is R 2^-102 + kFastSubBound, absolute on the
// scale of th (R = 2^(-1022-e)).
constexpr double kFastSubBound = 0x1.7p-62;

constexpr uint64_t kFrac = 0x000fffffffffffffULL;
// Arguments below -0x1.6232bdd7abcd2p+9 have subnormal results.
constexpr uint64_t kNormalLimit = 0xc086232bdd7abcd2ULL;

// Absolute bound on the accurate result hi + lo against e^x 2^-e (see the
// error budget at the top).
constexpr double kAccBound = 0x1p-98;

// The last step: e^x in wide arithmetic rounded by wide_round (see Hard
// cases at the top); its rounding of v is returned in any case.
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
struct acc_parts {
  double hi, lo, bound;
  int64_t e;
  bool subnormal;
};

inline acc_parts exp_accurate_parts(double x) {
  vl::exp_reduced r = vl::exp_reduce(x);
  dd t = vl::exp_table(r.k);
  dd q = vl::exp_expm1_reduced(x, r.kd);
  dd pp = vl::dd_mul(q, t);
  dd su = vl::dd_add(t, pp);

  if (bits(x) <= kNormalLimit) return acc_parts{su.hi, su.lo, kAccBound, r.e, false};

  // Subnormal results: adding R = 2^-1022 on the scale of th places the one
  // rounding on the 2^-1074 grid; masking the exponent removes R again.  The
  // tail's two roundings (relative 2^-52 on at most ulp(w) + 2^-49.9) join
  // the bound.
  double s = su.hi;
  double R = from_bits(static_cast<uint64_t>(1 - r.e) << 52);
  double w = R + s;
  double tail = su.lo + (s - (w - R));
  return acc_parts{w, tail, R * 0x1p-102 + kAccBound, r.e, true};
}
// kLast = false: the accurate result rounded as if its test always passed
// (the test hook vl_test_exp_nolast).
template <bool kLast>
double exp_accurate_t(double x) {
  VL_COUNT_PATH(1);
  acc_parts a = exp_accurate_parts(x);
  // Both ends of the error interval round alike: then so does e^x, in the
  // direction in force (rounding is monotone; the bound covers the rounding
  // of lo +- bound).
  double left = (a.lo - a.bound) + a.hi;
  double right = (a.lo + a.bound) + a.hi;
  if (kLast && left != right) return exp_last(x);
  double y = kLast ? left : a.lo + a.hi;
  if (!a.subnormal) return vl::exp_scale(y, a.e);
  vl::raise_underflow();
  return from_bits(bits(y) & kFrac);
}

[[gnu::noinline]] double exp_accurate(double x) { return exp_accurate_t<true>(x); }

// Small arguments, 2^-54 < |x| < 2^-5: e^x = 1 + x + x^2/2 + x^3 P(x), P the
// Taylor series 1/3! + x/4! + ... + x^6/9! (kExpSmallPoly) by Estrin's
// scheme; 1 + x and + x^2/2 as exact fast two-sums (x^2 = q + ql exactly,
// ql by vl::mul_residual),
// the rest in the low part; bound kSmallErr |x3| + 2^-100 (the budget at
// the top).  True, with the result in *res, when both ends round alike.
constexpr double kSmallErr = 0x1.4p-51;

struct small_parts {
  double hi, lo, err;
};

inline small_parts exp_small_parts(double x) {
  using vl::mul_add;
  const double* c = vl::data::kExpSmallPoly;
  dd s = vl::fast_two_sum(1.0, x);  // 1 + x exactly
  double q = x * x;
  double ql = vl::mul_residual(x, x, q);   // exact (x^2 >= 2^-108)
  dd S = vl::fast_two_sum(s.hi, 0.5 * q);  // exact: 0.5 q < 2^-11 < s.hi
  double x3 = q * x;
  double q2 = q * q;
  double p01 = mul_add(c[1], x, c[0]);
  double p23 = mul_add(c[3], x, c[2]);
  double p45 = mul_add(c[5], x, c[4]);
  double P = mul_add(mul_add(c[6], q, p45), q2, mul_add(p23, q, p01));
  double T = x3 * P;
  double lo = S.lo + (s.lo + (0.5 * ql + T));
  double err = mul_add(kSmallErr, vl::from_bits(bits(x3) & 0x7fffffffffffffffULL), 0x1p-100);
  return small_parts{S.hi, lo, err};
}

inline bool exp_small(double x, double* res) {
  small_parts v = exp_small_parts(x);
  return vl::round_test(v.hi, v.lo, v.err, res);
}

// The small path alone: its result when its test passes, else NaN (test
// builds only).
[[maybe_unused]] double exp_small_only(double x) {
  double r;
  return exp_small(x, &r) ? r : from_bits(0x7ff8000000000000ULL);
}

}  // namespace

extern "C" double vl_cr_exp(double x) {
  uint64_t ux = bits(x);
  uint64_t ax = ux & 0x7fffffffffffffffULL;
  if (ax <= 0x3c90000000000000ULL) return 1.0 + x;  // |x| <= 2^-54
  if (ax < 0x3fa0000000000000ULL) {                 // |x| < 2^-5
    double r;
    if (exp_small(x, &r)) return r;
    return exp_accurate(x);
  }
  if (ax > 0x40862e42fefa39efULL) {                 // |x| > 0x1.62e42fefa39efp+9
    if (ax > 0x7ff0000000000000ULL) return x + x;   // NaN
    if (ax == 0x7ff0000000000000ULL) return (ux >> 63) ? 0.0 : x;
    if (!(ux >> 63)) return vl::overflow_value(false);
    if (ax > 0x40874910d52d3051ULL) return vl::underflow_value(false);  // e^x < 2^-1075
  }

  vl::exp_reduced r = vl::exp_reduce(x);
  dd t = vl::exp_table(r.k);
  double th = t.hi;
  double p = vl::exp_fast_tail(vl::exp_fast_z(x, r.kd), t);

  if (ux <= kNormalLimit) {
    double left = (p - kFastBound) + th;
    double right = (p + kFastBound) + th;
    if (left == right) return vl::exp_scale(left, r.e);
    return exp_accurate(x);
  }

  double R = from_bits(static_cast<uint64_t>(1 - r.e) << 52);
  double w = R + th;
  double u = (th - (w - R)) + p;
  double bs = R * 0x1p-102 + kFastSubBound;
  double left = (u - bs) + w;
  double right = (u + bs) + w;
  if (left == right) {
    vl::raise_underflow();
    return from_bits(bits(left) & kFrac);
  }
  return exp_accurate(x);
}

VL_TEST_HOOK(exp_accurate, exp_accurate)
VL_TEST_HOOK(exp_small, exp_small_only)
VL_TEST_HOOK(exp_last, exp_last)
VL_TEST_HOOK(exp_nolast, exp_accurate_t<false>)

#ifdef VELLORAN_TEST_HOOKS
// The small path's value hi + lo and its bound, for the test of its budget.
extern "C" void vl_test_exp_small_parts(double x, double* t) {
  small_parts v = exp_small_parts(x);
  t[0] = v.hi;
  t[1] = v.lo;
  t[2] = v.err;
}
// The accurate path's parts, for the test of its error bound: e^x 2^-e lies
// within bound of hi + lo (normal results; for subnormal ones hi + lo carries
// the anchor 2^(-1022-e)).
extern "C" void vl_test_exp_accurate_parts(double x, double* hi, double* lo, double* bound, int64_t* e) {
  acc_parts a = exp_accurate_parts(x);
  *hi = a.hi;
  *lo = a.lo;
  *bound = a.bound;
  *e = a.e;
}
#endif
