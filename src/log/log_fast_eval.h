// The fast approximation of log x shared by log (src/log/log.cpp) and the
// inverse hyperbolic functions asinh and acosh (src/log/asinh.cpp, acosh.cpp),
// which evaluate the logarithm of a double-double z = x + xl of their own, or
// of a double x plus log 2 and a small correction c.  The method and the
// error budget of log x itself are in src/log/log.cpp; the terms the extra
// inputs add are counted here and in tools/log/log_err_budget.cpp.
//
// x = 2^e t', t' in [sqrt(2)/2, sqrt(2)); r ~ 1/t' (a multiple of 2^-10)
// makes z = r t' - 1 exact, |z| < 0x1.16p-9, and
//   log(x + xl) = e log 2 - log r + log(1 + z) + log(1 + delta/(1 + z)),
// delta = r 2^-e xl = (1 + z) xl/x.  The last logarithm is taken as delta (1
// - z + z^2): for |xl| <= 2^-50 x, |delta| <= 2^-49.99 and its error is
// below |delta| |z|^3/(1 + z) + delta^2/2 <= 2^-76.6 (0.04 units of 2^-72);
// delta, z^2 - z, the product and the sum with c round by less than 2^-101
// together; the sum with the low part t is one more rounding of a value
// below 2^-18 (2 units).  A correction c alone (|c| <= 2^-54, exact as
// given) costs that one rounding.  log x's budget is 15.51 units with the
// ends of the test, so the double-double and the corrected forms are within
// 17.56 units: kLogDdFastErr = 0x1.2p-68 (18 units; tools/log/
// log_err_budget.cpp computes the terms and checks it).  The exponent e +
// kextra (kextra 0 or 1, |e + kextra| <= 1025) keeps e log 2's high part
// exact.
#ifndef VL_LOG_FAST_EVAL_H
#define VL_LOG_FAST_EVAL_H

#include <cstdint>

#include "../kit/vl_kit.h"
#include "log_consts.h"
#include "log_data.h"

VL_BEGIN_SHARED

namespace log_fast_detail {

using vl::fmadd;

// hi + lo approximates the logarithm; |lo| < 2^-17.
struct LogFast {
  double hi, lo;
};

// log x + kextra log 2, plus log(1 + xl/x) when kLow (x normal, x < 2^1000,
// |xl| <= 2^-50 x), plus c when kCorr (|c| <= 2^-54); x positive and finite.
template <bool kLow, bool kCorr>
static inline LogFast log_fast_sum(double x, double xl, int kextra, double c) {
  uint64_t ux = vl::bits(x);
  int64_t e;
  // The double-double form (kLow) takes normal x only, and x = 2^e needs no
  // branch of its own there: the table's row of t' = 1 (row 150) holds r = 1
  // and -log r = 0 (tests/cpp/log/log_tables.cpp), so z = 0 as below.
  if (!kLow && (ux >> 52) == 0) {
    ux = vl::bits(vl::barrier(x) * 0x1p52);  // exact; the barrier keeps it in this branch (overflow)
    e = static_cast<int64_t>(ux >> 52) - 1075;
  } else {
    e = static_cast<int64_t>(ux >> 52) - 1023;
  }
  uint64_t m = ux & 0x000fffffffffffffULL;
  double r, tp, th, tl;
  if (!kLow && m == 0) {  // x = 2^e: z = 0
    r = 1.0;
    tp = 1.0;
    th = 0.0;
    tl = 0.0;
  } else {
    uint64_t f = m > vl::kLogSqrt2Mant;
    e += static_cast<int64_t>(f);
    tp = vl::from_bits(((1023 - f) << 52) | m);  // (1 + m 2^-52) 2^-f
    uint64_t j = (((1ULL << 52) + m) >> (43 + f)) - 362;
    r = vl::data::kLogFastInverse[j];
    th = vl::data::kLogFastNeglog[j][0];
    tl = vl::data::kLogFastNeglog[j][1];
  }
  double z = fmadd(r, tp, -1.0);  // exact
  double z2 = z * z;
  double p = fmadd(vl::kLogFastC6, z, vl::kLogFastC5);
  double q = fmadd(vl::kLogFastC4, z, vl::kLogFastC3);
  p = fmadd(p, z2, q);
  p = fmadd(p, z, vl::kLogFastC2);
  double w = z2 * p;  // log(1 + z) - z
  double ed = static_cast<double>(e + kextra);
  double a = fmadd(ed, vl::kLogFastLn2Hi, th);  // exact
  vl::dd s = vl::fast_two_sum(a, z);            // a = 0 or |a| > |z|
  double t = (s.lo + tl) + w;
  if constexpr (kLow) {
    // delta = r 2^-e xl (r 2^-e exact: |e| < 1000), then delta (1 - z + z^2).
    double d = vl::from_bits(vl::bits(r) - (static_cast<uint64_t>(e) << 52));
    double delta = d * xl;
    double dq = fmadd(delta, fmadd(z, z, -z), delta);
    if constexpr (kCorr) dq = dq + c;
    t = t + dq;
  } else if constexpr (kCorr) {
    t = t + c;
  }
  double l = fmadd(ed, vl::kLogFastLn2Lo, t);
  return LogFast{s.hi, l};
}

// The rounding test of sg (hi + lo) (sg = +-1, exact products) with the
// absolute bound err: true, with the result in *res, when both ends of the
// interval round alike.
static inline bool log_fast_round(LogFast v, double err, double sg, double* res) {
  return vl::round_test(v.hi * sg, v.lo * sg, err, res);
}

}  // namespace log_fast_detail

using log_fast_detail::LogFast;
using log_fast_detail::log_fast_round;
using log_fast_detail::log_fast_sum;

VL_END_SHARED

#endif  // VL_LOG_FAST_EVAL_H
