// Integer reciprocal of a 64-bit divisor for the tangent's 128-bit quotient.
//
// Included by the tangent unit inside its anonymous namespace, after
// tan_tables.inc (which provides tan_recip_table), and by the table tests the
// same way.
//
// tan_recip64(d), d with its top bit set, returns w with w*d <= 2^127 and w
// a few units below 2^127/d.  The seed R_k is the largest integer that keeps
// w*d <= 2^127 over the whole bucket of divisors sharing bits 62..55 = k, so
// its relative error is below 2^-8.  Each step
//     er = 2^127 - w*d,   w = w + floor(floor((er >> s) * w / 2^64) >> t)
// with s + 64 + t = 127 adds w*er/2^127, the Newton correction for the
// reciprocal, truncated.  With delta = er/2^127 the new relative error is at
// most delta^2 plus the truncations, so the correct bits go 8, 16, 32, 64;
// since the correction is taken from below and truncated, w*d never exceeds
// 2^127 and er stays non-negative.  The shifts keep er >> s below 2^64: after
// the seed er < 2^119, after the first step er < 2^111, after the second
// er < 2^95.
#ifndef VL_TAN_RECIP_H
#define VL_TAN_RECIP_H

static inline uint64_t tan_recip_step(uint64_t w, uint64_t d, int s, int t) {
  vl::u128 er = (static_cast<vl::u128>(1) << 127) - static_cast<vl::u128>(w) * d;
  uint64_t g = static_cast<uint64_t>((static_cast<vl::u128>(static_cast<uint64_t>(er >> s)) * w) >> 64);
  return w + (g >> t);
}

static inline uint64_t tan_recip64(uint64_t d) {
  uint64_t w = tan_recip_table[(d >> 55) & 0xff];
  w = tan_recip_step(w, d, 55, 8);
  w = tan_recip_step(w, d, 47, 16);
  w = tan_recip_step(w, d, 31, 32);
  return w;
}

#endif  // VL_TAN_RECIP_H
