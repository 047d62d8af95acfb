// Argument reduction of sine, cosine and tangent, measured in turns.
//
// |x|/(2 pi) is reduced modulo 1; its leading 11 fraction bits form the turn
// index e (the circle cut into 2048 steps), the rest is a remainder below
// 2^-11 turn.  Bits 10 and 9 of e name the quadrant, bit 8 the half of the
// quadrant; an index in the upper half is folded (e -> 511 - e mod 512,
// remainder -> 2^-11 - remainder) so that 256 table rows cover every angle.
//
//   trig_reduce_fast      double-double remainder plus an absolute error bound,
//                         for the fast paths (works with sincos_table);
//   trig_reduce_accurate  128-bit-mantissa remainder (index and remainder);
//   trig_accurate_fold    the fold of that remainder;
//   trig_reduce_accurate_folded
//                         both at once, the fold done on 192 bits before the
//                         remainder is rounded: what the accurate paths use.
//
// The header also carries the polynomial evaluations that the sine and cosine
// units share (the fast double-double ones and the ext128 ones of the accurate
// paths).  Everything is static and lives in an anonymous namespace: each unit
// that includes this header owns private copies of the routines and of the
// tables of trig_tables.inc.
#ifndef VL_TRIG_REDUCE_H
#define VL_TRIG_REDUCE_H

#include <cmath>
#include <cstdint>

#include "../kit/vl_kit.h"

