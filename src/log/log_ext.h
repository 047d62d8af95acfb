// 128-bit arithmetic of the natural and base-10 logarithm units.
//
// Values use the four fields of vl::ext128, but the exponent is that of the
// leading bit:
//     value = (-1)^sign * (hi*2^64 + lo) * 2^(expo - 127),
// so 1.0 is hi = 2^63, lo = 0, expo = 0.  Nonzero values are normalised (bit
// 63 of hi set); a value whose two mantissa words are zero is zero, whatever
// its exponent and sign.  Addition and multiplication round half up on the
// first dropped bit; each step errs by a few units of its last place at
// most.  Tables store each value as the words {hi, lo, expo, sign}.
//
// The header is included by each logarithm unit, inside nothing but its own
// anonymous namespace below, so every unit owns a private copy of these
// routines, as of its tables.
#ifndef VL_LOG_EXT_H
#define VL_LOG_EXT_H

#include <cstdint>

#include "../kit/vl_kit.h"

namespace {

using vl::ext128;
using vl::u128;

// The special arguments of the logarithms, sorted out on the pattern: NaN
// and +infinity give x + x, -infinity and negative numbers invalid (-infinity
// is told from a NaN on its pattern: an ordered comparison would raise
// invalid for a quiet NaN), +-0 the pole.  True, with *res set, when x is one
// of them.
inline bool log_special(double x, double* res) {
  uint64_t ux = vl::bits(x);
  uint64_t h = ux >> 52;
  if (h == 0x7ff) {  // +inf, NaN
    *res = x + x;
    return true;
  }
  if (h == 0xfff) {
    *res = ux == 0xfff0000000000000ULL ? vl::invalid_value() : x + x;
    return true;
  }
  if (h >= 0x800 || h == 0) {
    if ((ux << 1) == 0) {
      *res = vl::pole_value();
      return true;
    }
    if (h >= 0x800) {
      *res = vl::invalid_value();
      return true;
    }
  }
  return false;
}

inline ext128 log_ext_row(const uint64_t (&w)[4]) {
  return ext128{w[1], w[0], static_cast<int64_t>(w[2]), w[3]};
}

inline u128 log_ext_mant(const ext128& a) { return (static_cast<u128>(a.hi) << 64) | a.lo; }

inline ext128 log_ext_make(u128 m, int64_t expo, uint64_t sign) {
  return ext128{static_cast<uint64_t>(m), static_cast<uint64_t>(m >> 64), expo, sign};
}

inline int log_ext_clz128(u128 m) {
  uint64_t h = static_cast<uint64_t>(m >> 64), l = static_cast<uint64_t>(m);
  return h ? __builtin_clzll(h) : 64 + __builtin_clzll(l);
}

// a + b.  The operand of smaller magnitude is aligned with rounding half up
// on the bits shifted out; a carry out of bit 127 is absorbed by a halving
// that rounds half up; after a cancellation the difference is shifted back
// to a normalised mantissa, zeros entering at the bottom.
inline ext128 log_ext_add(const ext128& a, const ext128& b) {
  if ((a.hi | a.lo) == 0) return b;
  if ((b.hi | b.lo) == 0) return a;
  u128 ma = log_ext_mant(a), mb = log_ext_mant(b);
  int k;
  if (a.expo != b.expo)
    k = (a.expo > b.expo) ? 1 : -1;
  else
    k = (ma > mb) ? 1 : (ma < mb ? -1 : 0);
  if (k == 0) {
    if (a.sign == b.sign) return ext128{a.lo, a.hi, a.expo + 1, a.sign};
    return ext128{0, 0, 0, 0};
  }
  const ext128& X = (k > 0) ? a : b;
  u128 MX = (k > 0) ? ma : mb;
  u128 N = (k > 0) ? mb : ma;
  uint64_t d = static_cast<uint64_t>(X.expo - ((k > 0) ? b.expo : a.expo));
  u128 Y;
  if (d == 0)
    Y = N;
  else if (d >= 128)
    Y = 0;
  else
    Y = (N >> d) + ((N >> (d - 1)) & 1);
  uint64_t ysign = (k > 0) ? b.sign : a.sign;
  int64_t expo = X.expo;
  u128 S;
  if (ysign == X.sign) {
    S = MX + Y;
    if (S < MX) {  // carry out: S + 2^128 halved, rounding half up
      S = ((S >> 1) | (static_cast<u128>(1) << 127)) + (S & 1);
      expo += 1;
    }
  } else {
    S = MX - Y;
    if (S == 0) return ext128{0, 0, 0, 0};
    int s = log_ext_clz128(S);
    S <<= s;
    expo -= s;
  }
  return log_ext_make(S, expo, X.sign);
}

// a * b.  The partial products a.hi*b.lo and a.lo*b.hi enter with their high
// words and the carry of their low words; the first bit below the 128 kept
// bits is added back (rounding half up).  a.lo*b.lo is not formed.
inline ext128 log_ext_mul(const ext128& a, const ext128& b) {
  u128 hh = static_cast<u128>(a.hi) * b.hi;
  u128 hl = static_cast<u128>(a.hi) * b.lo;
  u128 lh = static_cast<u128>(a.lo) * b.hi;
  uint64_t l1 = static_cast<uint64_t>(hl), l2 = static_cast<uint64_t>(lh);
  uint64_t V = l1 + l2;
  uint64_t kappa = V < l1;
  u128 P = hh + (hl >> 64) + (lh >> 64) + kappa;
  uint64_t rb = V >> 63;
  int64_t expo = a.expo + b.expo;
  u128 M;
  if (!static_cast<uint64_t>(P >> 127)) {
    M = (P << 1) + rb;
  } else {
    M = P + rb;
    expo += 1;
  }
  return log_ext_make(M, expo, a.sign ^ b.sign);
}

// Rounds a nonzero v to a double in the current direction: the 53 leading
// bits as X in [1, 2), the first dropped bit as 2^-53 and a sticky quarter
// unit for the rest, added in one rounded addition; the scaling by 2^expo is
// exact since a logarithm of a double has an exponent between -53 and 9.
inline double log_ext_to_double(const ext128& v) {
  uint64_t k = v.hi >> 11;
  uint64_t rho = (v.hi >> 10) & 1;
  uint64_t eta = ((v.hi & 0x3ff) | v.lo) != 0;
  double X = vl::from_bits((v.sign << 63) | (0x3ffULL << 52) | (k & 0x000fffffffffffffULL));
  double delta = static_cast<double>(rho) * 0x1p-53 + static_cast<double>(eta) * 0x1p-54;
  if (v.sign) delta = -delta;
  return (X + delta) * vl::from_bits(static_cast<uint64_t>(v.expo + 1023) << 52);
}

// The rounding test of the accurate paths: true, with the rounding of v in
// *res, when every value within `units` units of 2^(v.expo - 127) of v lies
// in the same cell between rounding boundaries (doubles and midpoints) as v,
// i.e. when the 74 bits below the top 54 of the mantissa (the position of v
// within its half-unit cell) stay strictly between units and 2^74 - units.
// A logarithm of a double is never subnormal, and the boundary 2^expo at
// the bottom of the binade is a cell edge, so no finer cell can be reached.
// On false *res is the rounding of v itself.
inline bool log_ext_round_test(const ext128& v, uint64_t units, double* res) {
  u128 tail = (static_cast<u128>(v.hi & 0x3ff) << 64) | v.lo;
  *res = log_ext_to_double(v);
  return tail > units && tail < (static_cast<u128>(1) << 74) - units;
}

// v as three doubles whose exact sum is v (53 + 53 + 22 bits of the
// mantissa), for the test hooks that measure the accurate paths' error.
inline void log_ext_split3(const ext128& v, double* t) {
  double sg = v.sign ? -1.0 : 1.0;
  t[0] = sg * static_cast<double>(v.hi >> 11) * vl::pow2i(v.expo - 52);
  t[1] = sg * static_cast<double>(((v.hi & 0x7ff) << 42) | (v.lo >> 22)) * vl::pow2i(v.expo - 105);
  t[2] = sg * static_cast<double>(v.lo & 0x3fffff) * vl::pow2i(v.expo - 127);
}

// E * log 2, with log 2 given as the 128-bit value whose exponent is -1:
// |E| times the two words exactly, the leading word's zeros shifted out, the
// lower word's product added on the same scale (truncated), a carry out
// halved rounding half up.  Within two units of 2^-127 relative; zero for E = 0.
inline ext128 log_ext_e_log2(int64_t E, const ext128& log2) {
  if (E == 0) return ext128{0, 0, 0, 0};
  uint64_t n = static_cast<uint64_t>(E < 0 ? -E : E);
  u128 A = static_cast<u128>(n) * log2.hi;
  u128 B = static_cast<u128>(n) * log2.lo;
  uint64_t ahi = static_cast<uint64_t>(A >> 64);
  int g = ahi ? __builtin_clzll(ahi) : 64;
  u128 S1 = A << g;
  u128 S = S1 + (B >> (64 - g));
  if (S < S1) {
    S = ((S >> 1) | (static_cast<u128>(1) << 127)) + (S & 1);
    g -= 1;
  }
  return log_ext_make(S, 63 - g, E < 0 ? 1 : 0);
}

// The tables of one unit's accurate path.
struct LogExtTables {
  const uint64_t (*inverse)[4];  // R_i, row i - 181
  const uint64_t (*neglog)[4];   // T_i = -log(R_i) rounded up, row i - 181
  const uint64_t (*coeff)[4];    // C_1 .. C_13
  const uint64_t (&log2)[4];
};

// log x for a positive finite x != 1, as a 128-bit value.
//
// x = 2^E * x' with x' in (sqrt(2)/2, sqrt(2)] and i = floor(256 x'); R_i is
// within a few 2^-64 above 256/i, so z = R_i x' - 1 lies in [-2^-8, 1/181],
// and z is exact: R_i x' has at most 128 significant bits and at least 11
// trailing zeros, and the subtraction of 1 only cancels leading bits.
// log x = E log 2 + T_i + log(1 + z), the last by a degree-13 polynomial in
// Horner form.
inline ext128 log_ext_log(double x, const LogExtTables& t) {
  uint64_t ux = vl::bits(x);
  uint64_t m = ux & 0x000fffffffffffffULL;
  uint64_t ef = ux >> 52;
  int64_t E;
  uint64_t M;
  if (ef != 0) {
    E = static_cast<int64_t>(ef) - 1023;
    M = (m | (1ULL << 52)) << 11;
  } else {
    int g = __builtin_clzll(m);
    M = m << g;
    E = -1011 - g;
  }
  // The border floor(sqrt(2) 2^63) sends the same inputs to the upper half
  // as the fast path's mantissa test.
  ext128 xp;
  uint64_t i;
  if (M > 0xb504f333f9de6484ULL) {
    E += 1;
    i = M >> 56;
    xp = ext128{0, M, -1, 0};
  } else {
    i = M >> 55;
    xp = ext128{0, M, 0, 0};
  }
  const ext128 minus_one{0, 0x8000000000000000ULL, 0, 1};
  ext128 P = log_ext_mul(log_ext_row(t.inverse[i - 181]), xp);
  ext128 z = log_ext_add(minus_one, P);
  ext128 L = log_ext_e_log2(E, log_ext_row(t.log2));
  ext128 y = log_ext_mul(z, log_ext_row(t.coeff[12]));
  for (int n = 11; n >= 0; n--) {
    y = log_ext_add(log_ext_row(t.coeff[n]), y);
    y = log_ext_mul(y, z);
  }
  y = log_ext_add(log_ext_row(t.neglog[i - 181]), y);
  y = log_ext_add(y, L);
  return y;
}

}  // namespace

#endif  // VL_LOG_EXT_H
