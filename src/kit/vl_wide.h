// The last-step arithmetic: `wide`, a binary floating type with a 192-bit
// mantissa, computed with integer operations only, and the rigorous rounding
// of a wide value known to within a stated error.
//
// A function's last step evaluates its value in wide arithmetic with a proven
// relative error far below 2^-125 and hands it to wide_round, which returns a
// double only when the whole error interval lies strictly inside one cell
// between two consecutive rounding boundaries (a double or a midpoint between
// two doubles): then the correctly rounded result is the same in every
// direction as that of any point of the interval.
//
// Error of each operation (u = 2^-191, results normalised):
//   wide_mul, wide_mul_u64:  |r - a*b| < u |a*b|             (truncation once)
//   wide_div_u64:            |r - a/n| < 2u |a/n|            (two truncations)
//   wide_add, wide_sub:      |r - (a+-b)| < u |a+-b| + 2^-255 max(|a|,|b|)
//                            (exact before the final truncation when the
//                            exponents differ by at most 64)
//   wide_div:                |r - a/b| < 2^-186 |a/b|
//   wide_sqrt:               |r - sqrt a| < 2^-186 sqrt a
//   wide_from_double, wide_ldexp, wide_neg: exact.
// Nothing here touches the floating-point environment except wide_round,
// whose one rounded addition is the final rounding of the result (and which
// raises underflow for a result below 2^-1022, overflow above the range).
#ifndef VL_WIDE_H
#define VL_WIDE_H

#include <cstdint>

#include "vl_kit.h"

