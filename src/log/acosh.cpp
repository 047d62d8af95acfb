// Inverse hyperbolic cosine, correctly rounded in the current rounding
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

// The argument of log1p and its correction, for 1 < x < +inf: log(1 + y) +
// kextra log 2 = acosh x within the budget of the top comment, y = yh + yl,
// c ~ log(1 + yl/(1 + yh)).
struct AcoshArg {
  double yh, c;
  int kextra;
};

inline AcoshArg acosh_arg(double x) {
  if (x < 0x1p+26) {
    // y = (x - 1) + sqrt(x^2 - 1) in double-double arithmetic.
    double t = x - 1.0;  // exact: x < 2^53
    double x2h = x * x;
    double x2l = fmadd(x, x, -x2h);  // x^2 = x2h + x2l exactly
    // x2h - 1 is exact (1 + 2^-51 <= x2h < 2^53) and at least an ulp of
    // x2h, above |x2l|: x^2 - 1 = p.hi + p.lo exactly.
    vl::dd p = vl::fast_two_sum(x2h - 1.0, x2l);
    double sh = __builtin_sqrt(p.hi);
    double r = fmadd(-sh, sh, p.hi);
    double sl = (r + p.lo) / (2.0 * sh);  // sqrt(x^2 - 1) ~ sh + sl
    vl::dd y = vl::fast_two_sum(sh, t);   // sqrt(x^2 - 1) > x - 1, so sh >= t
    double yl = y.lo + sl;
    return AcoshArg{y.hi, yl / (1.0 + y.hi), 0};
  }
  // 1 + y = x - 1/(4x) (acosh x = log(2x) - 1/(4x^2) - 3/(32x^4) - ...):
  // yh = x - 1 (exact below 2^53), c ~ -1/(4x^2); above 2^53 the value is
  // log(2x) itself: log1p_fast_eval forms log(1 + x) up to 2^106 (c = -1/x
  // brings it back to log x) and log x beyond.
  if (x < 0x1p+53) return AcoshArg{x - 1.0, -0.25 / (x * x), 1};
  if (x < 0x1p+106) return AcoshArg{x, -1.0 / x, 1};
  return AcoshArg{x, 0.0, 1};
}

// The last step, for 1 < x < +inf: acosh x on 192 bits, rounded.
[[gnu::noinline]] double acosh_last(double x) {
  VL_COUNT_PATH(2);
  using namespace vl;
  wide X = wide_from_double(x);
  const wide one = wide_from_int(1);
  const wide two = wide_from_int(2);
  wide r;
  if (x <= 1.06) {
    // y = t + sqrt(t (t + 2)), t = x - 1; log(1 + y) = 2 atanh(y/(2 + y)),
    // |y/(2 + y)| <= 0.171.
    wide T = wide_sub(X, one);
    wide y = wide_add(T, wide_sqrt(wide_mul(T, wide_add(T, two))));
    r = log_wide_atanh2(wide_div(y, wide_add(two, y)));
  } else {
    r = log_wide_log_of(wide_add(X, wide_sqrt(wide_sub(wide_mul(X, X), one))));
  }
  double res;
  wide_round(r, vl::kInvHypWideErrUnits, &res);
  return res;
}

// The accurate path, for 1 < x < +inf; with Last false it rounds its own
// result as if its test had passed (test hook).
template <bool Last>
[[gnu::noinline]] double acosh_accurate(double x, double approx) {
  VL_COUNT_PATH(1);
  AcoshArg y = acosh_arg(x);
  double r;
  if (vl::log1p_dd_accurate(y.yh, y.c, approx, y.kextra, 1.0, &r) || !Last) return r;
  return acosh_last(x);
}

// The fast path: true with *res when its test passes; *approx for the
// accurate path otherwise.
inline bool acosh_fast(double x, double* approx, double* res) {
  AcoshArg y = acosh_arg(x);
  return vl::log1p_dd_fast(y.yh, y.c, y.kextra, 1.0, approx, res);
}

// Special arguments: NaN (x + x), +inf, x = 1 (+0, exact), x < 1 including
// -inf and both zeros (invalid).  True with *res when x is one of them.
inline bool acosh_special(double x, double* res) {
  uint64_t b = vl::bits(x);
  if (b <= 0x3ff0000000000000ULL) {
    *res = b == 0x3ff0000000000000ULL ? 0.0 : vl::invalid_value();
    return true;
  }
  if (b >= 0x7ff0000000000000ULL) {
    if ((b << 1) > 0xffe0000000000000ULL) {
      *res = x + x;  // NaN of either sign
    } else {
      *res = b == 0x7ff0000000000000ULL ? x : vl::invalid_value();
    }
    return true;
  }
  return false;
}

template <bool Last>
[[maybe_unused]] double acosh_accurate_alone(double x) {
  double r;
  if (acosh_special(x, &r)) return r;
  double approx;
  acosh_fast(x, &approx, &r);
  return acosh_accurate<Last>(x, approx);
}

[[maybe_unused]] double acosh_fast_alone(double x) {
  double approx, r;
  if (acosh_fast(x, &approx, &r)) return r;
  return vl::from_bits(0x7ff8000000000000ULL);
}

}  // namespace

extern "C" double vl_cr_acosh(double x) {
  double r;
  if (acosh_special(x, &r)) return r;
  double approx;
  if (acosh_fast(x, &approx, &r)) return r;
  return acosh_accurate<true>(x, approx);
}

VL_TEST_HOOK(acosh_accurate, acosh_accurate_alone<true>)
VL_TEST_HOOK(acosh_nolast, acosh_accurate_alone<false>)
VL_TEST_HOOK(acosh_last, acosh_last)
VL_TEST_HOOK(acosh_fast, acosh_fast_alone)