namespace {

#include "trig_tables.inc"

// 1/(2 pi) = trig_inv_two_pi_hi + trig_inv_two_pi_lo + O(2^-110).
static constexpr double trig_inv_two_pi_hi = 0x1.45f306dc9c883p-3;
static constexpr double trig_inv_two_pi_lo = -0x1.6b01ec5417056p-57;
// Largest argument reduced by the double-double product: one unit below the
// double nearest to 2 pi, so that the rounded product stays below 1.
static constexpr uint64_t trig_small_limit_bits = 0x401921fb54442d17ULL;  // 0x1.921fb54442d17p+2

struct trig_fast_reduction {
  uint64_t e;    // turn index, 0 ... 2047
  uint64_t j;    // table row after the fold, 0 ... 255
  double u, l;   // remainder u + l in turns, about [0, 2^-11] widened by |c_j|
  double eps;    // absolute error bound of the reduction, in turns
};

// Fast reduction of a = |x|, a finite and above the caller's tiny limit.
// With i = e mod 512, |x|/(2 pi) = integer + (e - i)/2048 + theta where
// theta = x_j + u + l (bit 8 of e clear) or 1/4 - (x_j + u + l) (bit 8 set),
// to within eps plus the truncation of the double-double.
static inline trig_fast_reduction trig_reduce_fast(double a) {
  using vl::u128;
  double g_hi, g_lo, eps;
  uint64_t ab = vl::bits(a);
  if (ab <= trig_small_limit_bits) {
    // a/(2 pi) < 1: one rounded product and its exact error, plus the low part
    // of 1/(2 pi); the relative error is below 2^-104.
    g_hi = a * trig_inv_two_pi_hi;
    g_lo = vl::fmadd(trig_inv_two_pi_lo, a, vl::fmadd(trig_inv_two_pi_hi, a, -g_hi));
    eps = 0x1.d9p-105 * g_hi;
  } else {
    // Exact products of the 53-bit mantissa with a window of the bits of
    // 1/(2 pi); bits above the window only add whole turns, the window is
    // wide enough for a fraction known to 2^-76 (the word below is dropped).
    uint64_t E = ab >> 52;
    uint64_t m = (ab & 0x000fffffffffffffULL) | (1ULL << 52);
    u128 F;
    if (E <= 1074) {
      // a < 2^52: P = m (W0 2^64 + W1), fraction = (P >> s) mod 2^128.
      u128 p0 = static_cast<u128>(m) * inv_two_pi_bits[0];
      u128 p1 = static_cast<u128>(m) * inv_two_pi_bits[1];
      uint64_t P2 = static_cast<uint64_t>(p1);
      u128 top = p0 + static_cast<uint64_t>(p1 >> 64);  // P0:P1, cannot overflow (m W0 < 2^115)
      unsigned s = static_cast<unsigned>(1075 - E);    // 1 ... 50
      F = (top << (64 - s)) | (P2 >> s);
    } else {
      // a >= 2^52: P = m (W_k 2^128 + W_k+1 2^64 + W_k+2) mod 2^192.
      uint64_t r = E - 1075;
      uint64_t k = r >> 6;  // <= 15
      uint64_t lo0 = m * inv_two_pi_bits[k];  // low half of m W_k
      u128 p1 = static_cast<u128>(m) * inv_two_pi_bits[k + 1];
      u128 p2 = static_cast<u128>(m) * inv_two_pi_bits[k + 2];
      uint64_t P2 = static_cast<uint64_t>(p2);
      u128 mid = p1 + static_cast<uint64_t>(p2 >> 64);  // no overflow: < 2^117 + 2^64
      uint64_t P1 = static_cast<uint64_t>(mid);
      uint64_t P0 = lo0 + static_cast<uint64_t>(mid >> 64);
      unsigned s = static_cast<unsigned>(64 - (r & 63));  // 1 ... 64
      u128 top = (static_cast<u128>(P0) << 64) | P1;
      F = (s == 64) ? top : ((top << (64 - s)) | (P2 >> s));
    }
    // Truncate F/2^128 to a double-double.  The high word of F is never 0
    // for a double argument (its turn fraction is never below 2^-64).
    uint64_t Fh = static_cast<uint64_t>(F >> 64);
    int z = Fh ? __builtin_clzll(Fh) : 64;
    int64_t ez = z;
    u128 G = (z == 64) ? (F << 64) : (F << z);
    if (z == 64 && (G >> 64) == 0) {
      // A zero fraction (not reached by doubles): theta = 0.
      g_hi = 0.0;
      g_lo = 0.0;
    } else {
      if (z == 64) {
        // Not reached by doubles; renormalise within the low word.
        int z2 = __builtin_clzll(static_cast<uint64_t>(G >> 64));
        G <<= z2;
        ez += z2;
      }
      uint64_t gh = static_cast<uint64_t>(G >> 64);
      uint64_t gl = static_cast<uint64_t>(G);
      g_hi = vl::from_bits((static_cast<uint64_t>(1022 - ez) << 52) | ((gh >> 11) & 0x000fffffffffffffULL));
      uint64_t R = (gh << 53) | (gl >> 11);
      if (R == 0) {
        g_lo = 0.0;
      } else {
        int d = __builtin_clzll(R);
        uint64_t frac = ((R << d) << 1) >> 12;
        g_lo = vl::from_bits((static_cast<uint64_t>(969 - ez - d) << 52) | frac);
      }
    }
    eps = 0x1.01p-76;
  }
  // Turn index: g_hi < 1, so 2048 g_hi is exact and its floor is 0 ... 2047;
  // t = g_hi - k2048/2048 is exact as well.
  double k2048 = std::floor(2048.0 * g_hi);
  double t = vl::fmadd(k2048, -0x1p-11, g_hi);
  trig_fast_reduction r;
  r.e = static_cast<uint64_t>(k2048);
  uint64_t i = r.e & 511;
  // Both subtractions are exact: t and 2^-11 - t are multiples of the unit of
  // g_hi, c_j is a multiple of 2^-62 and the results stay below 2^-10.
  if ((r.e & 256) == 0) {
    r.j = i;
    r.u = t - sincos_table[r.j][0];
    r.l = g_lo;
  } else {
    r.j = 511 - i;
    r.u = (0x1p-11 - t) - sincos_table[r.j][0];
    r.l = -g_lo;
  }
  r.eps = eps;
  return r;
}

// ---------------------------------------------------------------------------
// Accurate reduction.
//
// The product of the mantissa of a with a window of the bits of 1/(2 pi)
// yields the turn fraction of a as 192 bits, with an error below a unit or
// two of the last bit: the window starts where the bits above it would only
// add whole turns and reaches far enough below the 192 bits kept.  Next to a
// multiple of 1/2048 turn (a multiple of pi/2 in particular) the remainder
// below the 11 index bits starts with many zeros, and so does its complement
// in a quarter turn; both are formed from the 192 bits before they are
// rounded to the 128-bit mantissa of q, which therefore stays accurate
// relative to itself (about 2^-125 whenever the remainder exceeds 2^-66 turn,
// which holds for every double argument).
// ---------------------------------------------------------------------------

// Normalises the 192-bit mantissa h:m:l of (h:m:l) 2^(expo - 192).
static inline void trig_norm192(uint64_t& h, uint64_t& m, uint64_t& l, int64_t& expo) {
  if (h == 0) {
    if (m == 0) {
      if (l == 0) return;  // zero: not reached by doubles
      h = l;
      m = 0;
      l = 0;
      expo -= 128;
    } else {
      h = m;
      m = l;
      l = 0;
      expo -= 64;
    }
  }
  int s = __builtin_clzll(h);
  if (s > 0) {
    h = (h << s) | (m >> (64 - s));
    m = (m << s) | (l >> (64 - s));
    l <<= s;
    expo -= s;
  }
}

// Turn fraction of a (finite, non-zero) as a normalised 192-bit value
// (h:m:l) 2^(expo - 192), in [0, 1).
static inline void trig_turn_fraction(double a, uint64_t& h, uint64_t& md, uint64_t& l, int64_t& fexpo) {
  using vl::u128;
  vl::ext128 ax = vl::ext128_from_double(a);
  uint64_t m = ax.hi;  // a = m 2^(expo - 64)
  int64_t expo = ax.expo;
  if (expo <= 1) {
    // a < 2, so a/(2 pi) < 1: m (W0 2^128 + W1 2^64 + W2) 2^(expo - 256),
    // of which the top 192 bits are kept (the low word of m W2 only adds a
    // possible carry below the last kept bit).
    u128 p0 = static_cast<u128>(m) * inv_two_pi_bits[0];
    u128 p1 = static_cast<u128>(m) * inv_two_pi_bits[1];
    u128 p2 = static_cast<u128>(m) * inv_two_pi_bits[2];
    u128 c = static_cast<u128>(static_cast<uint64_t>(p1)) + static_cast<uint64_t>(p2 >> 64);
    l = static_cast<uint64_t>(c);
    c = (c >> 64) + static_cast<uint64_t>(p0) + static_cast<uint64_t>(p1 >> 64);
    md = static_cast<uint64_t>(c);
    h = static_cast<uint64_t>(p0 >> 64) + static_cast<uint64_t>(c >> 64);
    fexpo = expo;
  } else {
    int64_t i = (expo <= 126) ? 0 : (expo >> 6) - 1;
    int64_t sh = expo - 64 * i;  // 2 ... 63 (i = 0, expo < 64), else 64 ... 127
    // Exact 320-bit product m (W_i 2^192 + W_i+1 2^128 + W_i+2 2^64 + W_i+3),
    // words P[0] (top) ... P[4]; the bits above the fraction are whole turns.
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
      unsigned s = static_cast<unsigned>(sh);
      h = (P[0] << s) | (P[1] >> (64 - s));
      md = (P[1] << s) | (P[2] >> (64 - s));
      l = (P[2] << s) | (P[3] >> (64 - s));
    } else if (sh == 64) {
      h = P[1];
      md = P[2];
      l = P[3];
    } else {
      // The kept bits reach into P[4]: add the high half of m W_i+4 so that
      // the truncation of 1/(2 pi) stays below their last bits.
      uint64_t hw = static_cast<uint64_t>((static_cast<u128>(m) * inv_two_pi_bits[i + 4]) >> 64);
      u128 c = static_cast<u128>(P[4]) + hw;
      P[4] = static_cast<uint64_t>(c);
      for (int w = 3; w >= 1; w--) {
        c = static_cast<u128>(P[w]) + static_cast<uint64_t>(c >> 64);
        P[w] = static_cast<uint64_t>(c);
      }
      unsigned s = static_cast<unsigned>(sh - 64);  // 1 ... 63
      h = (P[1] << s) | (P[2] >> (64 - s));
      md = (P[2] << s) | (P[3] >> (64 - s));
      l = (P[3] << s) | (P[4] >> (64 - s));
    }
    fexpo = 0;
  }
  trig_norm192(h, md, l, fexpo);
}

