// Argument reductions of the tangent, in turns.
//
// Included by the tangent unit inside its anonymous namespace, after
// trig_reduce.h (which provides inv_two_pi_bits, the first 1280 bits of
// 1/(2 pi) in 64-bit words, most significant first), and by the tests the
// same way.
//
//   tan_reduce_long      fast path, |x| above 0x1.921fb54442d17p+2: the turn
//                        fraction as a double-double H + I, from a product
//                        with 192 (|x| < 2^52) or 256 bits of 1/(2 pi);
//   tan_reduce_accurate  accurate path: the turn fraction in 192-bit fixed
//                        point;
//   tan_accurate_angle   accurate path: the 11-bit turn index and the
//                        remainder, folded onto the lower half of its quadrant,
//                        as a normalised ext128.
#ifndef VL_TAN_REDUCE_H
#define VL_TAN_REDUCE_H

// Turn fraction of ax > 0x1.921fb54442d17p+2: H + I ~ ax/(2 pi) modulo 1,
// 0 <= H < 1, H the leading 53 bits of a 128-bit fraction F and I the next 64
// bits truncated to 53.  Returns false when the upper word of F is zero (never
// for a double argument; the caller then takes the accurate path).
static inline bool tan_reduce_long(double ax, double& H, double& I) {
  using vl::u128;
  uint64_t ab = vl::bits(ax);
  uint64_t E = ab >> 52;
  uint64_t m = (ab & 0x000fffffffffffffULL) | (1ULL << 52);
  uint64_t P, Q, R;
  unsigned sh;
  if (E <= 1074) {
    // ax = m 2^(E-1075) < 2^52.  (P:Q:R) = floor(m (W0:W1:W2) / 2^64): the
    // turn fraction is (P:Q:R) 2^-(128+sh), the truncation of 1/(2 pi) after
    // 192 bits weighs at most m 2^-sh 2^-192 < 2^-140 turn.
    u128 p0 = static_cast<u128>(m) * inv_two_pi_bits[0];
    u128 p1 = static_cast<u128>(m) * inv_two_pi_bits[1];
    uint64_t h2 = static_cast<uint64_t>((static_cast<u128>(m) * inv_two_pi_bits[2]) >> 64);
    u128 r = static_cast<u128>(static_cast<uint64_t>(p1)) + h2;
    R = static_cast<uint64_t>(r);
    u128 q = static_cast<u128>(static_cast<uint64_t>(p0)) + static_cast<uint64_t>(p1 >> 64) +
             static_cast<uint64_t>(r >> 64);
    Q = static_cast<uint64_t>(q);
    P = static_cast<uint64_t>(p0 >> 64) + static_cast<uint64_t>(q >> 64);
    sh = static_cast<unsigned>(1075 - E);  // 1 ... 50
  } else {
    // ax = m 2^(64k + rho), k = (E - 1075) div 64.  The words of 1/(2 pi)
    // before W_k contribute whole turns only, as does the high half of
    // m W_k; (P:Q:R) = floor(m (W_k:...:W_k+3) / 2^64) mod 2^192 and the
    // turn fraction is (P:Q:R) 2^(rho-192).
    uint64_t rr = E - 1075;
    uint64_t k = rr >> 6;  // 0 ... 15
    uint64_t l0 = m * inv_two_pi_bits[k];
    u128 p1 = static_cast<u128>(m) * inv_two_pi_bits[k + 1];
    u128 p2 = static_cast<u128>(m) * inv_two_pi_bits[k + 2];
    uint64_t h3 = static_cast<uint64_t>((static_cast<u128>(m) * inv_two_pi_bits[k + 3]) >> 64);
    u128 r = static_cast<u128>(static_cast<uint64_t>(p2)) + h3;
    R = static_cast<uint64_t>(r);
    u128 q = static_cast<u128>(static_cast<uint64_t>(p1)) + static_cast<uint64_t>(p2 >> 64) +
             static_cast<uint64_t>(r >> 64);
    Q = static_cast<uint64_t>(q);
    P = l0 + static_cast<uint64_t>(p1 >> 64) + static_cast<uint64_t>(q >> 64);
    sh = static_cast<unsigned>(64 - (rr & 63));  // 1 ... 64
  }
  // F = (P:Q:R >> sh) mod 2^128, the fraction with its point above bit 127.
  uint64_t Fh, Fl;
  if (sh == 64) {
    Fh = P;
    Fl = Q;
  } else {
    Fh = (P << (64 - sh)) | (Q >> sh);
    Fl = (Q << (64 - sh)) | (R >> sh);
  }
  if (Fh == 0) return false;
  // Truncations built on the bit patterns, independent of the rounding
  // direction.  After the shift by z the leading one is bit 63 of Gh, of
  // weight 2^-(z+1); bits shifted in from beyond F are zero.
  int z = __builtin_clzll(Fh);
  uint64_t Gh = z ? ((Fh << z) | (Fl >> (64 - z))) : Fh;
  uint64_t Gl = Fl << z;
  H = vl::from_bits((static_cast<uint64_t>(1022 - z) << 52) | ((Gh >> 11) & 0x000fffffffffffffULL));
  uint64_t Rw = (Gh << 53) | (Gl >> 11);  // the 64 bits after those of H
  if (Rw == 0) {
    I = 0.0;
  } else {
    int d = __builtin_clzll(Rw);
    uint64_t Rn = Rw << d;
    I = vl::from_bits((static_cast<uint64_t>(969 - z - d) << 52) | ((Rn >> 11) & 0x000fffffffffffffULL));
  }
  return true;
}

