// Inverse hyperbolic sine, correctly rounded in the current rounding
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

// The argument of log1p and its correction, for a = |x| >= 2^-26: log(1 + y)
// + kextra log 2 = asinh a within the budget of the top comment, y = yh + yl,
// c ~ log(1 + yl/(1 + yh)).
struct AsinhArg {
  double yh, c;
  int kextra;
};

inline AsinhArg asinh_arg(double a) {
  if (a < 0x1p+26) {
    // y = a + a^2/(1 + sqrt(1 + a^2)) in double-double arithmetic.
    double x2h = a * a;
    double x2l = fmadd(a, a, -x2h);  // a^2 = x2h + x2l exactly
    vl::dd t = vl::two_sum(1.0, x2h);
    double tl = t.lo + x2l;  // 1 + a^2 ~ t.hi + tl
    double sh = __builtin_sqrt(t.hi);
    double r = fmadd(-sh, sh, t.hi);
    double sl = (r + tl) / (2.0 * sh);  // sqrt(1 + a^2) ~ sh + sl
    vl::dd d = vl::fast_two_sum(sh, 1.0);  // sh >= 1
    double dl = d.lo + sl;  // 1 + sqrt(1 + a^2) ~ d.hi + dl
    double qh = x2h / d.hi;
    double qr = fmadd(-qh, d.hi, x2h);
    double ql = ((qr + x2l) - qh * dl) / d.hi;  // a^2/(1 + sqrt(1 + a^2)) ~ qh + ql
    vl::dd y = vl::fast_two_sum(a, qh);         // qh <= a
    double yl = y.lo + ql;
    return AsinhArg{y.hi, yl / (1.0 + y.hi), 0};
  }
  // 1 + y = a + 1/(4a) (asinh a = log(2a) + 1/(4a^2) - 3/(32a^4) + ...):
  // yh = a - 1 (exact below 2^53), c ~ 1/(4a^2); above 2^53 the value is
  // log(2a) itself: log1p_fast_eval forms log(1 + a) up to 2^106 (c = -1/a
  // brings it back to log a) and log a beyond.
  if (a < 0x1p+53) return AsinhArg{a - 1.0, 0.25 / (a * a), 1};
  if (a < 0x1p+106) return AsinhArg{a, -1.0 / a, 1};
  return AsinhArg{a, 0.0, 1};
}

// The last step, for |x| >= 2^-26 finite: asinh |x| on 192 bits, the sign of
// x, rounded.
[[gnu::noinline]] double asinh_last(double x) {
  VL_COUNT_PATH(2);
  using namespace vl;
  wide X = wide_from_double(x);
  X.sign = 0;
  const wide one = wide_from_int(1);
  wide X2 = wide_mul(X, X);
  wide S = wide_sqrt(wide_add(X2, one));
  wide r;
  if (vl::bits(x) << 1 <= (vl::bits(0.35) << 1)) {
    // y = a + a^2/(1 + S), log(1 + y) = 2 atanh(y/(2 + y)), |y/(2 + y)| <= 0.17.
    wide y = wide_add(X, wide_div(X2, wide_add(one, S)));
    r = log_wide_atanh2(wide_div(y, wide_add(wide_from_int(2), y)));
  } else {
    r = log_wide_log_of(wide_add(X, S));
  }
  r.sign = vl::bits(x) >> 63;
  double res;
  wide_round(r, vl::kInvHypWideErrUnits, &res);
  return res;
}

// The accurate path, for 2^-26 <= |x| finite; with Last false it rounds its
// own result as if its test had passed (test hook).
template <bool Last>
[[gnu::noinline]] double asinh_accurate(double x, double approx) {
  VL_COUNT_PATH(1);
  double a = vl::from_bits(vl::bits(x) & 0x7fffffffffffffffULL);
  AsinhArg y = asinh_arg(a);
  double sg = (vl::bits(x) >> 63) ? -1.0 : 1.0;
  double r;
  if (vl::log1p_dd_accurate(y.yh, y.c, approx, y.kextra, sg, &r) || !Last) return r;
  return asinh_last(x);
}

// |x| < 2^-26, x != 0: asinh x = x - x^3/6 + ... lies strictly between x and
// x (1 - 2^-54), closer to x than half the gap to the neighbour toward zero;
// so does x (1 - 2^-60), rounded once.
inline double asinh_tiny(double x) { return fmadd(x, -0x1p-60, x); }

// The fast path: true with *res when its test passes; *approx for the
// accurate path otherwise.
inline bool asinh_fast(double x, double* approx, double* res) {
  double a = vl::from_bits(vl::bits(x) & 0x7fffffffffffffffULL);
  AsinhArg y = asinh_arg(a);
  double sg = (vl::bits(x) >> 63) ? -1.0 : 1.0;
  return vl::log1p_dd_fast(y.yh, y.c, y.kextra, sg, approx, res);
}

template <bool Last>
[[maybe_unused]] double asinh_accurate_alone(double x) {
  uint64_t a2 = vl::bits(x) << 1;
  if (a2 >= 0xffe0000000000000ULL) return x + x;
  if (a2 < (vl::bits(0x1p-26) << 1)) return x == 0 ? x : asinh_tiny(x);
  double approx, r;
  asinh_fast(x, &approx, &r);
  return asinh_accurate<Last>(x, approx);
}

[[maybe_unused]] double asinh_fast_alone(double x) {
  double approx, r;
  if (asinh_fast(x, &approx, &r)) return r;
  return vl::from_bits(0x7ff8000000000000ULL);
}

}  // namespace

extern "C" double vl_cr_asinh(double x) {
  uint64_t a2 = vl::bits(x) << 1;
  if (a2 < (vl::bits(0x1p-26) << 1)) {
    if (a2 == 0) return x;
    return asinh_tiny(x);
  }
  if (a2 >= 0xffe0000000000000ULL) return x + x;  // +-inf, NaN
  double approx, r;
  if (asinh_fast(x, &approx, &r)) return r;
  return asinh_accurate<true>(x, approx);
}

VL_TEST_HOOK(asinh_accurate, asinh_accurate_alone<true>)
VL_TEST_HOOK(asinh_nolast, asinh_accurate_alone<false>)
VL_TEST_HOOK(asinh_last, asinh_last)
VL_TEST_HOOK(asinh_fast, asinh_fast_alone)
