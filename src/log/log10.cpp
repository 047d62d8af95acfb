// Base-10 logarithm, correctly rounded in the current rounding direction.
//
// Method.  Exact powers of ten 10^0 .. 10^22 are recognised from the
// exponent and return their integer exponent.  Otherwise the natural
// logarithm is formed as in the natural-logarithm unit (log.cpp) and divided
// by log 10:
//   Near-1 fast path, |x - 1| < kLogNearWindow = 2^-6: log1p's evaluation
//   g + h of log(1 + z) at z = x - 1 (exact), as for log (src/log/log.cpp),
//   times 1/log 10 = ch + cl (kLog10InvLn10Hi, kLog10InvLn10Lo): g ch as at +
//   er exactly, G = mul_add(h, ch, mul_add(g, cl, er)), h cl dropped
//   (vl::log_near_eval, src/log/log1p_eval.h), with log's near-1 bound times
//   kLog10NearErrScale.
//   Fast path away from 1: log's fast evaluation s.hi + l of log x
//   (vl::log_fast_sum, src/log/log_fast_eval.h) times the double-double 1/log
//   10 (kLog10InvLn10Hi, kLog10InvLn10Lo) as at + g (vl::log_fast_scaled,
//   shared with log2), within kLog10FastErr of log10 x.  When both ends of
//   that interval round alike the low end is returned.
//   Accurate path: log's accurate terms a + s + s_lo (vl::log_accurate_terms,
//   log1p's series or factor reduction; src/log/log.cpp) times the
//   double-double 1/log 10 (vl::log_terms_scale): a ch = P + e and s ch = Q +
//   eq exactly, L = fmadd(s_lo, ch, fmadd(a + s, cl, e + eq)); the terms P, Q, L
//   are rounded once by vl::log1p_terms_round when their error interval
//   holds no rounding boundary; otherwise the last step log10_last evaluates
//   log10 x on 192 bits (vl::log_wide_log10, log_core.cpp).
//
// Special cases: NaN, infinities, zeros and negative numbers (log_special);
// the powers of ten 10^0 .. 10^22, the only doubles whose base-10 logarithm
// is a rounding boundary (10^(p/q) is irrational unless q divides p, and
// 10^-k is no double for k >= 1), return k before any path, so no other
// argument can make the last step's rounding decline.
//
// Error budget.
//   Fast path away from 1, absolute, in units of 2^-72
//   (tools/log/log_err_budget.cpp, check_log_scaled, computes every term and
//   checks kLog10FastErr): log's budget for s.hi + l without its test's ends,
//   11.51 units (src/log/log.cpp), times 1/log 10: 5.00; |l| <= 2^-18.76, so
//   l HI, m1 = l HI + er (|er| <= 2^-52 |at|), g = s.hi LO + m1 and the
//   test's ends lie below 2^-19.96: m1's, g's and an end's roundings, and l
//   HI's without the fused instruction, 1 unit each: 4; l LO left out: 0.12;
//   s.hi LO's rounding and HI + LO against 1/log 10 times |s.hi| <= 745:
//   below 2^-97.  Total 9.12 units, within kLog10FastErr = 0x1.3p-69 = 9.5
//   (output: tools/log/log_err_budget.txt, written by tools/log/regen.sh).
//   LogPaths.Log10FastValueWithinItsBudget measures at + g against MPFR in
//   all four directions, and LogPaths checks the fast results against the
//   accurate path and MPFR.
//   Near-1 fast path, relative (tools/log/log_err_budget.cpp computes every
//   term and checks kLog10NearErrScale with kLog1pErrMid and kLogNearErrLin,
//   read from log_consts.h): log's count without the ends times |c| <=
//   0.4343, plus G's rounding (and, without the fused instruction, that of
//   its product h ch), the dropped h cl (|cl| <= 2^-55.1 |c|), u = g cl +
//   er (its product too without the instruction), ch + cl against c
//   (2^-105 |c|), and the ends' rounding.  The part in |z|^3: 1.48 units of
//   2^-52 |z|^3 against 2.75 * 0.547 = 1.50; the part in |z|: 4.09 units of
//   2^-104 |z| against 16 * 0.547 = 8.75.
//   kLog10NearErrScale = 0x1.18p-1, 5/4 of 1/log 10 rounded up.
//   tests/cpp/log/log_near_one.cpp measures the error of at + G against MPFR
//   relative to the bound.
//   Accurate path, relative: log's terms within 2^-99.5 |log x| (src/log/
//   log.cpp; the series' 2^-100.9 z^2 is smaller); with S = |a| + |s| <=
//   3.2 |log x| (|s| <= 2^-16.9 and |log x| >= 2^-17 when the factor part is
//   not zero; |s| <= 2^-11 |a| in the series): e and eq exact (each below
//   2^-52 S |c|), e + eq rounded by <= 2^-103 S |c|, a + s by 2^-52 S times
//   |cl| <= 2^-53 |c|, the two fused operations (values below 2^-50 S |c|)
//   by <= 2^-102 S |c| each, s_lo cl (dropped) below 2^-104 S |c|, ch + cl
//   against c 2^-105 |c|: in all <= 2^-99.5 |log10 x| + 2^-100.3 S |c| <=
//   2^-97.9 |log10 x|, within the 2^-97 |R|
//   that vl::log1p_terms_round assumes (P dominates Q as a dominates s: the
//   rounding of |a ch| and |s ch| is monotone).  tests/cpp/log/log_bounds.cpp
//   measures the terms against MPFR.
//   Last step: vl::log_wide_log10, relative error < 2^-185, rounded with
//   2^-183 (log_core.cpp).
//
// Hard cases.  The family's hard cases (logt::family_cases_for_log of
// tests/cpp/log/log_cases.h: the scanned arguments closest to a rounding
// boundary of log10 and of log, kLog10HardArgs and kLogHardArgs of
// tools/log/log_hard_case_args.h from tools/log/find_log_hard_cases.cpp; the
// arguments next to 1; log1p's own cases as 1 + t) are the hard cases of
// tests/cpp/functions/log10.cpp, and the powers of ten with the doubles
// nearest 10^k, k = -323 .. 308, are among its points; all are checked
// against MPFR in all four directions through the whole function, the
// accurate path alone and the last step alone.  Any argument closer to a
// boundary than the accurate test admits goes to the last step, whose
// 2^-183 leaves no double argument undecided (log_core.cpp).
//
// Provenance.  The tables (fast rows, the powers of ten):
// tools/log/gen_log_tables.cpp -> src/log/log_tables.inc; the accurate
// factors shared with log and log1p: tools/log/gen_log1p_tables.cpp ->
// src/log/log1p_tables.inc; the polynomials,
// the split of log 2 shared with log and the double-double 1/log 10:
// tools/log/log_poly.sollya (src/log/log_consts.h); the last step's constants:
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