// Splits a turn fraction of at least 2^-11, (h:m:l) 2^(fexpo - 192) with
// -10 <= fexpo <= 0, into its 11-bit index N and the remainder below it, as
// the 192-bit fixed-point number h:m:l 2^-192 (h < 2^53).
static inline uint64_t trig_split_index(uint64_t& h, uint64_t& m, uint64_t& l, int64_t fexpo) {
  unsigned s = static_cast<unsigned>(-fexpo);  // 0 ... 10; the bits shifted out lie below 2^-192
  if (s > 0) {
    l = (l >> s) | (m << (64 - s));
    m = (m >> s) | (h << (64 - s));
    h >>= s;
  }
  uint64_t N = h >> 53;
  h &= (1ULL << 53) - 1;
  return N;
}

// The ext128 value of the fraction (h:m:l) 2^(expo - 192): normalised and
// truncated to 128 bits.
static inline vl::ext128 trig_ext_from192(uint64_t h, uint64_t m, uint64_t l, int64_t expo) {
  trig_norm192(h, m, l, expo);
  return vl::ext128{m, h, expo, 0};
}

// Accurate reduction of a = |x|, a finite and non-zero: |x|/(2 pi) =
// integer + N/2048 + q with 0 <= q < 2^-11 (q normalised, q.sign = 0).
static inline void trig_reduce_accurate(double a, uint64_t& N, vl::ext128& q) {
  uint64_t h, m, l;
  int64_t e;
  trig_turn_fraction(a, h, m, l, e);
  if (e < -10) {  // below 2^-11 turn: no index
    N = 0;
    q = vl::ext128{m, h, e, 0};
    return;
  }
  N = trig_split_index(h, m, l, e);
  q = trig_ext_from192(h, m, l, 0);
}

