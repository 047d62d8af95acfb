// sin(x), correctly rounded in the current rounding direction.
//
// The angle is measured in turns: |x|/(2 pi) = integer + e/2048 + remainder
// (trig_reduce.h).  Bit 10 of the turn index e adds half a turn (a sign), bit 9
// a quarter turn (sine becomes cosine) and bit 8 selects the folded half of the
// quadrant (sine and cosine exchanged again).  The value is then
// sin(2 pi x_j) cos(2 pi v) + cos(2 pi x_j) sin(2 pi v) or the cosine
// counterpart, with x_j a table point and v the small remainder.
//
// Fast path: double-double evaluation with an absolute error bound, accepted
// when both ends of the error interval round alike.  Accurate path: the same
// in ext128 arithmetic (about 2^-122 relative), and a table for the two
// arguments whose sine lies too close to a rounding boundary even then.
#include <cmath>
#include <cstdint>
#include <limits>

#include <velloran.h>

#include "../kit/vl_kit.h"
#include "trig_reduce.h"

namespace {

// Rows (x, hi, lo), x > 0: hi + lo = sin(x) to far more than 106 bits, so that
// the one rounded addition hi + lo is correct in every direction.
static constexpr double sin_hard_cases[2][3] = {
    {0x1.e0000000001c2p-20, 0x1.dfffffffff02ep-20, 0x1.dcba692492527p-146},
    {0x1.6ac5b262ca1ffp+849, 0x1p+0, -0x1.2b089ea1e692bp-123},
};

// Largest |x| with |x - sin x| below half an ulp of x (bit pattern).
static constexpr uint64_t sin_tiny_bits = 0x3e57137449123ef6ULL;  // 0x1.7137449123ef6p-26

// Accurate path for finite x with |x| above the tiny limit.
static double sin_accurate(double x) {
  double a = std::fabs(x);
  uint64_t flip = vl::bits(x) >> 63;
  uint64_t e, N;
  vl::ext128 q;
  trig_reduce_accurate_folded(a, e, N, q);  // N: the row after the fold
  if (e & 1024) flip ^= 1;
  int sinelike = 1;
  if (e & 512) sinelike = 0;
  if (e & 256) sinelike ^= 1;

  // sin of the angle (sine-like) or cos of it (cosine-like).
  vl::ext128 r = trig_accurate_comb(q, N, sinelike);

  if (!vl::ext128_round_test(r, 41)) {
    for (const auto& h : sin_hard_cases) {
      if (a == h[0]) return (x > 0) ? h[1] + h[2] : (-h[1]) - h[2];
    }
  }
  if (flip) r.sign = 1 - r.sign;
  return vl::ext128_to_double(r);
}

// Fast path for finite x above the tiny limit: sin x ~ hi + lo within err.
struct sin_fast_result {
  double hi, lo, err;
};

static inline sin_fast_result sin_fast(double x) {
  double a = std::fabs(x);
  uint64_t neg = vl::bits(x) >> 63;
  trig_fast_reduction rd = trig_reduce_fast(a);
  // Bit 10 of e: half a turn, a sign.  Bits 9 and 8: a quarter turn and the
  // fold each exchange sine and cosine.
  double sg = (((rd.e >> 10) & 1) ^ neg) ? -1.0 : 1.0;
  bool sine_comb = ((rd.e >> 9) & 1) == ((rd.e >> 8) & 1);

  vl::dd S, C;
  trig_fast_sincos(rd.u, rd.l, S, C);
  double s = sg * sincos_table[rd.j][1];
  double co = sg * sincos_table[rd.j][2];
  vl::dd R;
  double err;
  if (sine_comb) {
    R = trig_fast_sine_comb(s, co, S, C);
    err = trig_err_sine_comb + rd.eps;
  } else {
    R = trig_fast_cosine_comb(s, co, S, C);
    err = trig_err_cosine_comb + rd.eps;
  }
  return sin_fast_result{R.hi, R.lo, err};
}

}  // namespace

extern "C" double vl_cr_sin(double x) {
  uint64_t b = vl::bits(x);
  uint64_t ab = b & 0x7fffffffffffffffULL;
  if ((ab >> 52) == 0x7ff) {
    if ((b << 1) == 0xffe0000000000000ULL) return x - x;  // +-inf: NaN, invalid
    return x + x;                                           // NaN
  }
  if (ab <= sin_tiny_bits) {
    if (ab == 0) return x;
    // Here sin x and x - x 2^-54 both lie strictly between x and x minus half
    // an ulp toward zero, so this single rounding is correct in every
    // direction.
    return vl::fma_soft(x, -0x1p-54, x);
  }
  sin_fast_result r = sin_fast(x);
  // Both ends of [hi + lo - err, hi + lo + err], rounded in the current
  // direction: when they agree, so does the exact value.
  double low = (r.lo - r.err) + r.hi;
  double high = (r.lo + r.err) + r.hi;
  if (low == high) return low;
  return sin_accurate(x);
}

#ifdef VELLORAN_TEST_HOOKS
namespace {
// The fast path alone: its result when the rounding test passes, else NaN.
double sin_fast_only(double x) {
  sin_fast_result r = sin_fast(x);
  double low = (r.lo - r.err) + r.hi;
  double high = (r.lo + r.err) + r.hi;
  return (low == high) ? low : std::numeric_limits<double>::quiet_NaN();
}
double sin_fast_hi(double x) { return sin_fast(x).hi; }
double sin_fast_lo(double x) { return sin_fast(x).lo; }
double sin_fast_err(double x) { return sin_fast(x).err; }
}  // namespace
#endif

VL_TEST_HOOK(sin_accurate, sin_accurate)
VL_TEST_HOOK(sin_fast, sin_fast_only)
VL_TEST_HOOK(sin_fast_hi, sin_fast_hi)
VL_TEST_HOOK(sin_fast_lo, sin_fast_lo)
VL_TEST_HOOK(sin_fast_err, sin_fast_err)
