// The fast approximation of log x shared by log (src/log/log.cpp) and the
// inverse hyperbolic functions asinh and acosh (src/log/asinh.cpp, acosh.cpp),
// which evaluate the logarithm of a double-double z = x + xl of their own, or
// of a double x plus log 2 and a small correction c.  The method and the
// error budget of log x itself are in src/log/log.cpp; the terms the extra
// inputs add are counted here and in tools/log/log_err_budget.cpp.
//
// x = 2^e t', t' in (sqrt(2)/2, sqrt(2)), both read off x's bit pattern
// (minus that of the smallest t'); r ~ 1/t' (a multiple of 2^-10, row
// floor(512 t') - 362, read by t''s bit pattern from kLogFastRows) makes z =
// r t' - 1 exact, |z| < 0x1.16p-9, and
//   log(x + xl) = e log 2 - log r + log(1 + z) + log(1 + delta/(1 + z)),
// delta = r 2^-e xl = (1 + z) xl/x.  The last logarithm is taken as delta (1
// - z + z^2): for |xl| <= 2^-48.5 x (acosh's low part reaches 2^-48.85 x
// next to its first argument, asinh's and atanh's 2^-50 x), |delta| <=
// 2^-48.49 and its error is below |delta| |z|^3/(1 - |z|) + delta^2/2 <=
// 2^-75.1 (0.114 units of 2^-72); delta, z^2 - z and the product round by
// less than 2^-99.4 together, and the callers' arguments err by less than
// 2^-90 relative (acosh's 2^-90.6), so by 2^-90 in the logarithm; dq (or a
// correction c alone, |c| <= 2^-54, exact as given) joins the small terms
// of the low part, t = e log2_lo + tl + dq + s.lo, whose roundings stay
// below 2^-86 each (values below 2^-33.7), before l = z2 P + t (vl::mul_add:
// the product and the sum rounded, two roundings of values below 2^-18
// counted).  log x's budget is 13.51 units with the ends of the test
// (src/log/log.cpp), so the double-double and the corrected forms are
// within 13.63 units: kLogDdFastErr = 0x1.2p-68 (18 units;
// tools/log/log_err_budget.cpp computes the terms and checks it;
// tests/cpp/log/invhyp_paths.cpp measures asinh's and acosh's hi + lo
// against MPFR).  The exponent e + kextra (kextra 0 or 1, |e + kextra| <=
// 1025) keeps e log 2's high part exact.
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
// |xl| <= 2^-48.5 x), plus c when kCorr (x >= 2^26, |c| <= 2^-54); x
// positive and finite.
template <bool kLow, bool kCorr>
static inline LogFast log_fast_sum(double x, double xl, int kextra, double c) {
  uint64_t ux = vl::bits(x);
  int64_t scale = 0;
  // Only log's own form (neither kLow nor kCorr) takes subnormal x: the
  // double-double form takes normal x and the corrected form x >= 2^26.
  if (!kLow && !kCorr && (ux >> 52) == 0) {
    ux = vl::bits(vl::barrier(x) * 0x1p52);  // exact; the barrier keeps it in this branch (overflow)
    scale = -52;
  }
  // x = 2^e t' with t' in (sqrt(2)/2, sqrt(2)): ux - kLogFastTpMin holds e
  // in its top 12 bits (two's complement; the subtraction borrows one
  // exponent unit exactly when the mantissa field m is at most
  // kLogSqrt2Mant, where t' = 1 + m 2^-52, and none above, where t' = (1 +
  // m 2^-52)/2), and t''s pattern is ux - e 2^52.  x = 2^e (t' = 1) needs no
  // branch: its row holds r = 1 and -log r = 0 (tests/cpp/log/
  // log_tables.cpp), so z = 0 exactly.
  int64_t e = static_cast<int64_t>(ux - vl::kLogFastTpMin) >> 52;
  uint64_t es = static_cast<uint64_t>(e) << 52;
  uint64_t tb = ux - es;
  double tp = vl::from_bits(tb);
  const double* row = vl::data::kLogFastRows[(tb >> 43) - vl::kLogFastRowBase];
  double r = row[0], th = row[1], tl = row[2];
  e += scale;
  double z = vl::exact_mul_sub(r, tp, 1.0);  // exact (r tp within 2^-8 of 1)
  double z2 = z * z;
  // P by vl::mul_add: without the fused instruction the products round too
  // (the budget counts them).
  double p = vl::mul_add(vl::kLogFastC6, z, vl::kLogFastC5);
  double q = vl::mul_add(vl::kLogFastC4, z, vl::kLogFastC3);
  p = vl::mul_add(p, z2, q);
  p = vl::mul_add(p, z, vl::kLogFastC2);  // log(1 + z) - z ~ z2 p
  double ed = static_cast<double>(e + kextra);
  double a = ed * vl::kLogFastLn2Hi + th;  // both exact: kLogFastLn2Hi's trailing zeros, |ed| <= 1100
  vl::dd s = vl::fast_two_sum(a, z);            // a = 0 or |a| > |z|
  // The small terms first (each sum below 2^-33.7), z2 p last (vl::mul_add:
  // one rounding with a fused multiply-add instruction, the product's and
  // the sum's without; the bound counts two).
  double t = vl::mul_add(ed, vl::kLogFastLn2Lo, tl);
  if constexpr (kLow) {
    // delta = r 2^-e xl (r 2^-e exact: |e| < 1000), then delta (1 - z + z^2).
    double d = vl::from_bits(vl::bits(r) - es);
    double delta = d * xl;
    double dq = vl::mul_add(delta, vl::mul_add(z, z, -z), delta);
    if constexpr (kCorr) dq = dq + c;
    t = t + dq;
  } else if constexpr (kCorr) {
    t = t + c;
  }
  double l = vl::mul_add(z2, p, t + s.lo);
  return LogFast{s.hi, l};
}

// log x times c = ch + cl (a double-double, |cl| <= 2^-53 |ch|; 1/log 2
// for log2, 1/log 10 for log10), for a positive finite x: s.hi + l of
// log_fast_sum as at + g, at = s.hi ch with its exact residual er, m1 = l ch
// + er and g = s.hi cl + m1 (vl::mul_add: one rounding each with the fused
// instruction, the product too without it), l cl left out.  The bound is
// log's (without its ends) times |c| plus these roundings
// (tools/log/log_err_budget.cpp, check_log_scaled).
static inline LogFast log_fast_scaled(double x, double ch, double cl) {
  LogFast v = log_fast_sum<false, false>(x, 0.0, 0, 0.0);
  double at = v.hi * ch;
  double er = vl::mul_residual(v.hi, ch, at);  // exact
  double m1 = vl::mul_add(v.lo, ch, er);
  double g = vl::mul_add(v.hi, cl, m1);
  return LogFast{at, g};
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
using log_fast_detail::log_fast_scaled;
using log_fast_detail::log_fast_sum;

VL_END_SHARED

#endif  // VL_LOG_FAST_EVAL_H