// The same reduction with the fold of the upper half of each quadrant done on
// the 192-bit remainder: N is the full 11-bit index (its bits 10, 9 and 8 name
// the half turn, the quarter turn and the folded half), `row` = N mod 512 when
// bit 8 is clear and 511 - N mod 512 when it is set, and the angle within the
// quadrant is row/2048 + q (bit 8 clear) or 1/4 - (row/2048 + q) (bit 8 set),
// 0 <= q <= 2^-11.  This is what the accurate paths use: the complement
// 2^-11 - q of the fold keeps its relative accuracy when it is small.
static inline void trig_reduce_accurate_folded(double a, uint64_t& N, uint64_t& row, vl::ext128& q) {
  uint64_t h, m, l;
  int64_t e;
  trig_turn_fraction(a, h, m, l, e);
  if (e < -10) {
    N = 0;
    row = 0;
    q = vl::ext128{m, h, e, 0};
    return;
  }
  N = trig_split_index(h, m, l, e);
  if (N & 256) {
    // 2^-11 - remainder = (2^181 - h:m:l) 2^-192, exact.
    uint64_t l2 = 0 - l;
    uint64_t b = (l != 0);
    uint64_t m2 = 0 - m - b;
    b = (m != 0 || b != 0) ? 1 : 0;
    uint64_t h2 = (1ULL << 53) - h - b;
    h = h2;
    m = m2;
    l = l2;
    row = 511 - (N & 511);
  } else {
    row = N & 511;
  }
  q = trig_ext_from192(h, m, l, 0);
}

