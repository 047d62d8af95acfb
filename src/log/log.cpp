// Natural logarithm, correctly rounded in the current rounding direction.
//
// Method.
//   Fast path: x = 2^e * t' with t' in [sqrt(2)/2, sqrt(2)); u = floor(512 t')
//   selects r ~ 1/t' (vl::data::kLogFastInverse), a multiple of 2^-10 chosen
//   so that z = r t' - 1 is an exact double (|z| < 0x1.16p-9), and
//       log x = e log 2 - log r + log(1 + z),
//   with e log 2 + hi(-log r) exact (both multiples of 2^-42), z added
//   exactly by a fast two-sum, and log(1 + z) - z by z^2 times a degree-4
//   polynomial.  The result s + l is within kLogFastErr (absolute) of log x;
//   when both ends of that interval round alike the low end is returned.  The
//   test fails mostly near x = 1, where log x is small and kLogFastErr large
//   relative to it.
//   The evaluation is vl::log_fast_sum (src/log/log_fast_eval.h), shared
//   with asinh and acosh, which also feed it a low part or a correction.
//   Accurate path: the same decomposition with 182 rows of 128-bit inverses
//   and a degree-13 polynomial, all in the 128-bit arithmetic of log_f128
//   (vl::log_accurate_value, log_core.cpp), and a rounding test on the
//   128-bit result with the bound below; when it fails, the last step
//   log_last evaluates log x on 192 bits (vl::log_wide_log, log_core.cpp).
//
// Special cases: NaN, infinities, zeros and negative numbers (log_special);
// x = 1 returns +0 before any path (log 1 = 0 exactly in every direction; it
// is the only argument whose logarithm is a rounding boundary, so no other
// argument can make the last step's rounding decline).
//
// Error budget.
//   Fast path, absolute, in units of 2^-72 (|z| < 0x1.16p-9, so z^2 <
//   2^-17.76 and |log(1 + z) - z| < 2^-18.76; every rounded value below is
//   under 2^-18 in magnitude, so each rounding errs by less than 2 units in
//   the directed modes and 1 unit to nearest):
//     polynomial z + z^2 P(z) against log(1 + z): 2^-70.27, 3.32 units
//       (tools/log/log_poly.sollya, certified supremum norm);
//     z2 = z*z (< 2^-70 absolute) times |P| <= 0.5007: 2.01 units;
//     P, whose last step fmadd(p, z, C2) lies near -1/2: it errs by < 2^-53
//       when z < 0 (where z2 <= 2^-17.88) and < 2^-54 when z >= 0, plus the
//       earlier steps' errors damped by |z| <= 2^-8.88; times z2: 2.17 units;
//     w = z2*P, t = (s.lo + tl) + w and l = fmadd(e, log2_lo, t): 2 units
//       each, 6 units;
//     the rest (s.lo + tl, the fast two-sum's low part in the directed modes,
//       tl and log2_lo themselves): below 2^-87, 2^-15 units;
//     the rounding test's own ends l -+ kLogFastErr, also below 2^-18, are
//       rounded once more before s.hi is added: in a directed mode one end
//       moves inward by up to 2 units (1 to nearest), so the bound must
//       cover the count plus that.
//   Total 15.51 units in the directed modes (9.4 to nearest); kLogFastErr =
//   0x1p-68 = 16 units.  (It was the frozen 0x1.b6p-69 = 13.6875 units,
//   below the count with the ends; raised.)  tools/log/log_err_budget.cpp
//   computes these terms (the polynomial bound read from
//   tools/log/log_poly_coeffs.inc) and checks the constant, read from
//   log_consts.h; tools/log/regen.sh writes its output to
//   tools/log/log_err_budget.txt.  tests/cpp/log/log_paths.cpp (LogPaths)
//   checks the fast results against the accurate path and MPFR in all four
//   directions.
//   Accurate path, relative to log x.  log_f128 operations (log_core.h): a
//   product errs by < 4 units of its last place (a.lo*b.lo and the low word
//   of the middle products dropped, < 2 units of the top word, then the
//   rounding bit), <= 2^-125 relative; a sum by <= 1.5 units of the last
//   place of its larger operand, <= 2^-126 of it; E log 2 by <= 2^-126 plus
//   2^-128 for the constant.  z = R_i x' - 1 is exact.
//     polynomial: |C_1 z + ... + C_13 z^13 - log(1 + z)| <= 2^-100.77
//       |log(1 + z)| <= 2^-100.76 |z| on [-2^-8, 1/181]
//       (tools/log/log_poly.sollya; tests/cpp/log/log_bounds.cpp re-measures
//       it on a grid);
//     Horner: |z| <= 2^-7.5, so each step's error is damped by z before the
//       next: <= (2^-126 + 2^-125 + 2^-128 + O(2^-132)) |z| <= 2^-124.2 |z|;
//     T_i (rounded up to 128 bits) <= 2^-127 |T_i|; the two final sums and
//       E log 2: <= 2^-124 (|T_i| + |z| + |E log 2|) together;
//     so |error| <= (2^-100.76 + 2^-123) S with S = |E log 2| + |T_i| + |z|,
//     and S <= 4.2 |log x|: E != 0 gives |log x| >= log 2 - log sqrt 2 and
//     S <= |E| log 2 + 0.353; E = 0 with T_i != 0 (i <= 254 or i >= 257)
//     gives |log x| >= log(256/255) with S <= 4.1 |log x|; T_i = 0 gives
//     S = |z| <= 1.003 |log x|.
//   Hence |error| <= 2^-98.6 |log x|.  The test uses kLogAccurateUnits = 2^31
//   units of 2^(expo - 127), which covers 2^-97.5 |log x| (a factor 2.1 of
//   margin).  Next to 1 (|x - 1| <= 2^-30: E = 0, T_i = 0, z = x - 1, and no
//   sum but Horner's) the polynomial errs by <= 2^-146.66 relative
//   (tools/log/log_poly.sollya on [-2^-30, 2^-30]), so |error| <= (2^-124.2
//   + 2^-146.6) |z| <= 2^-124.1 |log x|, and the test uses
//   kLogAccurateUnitsNearOne = 2^8 units (2^-120): the arguments 1 + k 2^-52
//   with small k, whose logarithm lies within about k^2 2^-105.6 relative of
//   a rounding boundary, are then settled without the last step.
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
// Provenance.  The tables (fast and accurate rows, log 2 on 128 bits):
// tools/log/gen_log_tables.cpp -> src/log/log_tables.inc; the 128-bit
// polynomial is frozen there and stated with its error bound by
// tools/log/log_poly.sollya, as are the fast polynomial and the 42-bit split
// of log 2 (src/log/log_consts.h); the last step's constants:
// tools/log/gen_log_wide_consts.cpp -> src/log/log_wide_consts.inc.  All are
// regenerated by tools/log/regen.sh.
#include <velloran.h>