using vl::fmadd;


// The last step, for a positive finite x that is not a power of ten.
[[gnu::noinline]] double log10_last(double x) {
  VL_COUNT_PATH(2);
  return vl::log_wide_round(vl::log_wide_log10(x));
}

// The accurate terms of log10 x: those of log x (y10 close to log10 x,
// turned into a value close to log x that chooses the factors: an error
// below 2^-40 relative moves 2^16 log2 x by less than 2^-14 before its
// rounding to N, as the fast path's own error does) times the double-double
// 1/log 10.
inline vl::Log1pTerms log10_terms(double x, double y10) {
  double y = y10 * vl::kLog10Ln10;
  return vl::log_terms_scale(vl::log_accurate_terms(x, y), vl::kLog10InvLn10Hi, vl::kLog10InvLn10Lo);
}

// The accurate path, for a positive finite x that is not a power of ten; y10
// is a value close to log10 x (the low end of the fast interval).  With
// Last false it rounds its own sum as if its test had passed (test hook).
template <bool Last>
[[gnu::noinline]] double log10_accurate(double x, double y10) {
  VL_COUNT_PATH(1);
  double r;
  vl::Log1pTerms t = log10_terms(x, y10);
  if (vl::log1p_terms_round(t, &r) || !Last) return r;
  return log10_last(x);
}

// Pattern and exponent of a positive finite x, subnormals scaled by 2^52.
inline uint64_t log10_split(double x, int64_t* e) {
  uint64_t ux = vl::bits(x);
  if ((ux >> 52) == 0) {
    ux = vl::bits(vl::barrier(x) * 0x1p52);  // exact; the barrier keeps it in this branch (overflow)
    *e = static_cast<int64_t>(ux >> 52) - 1075;
  } else {
    *e = static_cast<int64_t>(ux >> 52) - 1023;
  }
  return ux;
}

