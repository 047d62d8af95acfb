// Natural logarithm, correctly rounded in the current rounding direction.
//
// Method.
//   Near-1 fast path, |x - 1| < kLogNearWindow = 2^-6: z = x - 1 is exact
//   (Sterbenz) and log x = log(1 + z) is log1p's evaluation of its regime
//   |x| < 2^-4 (vl::log1p_fast_mid, src/log/log1p_eval.h, shared
//   with log1p, log2 and log10), used for every z of the window without a
//   branch: (z - z^2/2) as the double-double g + rho plus z^3 Q(z), whose
//   polynomial is certified on [-2^-4, 2^-4].  Its bound is relative to the
//   value: kLog1pErrMid |z|^3 + kLogNearErrLin |z| (vl::log_near_eval).
//   When both ends of the interval round alike the low end is returned.  The
//   window was chosen by the accurate shares measured next to 1 (vl_bench
//   --paths): the |z|^3 bound and the absolute bound of the path below meet
//   near |z| = 2^-5.8; 2^-6 gave the smallest shares of 2^-6, 2^-5, 2^-4.
//   Fast path away from 1: x = 2^e * t' with t' in [sqrt(2)/2, sqrt(2)); u =
//   floor(512 t') selects r ~ 1/t' (vl::data::kLogFastInverse; the
//   evaluation reads the same rows by t''s bit pattern, kLogFastRows), a multiple
//   of 2^-10 chosen so that z = r t' - 1 is an exact double (|z| <
//   0x1.16p-9), and
//       log x = e log 2 - log r + log(1 + z),
//   with e log 2 + hi(-log r) exact (both multiples of 2^-42), z added
//   exactly by a fast two-sum, and log(1 + z) - z by z^2 times a degree-4
//   polynomial.  The result s + l is within kLogFastErr (absolute) of log x;
//   when both ends of that interval round alike the low end is returned.
//   The evaluation is vl::log_fast_sum (src/log/log_fast_eval.h), shared
//   with asinh and acosh, which also feed it a low part or a correction.
//   Accurate path: log1p's accurate terms (src/log/log1p_eval.h,
//   vl::log_accurate_terms): for |x - 1| < 2^-10 its series at z = x - 1;
//   otherwise its factor reduction with f = x, m = 0 (x scaled by 2^52 and
//   kextra = -52 when subnormal): N = round(2^16 log2 x) from the fast
//   result, four tabulated factors and 2^-k bring x to within 2^-17 of one,
//   and log x = k log 2 - sum log F_j + log(1 + D + E) with triple-double
//   factor logarithms.  The three terms are rounded once when their error
//   interval holds no rounding boundary (vl::log1p_terms_round; next to 1
//   vl::log_series_round, whose bound is proportional to z^2); otherwise,
//   for |x - 1| <= 2^-30, the 128-bit value of log_f128 (vl::log_accurate_value,
//   log_core.cpp) with its near-1 bound, and then the last step log_last
//   evaluates log x on 192 bits (vl::log_wide_log, log_core.cpp).
//
// Special cases: NaN, infinities, zeros and negative numbers (log_special);
// x = 1 returns +0 before any path (log 1 = 0 exactly in every direction; it
// is the only argument whose logarithm is a rounding boundary, so no other
// argument can make the last step's rounding decline).
//
// Error budget.
//   Near-1 fast path, relative (tools/log/log_err_budget.cpp computes every
//   term, each rounding at its directed-mode size, and checks kLog1pErrMid
//   and kLogNearErrLin read from log_consts.h; |Q| <= 0.36, |g| <= 1.04 |z|,
//   |rho| <= 2^-52 |g|): the part in |z|^3, in units of 2^-52 |z|^3, is
//   log1p's count of the same evaluation (src/log/log1p.cpp): polynomial
//   0.09, z2 and z3 0.72, Q's sums 0.76, Q z3 and h 0.72, the rounding of
//   the test's own ends h -+ l 0.36: 2.65 units against kLog1pErrMid = 2.75;
//   the part in |z|, in units of 2^-104 |z| (the roundings of rho, whose
//   size log1p's regime bounds by |x| >= 2^-12 and which here must stand
//   alone): rho 1.04, h's rounding of rho 1.04, the ends 1.04: 3.12 units
//   against kLogNearErrLin = 2^-100 = 16 units.  The bound's own roundings
//   (z3, two products, a sum) take less than 2^-50 of it.
//   tests/cpp/log/log_near_one.cpp measures the error of g + h against MPFR
//   relative to the bound at the window's borders, in every binade of the
//   window and at the hard cases, in all four directions.
//   Fast path away from 1, absolute, in units of 2^-72 (|z| < 0x1.16p-9, so
//   z^2 < 2^-17.76 and |log(1 + z) - z| < 2^-18.76; every rounded value below is
//   under 2^-18 in magnitude, so each rounding errs by less than 2 units in
//   the directed modes and 1 unit to nearest):
//     polynomial z + z^2 P(z) against log(1 + z): 2^-70.27, 3.32 units
//       (tools/log/log_poly.sollya, certified supremum norm);
//     z2 = z*z (< 2^-70 absolute) times |P| <= 0.5007: 2.01 units;
//     P, whose last step mul_add(p, z, C2) lies near -1/2: its sum errs by
//       < 2^-53 when z < 0 (where z2 <= 2^-17.88) and < 2^-54 when z >= 0,
//       plus the earlier steps' errors and, without the fused instruction,
//       the products' roundings, damped by |z| <= 2^-8.88 (counted as twice
//       the last sum's size again); times z2: 2.18 units;
//     l = z2*P + t after the small terms (vl::mul_add: the product and the
//       sum rounded, one rounding only where the instruction fuses them): 2
//       units each, 4 units;
//     t = e*log2_lo + tl + s.lo (|e log2_lo| <= 2^-33.97, |tl| and |s.lo|
//       <= 2^-43): three roundings of values below 2^-33.7, 2^-84.4;
//     the rest (the fast two-sum's low part in the directed modes, tl and
//       log2_lo themselves): below 2^-87, 2^-15 units;
//     the rounding test's own ends l -+ kLogFastErr, also below 2^-18, are
//       rounded once more before s.hi is added: in a directed mode one end
//       moves inward by up to 2 units (1 to nearest), so the bound must
//       cover the count plus that.
//   Total 13.51 units in the directed modes (8.4 to nearest); kLogFastErr =
//   0x1p-68 = 16 units.  (It was the frozen 0x1.b6p-69 = 13.6875 units,
//   below the count of an earlier order of the sums, 15.51 units with the
//   ends; raised.)  tools/log/log_err_budget.cpp
//   computes these terms (the polynomial bound read from
//   tools/log/log_poly_coeffs.inc) and checks the constant, read from
//   log_consts.h; tools/log/regen.sh writes its output to
//   tools/log/log_err_budget.txt.  tests/cpp/log/log_paths.cpp (LogPaths)
//   checks the fast results against the accurate path and MPFR in all four
//   directions, and s + l against MPFR and the bound.
//   Accurate path, relative to log x: log1p's terms (src/log/log1p.cpp,
//   each rounding counted as 2^-52): below |x - 1| = 2^-10 its series
//   within 2^-100.9 z^2 (the double-double Horner sum 2^-101 z^2, z^2 and
//   z^3 2^-102 |z|^3, the series' 2^-119.99 relative to z^3 Q); otherwise
//   its factor reduction within 2^-99.5 |log x| (the result is at least
//   2^-17 when the factor part is not zero, and f = x, m = 0 is the case 1 +
//   x' = f of log1p's derivation; the factor logarithms and k log 2 as
//   triple-doubles keep their exactness for |k + kextra| <= 1075: K on 11
//   bits times log 2's high part on the 2^-39 grid and middle part on 41
//   bits).  The factor regime's test (vl::log1p_terms_round) uses 2^-95 |R|
//   + 2^-50 |low'| for terms within 2^-97 |R|; the series' test
//   (vl::log_series_round) uses 2^-99 z^2 + 2^-49 |low'| for terms within
//   2^-100.5 z^2 (derived in src/log/log1p_eval.h), which settles every
//   1 + k 2^-52 but a few small k, whose logarithm lies within about k^2
//   2^-105.6 of a boundary.  tests/cpp/log/log_bounds.cpp measures the
//   terms against MPFR (worst 2^-112 relative; 2^-138 next to 1).
//   The 128-bit value for those few (|x - 1| <= 2^-30), relative to log x.
//   log_f128 operations (log_core.h): a product errs by < 4 units of its
//   last place, <= 2^-125 relative; a sum by <= 1.5 units of the last place
//   of its larger operand, <= 2^-126 of it.  Next to 1 (E = 0, T_i = 0, z =
//   x - 1, and no sum but Horner's) the degree-13 polynomial errs by <=
//   2^-146.66 relative (tools/log/log_poly.sollya on [-2^-30, 2^-30]) and
//   Horner (|z| <= 2^-7.5, each step's error damped by z before the next)
//   by <= 2^-124.2 |z|, so |error| <= 2^-124.1 |log x|, and the test uses
//   kLogAccurateUnitsNearOne = 2^8 units of 2^(expo - 127) (2^-120).
//   Last step: vl::log_wide_log, relative error < 2^-185, rounded with
//   2^-183 (log_core.cpp).
//
// Hard cases.  The family's hard cases (logt::family_cases_for_log of
// tests/cpp/log/log_cases.h: the scanned arguments whose logarithm or
// base-10 logarithm lies closest to a rounding boundary, kLogHardArgs and
// kLog10HardArgs of tools/log/log_hard_case_args.h from
// tools/log/find_log_hard_cases.cpp, down to 2^-36 half-units; the arguments
// 1 + k 2^-52 and 1 - k 2^-53 next to 1; log1p's own cases as 1 + t) are
// the hard cases of tests/cpp/functions/log.cpp, checked against MPFR in all
// four directions through the whole function, the accurate path alone and
// the last step alone.  Any argument closer to a boundary than the accurate
// test admits goes to the last step, whose 2^-183 leaves no double argument
// undecided (log_core.cpp).
//
// Provenance.  The tables (fast rows, the 128-bit rows and log 2 on 128
// bits): tools/log/gen_log_tables.cpp -> src/log/log_tables.inc; log1p's
// factor tables: tools/log/gen_log1p_tables.cpp -> src/log/log1p_tables.inc;
// the 128-bit
// polynomial is frozen there and stated with its error bound by
// tools/log/log_poly.sollya, as are the fast polynomial and the 42-bit split
// of log 2 (src/log/log_consts.h); the last step's constants:
// tools/log/gen_log_wide_consts.cpp -> src/log/log_wide_consts.inc.  All are
// regenerated by tools/log/regen.sh.
#include <velloran.h>

