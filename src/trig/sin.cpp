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
// in ext128 arithmetic, within 35 units of 2^-128 of its mantissa (the error
// budget is derived at vl::kTrigAccurateBound in trig_reduce.h), accepted when
// both ends of an interval of 41 units round alike.  Otherwise the last step
// (trig_wide.h): the argument reduced modulo pi/2 with 192 significant bits
// and the sine or cosine series in wide arithmetic, within 2^-188.4 relative
// (declared 2^-180), rounded by wide_round.
//
// Special cases: NaN and infinities (NaN, invalid for +-inf); zero returns
// itself; up to 0x1.7137449123ef6p-26 the result is x - x 2^-54 rounded once.
// Constants: the tables of trig_tables.inc (tools/gen_trig_tables.cpp) and
// the bits of 2/pi and pi/2 of trig_wide_consts.inc (tools/gen_trig_wide.cpp).
#include <cmath>
#include <cstdint>
#include <limits>

#include <velloran.h>

#include "../kit/vl_kit.h"
#include "trig_core.h"

namespace {

// Largest |x| with |x - sin x| below half an ulp of x (bit pattern).
static constexpr uint64_t kSinTinyBits = 0x3e57137449123ef6ULL;  // 0x1.7137449123ef6p-26

// Last step: sin x in wide arithmetic, rounded rigorously.  wide_round
// declines only when sin x lies within 2^-180 relative of a rounding
// boundary; sin x is transcendental for x != 0 and no double comes that
// close, so its fallback (v rounded) is never used for a finite x != 0 (and
// is exact for x = 0).
[[gnu::noinline]] double sin_last(double x) {
  VL_COUNT_PATH(2);
  double y;
  vl::wide_round(vl::trig_wide_sin(x), vl::kTrigWideErrUnits, &y);
  return y;
}

// Accurate path for finite x with |x| above the tiny limit; kLast = false
// rounds the accurate value as if its test always passed (for the tests).
template <bool kLast>
double sin_accurate_t(double x) {
  VL_COUNT_PATH(1);
  double a = std::fabs(x);
  uint64_t flip = vl::bits(x) >> 63;
  uint64_t e, N;
  vl::ext128 q;
  vl::trig_reduce_accurate_folded(a, e, N, q);  // N: the row after the fold
  if (e & 1024) flip ^= 1;
  int sinelike = 1;
  if (e & 512) sinelike = 0;
  if (e & 256) sinelike ^= 1;

  // sin of the angle (sine-like) or cos of it (cosine-like).
  vl::ext128 r = vl::trig_accurate_comb(q, N, sinelike);

  if (kLast && !vl::ext128_round_test(r, vl::kTrigAccurateBound)) return sin_last(x);
  if (flip) r.sign = 1 - r.sign;
  return vl::ext128_to_double(r);
}

double sin_accurate(double x) { return sin_accurate_t<true>(x); }

// Fast path for finite x above the tiny limit: sin x ~ hi + lo within err.
struct sin_fast_result {
  double hi, lo, err;
};

static inline sin_fast_result sin_fast(double x) {
  double a = std::fabs(x);
  uint64_t neg = vl::bits(x) >> 63;
  vl::trig_fast_reduction rd = vl::trig_reduce_fast(a);
  // Bit 10 of e: half a turn, a sign.  Bits 9 and 8: a quarter turn and the
  // fold each exchange sine and cosine.
  double sg = (((rd.e >> 10) & 1) ^ neg) ? -1.0 : 1.0;
  bool sine_comb = ((rd.e >> 9) & 1) == ((rd.e >> 8) & 1);

  vl::dd S, C;
  vl::trig_fast_sincos(rd.u, rd.l, S, C);
  double s = sg * vl::data::kTrigSincosTable[rd.j][1];
  double co = sg * vl::data::kTrigSincosTable[rd.j][2];
  vl::dd R;
  double err;
  if (sine_comb) {
    R = vl::trig_fast_sine_comb(s, co, S, C);
    err = vl::kTrigErrSineComb + rd.eps;
  } else {
    R = vl::trig_fast_cosine_comb(s, co, S, C);
    err = vl::kTrigErrCosineComb + rd.eps;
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
  if (ab <= kSinTinyBits) {
    if (ab == 0) return x;
    // Here sin x and x - x 2^-54 both lie strictly between x and x minus half
    // an ulp toward zero, so this single rounding is correct in every
    // direction.
    return vl::fmadd(x, -0x1p-54, x);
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
double sin_accurate_nolast(double x) { return sin_accurate_t<false>(x); }
double sin_fast_hi(double x) { return sin_fast(x).hi; }
double sin_fast_lo(double x) { return sin_fast(x).lo; }
double sin_fast_err(double x) { return sin_fast(x).err; }
}  // namespace
#endif

VL_TEST_HOOK(sin_accurate, sin_accurate)
VL_TEST_HOOK(sin_last, sin_last)
VL_TEST_HOOK(sin_nolast, sin_accurate_nolast)
VL_TEST_HOOK(sin_fast, sin_fast_only)
VL_TEST_HOOK(sin_fast_hi, sin_fast_hi)
VL_TEST_HOOK(sin_fast_lo, sin_fast_lo)
VL_TEST_HOOK(sin_fast_err, sin_fast_err)