// Accurate reduction: ax/(2 pi) modulo 1 as a 192-bit fixed-point fraction
// g[0]:g[1]:g[2] (point above bit 63 of g[0]), accurate to about 2^-191.
//
// Why 192 bits: next to a zero or a pole of the tangent the remainder that
// matters is the distance to a quarter turn, obtained by a cancelling
// subtraction (the fold), and it can be as small as 2^-63.5 turn for a
// double.  A fraction rounded to 128 bits before that subtraction would
// leave the remainder, and the tangent, with a relative error of up to
// 2^-128 / distance, far above the bound of the quotient's rounding test.
// Taking the index and folding on 192 bits first, and rounding to 128 bits
// after, keeps more than 127 correct bits for every double.
static inline void tan_reduce_accurate(double ax, uint64_t g[3]) {
  using vl::u128;
  vl::ext128 e = vl::ext128_from_double(ax);
  uint64_t m = e.hi;  // ax = m 2^(expo - 64)
  int64_t expo = e.expo;
  if (expo <= 1) {
    // ax < 2: ax/(2 pi) < 1/3 is the whole fraction.  T = m (W0:W1:W2), 256
    // bits, and ax/(2 pi) = T 2^(expo - 256) to within ax 2^-192; as a
    // fraction over 2^192 that is T >> (64 - expo), 63 <= 64 - expo <= 90
    // for the arguments that come here (above 2^-27).
    uint64_t t[4];  // t[0] most significant
    u128 acc = 0;
    for (int w = 2; w >= 0; w--) {
      u128 p = static_cast<u128>(m) * inv_two_pi_bits[w];
      acc += static_cast<uint64_t>(p);
      t[w + 1] = static_cast<uint64_t>(acc);
      acc = (acc >> 64) + static_cast<uint64_t>(p >> 64);
    }
    t[0] = static_cast<uint64_t>(acc);
    int64_t s = 64 - expo;
    int64_t ws = s >> 6, bs = s & 63;
    for (int k = 2; k >= 0; k--) {
      int64_t src = k + 1 - ws;  // word of t feeding the low bits of g[k]
      uint64_t lo = (src >= 0 && src <= 3) ? t[src] : 0;
      uint64_t hi = (src - 1 >= 0 && src - 1 <= 3) ? t[src - 1] : 0;
      g[k] = bs ? ((lo >> bs) | (hi << (64 - bs))) : lo;
    }
    return;
  }
  // ax >= 2: window W_i ... W_i+3 (and the high half of m W_i+4 when the
  // fraction reaches into the last word); the words before W_i only add
  // whole turns.  P = m (W_i:...:W_i+3), 320 bits P[0] (top) ... P[4], and
  // the fraction is the 192 bits of P 2^(sh - 320) below the point.
  int64_t i = (expo <= 126) ? 0 : (expo >> 6) - 1;
  int64_t sh = expo - 64 * i;  // 2 ... 63 when i = 0 and expo < 64, else 64 ... 127
  uint64_t P[5];
  u128 acc = 0;
  for (int w = 3; w >= 0; w--) {
    u128 p = static_cast<u128>(m) * inv_two_pi_bits[i + w];
    acc += static_cast<uint64_t>(p);
    P[w + 1] = static_cast<uint64_t>(acc);
    acc = (acc >> 64) + static_cast<uint64_t>(p >> 64);
  }
  P[0] = static_cast<uint64_t>(acc);
  if (sh < 64) {
    unsigned b = static_cast<unsigned>(sh);
    g[0] = (P[0] << b) | (P[1] >> (64 - b));
    g[1] = (P[1] << b) | (P[2] >> (64 - b));
    g[2] = (P[2] << b) | (P[3] >> (64 - b));
  } else if (sh == 64) {
    g[0] = P[1];
    g[1] = P[2];
    g[2] = P[3];
  } else {
    u128 c = static_cast<u128>(P[4]) + static_cast<uint64_t>((static_cast<u128>(m) * inv_two_pi_bits[i + 4]) >> 64);
    P[4] = static_cast<uint64_t>(c);
    for (int w = 3; w >= 1; w--) {
      c = static_cast<u128>(P[w]) + static_cast<uint64_t>(c >> 64);
      P[w] = static_cast<uint64_t>(c);
    }
    unsigned b = static_cast<unsigned>(sh - 64);  // 1 ... 63
    g[0] = (P[1] << b) | (P[2] >> (64 - b));
    g[1] = (P[2] << b) | (P[3] >> (64 - b));
    g[2] = (P[3] << b) | (P[4] >> (64 - b));
  }
}