#include <cmath>
#include <limits>

#include "../kit/vl_kit.h"
#include "log1p_eval.h"
#include "log_consts.h"
#include "log_core.h"
#include "log_data.h"
#include "log_fast_eval.h"

namespace {

// The last step, for a positive finite x other than 1.
[[gnu::noinline]] double log_last(double x) {
  VL_COUNT_PATH(2);
  return vl::log_wide_round(vl::log_wide_log(x));
}

// The accurate path, for a positive finite x other than 1; y is a value
// close to log x (the low end of the fast interval).  With Last false it
// rounds its own sum as if its test had passed (test hook).
template <bool Last>
[[gnu::noinline]] double log_accurate(double x, double y) {
  VL_COUNT_PATH(1);
  double r;
  double z = x - 1.0;  // exact when the series is used (x in [1/2, 2])
  vl::Log1pTerms t = vl::log_accurate_terms(x, y);
  if ((vl::bits(z) << 1) > 0x7e9fffffffffffffULL) {
    if (vl::log1p_terms_round(t, &r) || !Last) return r;
    return log_last(x);
  }
  if (vl::log_series_round(t, z, &r) || !Last) return r;
  // The few arguments 1 + k 2^-52 (small k) whose logarithm lies within
  // about 2^-101 of a rounding boundary: the 128-bit value, whose bound next
  // to 1 is 2^-120 relative, before the last step.
  if ((vl::bits(z) << 1) <= 0x7c20000000000000ULL &&  // |z| <= 2^-30
      vl::log_f128_round_test(vl::log_accurate_value(x), vl::kLogAccurateUnitsNearOne, &r))
    return r;
  return log_last(x);
}

// The near-1 approximation, for z = x - 1 (exact) with 2^-53 <= |z| <
// kLogNearWindow: log1p's evaluation of log(1 + z) and its bound relative to
// the value.
inline vl::LogNear log_near_value(double z) { return vl::log_near_eval<false>(z, 1.0, 0.0, 1.0); }

// The fast path away from 1 for a positive finite x other than 1: true, with
// the result in *res, when the rounding test passes (*res is the low end
// otherwise).
inline bool log_fast(double x, double* res) {
  return vl::log_fast_round(vl::log_fast_sum<false, false>(x, 0.0, 0, 0.0), vl::kLogFastErr, 1.0, res);
}

// The fast path that applies to x (a positive finite x other than 1).
inline bool log_fast_any(double x, double* res) {
  double z = x - 1.0;  // exact when |z| < kLogNearWindow
  if (std::fabs(z) < vl::kLogNearWindow) return vl::log_near_round(log_near_value(z), res);
  return log_fast(x, res);
}

// The fast path alone, NaN when its rounding test fails (test builds only).
[[maybe_unused]] double log_fast_only(double x) {
  double r;
  return log_fast_any(x, &r) ? r : std::numeric_limits<double>::quiet_NaN();
}

// The accurate path alone: the fast path only supplies y.
template <bool Last>
[[maybe_unused]] double log_accurate_alone(double x) {
  double y;
  log_fast_any(x, &y);
  return log_accurate<Last>(x, y);
}

}  // namespace

