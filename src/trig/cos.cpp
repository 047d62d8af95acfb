// cos(x), correctly rounded in the current rounding direction.
//
// Same design as sine (sin.cpp): the angle a = |x| is reduced in turns,
// the quadrant bits of the turn index give a sign and the choice between the
// cosine-like and the sine-like combination of a table row with the
// polynomials of the remainder; a double-double fast path with a rounding
// test, an ext128 accurate path, and a table of five arguments whose cosine
// lies too close to a rounding boundary for the accurate path.  Cosine is even,
// so only |x| matters.
#include <cmath>
#include <cstdint>
#include <limits>

#include <velloran.h>

#include "../kit/vl_kit.h"
#include "trig_reduce.h"

namespace {

// Rows (x, hi, lo), x > 0: hi + lo = cos(x) to far more than 106 bits; cos(x)
// lies extremely close to a double just below 1.
static constexpr double cos_hard_cases[5][3] = {
    {0x1.8000000000009p-23, 0x1.fffffffffff70p-1, 0x1.b56666666666cp-143},
    {0x1.8000000000024p-22, 0x1.ffffffffffdc0p-1, 0x1.b56666666667ep-137},
    {0x1.8000000000090p-21, 0x1.ffffffffff700p-1, 0x1.b5666666666c4p-131},
    {0x1.20000000000f3p-20, 0x1.fffffffffebc0p-1, 0x1.37642666666fdp-127},
    {0x1.8000000000240p-20, 0x1.fffffffffdc00p-1, 0x1.b5666666667ddp-125},
};

// Largest |x| with 1 - cos x below 2^-54 (bit pattern of 0x1.6a09e667f3bccp-27).
static constexpr uint64_t cos_tiny_bits = 0x3e46a09e667f3bccULL;

// Accurate path for finite x with |x| above the tiny limit.
static double cos_accurate(double x) {
  double a = std::fabs(x);
  uint64_t flip = 0;
  uint64_t e, N;
  vl::ext128 q;
  trig_reduce_accurate_folded(a, e, N, q);  // N: the row after the fold
  if (e & 1024) flip = 1;
  int coslike = 1;
  if (e & 512) {
    flip ^= 1;
    coslike = 0;
  }
  if (e & 256) coslike ^= 1;

  // cos of the angle (cosine-like) or sin of it (sine-like).
  vl::ext128 r = trig_accurate_comb(q, N, !coslike);

  if (!vl::ext128_round_test(r, 41)) {
    for (const auto& h : cos_hard_cases) {
      if (a == h[0]) return h[1] + h[2];
    }
  }
  if (flip) r.sign = 1 - r.sign;
  return vl::ext128_to_double(r);
}

// Fast path for finite x above the tiny limit: cos x ~ hi + lo within err.
struct cos_fast_result {
  double hi, lo, err;
};

static inline cos_fast_result cos_fast(double x) {
  double a = std::fabs(x);
  trig_fast_reduction rd = trig_reduce_fast(a);
  // cos(2 pi (h/2 + k/4 + theta)): bits 10 and 9 of e give the sign, bits 9
  // and 8 (quarter turn, fold) each exchange cosine and sine.
  double sg = (((rd.e >> 10) ^ (rd.e >> 9)) & 1) ? -1.0 : 1.0;
  bool cosine_comb = ((rd.e >> 9) & 1) == ((rd.e >> 8) & 1);

  vl::dd S, C;
  trig_fast_sincos(rd.u, rd.l, S, C);
  double s = sincos_table[rd.j][1];
  double co = sincos_table[rd.j][2];
  vl::dd R;
  double err;
  if (cosine_comb) {
    R = trig_fast_cosine_comb(s, co, S, C);
    err = trig_err_cosine_comb + rd.eps;
  } else {
    R = trig_fast_sine_comb(s, co, S, C);
    err = trig_err_sine_comb + rd.eps;
  }
  return cos_fast_result{sg * R.hi, sg * R.lo, err};
}

}  // namespace

extern "C" double vl_cr_cos(double x) {
  uint64_t b = vl::bits(x);
  uint64_t ab = b & 0x7fffffffffffffffULL;
  if ((ab >> 52) == 0x7ff) {
    if ((b << 1) == 0xffe0000000000000ULL) return vl::invalid_value();  // +-inf: NaN, invalid
    return x + x;                                                                      // NaN
  }
  if (ab <= cos_tiny_bits) {
    // 1 - |x| 2^-28 and cos x lie in the same interval (1 - 2^-54, 1], so the
    // single rounding is correct in every direction; x = 0 gives 1 exactly.
    return vl::fma_soft(std::fabs(x), -0x1p-28, 1.0);
  }
  cos_fast_result r = cos_fast(x);
  double low = (r.lo - r.err) + r.hi;
  double high = (r.lo + r.err) + r.hi;
  if (low == high) return low;
  return cos_accurate(x);
}

#ifdef VELLORAN_TEST_HOOKS
namespace {
// The fast path alone: its result when the rounding test passes, else NaN.
double cos_fast_only(double x) {
  cos_fast_result r = cos_fast(x);
  double low = (r.lo - r.err) + r.hi;
  double high = (r.lo + r.err) + r.hi;
  return (low == high) ? low : std::numeric_limits<double>::quiet_NaN();
}
double cos_fast_hi(double x) { return cos_fast(x).hi; }
double cos_fast_lo(double x) { return cos_fast(x).lo; }
double cos_fast_err(double x) { return cos_fast(x).err; }
}  // namespace
#endif

VL_TEST_HOOK(cos_accurate, cos_accurate)
VL_TEST_HOOK(cos_fast, cos_fast_only)
VL_TEST_HOOK(cos_fast_hi, cos_fast_hi)
VL_TEST_HOOK(cos_fast_lo, cos_fast_lo)
VL_TEST_HOOK(cos_fast_err, cos_fast_err)
