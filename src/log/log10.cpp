// Base-10 logarithm, correctly rounded in the current rounding direction.
//
// Exact powers of ten 10^0 .. 10^22 are recognised from the exponent and
// return their integer exponent.  Otherwise the natural logarithm is formed
// as in the natural-logarithm unit and divided by log 10:
//
// Fast path: x = 2^e * t' with t' in [sqrt(2)/2, sqrt(2)); r ~ 1/t' is a
// multiple of 2^-10 for which z = r t' - 1 is exact (no row has r = 1, so
// powers of two need no shortcut), and
//     log x = e log 2 - log r + log(1 + z) ~ s + l,
// which the double-double 1/log 10 turns into at + g within EPS10 of log10 x.
// When both ends of that interval round alike the low end is returned.
//
// Accurate path: log x in 128-bit arithmetic (log_ext.h), multiplied by the
// 128-bit 1/log 10, and a rounding test with the bound below; when it fails
// the last step log10_last (log_wide.h) evaluates log10 x on 192 bits.
//
// Special cases: NaN, infinities, zeros and negative numbers (log_special);
// the powers of ten 10^0 .. 10^22, the only doubles whose base-10 logarithm
// is a rounding boundary (10^(p/q) is irrational unless q divides p, and
// 10^-k is no double for k >= 1), return k before any path, so no other
// argument can make the last step's rounding decline.
//
// Error budget of the accurate path: log x as in the natural-logarithm unit
// (log.cpp: <= 2^-98.6 |log x|, the polynomial's 2^-100.75 dominating; <=
// 2^-121.9 |log x| for |x - 1| <= 2^-30), the product by 1/log 10 <= 2^-125
// and the constant <= 2^-128 relative: in all <= 2^-98.5 |log10 x|, and <=
// 2^-121.6 |log10 x| next to 1.  The test uses 2^31 units of 2^(expo - 127),
// which covers 2^-97.5 |log10 x|, and 2^8 units (2^-120) next to 1.
//
// Last step: logw_log10, relative error < 2^-185, rounded by wide_round
// with 2^-183 (log_wide.h).
//
// Constants: src/log/log10_tables.inc (tools/gen_log_tables.cpp) and
// src/log/log_wide_consts.inc (tools/gen_log_wide_consts.cpp).
#include <velloran.h>

#include <limits>

#include "../kit/vl_kit.h"
#include "log_consts.h"
#include "log_core.h"
#include "log_data.h"

namespace {

using vl::fmadd;

using vl::data::kLog10FastInverse;
using vl::data::kLog10FastNeglog;
using vl::data::kLog10InvLn10;

// The last step, for a positive finite x that is not a power of ten.
[[gnu::noinline]] double log10_last(double x) {
  VL_COUNT_PATH(2);
  return vl::log_wide_round(vl::log_wide_log10(x));
}

// The accurate path, for a positive finite x that is not a power of ten;
// with Last false it rounds its own result as if its test had passed (test
// hook).
template <bool Last>
[[gnu::noinline]] double log10_accurate(double x) {
  VL_COUNT_PATH(1);
  double r;
  if (vl::log_f128_round_test(vl::log10_accurate_value(x), vl::log_accurate_units(x), &r) || !Last) return r;
  return log10_last(x);
}

// Pattern and exponent of a positive finite x, subnormals scaled by 2^52.
inline uint64_t log10_split(double x, int64_t* e) {
  uint64_t ux = vl::bits(x);
  if ((ux >> 52) == 0) {
    ux = vl::bits(x * 0x1p52);  // exact
    *e = static_cast<int64_t>(ux >> 52) - 1075;
  } else {
    *e = static_cast<int64_t>(ux >> 52) - 1023;
  }
  return ux;
}

// The fast path on the (scaled) pattern ux and exponent e of a positive
// finite x: true, with the result in *res, when the rounding test passes.
inline bool log10_fast(uint64_t ux, int64_t e, double* res) {
  uint64_t m = ux & 0x000fffffffffffffULL;
  uint64_t f = m > vl::kLogSqrt2Mant;
  e += static_cast<int64_t>(f);
  double tp = vl::from_bits(((1023 - f) << 52) | m);  // (1 + m 2^-52) 2^-f
  uint64_t j = (((1ULL << 52) + m) >> (43 + f)) - 362;
  double r = kLog10FastInverse[j];
  double th = kLog10FastNeglog[j][0];
  double tl = kLog10FastNeglog[j][1];
  double z = fmadd(r, tp, -1.0);  // exact
  double z2 = z * z;
  double p = fmadd(vl::kLogFastC6, z, vl::kLogFastC5);
  double q = fmadd(vl::kLogFastC4, z, vl::kLogFastC3);
  p = fmadd(p, z2, q);
  p = fmadd(p, z, vl::kLogFastC2);
  double w = z2 * p;  // log(1 + z) - z
  double ed = static_cast<double>(e);
  double a = fmadd(ed, vl::kLogFastLn2Hi, th);  // exact
  vl::dd s = vl::fast_two_sum(a, z);     // exponent of a >= exponent of z
  double t = (s.lo + tl) + w;
  double l = fmadd(ed, vl::kLogFastLn2Lo, t);
  // (s + l) / log 10 as at + g.
  double at = s.hi * kLog10InvLn10[0];
  double er = fmadd(s.hi, kLog10InvLn10[0], -at);  // exact error of at
  double m1 = fmadd(l, kLog10InvLn10[0], er);
  double g = fmadd(s.hi, kLog10InvLn10[1], m1);
  double lo_end = (g - vl::kLog10FastErr) + at;
  double hi_end = (g + vl::kLog10FastErr) + at;
  *res = lo_end;
  return lo_end == hi_end;
}

// The fast path alone, NaN when its rounding test fails (test builds only).
[[maybe_unused]] double log10_fast_only(double x) {
  int64_t e;
  uint64_t ux = log10_split(x, &e);
  double r;
  return log10_fast(ux, e, &r) ? r : std::numeric_limits<double>::quiet_NaN();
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
  if (log10_fast(ux, e, &r)) return r;
  return log10_accurate<true>(x);
}

#ifdef VELLORAN_TEST_HOOKS
// The accurate path's 128-bit value as three doubles of exact sum.
extern "C" void vl_test_log10_accurate_terms(double x, double* t) {
  vl::log_f128_split3(vl::log10_accurate_value(x), t);
}
#endif
VL_TEST_HOOK(log10_accurate, log10_accurate<true>)
VL_TEST_HOOK(log10_nolast, log10_accurate<false>)
VL_TEST_HOOK(log10_last, log10_last)
VL_TEST_HOOK(log10_fast, log10_fast_only)