// Fold of a remainder from trig_reduce_accurate, applied once bits 10 and 9 of
// N have been consumed: N is reduced to its low 9 bits; when bit 8 is set, the
// angle N/2048 + q is replaced by its complement in the quarter turn, with
// N -> 511 - N and q -> 2^-11 - q.  (The complement is formed from the 128
// bits of q; trig_reduce_accurate_folded forms it from 192 bits.)
static constexpr vl::ext128 trig_ext_two_pow_m11 = {0, 0x8000000000000000ULL, -10, 0};

static inline void trig_accurate_fold(uint64_t& N, vl::ext128& q) {
  N &= 511;
  if (N & 256) {
    vl::ext128 nq = q;
    nq.sign = 1;
    vl::ext128_add(q, trig_ext_two_pow_m11, nq);
    N = 511 - N;
  }
}

// ---------------------------------------------------------------------------
// Fast-path evaluation shared by sine and cosine.
// sin(2 pi v) ~ v (2 pi + z (a3 + z (a5 + z a7))), cos(2 pi v) ~ (1 - k0) +
// z (b2 + z (b4 + z b6)), z = v^2, v a remainder in turns (|v| < 2^-11 + 2^-24).
// ---------------------------------------------------------------------------
static constexpr double trig_a3 = -0x1.4abbce625be53p+5;
static constexpr double trig_a5 = 0x1.466bc678d8d63p+6;
static constexpr double trig_a7 = -0x1.331554ca19669p+6;
static constexpr double trig_two_pi_hi = 0x1.921fb54442d18p+2;
static constexpr double trig_two_pi_lo = 0x1.1a62645446203p-52;
static constexpr double trig_b2 = -0x1.3bd3cc9be45dep+4;
static constexpr double trig_b4 = 0x1.03c1f080ad892p+6;
static constexpr double trig_b6 = -0x1.55a5c590f9e6ap+6;
static constexpr double trig_k0 = 0x1.923015cp-77;
// Absolute error bounds of the two combinations (table row with remainder).
static constexpr double trig_err_sine_comb = 0x1.55p-69;
static constexpr double trig_err_cosine_comb = 0x1.81p-69;

// sin and cos of 2 pi (u + l) as double-doubles (S, C).
static inline void trig_fast_sincos(double u, double l, vl::dd& S, vl::dd& C) {
  using vl::fmadd;
  double z_hi = u * u;
  double z_lo = fmadd(u + u, l, fmadd(u, u, -z_hi));
  // sine
  double Ps = fmadd(fmadd(trig_a7, z_hi, trig_a5), z_hi, trig_a3);
  double t1 = z_hi * Ps;
  double t1_lo = fmadd(Ps, z_lo, fmadd(Ps, z_hi, -t1));
  double A_hi = t1 + trig_two_pi_hi;
  double A_lo = ((t1 - (A_hi - trig_two_pi_hi)) + trig_two_pi_lo) + t1_lo;
  S.hi = A_hi * u;
  S.lo = fmadd(A_hi, l, fmadd(A_lo, u, fmadd(A_hi, u, -S.hi)));
  // cosine
  double Pc = fmadd(fmadd(trig_b6, z_hi, trig_b4), z_hi, trig_b2);
  double t2 = z_hi * Pc;
  C.hi = t2 + 1.0;
  double t2_lo = fmadd(Pc, z_lo, fmadd(Pc, z_hi, -t2));
  C.lo = ((t2 - (C.hi - 1.0)) - trig_k0) + t2_lo;
}