// The 11-bit turn index b of ax/(2 pi) modulo 1 and the remainder r below
// 2^-11 turn; when bit 8 of b is set, q = 2^-11 - r (the angle reflected
// within its quadrant), else q = r.  The subtraction is exact on the
// fixed-point words, and q keeps over 125 correct bits for every double.
static inline void tan_accurate_angle(double ax, uint64_t& b, vl::ext128& q) {
  using vl::u128;
  uint64_t g[3];
  tan_reduce_accurate(ax, g);
  // Turn index: the leading 11 bits; the remainder g < 2^-11 keeps 181 bits.
  b = g[0] >> 53;
  g[0] &= (1ULL << 53) - 1;
  if (b & 256) {
    // 2^-11 - r over 192 bits: 2^-11 is bit 53 of the top word.
    u128 lo = (static_cast<u128>(g[1]) << 64) | g[2];
    u128 nlo = static_cast<u128>(0) - lo;
    uint64_t borrow = lo != 0;
    g[0] = (1ULL << 53) - g[0] - borrow;
    g[1] = static_cast<uint64_t>(nlo >> 64);
    g[2] = static_cast<uint64_t>(nlo);
  }
  // The remainder, normalised into 128 bits (value (g0:g1:g2) 2^-192).
  q.sign = 0;
  if (g[0] != 0) {
    int z = __builtin_clzll(g[0]);
    q.hi = z ? (g[0] << z) | (g[1] >> (64 - z)) : g[0];
    q.lo = z ? (g[1] << z) | (g[2] >> (64 - z)) : g[1];
    q.expo = -z;
  } else if (g[1] != 0) {
    int z = __builtin_clzll(g[1]);
    q.hi = z ? (g[1] << z) | (g[2] >> (64 - z)) : g[1];
    q.lo = g[2] << z;
    q.expo = -64 - z;
  } else {
    // Below 2^-128 turn from a multiple of a quarter turn: no double gets
    // closer than about 2^-64.
    int z = g[2] ? __builtin_clzll(g[2]) : 0;
    q.hi = g[2] << z;
    q.lo = 0;
    q.expo = -128 - z;
  }
}

#endif  // VL_TAN_REDUCE_H
