// Shared routines of sin, cos, tan, sinpi, cospi and tanpi, compiled once
// per variant: the accurate reductions, the double-double accurate
// evaluation of the six functions (and the former ext128 one with the
// tangent's integer reciprocal, no longer called by the functions), and the
// last step.
// Declarations and the fast-path routines: trig_core.h.
#include "trig_core.h"

#include <cstdint>

#include "../kit/vl_kit.h"
#include "../kit/vl_wide.h"
#include "trig_data.h"

VL_BEGIN_SHARED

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

// out[0] (most significant) ... out[n] = m (W_first : ... : W_first+n-1),
// the exact (n + 1)-word product of m with n consecutive words of the bits of
// 1/(2 pi).
static inline void trig_mul_window(uint64_t m, int64_t first, int n, uint64_t* out) {
  using vl::u128;
  u128 acc = 0;
  for (int w = n - 1; w >= 0; w--) {
    u128 p = static_cast<u128>(m) * data::kTrigInvTwoPiBits[first + w];
    acc += static_cast<uint64_t>(p);
    out[w + 1] = static_cast<uint64_t>(acc);
    acc = (acc >> 64) + static_cast<uint64_t>(p >> 64);
  }
  out[0] = static_cast<uint64_t>(acc);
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
    u128 p0 = static_cast<u128>(m) * data::kTrigInvTwoPiBits[0];
    u128 p1 = static_cast<u128>(m) * data::kTrigInvTwoPiBits[1];
    u128 p2 = static_cast<u128>(m) * data::kTrigInvTwoPiBits[2];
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
    trig_mul_window(m, i, 4, P);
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
      uint64_t hw = static_cast<uint64_t>((static_cast<u128>(m) * data::kTrigInvTwoPiBits[i + 4]) >> 64);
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

// Accurate reduction of a = |x|, a finite and non-zero, with the fold of the
// upper half of each quadrant done on the 192-bit remainder: N is the full 11-bit index (its bits 10, 9 and 8 name
// the half turn, the quarter turn and the folded half), `row` = N mod 512 when
// bit 8 is clear and 511 - N mod 512 when it is set, and the angle within the
// quadrant is row/2048 + q (bit 8 clear) or 1/4 - (row/2048 + q) (bit 8 set),
// 0 <= q <= 2^-11.  This is what the accurate paths use: the complement
// 2^-11 - q of the fold keeps its relative accuracy when it is small.
void trig_reduce_accurate_folded(double a, uint64_t& N, uint64_t& row, vl::ext128& q) {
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

#ifdef VELLORAN_TEST_HOOKS
// Test builds only (the tests compare them with the folded reduction).
// Accurate reduction of a = |x|, a finite and non-zero: |x|/(2 pi) =
// integer + N/2048 + q with 0 <= q < 2^-11 (q normalised, q.sign = 0).
void trig_reduce_accurate(double a, uint64_t& N, vl::ext128& q) {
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

// Fold of a remainder from trig_reduce_accurate, applied once bits 10 and 9 of
// N have been consumed: N is reduced to its low 9 bits; when bit 8 is set, the
// angle N/2048 + q is replaced by its complement in the quarter turn, with
// N -> 511 - N and q -> 2^-11 - q.  (The complement is formed from the 128
// bits of q; trig_reduce_accurate_folded forms it from 192 bits.)
constexpr vl::ext128 kTrigExtTwoPowM11 = {0, 0x8000000000000000ULL, -10, 0};

void trig_accurate_fold(uint64_t& N, vl::ext128& q) {
  N &= 511;
  if (N & 256) {
    vl::ext128 nq = q;
    nq.sign = 1;
    vl::ext128_add(q, kTrigExtTwoPowM11, nq);
    N = 511 - N;
  }
}
#endif  // VELLORAN_TEST_HOOKS

// ---------------------------------------------------------------------------
// Accurate-path polynomials: cos(2 pi q) = c0 + c2 z + ... + c10 z^5 and
// sin(2 pi q) = q (s1 + s3 z + ... + s11 z^5), z = q^2, 0 <= q <= 2^-11.
// Entries {lo, hi, expo, sign}.
// ---------------------------------------------------------------------------

// cp ~ cos(2 pi q), sp ~ sin(2 pi q) by Horner steps in ext128.
void trig_accurate_polys(const vl::ext128& q, vl::ext128& cp, vl::ext128& sp) {
  vl::ext128 z;
  vl::ext128_mul(z, q, q);
  vl::ext128_mul(cp, z, data::kTrigExtCosPoly[5]);
  for (int k = 4; k >= 1; k--) {
    vl::ext128_add(cp, cp, data::kTrigExtCosPoly[k]);
    vl::ext128_mul(cp, cp, z);
  }
  vl::ext128_add(cp, cp, data::kTrigExtCosPoly[0]);
  vl::ext128_mul(sp, z, data::kTrigExtSinPoly[5]);
  for (int k = 4; k >= 1; k--) {
    vl::ext128_add(sp, sp, data::kTrigExtSinPoly[k]);
    vl::ext128_mul(sp, sp, z);
  }
  vl::ext128_add(sp, sp, data::kTrigExtSinPoly[0]);
  vl::ext128_mul(sp, sp, q);
}

// The accurate value for a folded remainder q of table row `row`:
// sin(2 pi (row/2048 + q)) = sin(A) cp + cos(A) sp when sine_comb, else
// cos(2 pi (row/2048 + q)) = cos(A) cp - sin(A) sp, A = 2 pi row/2048.
// Normalised, within 35 units of 2^-128 of its mantissa (relative 35 2^-128)
// for every double argument: the budget at kTrigAccurateBound in trig_core.h
// (TrigReduce.AccurateValueWithinItsBudget, tests/cpp/trig/trig_reduce.cpp, measures it against MPFR).
vl::ext128 trig_accurate_comb(const vl::ext128& q, uint64_t row, bool sine_comb) {
  vl::ext128 cp, sp, r;
  trig_accurate_polys(q, cp, sp);
  if (sine_comb) {
    vl::ext128_mul(cp, data::kTrigSinExtTable[row], cp);
    vl::ext128_mul(sp, data::kTrigCosExtTable[row], sp);
  } else {
    vl::ext128_mul(cp, data::kTrigCosExtTable[row], cp);
    vl::ext128_mul(sp, data::kTrigSinExtTable[row], sp);
    sp.sign = 1 - sp.sign;
  }
  vl::ext128_add(r, cp, sp);
  return r;
}

// ---------------------------------------------------------------------------
// The tangent's accurate reduction.
// ---------------------------------------------------------------------------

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
void tan_reduce_accurate(double ax, uint64_t g[3]) {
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
    trig_mul_window(m, 0, 3, t);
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
  trig_mul_window(m, i, 4, P);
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
    u128 c = static_cast<u128>(P[4]) + static_cast<uint64_t>((static_cast<u128>(m) * data::kTrigInvTwoPiBits[i + 4]) >> 64);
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
void tan_accurate_angle(double ax, uint64_t& b, vl::ext128& q) {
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

// ---------------------------------------------------------------------------
// Integer reciprocal of a 64-bit divisor for the tangent's 128-bit quotient.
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
// ---------------------------------------------------------------------------

static inline uint64_t tan_recip_step(uint64_t w, uint64_t d, int s, int t) {
  vl::u128 er = (static_cast<vl::u128>(1) << 127) - static_cast<vl::u128>(w) * d;
  uint64_t g = static_cast<uint64_t>((static_cast<vl::u128>(static_cast<uint64_t>(er >> s)) * w) >> 64);
  return w + (g >> t);
}

uint64_t tan_recip64(uint64_t d) {
  uint64_t w = data::kTanRecipTable[(d >> 55) & 0xff];
  w = tan_recip_step(w, d, 55, 8);
  w = tan_recip_step(w, d, 47, 16);
  w = tan_recip_step(w, d, 31, 32);
  return w;
}

// ---------------------------------------------------------------------------
// The tangent's accurate value from an angle of b/2048 + q turns (b the 11-bit
// turn index of a reduction, q the remainder below 2^-11 turn, reflected as
// 2^-11 - r when bit 8 of b is set): tan of that angle in ext128, the sign of
// the argument in `neg`, flipped for an odd quarter turn.  Shared by tan and
// tanpi; its error is the quotient's budget at kTanAccurateBound (tan.cpp).
// ---------------------------------------------------------------------------
static constexpr vl::ext128 kTanExtOne = {0, 0x8000000000000000ULL, 1, 0};

vl::ext128 tan_accurate_value(uint64_t b, const vl::ext128& q, uint64_t& neg) {
  // Half a turn is a period; an odd quarter turn gives -cot of the rest; the
  // upper half of a quadrant, reflected, exchanges tan and cot once more.
  // The angle N/2048 + q lies in [0, 1/8] turn, so its sine and cosine are
  // both non-negative.
  int usetan = 1;
  if (b & 512) {
    neg ^= 1;
    usetan = 0;
  }
  if (b & 256) usetan ^= 1;
  uint64_t N = (b & 256) ? 511 - (b & 511) : (b & 511);

  vl::ext128 cp, sp;
  vl::trig_accurate_polys(q, cp, sp);
  // Sine and cosine of the whole angle by the addition formulas.  For N = 0
  // the products with vl::data::kTrigSinExtTable[0] are zero mantissas, which ext128_add
  // passes over.
  vl::ext128 S, C, t1, t2;
  vl::ext128_mul(t1, cp, vl::data::kTrigSinExtTable[N]);
  vl::ext128_mul(t2, sp, vl::data::kTrigCosExtTable[N]);
  vl::ext128_add(S, t1, t2);
  vl::ext128_mul(t1, cp, vl::data::kTrigCosExtTable[N]);
  vl::ext128_mul(t2, sp, vl::data::kTrigSinExtTable[N]);
  t2.sign ^= 1;
  vl::ext128_add(C, t1, t2);

  const vl::ext128& U = usetan ? S : C;
  const vl::ext128& V = usetan ? C : S;
  // 1/V: a 64-bit reciprocal of the high word, w <= 2^127/d and at most a
  // unit or so below, refined by one Newton step Y2 = Y + Y (1 - Y V).
  uint64_t w = vl::tan_recip64(V.hi);
  vl::ext128 Y = {0, w, 1 - V.expo, 0};
  vl::ext128 P, eps, Y2, Qt;
  vl::ext128_mul(P, Y, V);
  P.sign ^= 1;
  vl::ext128_add(eps, kTanExtOne, P);
  vl::ext128_mul(Qt, Y, eps);
  vl::ext128_add(Y2, Y, Qt);
  vl::ext128 Qv;
  vl::ext128_mul(Qv, Y2, U);
  return Qv;
}

// ---------------------------------------------------------------------------
// The accurate value in double-double arithmetic (sin, cos, tan, sinpi,
// cospi, tanpi): the remainder q = qh + ql (turns, 0 <= q <= 2^-11), the
// sine and cosine of 2 pi q by their Taylor polynomials, and the addition
// formulas with the double-double rows of kTrigAccTable.  The error budget
// is written at kTrigAccErr in trig_core.h.
// ---------------------------------------------------------------------------

// The remainder of a normalised ext128 q (0 < q < 1) as a double-double
// qh + ql: qh its leading 53 bits and ql the next 53, both truncated (so
// 0 <= q - qh - ql < 2^-105 q); for the exponents that reach here (q >=
// 2^-200) every scaling is exact.
static inline void trig_ext_to_dd(const vl::ext128& q, double& qh, double& ql) {
  if ((q.hi | q.lo) == 0) {
    qh = 0.0;
    ql = 0.0;
    return;
  }
  // q = (hi 2^64 + lo) 2^(expo - 128); hi >> 11 has 53 bits, weight 2^(expo - 53).
  double sh = vl::from_bits(static_cast<uint64_t>(1023 + q.expo - 53) << 52);
  double sl = vl::from_bits(static_cast<uint64_t>(1023 + q.expo - 106) << 52);
  uint64_t h = q.hi >> 11;
  uint64_t l = ((q.hi & 0x7ffULL) << 42) | (q.lo >> 22);  // the next 53 bits
  qh = static_cast<double>(static_cast<int64_t>(h)) * sh;
  ql = static_cast<double>(static_cast<int64_t>(l)) * sl;
}

void trig_reduce_accurate_dd(double a, uint64_t& N, uint64_t& row, double& qh, double& ql) {
  vl::ext128 q;
  trig_reduce_accurate_folded(a, N, row, q);
  trig_ext_to_dd(q, qh, ql);
}

void tan_accurate_angle_dd(double ax, uint64_t& b, double& qh, double& ql) {
  vl::ext128 q;
  tan_accurate_angle(ax, b, q);
  trig_ext_to_dd(q, qh, ql);
}

// (xh + xl)(ch + cl) as a double-double: xh ch rounded, its residual exact
// (mul_residual), the cross terms rounded and added to it, xl cl dropped.
static inline vl::dd trig_acc_mul(double xh, double xl, double ch, double cl) {
  double h = xh * ch;
  return vl::dd{h, vl::mul_residual(xh, ch, h) + (xh * cl + xl * ch)};
}

// The even tail c[1] z + c[2] z^2 + z^3 (c[3] + c[4] z) of either
// polynomial (W of the cosine, V of the sine) as a double-double, from z =
// zh + zl, z^2 = z2h + z2l and z3 ~ z^3.
static inline vl::dd trig_acc_tail(const double (*c)[2], double zh, double zl, double z2h, double z2l, double z3) {
  vl::dd a1 = trig_acc_mul(zh, zl, c[1][0], c[1][1]);
  vl::dd a2 = trig_acc_mul(z2h, z2l, c[2][0], c[2][1]);
  double t = z3 * (zh * c[4][0] + c[3][0]);
  double h = a1.hi + a2.hi;
  return vl::dd{h, (((a1.hi - h) + a2.hi) + a1.lo) + (a2.lo + t)};
}

// sin(2 pi q) ~ Sh + Sl and cos(2 pi q) ~ Ch + Cl for q = qh + ql in
// [0, 2^-11] (0 <= ql < 2^-52 qh, or ql = 0):
//   cos(2 pi q) = 1 + W,  W = c2 z + c4 z^2 + z^3 (c6 + c8 z),
//   sin(2 pi q) = q (s1 + V),  V = s3 z + s5 z^2 + z^3 (s7 + s9 z),
// z = q^2 = zh + zl and z^2 = z2h + z2l as double-doubles, the products by
// c2, c4, s3, s5 and by q as double-doubles (the residual of the leading
// product exact, mul_residual, the cross terms rounded), the cubic terms in
// double.  Below q = 2^-120 only S = s1 q is formed (C = 1): every
// intermediate result of the full evaluation then stays far above the
// subnormal range (z^3 >= 2^-720), and no operation raises underflow.
static inline void trig_acc_polys(double qh, double ql, double& Sh, double& Sl, double& Ch, double& Cl) {
  using vl::mul_residual;
  const double(*cp)[2] = data::kTrigAccCosPoly;
  const double(*sp)[2] = data::kTrigAccSinPoly;
  if (qh < 0x1p-120) {
    vl::dd S = trig_acc_mul(vl::barrier(qh), ql, sp[0][0], sp[0][1]);
    Sh = S.hi;
    Sl = S.lo;
    Ch = 1.0;
    Cl = 0.0;
    return;
  }
  double qb = vl::barrier(qh);  // the operations below stay in this branch
  double zh = qb * qb;
  double zl = mul_residual(qb, qb, zh) + (qb + qb) * ql;
  double z2h = zh * zh;
  double z2l = mul_residual(zh, zh, z2h) + (zh + zh) * zl;
  double z3 = z2h * zh;
  // cosine: 1 + W.
  vl::dd W = trig_acc_tail(cp, zh, zl, z2h, z2l, z3);
  Ch = 1.0 + W.hi;
  Cl = ((1.0 - Ch) + W.hi) + W.lo;
  // sine: Y = s1 + V, S = q Y.
  vl::dd V = trig_acc_tail(sp, zh, zl, z2h, z2l, z3);
  double Yh = sp[0][0] + V.hi;
  double Yl = ((sp[0][0] - Yh) + V.hi) + (sp[0][1] + V.lo);
  vl::dd S = trig_acc_mul(qb, ql, Yh, Yl);
  Sh = S.hi;
  Sl = S.lo;
}

// m1 (Ch + Cl) + g m2 (Sh + Sl) for the double-double table entries m1, m2
// and g = +-1 (exact): both products as double-doubles (the residual of the
// leading product exact, the cross terms rounded), the sum with the larger
// high part first (its difference with the sum exact by Sterbenz's lemma,
// both products being non-negative for the sine, and the subtracted one
// below 0.0022 < 0.707 / 4 for the cosine), then renormalised.
static inline vl::dd trig_acc_comb(const double* m1, const double* m2, double g, double Sh, double Sl, double Ch,
                                   double Cl) {
  vl::dd P1 = trig_acc_mul(m1[0], m1[1], Ch, Cl);
  double P1h = P1.hi, P1l = P1.lo;
  // g applies to rounded values (barrier: never moved into the product or
  // the sum, where a negation would change their directed rounding).
  vl::dd P2 = trig_acc_mul(m2[0], m2[1], Sh, Sl);
  double P2h = g * vl::barrier(P2.hi);
  double P2l = g * vl::barrier(P2.lo);
  bool first = std::fabs(P1h) >= std::fabs(P2h);
  double big = first ? P1h : P2h;
  double small = first ? P2h : P1h;
  double Rh = big + small;
  double Rl = ((big - Rh) + small) + (P1l + P2l);
  // Renormalised, so that |lo| <= 2^-52 |hi| (Rh - Rs exact by Sterbenz's
  // lemma, |Rl| < 2^-50 |Rh|).
  double Rs = Rh + Rl;
  return vl::dd{Rs, (Rh - Rs) + Rl};
}

vl::dd trig_accurate_value(double qh, double ql, uint64_t row, uint64_t sine_comb) {
  double Sh, Sl, Ch, Cl;
  trig_acc_polys(qh, ql, Sh, Sl, Ch, Cl);
  const double* T = data::kTrigAccTable[row];
  // sine-like: s_A C + c_A S; cosine-like: c_A C - s_A S.
  const double* m1 = sine_comb ? T : T + 2;
  const double* m2 = sine_comb ? T + 2 : T;
  return trig_acc_comb(m1, m2, sine_comb ? 1.0 : -1.0, Sh, Sl, Ch, Cl);
}

vl::dd tan_accurate_quotient(uint64_t b, double qh, double ql, uint64_t& neg) {
  // Half a turn is a period; an odd quarter turn gives -cot of the rest; the
  // upper half of a quadrant, reflected, exchanges tan and cot once more.
  // The angle row/2048 + q lies in [0, 1/8] turn: its sine and cosine are
  // both non-negative.
  uint64_t usetan = 1;
  if (b & 512) {
    neg ^= 1;
    usetan = 0;
  }
  if (b & 256) usetan ^= 1;
  uint64_t row = (b & 256) ? 511 - (b & 511) : (b & 511);
  double Sh, Sl, Ch, Cl;
  trig_acc_polys(qh, ql, Sh, Sl, Ch, Cl);
  const double* T = data::kTrigAccTable[row];
  vl::dd S = trig_acc_comb(T, T + 2, 1.0, Sh, Sl, Ch, Cl);
  vl::dd C = trig_acc_comb(T + 2, T, -1.0, Sh, Sl, Ch, Cl);
  vl::dd U = usetan ? S : C;
  vl::dd V = usetan ? C : S;
  // U/V: Qh = Uh (1/Vh), and the residual (Uh - Qh Vh) + (Ul - Qh Vl)
  // divided by Vh through the same reciprocal.
  double y = 1.0 / V.hi;
  double Qh = U.hi * y;
  double p = Qh * V.hi;
  double r = (U.hi - p) - vl::mul_residual(Qh, V.hi, p);  // U.hi - p exact (Sterbenz)
  double r2 = (r + U.lo) - Qh * V.lo;
  return vl::dd{Qh, r2 * y};
}

// ---------------------------------------------------------------------------
// The last step of sin, cos and tan: the argument reduced modulo pi/2 and the
// sine and cosine series in the kit's 192-bit `wide` arithmetic (vl_wide.h),
// with proven relative error bounds.
//
// Reduction.  For |x| < pi/4 (below 0x1.921fb54442d18p-1) the reduced
// argument is r = |x| itself, exact, and k = 0.  Otherwise |x| = m 2^s (m the
// 53-bit integer mantissa) and y = |x| 2/pi is formed as the exact product
// P = m (T[i0] ... T[i0+6]) of m with seven 64-bit words of 2/pi
// (data::kTrigWideTwoOverPi, generated by tools/trig/gen_trig_wide.cpp).  The words
// before T[i0] weigh 2^(s - 64 (i + 1)) >= 4 in y and add multiples of 4
// only, which do not change the quadrant; i0 is the first word for which
// this fails, so sigma = s - 64 i0 <= 65.  The words after T[i0+6] add less
// than m 2^(s - 64 (i0 + 7)) < 2^(53 + 65 - 448) = 2^-330 to y.  With k the
// integer nearest to y (taken modulo 4) and f = y - k in [-1/2, 1/2], the
// reduced argument is r = f pi/2, |r| <= pi/4.  Every double argument x lies
// at least 2^-60.9 from a multiple of pi/2 (the closest, 0x1.6ac5b262ca1ffp+849,
// comes from the continued fraction of 2/pi; tests/cpp/trig/trig_last.cpp
// re-derives that minimum over every binade), so |f| > 2^-62: the
// absolute error 2^-330 of f is at most 2^-268 relative, and f keeps more
// than 190 significant bits even after that cancellation.
//
// Error of r (u = 2^-191): f truncated to 192 bits (< u relative), pi/2
// rounded to nearest on 192 bits (< u/2), the product (< u), the tail of
// 2/pi (< 2^-268): |r - r*| < eps_r |r*| with eps_r = 2.51 u < 2^-189.6.
//
// Series, z = r^2 <= 0.6169: S = sum_k (-1)^k c_k z^k with c_k = 1/(2k+1)!
// (sine, sin r = r S) or 1/(2k)! (cosine, cos r = S), k = 0 ... K, by Horner
// steps h_k = c_k - z h_(k+1) (one wide_mul, one wide_sub), the coefficients
// 1/n! rounded to nearest on 192 bits (data::kTrigWideInvFact, generated).  K is
// the smallest degree whose first omitted term, below |r|^(2K+2)/(2K+2)! <
// 2^((2K+2) e - floor(log2 (2K+2)!)) for |r| < 2^e, lies below 2^-200; in the
// top binade (|r| <= pi/4 < 2^-0.348) K = 22, whose omitted term is below
// 0.617^23/46! < 2^-206.  The series alternate with decreasing terms, so the
// tail is below its first term: relative 2^-199.5 < 0.003 u on S >= 0.707.
// Error of the Horner steps (u = 2^-191): with rho_k = z h_(k+1) / h_k the
// exact ratios (rho_0 <= 0.415 for the cosine, (1 - cos r)/cos r at pi/4;
// 0.111 for the sine; rho_k <= 0.0542 for k >= 1), the relative error e_k of
// h_k obeys e_k <= u (the subtraction) + (u/2)(1 + rho_k) (the coefficient)
// + rho_k (e_(k+1) + eps_z + u) (the product), eps_z = 2 eps_r + u <= 6.02 u.
// For k >= 1 that gives e_k <= 2.02 u; then e_0 <= 5.47 u (cosine, tail
// included) and 2.56 u (sine), and sin r = r S adds eps_r and one product:
// 6.07 u.  tan = sin r / cos r with wide_div (2^-186 = 32 u): 43.6 u.
// Every result of the last step is thus within 44 u < 2^-185.5 relative of
// the exact value; wide_round is given kTrigWideErrUnits = 2^12, a declared
// bound of 2^-180 (a factor 46 of margin).
// ---------------------------------------------------------------------------

// The 64 bits [lo + 63 ... lo] of the 512-bit number P (P[0] most significant
// word), zero below bit 0; -64 < lo < 512.
static inline uint64_t trig_wide_bits64(const uint64_t P[8], int64_t lo) {
  auto word = [&](int64_t w) -> uint64_t { return (w >= 0 && w < 8) ? P[7 - w] : 0; };
  if (lo < 0) return word(0) << (-lo);
  int64_t w = lo >> 6, off = lo & 63;
  if (off == 0) return word(w);
  return (word(w) >> off) | (word(w + 1) << (64 - off));
}

// Reduction of ax = |x| (finite, non-zero).
trig_wide_arg trig_wide_reduce(double ax) {
  if (vl::bits(ax) < 0x3fe921fb54442d18ULL) return trig_wide_arg{0, vl::wide_from_double(ax)};
  uint64_t b = vl::bits(ax);
  uint64_t m = (b & 0x000fffffffffffffULL) | (1ULL << 52);  // ax >= pi/4 is normal
  int64_t s = static_cast<int64_t>(b >> 52) - 1075;          // ax = m 2^s, s >= -53
  int64_t i0 = (s >= 66) ? (s - 2) / 64 : 0;                 // first word adding less than 4
  int64_t sigma = s - 64 * i0;                               // -53 ... 65
  // P = m (T[i0] ... T[i0+6]), 8 words, most significant first.
  uint64_t P[8];
  vl::u128 acc = 0;
  for (int j = 6; j >= 0; j--) {
    vl::u128 p = static_cast<vl::u128>(m) * data::kTrigWideTwoOverPi[i0 + j];
    acc += static_cast<uint64_t>(p);
    P[j + 1] = static_cast<uint64_t>(acc);
    acc = (acc >> 64) + static_cast<uint64_t>(p >> 64);
  }
  P[0] = static_cast<uint64_t>(acc);
  // Bit b of P weighs 2^(b + sigma - 448) in y: the unit is bit b0.
  int64_t b0 = 448 - sigma;  // 383 ... 501
  uint64_t k = trig_wide_bits64(P, b0) & 3;
  bool half = (trig_wide_bits64(P, b0 - 64) >> 63) & 1;  // bit b0 - 1: f >= 1/2
  // The fraction F = P mod 2^b0; for f >= 1/2 its complement 2^b0 - F and k + 1.
  uint64_t F[8];
  for (int i = 0; i < 8; i++) F[i] = P[i];
  {
    int64_t wtop = b0 >> 6, off = b0 & 63;  // clear bits >= b0
    for (int64_t w = wtop + 1; w < 8; w++) F[7 - w] = 0;
    F[7 - wtop] &= (1ULL << off) - 1;
  }
  uint64_t sign = 0;
  if (half) {
    k = (k + 1) & 3;
    sign = 1;
    // 2^b0 - F: two's complement negation on 512 bits, the bits at and above
    // b0 of the result being zero since 0 < F < 2^b0.
    uint64_t carry = 1;
    for (int i = 7; i >= 0; i--) {
      uint64_t nv = ~F[i] + carry;
      carry = (carry && nv == 0) ? 1 : 0;
      F[i] = nv;
    }
    int64_t wtop = b0 >> 6, off = b0 & 63;
    for (int64_t w = wtop + 1; w < 8; w++) F[7 - w] = 0;
    F[7 - wtop] &= (1ULL << off) - 1;
  }
  // Leading bit t of F, then the 192 bits from t down, truncated.
  int64_t t = -1;
  for (int i = 0; i < 8; i++) {
    if (F[i]) {
      t = 64 * (7 - i) + 63 - __builtin_clzll(F[i]);
      break;
    }
  }
  if (t < 0) return trig_wide_arg{k, vl::wide_zero()};  // not reached by doubles
  vl::wide f{{trig_wide_bits64(F, t - 63), trig_wide_bits64(F, t - 127), trig_wide_bits64(F, t - 191)}, t + 1 - b0,
             sign};
  return trig_wide_arg{k, vl::wide_mul(f, data::kTrigWidePiOverTwo)};
}

// sin r (cosine = false) or cos r (cosine = true), |r| <= pi/4 (the bound
// of the reduction, up to its 2^-189 relative error).
vl::wide trig_wide_series(const vl::wide& r, bool cosine) {
  if ((r.m[0] | r.m[1] | r.m[2]) == 0) return cosine ? vl::wide_from_int(1) : r;
  int64_t K = 22;
  if (r.e < 0) {  // |r| < 2^r.e <= 1/2
    K = 1;
    while (K < 22 && (2 * K + 2) * r.e - data::kTrigWideLog2Fact[2 * K + 2] > -201) K++;
  }
  const int64_t o = cosine ? 0 : 1;  // c_k = 1/(2k + o)!
  vl::wide z = vl::wide_mul(r, r);
  vl::wide h = data::kTrigWideInvFact[2 * K + o];
  for (int64_t k = K - 1; k >= 0; k--) h = vl::wide_sub(data::kTrigWideInvFact[2 * k + o], vl::wide_mul(z, h));
  return cosine ? h : vl::wide_mul(r, h);
}

// The three functions on the reduced argument; `neg` flips the sign (odd
// functions of a negative x).
vl::wide trig_wide_sin(double x) {
  trig_wide_arg a = trig_wide_reduce(vl::from_bits(vl::bits(x) & 0x7fffffffffffffffULL));
  vl::wide v = trig_wide_series(a.r, a.k & 1);  // sin r, cos r, -sin r, -cos r
  if ((a.k >> 1) ^ (vl::bits(x) >> 63)) v = vl::wide_neg(v);
  return v;
}

vl::wide trig_wide_cos(double x) {
  trig_wide_arg a = trig_wide_reduce(vl::from_bits(vl::bits(x) & 0x7fffffffffffffffULL));
  vl::wide v = trig_wide_series(a.r, !(a.k & 1));  // cos r, -sin r, -cos r, sin r
  if (((a.k >> 1) ^ a.k) & 1) v = vl::wide_neg(v);
  return v;
}

vl::wide trig_wide_tan(double x) {
  trig_wide_arg a = trig_wide_reduce(vl::from_bits(vl::bits(x) & 0x7fffffffffffffffULL));
  vl::wide s = trig_wide_series(a.r, false), c = trig_wide_series(a.r, true);
  vl::wide v = (a.k & 1) ? vl::wide_neg(vl::wide_div(c, s)) : vl::wide_div(s, c);
  if (vl::bits(x) >> 63) v = vl::wide_neg(v);
  return v;
}

// ---------------------------------------------------------------------------
// The last step of sinpi, cospi and tanpi.  pi |x| = k pi/2 + rho pi/2 with
// k an integer and |rho| <= 1/2, both exact: rho = 2|x| for |x| < 1/4, else
// 4g = 4 (|x|/2 mod 1) (exact, trig_pi_fraction) split into floor(4g) and its
// fraction, moved into [-1/2, 1/2] by an exact subtraction of 1.  The reduced
// argument r = rho pi/2 takes two roundings: pi/2 on 192 bits (u/2, u =
// 2^-191) and the product (u): eps_r = 1.5 u, within the 2.51 u that the
// series' budget above assumes, so that every value is within 44 u <
// 2^-185.5 relative, as for sin, cos and tan, and kTrigWideErrUnits (2^-180)
// applies.
// ---------------------------------------------------------------------------
static trig_wide_arg trig_wide_reduce_pi(double ax) {
  double rho;
  uint64_t k = 0;
  if (ax < 0.25) {
    rho = 2.0 * ax;
  } else {
    double h = ax * 0.5;
    double g4 = 4.0 * (h - trig_floor_nonneg(h));
    double fl = trig_floor_nonneg(g4);
    rho = g4 - fl;
    k = static_cast<uint64_t>(fl);
    if (rho > 0.5) {
      rho = rho - 1.0;
      k += 1;
    }
  }
  if (rho == 0.0) return trig_wide_arg{k & 3, vl::wide_zero()};
  return trig_wide_arg{k & 3, vl::wide_mul(vl::wide_from_double(rho), data::kTrigWidePiOverTwo)};
}

vl::wide trig_wide_sinpi(double x) {
  trig_wide_arg a = trig_wide_reduce_pi(vl::from_bits(vl::bits(x) & 0x7fffffffffffffffULL));
  vl::wide v = trig_wide_series(a.r, a.k & 1);  // sin r, cos r, -sin r, -cos r
  if ((a.k >> 1) ^ (vl::bits(x) >> 63)) v = vl::wide_neg(v);
  return v;
}

vl::wide trig_wide_cospi(double x) {
  trig_wide_arg a = trig_wide_reduce_pi(vl::from_bits(vl::bits(x) & 0x7fffffffffffffffULL));
  vl::wide v = trig_wide_series(a.r, !(a.k & 1));  // cos r, -sin r, -cos r, sin r
  if (((a.k >> 1) ^ a.k) & 1) v = vl::wide_neg(v);
  return v;
}

vl::wide trig_wide_tanpi(double x) {
  trig_wide_arg a = trig_wide_reduce_pi(vl::from_bits(vl::bits(x) & 0x7fffffffffffffffULL));
  vl::wide s = trig_wide_series(a.r, false), c = trig_wide_series(a.r, true);
  vl::wide v = (a.k & 1) ? vl::wide_neg(vl::wide_div(c, s)) : vl::wide_div(s, c);
  if (vl::bits(x) >> 63) v = vl::wide_neg(v);
  return v;
}

VL_END_SHARED