// The fast value away from 1 for a positive finite x: log's fast
// evaluation times 1/log 10 (vl::log_fast_scaled, src/log/log_fast_eval.h).
inline vl::LogFast log10_fast_value(double x) {
  return vl::log_fast_scaled(x, vl::kLog10InvLn10Hi, vl::kLog10InvLn10Lo);
}

// Its rounding test: true, with the result in *res, when it passes (*res is
// the low end otherwise).
inline bool log10_fast(double x, double* res) { return vl::log_fast_round(log10_fast_value(x), vl::kLog10FastErr, 1.0, res); }

// The near-1 approximation for z = x - 1 (exact) with 2^-53 <= |z| <
// kLogNearWindow: log(1 + z)/log 10 with the double-double 1/log 10 and the
// near-1 bound scaled by kLog10NearErrScale.
inline vl::LogNear log10_near_value(double z) {
  return vl::log_near_eval<true>(z, vl::kLog10InvLn10Hi, vl::kLog10InvLn10Lo, vl::kLog10NearErrScale);
}

// The fast path that applies to a positive finite x that is not a power of
// ten: next to 1 log(1 + z)/log
// 10 at z = x - 1 (exact there) with the near-1 bound scaled by
// kLog10NearErrScale, else log10_fast.  *res is the low end of the fast
// interval when the test fails.
inline bool log10_fast_any(double x, double* res) {
  double z = x - 1.0;  // exact when |z| < kLogNearWindow
  if (std::fabs(z) < vl::kLogNearWindow) return vl::log_near_round(log10_near_value(z), res);
  return log10_fast(x, res);
}

// The fast path alone, NaN when its rounding test fails (test builds only).
[[maybe_unused]] double log10_fast_only(double x) {
  double r;
  return log10_fast_any(x, &r) ? r : std::numeric_limits<double>::quiet_NaN();
}

// The accurate path alone: the fast path only supplies y.
template <bool Last>
[[maybe_unused]] double log10_accurate_alone(double x) {
  double y;
  log10_fast_any(x, &y);
  return log10_accurate<Last>(x, y);
}

}  // namespace

extern "C" double vl_cr_log10(double x) {
  double special;
  if (vl::log_special(x, &special)) return special;
  int64_t e;
  uint64_t ux = log10_split(x, &e);
  // 10^k has exponent floor(k log2 10); k = floor((e + 1) log10 2) for
  // k = 0 .. 22, computed as ((e + 1) * 0x267cfa2 mod 2^32) >> 27 with
  // 0x267cfa2 ~ 2^27 log10 2.  Rows 23 to 31 and wrapped exponents find a
  // pattern that no positive finite x has, or a power of ten of another
  // exponent.
  uint32_t k = (static_cast<uint32_t>(e + 1) * 40357794u) >> 27;
  if (ux == vl::data::kLog10Powers[k]) return static_cast<double>(k);
  double r;
  if (log10_fast_any(x, &r)) return r;
  return log10_accurate<true>(x, r);
}

#ifdef VELLORAN_TEST_HOOKS
// The accurate path's three terms (before their final summation).
extern "C" void vl_test_log10_accurate_terms(double x, double* t) {
  double y;
  log10_fast_any(x, &y);
  vl::Log1pTerms a = log10_terms(x, y);
  t[0] = a.a;
  t[1] = a.s;
  t[2] = a.s_lo;
}
// The fast value away from 1 (log10_fast_value), for any positive finite x:
// at, g.
extern "C" void vl_test_log10_fast_value(double x, double* t) {
  vl::LogFast v = log10_fast_value(x);
  t[0] = v.hi;
  t[1] = v.lo;
}
// The near-1 approximation of log10 x (|x - 1| < kLogNearWindow, x != 1):
// hi, lo and the bound.
extern "C" void vl_test_log10_near_parts(double x, double* t) {
  vl::LogNear v = log10_near_value(x - 1.0);
  t[0] = v.hi;
  t[1] = v.lo;
  t[2] = v.err;
}
#endif
VL_TEST_HOOK(log10_accurate, log10_accurate_alone<true>)
VL_TEST_HOOK(log10_nolast, log10_accurate_alone<false>)
VL_TEST_HOOK(log10_last, log10_last)
VL_TEST_HOOK(log10_fast, log10_fast_only)
