// cos(x), correctly rounded in the current rounding direction.
//
// Same design as sine (sin.cpp): the angle a = |x| is reduced in turns,
// the quadrant bits of the turn index give a sign and the choice between the
// cosine-like and the sine-like combination of a table row with the
// polynomials of the remainder; a double-double fast path with a rounding
// test, an ext128 accurate path within 35 units of 2^-128 of its mantissa
// (budget at vl::kTrigAccurateBound in trig_reduce.h) accepted when both ends of
// an interval of 41 units round alike, and otherwise the last step
// (trig_wide.h): reduction modulo pi/2 with 192 significant bits and the
// cosine or sine series in wide arithmetic, within 2^-188.4 relative (declared
// 2^-180), rounded by wide_round.  Cosine is even, so only |x| matters.
//
// Special cases: NaN gives NaN, +-inf NaN with invalid; up to
// 0x1.6a09e667f3bccp-27 the result is 1 - |x| 2^-28 rounded once.
// Constants: trig_tables.inc (tools/gen_trig_tables.cpp) and
// trig_wide_consts.inc (tools/gen_trig_wide.cpp).
#include <cmath>
#include <cstdint>
#include <limits>

#include <velloran.h>

#include "../kit/vl_kit.h"
#include "trig_core.h"

namespace {

// Largest |x| with 1 - cos x below 2^-54 (bit pattern of 0x1.6a09e667f3bccp-27).
static constexpr uint64_t kCosTinyBits = 0x3e46a09e667f3bccULL;

// Last step: cos x in wide arithmetic, rounded rigorously.  wide_round
// declines only when cos x lies within 2^-180 relative of a rounding
// boundary; cos x is transcendental for x != 0 and no double comes that
// close, so its fallback (v rounded) is never used for a finite x != 0 (and
// gives 1 exactly for x = 0).
[[gnu::noinline]] double cos_last(double x) {
  VL_COUNT_PATH(2);
  double y;
  vl::wide_round(vl::trig_wide_cos(x), vl::kTrigWideErrUnits, &y);
  return y;
}

// Accurate path for finite x with |x| above the tiny limit; kLast = false
// rounds the accurate value as if its test always passed (for the tests).
template <bool kLast>
double cos_accurate_t(double x) {
  VL_COUNT_PATH(1);
  double a = std::fabs(x);
  uint64_t flip = 0;
  uint64_t e, N;
  vl::ext128 q;
  vl::trig_reduce_accurate_folded(a, e, N, q);  // N: the row after the fold
  if (e & 1024) flip = 1;
  int coslike = 1;
  if (e & 512) {
    flip ^= 1;
    coslike = 0;
  }
  if (e & 256) coslike ^= 1;

  // cos of the angle (cosine-like) or sin of it (sine-like).
  vl::ext128 r = vl::trig_accurate_comb(q, N, !coslike);

  if (kLast && !vl::ext128_round_test(r, vl::kTrigAccurateBound)) return cos_last(x);
  if (flip) r.sign = 1 - r.sign;
  return vl::ext128_to_double(r);
}

double cos_accurate(double x) { return cos_accurate_t<true>(x); }

// Fast path for finite x above the tiny limit: cos x ~ hi + lo within err.
struct cos_fast_result {
  double hi, lo, err;
};

static inline cos_fast_result cos_fast(double x) {
  double a = std::fabs(x);
  vl::trig_fast_reduction rd = vl::trig_reduce_fast(a);
  // cos(2 pi (h/2 + k/4 + theta)): bits 10 and 9 of e give the sign, bits 9
  // and 8 (quarter turn, fold) each exchange cosine and sine.
  double sg = (((rd.e >> 10) ^ (rd.e >> 9)) & 1) ? -1.0 : 1.0;
  bool cosine_comb = ((rd.e >> 9) & 1) == ((rd.e >> 8) & 1);

  vl::dd S, C;
  vl::trig_fast_sincos(rd.u, rd.l, S, C);
  double s = vl::data::kTrigSincosTable[rd.j][1];
  double co = vl::data::kTrigSincosTable[rd.j][2];
  vl::dd R;
  double err;
  if (cosine_comb) {
    R = vl::trig_fast_cosine_comb(s, co, S, C);
    err = vl::kTrigErrCosineComb + rd.eps;
  } else {
    R = vl::trig_fast_sine_comb(s, co, S, C);
    err = vl::kTrigErrSineComb + rd.eps;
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
  if (ab <= kCosTinyBits) {
    // 1 - |x| 2^-28 and cos x lie in the same interval (1 - 2^-54, 1], so the
    // single rounding is correct in every direction; x = 0 gives 1 exactly.
    return vl::fmadd(std::fabs(x), -0x1p-28, 1.0);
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
double cos_accurate_nolast(double x) { return cos_accurate_t<false>(x); }
double cos_fast_hi(double x) { return cos_fast(x).hi; }
double cos_fast_lo(double x) { return cos_fast(x).lo; }
double cos_fast_err(double x) { return cos_fast(x).err; }
}  // namespace
#endif

VL_TEST_HOOK(cos_accurate, cos_accurate)
VL_TEST_HOOK(cos_last, cos_last)
VL_TEST_HOOK(cos_nolast, cos_accurate_nolast)
VL_TEST_HOOK(cos_fast, cos_fast_only)
VL_TEST_HOOK(cos_fast_hi, cos_fast_hi)
VL_TEST_HOOK(cos_fast_lo, cos_fast_lo)
VL_TEST_HOOK(cos_fast_err, cos_fast_err)
