// ext128: a binary floating type with a 128-bit mantissa in two 64-bit
// words, for accurate paths that need more than double-double.  Its
// operations use integer arithmetic only and truncate; each states its error
// in units of 2^-128 of the mantissa.
#ifndef VL_EXT128_H
#define VL_EXT128_H

#include <cstdint>

#include "vl_bits.h"

namespace vl {

// ---------------------------------------------------------------------------
// ext128: (-1)^sign * (hi*2^64 + lo) * 2^(expo - 128), mantissa read as a
// fraction in [0, 1); normalised when bit 63 of hi is set.  No special values.
// ---------------------------------------------------------------------------
struct ext128 {
  uint64_t lo;
  uint64_t hi;
  int64_t expo;
  uint64_t sign;
};

static inline void ext128_normalize(ext128& v) {
  if (v.hi != 0) {
    int s = __builtin_clzll(v.hi);
    if (s > 0) {
      v.hi = (v.hi << s) | (v.lo >> (64 - s));
      v.lo = v.lo << s;
      v.expo -= s;
    }
  } else if (v.lo != 0) {
    int s = __builtin_clzll(v.lo);
    v.hi = v.lo << s;
    v.lo = 0;
    v.expo -= s + 64;
  }
}

// r = a*b, truncated: the mantissa is less than 3 units of 2^-128 below the
// exact product before normalisation (the low halves of the two cross
// products and a.lo*b.lo, each below one unit, are dropped), so less than 6
// units after the one-bit shift, a relative error below 3 2^-126.
static inline void ext128_mul(ext128& r, const ext128& a, const ext128& b) {
  u128 hh = static_cast<u128>(a.hi) * b.hi;
  u128 lh = static_cast<u128>(a.lo) * b.hi;
  u128 hl = static_cast<u128>(a.hi) * b.lo;
  u128 H = hh + (lh >> 64) + (hl >> 64);
  int64_t expo = a.expo + b.expo;
  uint64_t sign = a.sign ^ b.sign;
  if (!static_cast<uint64_t>(H >> 127)) {
    H <<= 1;
    expo -= 1;
  }
  r.hi = static_cast<uint64_t>(H >> 64);
  r.lo = static_cast<uint64_t>(H);
  r.expo = expo;
  r.sign = sign;
}

// r = a + b, with the smaller operand truncated on alignment.  Exact when the
// exponents differ by at most one.
static inline void ext128_add(ext128& r, const ext128& a_in, const ext128& b_in) {
  if (a_in.hi == 0 && a_in.lo == 0) {
    r = b_in;
    return;
  }
  int k;
  if (a_in.hi == 0) {
    k = (b_in.hi != 0) ? -1 : 0;
  } else if (b_in.hi == 0) {
    k = 1;
  } else if (a_in.expo != b_in.expo) {
    k = (a_in.expo > b_in.expo) ? 1 : -1;
  } else {
    u128 ma = (static_cast<u128>(a_in.hi) << 64) | a_in.lo;
    u128 mb = (static_cast<u128>(b_in.hi) << 64) | b_in.lo;
    k = (ma > mb) ? 1 : (ma < mb ? -1 : 0);
  }
  if (k == 0) {
    if (a_in.sign == b_in.sign) {
      ext128 t = a_in;
      t.expo += 1;
      r = t;
    } else {
      r = ext128{0, 0, -1076, 0};
    }
    return;
  }
  const ext128& a = (k > 0) ? a_in : b_in;
  const ext128& b = (k > 0) ? b_in : a_in;
  u128 A = (static_cast<u128>(a.hi) << 64) | a.lo;
  u128 B0 = (static_cast<u128>(b.hi) << 64) | b.lo;
  uint64_t d = static_cast<uint64_t>(a.expo - b.expo);
  u128 B = (d == 0) ? B0 : (d > 127 ? static_cast<u128>(0) : (B0 >> d));
  int64_t expo = a.expo;
  uint64_t sign = a.sign;
  u128 M;
  if (a.sign == b.sign) {
    u128 S = A + B;
    if (S < A) {  // carry out of bit 127
      S = (S >> 1) | (static_cast<u128>(1) << 127);
      expo += 1;
    }
    M = S;
  } else {
    u128 D = A - B;
    uint64_t dh = static_cast<uint64_t>(D >> 64), dl = static_cast<uint64_t>(D);
    int s = dh ? __builtin_clzll(dh) : (dl ? 64 + __builtin_clzll(dl) : 128);
    if (s == 0) {
      M = D;
    } else if (d == 1) {
      u128 Dp = (A << s) - (B0 << (s - 1));
      expo = a.expo - s;
      uint64_t ph = static_cast<uint64_t>(Dp >> 64), pl = static_cast<uint64_t>(Dp);
      if (!(ph >> 63)) {
        int s2 = ph ? __builtin_clzll(ph) : (pl ? 64 + __builtin_clzll(pl) : 0);
        if (s2 > 0) {
          Dp <<= s2;
          expo -= s2;
        }
      }
      M = Dp;
    } else {
      M = (s >= 128) ? static_cast<u128>(0) : (D << s);
      expo = a.expo - s;
    }
  }
  r.hi = static_cast<uint64_t>(M >> 64);
  r.lo = static_cast<uint64_t>(M);
  r.expo = expo;
  r.sign = sign;
}

// Exact conversion of a finite non-zero double.
static inline ext128 ext128_from_double(double x) {
  uint64_t b = bits(x);
  uint64_t E = (b >> 52) & 0x7ff;
  uint64_t f = b & 0x000fffffffffffffULL;
  uint64_t M = E ? (f | (1ULL << 52)) : f;
  int z = __builtin_clzll(M);
  ext128 v;
  v.hi = M << z;
  v.lo = 0;
  v.expo = E ? static_cast<int64_t>(E) - 1022 : -1010 - z;
  v.sign = b >> 63;
  return v;
}

// True when v, known to within B units of 2^-128 of its mantissa, rounds to
// the same double (in every direction) at both ends of that interval: the
// leading 54 bits agree at mantissa - B and mantissa + B.
static inline bool ext128_round_test(const ext128& v, uint64_t B) {
  uint64_t down = ((v.lo < B) ? v.hi - 1 : v.hi) >> 10;
  uint64_t up = ((v.lo > ~0ULL - B) ? v.hi + 1 : v.hi) >> 10;
  return down == up;
}

// Rounds a normalised v with -1021 <= expo <= 1024 to a double in the current
// direction: the rounding bit and a sticky quarter unit are added to the
// truncated 53-bit mantissa in one rounded addition.
static inline double ext128_to_double(const ext128& v) {
  uint64_t xb = (v.sign << 63) | (0x3ffULL << 52) | ((v.hi >> 11) & 0x000fffffffffffffULL);
  double X = from_bits(xb);
  double Y = 0.0;
  if ((v.hi >> 10) & 1) Y = 0x1p-53;
  if ((v.hi & 0x3ff) != 0 || v.lo != 0) Y = Y + 0x1p-54;
  if (v.sign) Y = -Y;
  double w = X + Y;
  return w * from_bits(static_cast<uint64_t>(v.expo + 1022) << 52);
}

}  // namespace vl

#endif  // VL_EXT128_H
