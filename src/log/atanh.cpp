// Inverse hyperbolic tangent, correctly rounded in the current rounding
// direction.
//
// TOPCOMMENT
#include <velloran.h>

#include "../kit/vl_kit.h"
#include "../kit/vl_wide.h"
#include "log1p_eval.h"
#include "log_core.h"

namespace {

using vl::fmadd;

// y = 2a/(1 - a) for 2^-27 <= a < 1 as its high part yh and the correction
// c ~ log(1 + yl/(1 + yh)): atanh a = log(1 + y)/2.
struct AtanhArg {
  double yh, c;
};

inline AtanhArg atanh_arg(double a) {
  vl::dd d = vl::fast_two_sum(1.0, -a);  // 1 - a = d.hi + d.lo exactly
  double n = 2.0 * a;                    // exact
  double qh = n / d.hi;
  double qr = fmadd(-qh, d.hi, n);
  double ql = (qr - qh * d.lo) / d.hi;  // 2a/(1 - a) ~ qh + ql
  return AtanhArg{qh, ql / (1.0 + qh)};
}

// The last step, for 2^-27 <= |x| < 1: atanh |x| on 192 bits, the sign of
// x, rounded.
[[gnu::noinline]] double atanh_last(double x) {
  VL_COUNT_PATH(2);
  using namespace vl;
  wide X = wide_from_double(x);
  X.sign = 0;
  wide r;
  if ((vl::bits(x) << 1) <= (vl::bits(0.17) << 1)) {
    r = log_wide_atanh2(X);  // 2 atanh a, |a| <= 0.17
  } else {
    const wide one = wide_from_int(1);
    r = log_wide_log_of(wide_div(wide_add(one, X), wide_sub(one, X)));
  }
  r = wide_ldexp(r, -1);
  r.sign = vl::bits(x) >> 63;
  double res;
  wide_round(r, vl::kInvHypWideErrUnits, &res);
  return res;
}

// The accurate path, for 2^-27 <= |x| < 1; with Last false it rounds its
// own result as if its test had passed (test hook).
template <bool Last>
[[gnu::noinline]] double atanh_accurate(double x, double approx) {
  VL_COUNT_PATH(1);
  double a = vl::from_bits(vl::bits(x) & 0x7fffffffffffffffULL);
  AtanhArg y = atanh_arg(a);
  double sg = (vl::bits(x) >> 63) ? -0.5 : 0.5;
  double r;
  if (vl::log1p_dd_accurate(y.yh, y.c, approx, 0, sg, &r) || !Last) return r;
  return atanh_last(x);
}

// |x| < 2^-27, x != 0: atanh x = x + x^3/3 + ... lies strictly between x and
// x (1 + 2^-54), closer to x than half the gap to the neighbour away from
// zero; so does x (1 + 2^-60), rounded once.
inline double atanh_tiny(double x) { return fmadd(x, 0x1p-60, x); }

inline bool atanh_fast(double x, double* approx, double* res) {
  double a = vl::from_bits(vl::bits(x) & 0x7fffffffffffffffULL);
  AtanhArg y = atanh_arg(a);
  double sg = (vl::bits(x) >> 63) ? -0.5 : 0.5;
  return vl::log1p_dd_fast(y.yh, y.c, 0, sg, approx, res);
}

// Special arguments: zeros, |x| < 2^-27, |x| >= 1 and NaN.  True with *res
// when x is one of them.
inline bool atanh_special(double x, double* res) {
  uint64_t a2 = vl::bits(x) << 1;
  if (a2 < (vl::bits(0x1p-27) << 1)) {
    *res = a2 == 0 ? x : atanh_tiny(x);
    return true;
  }
  if (a2 >= 0x7fe0000000000000ULL) {  // |x| >= 1
    if (a2 > 0xffe0000000000000ULL) {
      *res = x + x;  // NaN
    } else if (a2 == 0x7fe0000000000000ULL) {
      // +-1: the pole, infinity of the sign of x with divide-by-zero.
      double p = -vl::pole_value();  // +inf
      *res = (vl::bits(x) >> 63) ? -p : p;
    } else {
      *res = vl::invalid_value();
    }
    return true;
  }
  return false;
}

template <bool Last>
[[maybe_unused]] double atanh_accurate_alone(double x) {
  double r;
  if (atanh_special(x, &r)) return r;
  double approx;
  atanh_fast(x, &approx, &r);
  return atanh_accurate<Last>(x, approx);
}

[[maybe_unused]] double atanh_fast_alone(double x) {
  double approx, r;
  if (atanh_fast(x, &approx, &r)) return r;
  return vl::from_bits(0x7ff8000000000000ULL);
}

}  // namespace

extern "C" double vl_cr_atanh(double x) {
  double r;
  if (atanh_special(x, &r)) return r;
  double approx;
  if (atanh_fast(x, &approx, &r)) return r;
  return atanh_accurate<true>(x, approx);
}

VL_TEST_HOOK(atanh_accurate, atanh_accurate_alone<true>)
VL_TEST_HOOK(atanh_nolast, atanh_accurate_alone<false>)
VL_TEST_HOOK(atanh_last, atanh_last)
VL_TEST_HOOK(atanh_fast, atanh_fast_alone)