// sin(2 pi x_j) cos + cos(2 pi x_j) sin, from the table values s, co.
static inline vl::dd trig_fast_sine_comb(double s, double co, vl::dd S, vl::dd C) {
  using vl::fmadd;
  double P1 = S.hi * co;
  double P2 = C.hi * s;
  double e1 = fmadd(co, S.lo, fmadd(co, S.hi, -P1));
  double e2 = fmadd(s, C.lo, fmadd(s, C.hi, -P2));
  double R_hi = P2 + P1;
  double R_lo = (P1 - (R_hi - P2)) + (e2 + e1);
  return vl::dd{R_hi, R_lo};
}

// cos(2 pi x_j) cos - sin(2 pi x_j) sin, from the table values s, co.
static inline vl::dd trig_fast_cosine_comb(double s, double co, vl::dd S, vl::dd C) {
  using vl::fmadd;
  double P1 = C.hi * co;
  double P2 = S.hi * s;
  double e1 = fmadd(co, C.lo, fmadd(co, C.hi, -P1));
  double e2 = fmadd(s, S.lo, fmadd(s, S.hi, -P2));
  double R_hi = P1 - P2;
  double R_lo = (-P2 - (R_hi - P1)) + (e1 - e2);
  return vl::dd{R_hi, R_lo};
}

// ---------------------------------------------------------------------------
// Error budget of the accurate value, in units of 2^-128 relative (one unit =
// 2^-128; an ext128 with mantissa in [1/2, 1) then errs by less than that
// many units of its last mantissa bit).
//   ext128_mul: the dropped partial products and halves stay below 3 units of
//     2^-128 of a product of mantissas >= 1/4: 12 units.  A product by the
//     table entry 1 (row 0) loses one bit of the low word only: 2 units.
//   ext128_add: one truncation on alignment (and one on a carry), result at
//     least half the larger operand: 4 units; exact for exponents within one
//     with opposite signs.
//   table entries: nearest on 128 bits: 1 unit; the entry 0 and 1 are exact.
//   q: the turn fraction is truncated on 192 bits, 2^-191 turn at most
//     (2^-189.2 turn below 2 radians, where it is relative to q as formed,
//     2^-187.6), then to 128 bits: 2 units.  The smallest remainder that
//     matters is the distance of a double to a multiple of a quarter turn,
//     at least 2^-63.6 turn (2^-60.9 radians, at 0x1.6ac5b262ca1ffp+849),
//     so 2^-191 turn is at most 1.52 units of q: eps_q = 3.52 units.
//   polynomials on [0, 2^-11] turn, exact arithmetic (Sollya supnorm,
//     tools/trig_accurate_poly_bound.sollya): sine 1.19 units, cosine 0.002.
//   Horner in ext128: cp = 1 + z P with |z P| < 2^-17.6, one truncation of
//     2^-127 absolute: 2 units (the errors inside z P weigh 2^-17 less);
//     sp = q (s1 + z P'): the sum 1.3 units, the product 12 units.
//   sp: 3.52 + 1.19 + 1.3 + 12 = 18.0; cp: 2.0.
//   sine combination, two non-negative terms: sin(A) cp within 1 + 2 + 12 =
//     15, cos(A) sp within 1 + 18 + 12 = 31 (row 0: 18 + 2 = 20), their sum
//     within max + 4 = 35 units.
//   cosine combination: cos(A) cp - sin(A) sp >= cos(1/8 turn) with
//     sin(A) sp < 0.0022: 1.0031 * 15 + 0.0031 * 31 + 4 = 19.2 units.
// The accurate paths of sin and cos accept their value when both ends of an
// interval of trig_accurate_bound = 41 units round alike (six units of
// margin).
static constexpr uint64_t trig_accurate_bound = 41;