#include <limits>

#include "../kit/vl_kit.h"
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

// The accurate path, for a positive finite x other than 1; with Last false it
// rounds its own result as if its test had passed (test hook).
template <bool Last>
[[gnu::noinline]] double log_accurate(double x) {
  VL_COUNT_PATH(1);
  double r;
  if (vl::log_f128_round_test(vl::log_accurate_value(x), vl::log_accurate_units(x), &r) || !Last) return r;
  return log_last(x);
}

// The fast path for a positive finite x other than 1: true, with the result
// in *res, when the rounding test passes.
inline bool log_fast(double x, double* res) {
  return vl::log_fast_round(vl::log_fast_sum<false, false>(x, 0.0, 0, 0.0), vl::kLogFastErr, 1.0, res);
}

// The fast path alone, NaN when its rounding test fails (test builds only).
[[maybe_unused]] double log_fast_only(double x) {
  double r;
  return log_fast(x, &r) ? r : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

extern "C" double vl_cr_log(double x) {
  double special;
  if (vl::log_special(x, &special)) return special;
  uint64_t ux = vl::bits(x);
  if (ux == 0x3ff0000000000000ULL) return 0.0;  // log 1 = +0 in every direction
  double r;
  if (log_fast(x, &r)) return r;
  return log_accurate<true>(x);
}

#ifdef VELLORAN_TEST_HOOKS
// The accurate path's 128-bit value as three doubles of exact sum.
extern "C" void vl_test_log_accurate_terms(double x, double* t) { vl::log_f128_split3(vl::log_accurate_value(x), t); }
#endif
VL_TEST_HOOK(log_accurate, log_accurate<true>)
VL_TEST_HOOK(log_nolast, log_accurate<false>)
VL_TEST_HOOK(log_last, log_last)
VL_TEST_HOOK(log_fast, log_fast_only)