extern "C" double vl_cr_log(double x) {
  double special;
  if (vl::log_special(x, &special)) return special;
  uint64_t ux = vl::bits(x);
  if (ux == 0x3ff0000000000000ULL) return 0.0;  // log 1 = +0 in every direction
  double r;
  if (log_fast_any(x, &r)) return r;
  return log_accurate<true>(x, r);
}

#ifdef VELLORAN_TEST_HOOKS
// The fast path's s + l away from 1 (vl::log_fast_sum) for a positive finite x.
extern "C" void vl_test_log_fast_value(double x, double* t) {
  vl::LogFast v = vl::log_fast_sum<false, false>(x, 0.0, 0, 0.0);
  t[0] = v.hi;
  t[1] = v.lo;
}
// The accurate path's three terms (before their final summation).
extern "C" void vl_test_log_accurate_terms(double x, double* t) {
  double y;
  log_fast_any(x, &y);
  vl::Log1pTerms a = vl::log_accurate_terms(x, y);
  t[0] = a.a;
  t[1] = a.s;
  t[2] = a.s_lo;
}
// The 128-bit value (the hardest arguments next to 1) as three doubles of
// exact sum.
extern "C" void vl_test_log_value128_terms(double x, double* t) { vl::log_f128_split3(vl::log_accurate_value(x), t); }
// The near-1 approximation of log x (|x - 1| < kLogNearWindow, x != 1):
// hi, lo and the bound.
extern "C" void vl_test_log_near_parts(double x, double* t) {
  vl::LogNear v = log_near_value(x - 1.0);
  t[0] = v.hi;
  t[1] = v.lo;
  t[2] = v.err;
}
#endif
VL_TEST_HOOK(log_accurate, log_accurate_alone<true>)
VL_TEST_HOOK(log_nolast, log_accurate_alone<false>)
VL_TEST_HOOK(log_last, log_last)
VL_TEST_HOOK(log_fast, log_fast_only)