// ---------------------------------------------------------------------------
// Accurate-path polynomials: cos(2 pi q) = c0 + c2 z + ... + c10 z^5 and
// sin(2 pi q) = q (s1 + s3 z + ... + s11 z^5), z = q^2, 0 <= q <= 2^-11.
// Entries {lo, hi, expo, sign}.
// ---------------------------------------------------------------------------
static constexpr vl::ext128 trig_ext_cos_poly[6] = {
    {0x0000000000000000ULL, 0x8000000000000000ULL, 1, 0},  // c0
    {0x56e26cd9808c1949ULL, 0x9de9e64df22ef2d2ULL, 5, 1},  // c2
    {0x9980f00630cb655eULL, 0x81e0f840dad61d9aULL, 7, 0},  // c4
    {0xa508509534006249ULL, 0xaae9e3f1e5ffcfe2ULL, 7, 1},  // c6
    {0x0e0603ce7044eebaULL, 0xf0fa83448dd1e094ULL, 6, 0},  // c8
    {0x0000000000000000ULL, 0xd368f6f4207cfe49ULL, 5, 1},  // c10
};
static constexpr vl::ext128 trig_ext_sin_poly[6] = {
    {0xc4c6628b80dc1cd1ULL, 0xc90fdaa22168c234ULL, 3, 0},  // s1
    {0x5dc72f712aa57db4ULL, 0xa55de7312df295f5ULL, 6, 1},  // s3
    {0x3f33be0021aa54d2ULL, 0xa335e33bad570e92ULL, 7, 0},  // s5
    {0xe59d6ab8509a2025ULL, 0x9969667315ec2d9dULL, 7, 1},  // s7
    {0x7d5f8f76fa7d74edULL, 0xa83c1a43bf1c6485ULL, 6, 0},  // s9
    {0x0000000000000000ULL, 0xf16ab2898eae62f9ULL, 4, 1},  // s11
};

// cp ~ cos(2 pi q), sp ~ sin(2 pi q) by Horner steps in ext128.
static inline void trig_accurate_polys(const vl::ext128& q, vl::ext128& cp, vl::ext128& sp) {
  vl::ext128 z;
  vl::ext128_mul(z, q, q);
  vl::ext128_mul(cp, z, trig_ext_cos_poly[5]);
  for (int k = 4; k >= 1; k--) {
    vl::ext128_add(cp, cp, trig_ext_cos_poly[k]);
    vl::ext128_mul(cp, cp, z);
  }
  vl::ext128_add(cp, cp, trig_ext_cos_poly[0]);
  vl::ext128_mul(sp, z, trig_ext_sin_poly[5]);
  for (int k = 4; k >= 1; k--) {
    vl::ext128_add(sp, sp, trig_ext_sin_poly[k]);
    vl::ext128_mul(sp, sp, z);
  }
  vl::ext128_add(sp, sp, trig_ext_sin_poly[0]);
  vl::ext128_mul(sp, sp, q);
}

// The accurate value for a folded remainder q of table row `row`:
// sin(2 pi (row/2048 + q)) = sin(A) cp + cos(A) sp when sine_comb, else
// cos(2 pi (row/2048 + q)) = cos(A) cp - sin(A) sp, A = 2 pi row/2048.
// Normalised, within 35 units of 2^-128 of its mantissa (relative 35 2^-128)
// for every double argument: the budget at trig_accurate_bound below
// (trig_reduce_sin.cpp measures it against MPFR).
static inline vl::ext128 trig_accurate_comb(const vl::ext128& q, uint64_t row, bool sine_comb) {
  vl::ext128 cp, sp, r;
  trig_accurate_polys(q, cp, sp);
  if (sine_comb) {
    vl::ext128_mul(cp, sin_ext_table[row], cp);
    vl::ext128_mul(sp, cos_ext_table[row], sp);
  } else {
    vl::ext128_mul(cp, cos_ext_table[row], cp);
    vl::ext128_mul(sp, sin_ext_table[row], sp);
    sp.sign = 1 - sp.sign;
  }
  vl::ext128_add(r, cp, sp);
  return r;
}

}  // namespace

#endif  // VL_TRIG_REDUCE_H