namespace vl {

// (-1)^sign * (m[0] 2^128 + m[1] 2^64 + m[2]) * 2^(e - 192).  Normalised:
// bit 63 of m[0] set, so 2^(e-1) <= |value| < 2^e; zero has m = 0.
struct wide {
  uint64_t m[3];
  int64_t e;
  uint64_t sign;
};

namespace wide_detail {

static inline bool is_zero(const wide& a) { return (a.m[0] | a.m[1] | a.m[2]) == 0; }

// Shifts the 4-limb (256-bit) number x left until bit 255 is set; returns the
// shift.  x must not be zero.
static inline int normalize4(uint64_t x[4]) {
  int s = 0;
  while (x[0] == 0) {
    x[0] = x[1];
    x[1] = x[2];
    x[2] = x[3];
    x[3] = 0;
    s += 64;
  }
  int c = __builtin_clzll(x[0]);
  if (c) {
    x[0] = (x[0] << c) | (x[1] >> (64 - c));
    x[1] = (x[1] << c) | (x[2] >> (64 - c));
    x[2] = (x[2] << c) | (x[3] >> (64 - c));
    x[3] <<= c;
  }
  return s + c;
}

// x (256 bits) shifted right by d >= 0, truncated.
static inline void shr4(uint64_t x[4], uint64_t d) {
  if (d >= 256) {
    x[0] = x[1] = x[2] = x[3] = 0;
    return;
  }
  int q = static_cast<int>(d >> 6), r = static_cast<int>(d & 63);
  uint64_t y[4] = {0, 0, 0, 0};
  for (int i = 3; i >= q; i--) y[i] = x[i - q];
  if (r) {
    for (int i = 3; i > 0; i--) y[i] = (y[i] >> r) | (y[i - 1] << (64 - r));
    y[0] >>= r;
  }
  for (int i = 0; i < 4; i++) x[i] = y[i];
}

// Builds a wide from a non-zero 256-bit magnitude x * 2^(e - 256): normalises
// and truncates to 192 bits.
static inline wide pack4(uint64_t x[4], int64_t e, uint64_t sign) {
  int s = normalize4(x);
  return wide{{x[0], x[1], x[2]}, e - s, sign};
}

}  // namespace wide_detail

static inline wide wide_zero() { return wide{{0, 0, 0}, 0, 0}; }

// Exact conversion of a finite double (zero gives the wide zero).
static inline wide wide_from_double(double x) {
  uint64_t b = bits(x);
  uint64_t E = (b >> 52) & 0x7ff;
  uint64_t f = b & 0x000fffffffffffffULL;
  uint64_t M = E ? (f | (1ULL << 52)) : f;
  if (M == 0) return wide{{0, 0, 0}, 0, b >> 63};
  int z = __builtin_clzll(M);
  // x = M 2^(E - 1075) (E >= 1), M 2^-1074 (E = 0); M << z has bit 63 set.
  int64_t ex = E ? static_cast<int64_t>(E) - 1075 : -1074;
  return wide{{M << z, 0, 0}, ex + 64 - z, b >> 63};
}

// Exact conversion of a signed 64-bit integer.
static inline wide wide_from_int(int64_t n) {
  if (n == 0) return wide_zero();
  uint64_t sign = n < 0;
  uint64_t M = sign ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  int z = __builtin_clzll(M);
  return wide{{M << z, 0, 0}, 64 - z, sign};
}

static inline wide wide_neg(wide a) {
  a.sign ^= 1;
  return a;
}

// a * 2^k, exact.
static inline wide wide_ldexp(wide a, int64_t k) {
  if (!wide_detail::is_zero(a)) a.e += k;
  return a;
}

// a + b (see the bound at the top).
static inline wide wide_add(const wide& a_in, const wide& b_in) {
  using namespace wide_detail;
  if (is_zero(b_in)) return a_in;
  if (is_zero(a_in)) return b_in;
  // a: the operand of larger magnitude.
  bool swap = a_in.e < b_in.e;
  if (a_in.e == b_in.e) {
    for (int i = 0; i < 3; i++) {
      if (a_in.m[i] != b_in.m[i]) {
        swap = a_in.m[i] < b_in.m[i];
        break;
      }
    }
  }
  const wide& a = swap ? b_in : a_in;
  const wide& b = swap ? a_in : b_in;
  uint64_t A[4] = {a.m[0], a.m[1], a.m[2], 0};
  uint64_t B[4] = {b.m[0], b.m[1], b.m[2], 0};
  shr4(B, static_cast<uint64_t>(a.e - b.e));
  uint64_t R[4];
  int64_t e = a.e + 64;  // R is read on the scale 2^(e - 256) with a carry limb
  if (a.sign == b.sign) {
    // Shift both right one limb to make room for the carry.
    u128 c = 0;
    uint64_t S[5];
    for (int i = 3; i >= 0; i--) {
      c += static_cast<u128>(A[i]) + B[i];
      S[i + 1] = static_cast<uint64_t>(c);
      c >>= 64;
    }
    S[0] = static_cast<uint64_t>(c);
    // S is 320 bits on the scale 2^(a.e - 256); keep its top 256 bits.
    if (S[0]) {
      R[0] = S[0];
      R[1] = S[1];
      R[2] = S[2];
      R[3] = S[3];
      return pack4(R, e, a.sign);
    }
    R[0] = S[1];
    R[1] = S[2];
    R[2] = S[3];
    R[3] = S[4];
    return pack4(R, a.e, a.sign);
  }
  u128 br = 0;
  for (int i = 3; i >= 0; i--) {
    u128 d = static_cast<u128>(A[i]) - B[i] - br;
    R[i] = static_cast<uint64_t>(d);
    br = (d >> 64) ? 1 : 0;
  }
  if ((R[0] | R[1] | R[2] | R[3]) == 0) return wide_zero();
  return pack4(R, a.e, a.sign);
}

static inline wide wide_sub(const wide& a, const wide& b) { return wide_add(a, wide_neg(b)); }

// a * b, the exact 384-bit product truncated to 192 bits.
static inline wide wide_mul(const wide& a, const wide& b) {
  if (wide_detail::is_zero(a) || wide_detail::is_zero(b)) return wide{{0, 0, 0}, 0, a.sign ^ b.sign};
  uint64_t P[6] = {0, 0, 0, 0, 0, 0};
  for (int i = 2; i >= 0; i--) {
    u128 c = 0;
    for (int j = 2; j >= 0; j--) {
      c += static_cast<u128>(a.m[i]) * b.m[j] + P[i + j + 1];
      P[i + j + 1] = static_cast<uint64_t>(c);
      c >>= 64;
    }
    P[i] = static_cast<uint64_t>(c);
  }
  int64_t e = a.e + b.e;
  if (!(P[0] >> 63)) {  // product of two mantissas in [1/2, 1): at most one shift
    P[0] = (P[0] << 1) | (P[1] >> 63);
    P[1] = (P[1] << 1) | (P[2] >> 63);
    P[2] = (P[2] << 1) | (P[3] >> 63);
    e -= 1;
  }
  return wide{{P[0], P[1], P[2]}, e, a.sign ^ b.sign};
}

// a * n for an integer n > 0, truncated to 192 bits.
static inline wide wide_mul_u64(const wide& a, uint64_t n) {
  if (wide_detail::is_zero(a) || n == 0) return wide{{0, 0, 0}, 0, a.sign};
  uint64_t X[4];
  u128 c = 0;
  for (int i = 2; i >= 0; i--) {
    c += static_cast<u128>(a.m[i]) * n;
    X[i + 1] = static_cast<uint64_t>(c);
    c >>= 64;
  }
  X[0] = static_cast<uint64_t>(c);
  return wide_detail::pack4(X, a.e + 64, a.sign);
}

// a / n for an integer n > 0, truncated to 192 bits (long division of the
// mantissa extended by one limb).
static inline wide wide_div_u64(const wide& a, uint64_t n) {
  if (wide_detail::is_zero(a)) return a;
  uint64_t X[4];
  u128 r = 0;
  const uint64_t in[4] = {a.m[0], a.m[1], a.m[2], 0};
  for (int i = 0; i < 4; i++) {
    u128 cur = (r << 64) | in[i];
    X[i] = static_cast<uint64_t>(cur / n);
    r = cur % n;
  }
  // X = floor(mantissa 2^64 / n) on the scale 2^(a.e - 256); at least 2^191
  // since mantissa >= 2^191 and n < 2^64, so normalising keeps 192 exact bits.
  return wide_detail::pack4(X, a.e, a.sign);
}

// 1/b to within 2^-187 relative: an integer seed good to 2^-62, then two
// Newton steps y + y (1 - b y), each squaring the error.
static inline wide wide_recip(const wide& b) {
  // Seed: 2^127 / (top 64 bits of the mantissa + 1) < 1/mantissa, relative
  // error below 2^-62; the quotient lies in [2^63, 2^64].
  uint64_t top = b.m[0];
  u128 q = (static_cast<u128>(1) << 127) / (static_cast<u128>(top) + 1);
  wide y;
  if (q >> 64) {  // top + 1 = 2^63 exactly: q = 2^64
    y = wide{{1ULL << 63, 0, 0}, 1 - b.e + 1, b.sign};
  } else {
    uint64_t qq = static_cast<uint64_t>(q);
    int z = __builtin_clzll(qq);
    // mantissa/2^192 = top/2^64 (+ tail); 1/(mantissa 2^(e-192)) ~ q 2^-63 2^-e
    y = wide{{qq << z, 0, 0}, 64 - z - 63 - b.e, b.sign};
  }
  const wide one = wide_from_int(1);
  for (int it = 0; it < 2; it++) {
    wide t = wide_sub(one, wide_mul(b, y));
    y = wide_add(y, wide_mul(y, t));
  }
  return y;
}

// a / b, b non-zero: q = a y with y ~ 1/b, then one correction q + y (a - b q).
static inline wide wide_div(const wide& a, const wide& b) {
  if (wide_detail::is_zero(a)) return wide{{0, 0, 0}, 0, a.sign ^ b.sign};
  wide y = wide_recip(b);
  wide q = wide_mul(a, y);
  wide r = wide_sub(a, wide_mul(b, q));
  return wide_add(q, wide_mul(y, r));
}

// sqrt(a), a > 0: an integer seed for 1/sqrt(a) good to 2^-60, two Newton
// steps y + y (1 - a y^2)/2, then s = a y corrected by y (a - s^2)/2.
static inline wide wide_sqrt(const wide& a) {
  if (wide_detail::is_zero(a)) return a;
  // Write a = M 2^(2h) with M in [1/4, 1) (h = ceil(e/2)); seed for
  // 1/sqrt(M) from the top 64 bits by an integer square root.
  int64_t h = (a.e + 1) >> 1;  // a.e - 2h is 0 or -1
  uint64_t top = a.m[0];
  if (a.e - 2 * h == -1) top >>= 1;  // M = top 2^-64 in [1/4, 1)
  // r = floor(sqrt(top 2^64)) in [2^63, 2^64): sqrt(M) ~ r 2^-64.
  u128 T = static_cast<u128>(top) << 64;
  uint64_t r = 0;
  for (int bit = 63; bit >= 0; bit--) {
    uint64_t c = r | (1ULL << bit);
    if (static_cast<u128>(c) * c <= T) r = c;
  }
  // 1/sqrt(M) ~ 2^64/r in (1, 2]: seed 2^127/r as a 64-bit fraction.
  u128 q = (static_cast<u128>(1) << 127) / (static_cast<u128>(r) + 1);
  uint64_t qq = static_cast<uint64_t>(q);
  int z = __builtin_clzll(qq);
  wide y{{qq << z, 0, 0}, 64 - z - 63 - h, 0};  // ~ 1/sqrt(a)
  const wide one = wide_from_int(1);
  for (int it = 0; it < 2; it++) {
    wide t = wide_sub(one, wide_mul(a, wide_mul(y, y)));
    y = wide_add(y, wide_ldexp(wide_mul(y, t), -1));
  }
  wide s = wide_mul(a, y);
  wide d = wide_sub(a, wide_mul(s, s));
  return wide_add(s, wide_ldexp(wide_mul(y, d), -1));
}

// Compares magnitudes: -1, 0, 1 as |a| <, =, > |b|.
static inline int wide_cmp_abs(const wide& a, const wide& b) {
  bool za = wide_detail::is_zero(a), zb = wide_detail::is_zero(b);
  if (za || zb) return za == zb ? 0 : (za ? -1 : 1);
  if (a.e != b.e) return a.e < b.e ? -1 : 1;
  for (int i = 0; i < 3; i++)
    if (a.m[i] != b.m[i]) return a.m[i] < b.m[i] ? -1 : 1;
  return 0;
}

// Rounds v, known to lie within err units of 2^(v.e - 192) of the exact value
// (err < 2^64), to a double in the current direction.  Returns true with the
// result in *out when the interval [v - err, v + err] lies strictly inside
// one cell between consecutive rounding boundaries of the binary64 format
// (subnormal spacing included); false, with the rounding of v itself in *out,
// otherwise.  A result below 2^-1022 in magnitude raises underflow, one
// beyond the range overflow.
static inline bool wide_round(const wide& v, uint64_t err, double* out) {
  if (wide_detail::is_zero(v)) {
    *out = v.sign ? -0.0 : 0.0;
    return err == 0;
  }
  // Number of bits of the result's grid in [2^(e-1), 2^e): 53 for normal
  // results, fewer below 2^-1022 (grid 2^-1074).
  int64_t p = 53;
  bool tiny = v.e - 1 < -1022;
  if (tiny) p = v.e + 1074;
  // The cells are the multiples of half a grid step: the top p + 1 bits of
  // the mantissa; s bits of tail below them.
  int64_t s = 192 - (p + 1);
  // lo = v - err, hi = v + err on the mantissa (hi may carry out).
  uint64_t lo[3] = {v.m[0], v.m[1], v.m[2]}, hi[3] = {v.m[0], v.m[1], v.m[2]};
  uint64_t carry = 0;
  {
    u128 c = static_cast<u128>(hi[2]) + err;
    hi[2] = static_cast<uint64_t>(c);
    c = (c >> 64) + hi[1];
    hi[1] = static_cast<uint64_t>(c);
    c = (c >> 64) + hi[0];
    hi[0] = static_cast<uint64_t>(c);
    carry = static_cast<uint64_t>(c >> 64);
    uint64_t b = lo[2] < err;
    lo[2] -= err;
    uint64_t b1 = lo[1] < b;
    lo[1] -= b;
    lo[0] -= b1;
  }
  // Prefix (bits above the tail) and tail of a 192-bit number.
  auto prefix_eq = [&](void) -> bool {
    if (carry) return false;
    if (s >= 192) return true;  // both prefixes are zero
    for (int i = 0; i < 3; i++) {
      int64_t first = 64 * i, last = 64 * i + 63;  // bit positions from the top
      if (first >= 192 - s) break;
      uint64_t mask = ~0ULL;
      if (last >= 192 - s) {
        int keep = static_cast<int>(192 - s - first);  // bits of this limb in the prefix
        mask = keep == 0 ? 0 : (~0ULL << (64 - keep));
      }
      if ((lo[i] & mask) != (hi[i] & mask)) return false;
    }
    return true;
  };
  auto tail_nonzero = [&](const uint64_t x[3]) -> bool {
    if (s >= 192) return (x[0] | x[1] | x[2]) != 0;
    for (int i = 2; i >= 0; i--) {
      int64_t first = 64 * i;
      int64_t start = 192 - s;  // first tail bit
      if (first + 63 < start) break;
      uint64_t mask = first >= start ? ~0ULL : (~0ULL >> (start - first));
      if (x[i] & mask) return true;
    }
    return false;
  };
  bool ok = prefix_eq() && tail_nonzero(lo);

  // Result from v: its prefix, with a sticky quarter grid step when v has
  // non-zero bits below the round bit (the exact value lies strictly inside
  // the cell when ok; without them v is a double or a midpoint, rounded as
  // it is).
  double sgn = v.sign ? -1.0 : 1.0;
  const double sticky = tail_nonzero(v.m) ? 1.0 : 0.0;
  if (!tiny) {
    // T = top 53 bits in [1, 2); round bit; one rounded addition.
    uint64_t top53 = v.m[0] >> 11;
    bool rbit = (v.m[0] >> 10) & 1;
    double T = from_bits((0x3ffULL << 52) | (top53 & 0x000fffffffffffffULL));
    double Y = (rbit ? 0x1p-53 : 0.0) + sticky * 0x1p-54;
    double w = sgn * T + sgn * Y;  // one rounding: both terms and the sign are exact
    int64_t k = v.e - 1;           // |value| = w 2^k
    if (k > 1023) {
      *out = overflow_value(v.sign);
      return ok;
    }
    // Exact scaling (w is in [1, 2]), except that w = 2 at k = 1023 overflows
    // as the exact value rounded beyond the range does.
    *out = k == 1023 ? (w * 0x1p+511) * 0x1p+512 : w * pow2i(k);
    return ok;
  }
  // Tiny: Q = floor(|v| / 2^-1075) as an integer (p + 1 bits, possibly 0).
  uint64_t Q = 0;
  if (s < 192) Q = v.m[0] >> (s - 128);  // the top p + 1 <= 53 bits, all in m[0]
  // value ~ (Q/2 + 1/4) 2^-1074 rounded on the 2^-1074 grid: add the anchor
  // 2^-1022 (whose binade has spacing 2^-1074) on a scale 2^200 where the
  // quarter step is a double, round once, scale back and remove the anchor.
  double T = static_cast<double>(Q >> 1) * 0x1p-874;  // (Q div 2) 2^-1074 2^200, exact
  double A = 0x1p-822;                                // 2^-1022 2^200
  double Y = ((Q & 1) ? 0x1p-875 : 0.0) + sticky * 0x1p-876;  // round bit + quarter step, 2^200 scale
  double w = sgn * (A + T) + sgn * Y;                 // one rounding
  double r = (w * 0x1p-200) - sgn * 0x1p-1022;        // both exact
  raise_underflow();
  // A zero result keeps the sign of v (x - x is -0 when rounding downward).
  *out = from_bits((bits(r) & 0x7fffffffffffffffULL) | (v.sign << 63));
  return ok;
}

}  // namespace vl

#endif  // VL_WIDE_H
