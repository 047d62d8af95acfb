// Natural logarithm, correctly rounded in the current rounding direction.
//
// Fast path: x = 2^e * t' with t' in [sqrt(2)/2, sqrt(2)); u = floor(512 t')
// selects r ~ 1/t', a multiple of 2^-10 chosen so that z = r t' - 1 is an
// exact double (|z| < 0x1.16p-9), and
//     log x = e log 2 - log r + log(1 + z),
// with e log 2 + hi(-log r) exact (both multiples of 2^-42), z added exactly
// by a fast two-sum, and log(1 + z) - z by a degree-6 polynomial.  The result
// s + l is within EPS (absolute) of log x; when both ends of that interval
// round alike the low end is returned.  The test fails mostly near x = 1,
// where log x is small and EPS is large relative to it.
//
// Accurate path: the same decomposition with 182 rows of 128-bit inverses
// and a degree-13 polynomial, all in 128-bit arithmetic (log_ext.h); the
// 128-bit result is rounded once, with no hard-case table behind it.
#include <velloran.h>

#include <limits>

#include "../kit/vl_kit.h"
#include "log_ext.h"

namespace {

using vl::fma_soft;

#include "log_tables.inc"

constexpr double LOG2_HI = 0x1.62e42fefa38p-1;   // 42 bits: e*LOG2_HI is exact
constexpr double LOG2_LO = 0x1.ef35793c7673p-45;
constexpr double C2 = -0x1.ffffffffffffap-2;
constexpr double C3 = 0x1.555555554f4d8p-2;
constexpr double C4 = -0x1.0000000537df6p-2;
constexpr double C5 = 0x1.999a14758b084p-3;
constexpr double C6 = -0x1.55362255e0f63p-3;
constexpr double EPS = 0x1.b6p-69;                 // absolute error bound of s + l
constexpr uint64_t SQRT2_MANT = 0x6a09e667f3bccULL;  // largest m with 1.m < sqrt(2)

const LogExtTables log_wide_tables{log_wide_inverse_table, log_wide_neglog_table, log_wide_coefficients,
                                   log_wide_log2[0]};

// The accurate path, for a positive finite x other than 1.
double log_accurate(double x) { return log_ext_to_double(log_ext_log(x, log_wide_tables)); }

// The fast path for a positive finite x other than 1: true, with the result
// in *res, when the rounding test passes.
inline bool log_fast(double x, double* res) {
  uint64_t ux = vl::bits(x);
  int64_t e;
  if ((ux >> 52) == 0) {
    ux = vl::bits(x * 0x1p52);  // exact
    e = static_cast<int64_t>(ux >> 52) - 1075;
  } else {
    e = static_cast<int64_t>(ux >> 52) - 1023;
  }
  uint64_t m = ux & 0x000fffffffffffffULL;
  double r, tp, th, tl;
  if (m == 0) {  // x = 2^e: z = 0
    r = 1.0;
    tp = 1.0;
    th = 0.0;
    tl = 0.0;
  } else {
    uint64_t f = m > SQRT2_MANT;
    e += static_cast<int64_t>(f);
    tp = vl::from_bits(((1023 - f) << 52) | m);  // (1 + m 2^-52) 2^-f
    uint64_t j = (((1ULL << 52) + m) >> (43 + f)) - 362;
    r = log_inverse_table[j];
    th = log_neglog_table[j][0];
    tl = log_neglog_table[j][1];
  }
  double z = fma_soft(r, tp, -1.0);  // exact
  double z2 = z * z;
  double p = fma_soft(C6, z, C5);
  double q = fma_soft(C4, z, C3);
  p = fma_soft(p, z2, q);
  p = fma_soft(p, z, C2);
  double w = z2 * p;  // log(1 + z) - z
  double ed = static_cast<double>(e);
  double a = fma_soft(ed, LOG2_HI, th);  // exact
  vl::dd s = vl::fast_two_sum(a, z);     // a = 0 or |a| > |z|
  double t = (s.lo + tl) + w;
  double l = fma_soft(ed, LOG2_LO, t);
  double lo_end = (l - EPS) + s.hi;
  double hi_end = (l + EPS) + s.hi;
  *res = lo_end;
  return lo_end == hi_end;
}

// The fast path alone, NaN when its rounding test fails (test builds only).
[[maybe_unused]] double log_fast_only(double x) {
  double r;
  return log_fast(x, &r) ? r : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

extern "C" double vl_cr_log(double x) {
  double special;
  if (log_special(x, &special)) return special;
  uint64_t ux = vl::bits(x);
  if (ux == 0x3ff0000000000000ULL) return 0.0;  // log 1 = +0 in every direction
  double r;
  if (log_fast(x, &r)) return r;
  return log_accurate(x);
}

VL_TEST_HOOK(log_accurate, log_accurate)
VL_TEST_HOOK(log_fast, log_fast_only)
