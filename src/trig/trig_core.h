// Shared routines of sin, cos, tan, sinpi, cospi and tanpi (private header of
// the trig family).
//
// The angle is measured in turns: |x|/(2 pi) is reduced modulo 1; its
// leading 11 fraction bits form the turn index e (the circle cut into 2048
// steps), the rest is a remainder below 2^-11 turn.  Bits 10 and 9 of e name
// the quadrant, bit 8 the half of the quadrant; an index in the upper half
// is folded (e -> 511 - e mod 512, remainder -> 2^-11 - remainder) so that
// 256 table rows cover every angle.
//
// Defined here, inline in each unit (the fast paths):
//   trig_reduce_fast       double-double remainder and an absolute error
//                          bound (sin, cos; rows of kTrigSincosTable);
//   trig_fast_sincos, trig_fast_sine_comb, trig_fast_cosine_comb
//                          sin and cos of the remainder and their combination
//                          with a table row, in double-double;
//   tan_reduce_long        the tangent's turn fraction above 2 pi, with more
//                          bits of 1/(2 pi);
//   tan_fast_turns, tan_fast_rows
//                          the tangent's fast quotient from a turn fraction
//                          (tan) or a turn index and remainder (tanpi);
//   trig_pi_fraction, trig_pi_index, trig_pi_fold, trig_pi_sincos,
//   trig_pi_fast, pi_odd_short, pi_sin_short, pi_series_round, pi_tan_short,
//   pi_tan_small, pi_cos_small, cos_small, pi_tiny, trig_dd_round,
//   trig_pi_accurate, trig_acc_round
//                          sinpi, cospi and tanpi: the exact turn fraction of
//                          |x|/2 (with two floors, or with one below 2^52),
//                          the fast value of sin and cos, the small paths
//                          near the zeros, pi x for tiny x, the rounding test
//                          of a double-double and the accurate value on the
//                          exact remainder.
// Compiled once per variant in trig_core.cpp (the accurate paths and the last
// step):
//   trig_reduce_accurate_folded   the 192-bit turn fraction, index and fold
//                          taken on it, remainder rounded to 128 bits after;
//   tan_accurate_angle     the tangent's accurate reduction;
//   trig_reduce_accurate_dd, tan_accurate_angle_dd   the same remainders as
//                          double-doubles;
//   trig_accurate_value, tan_accurate_quotient   the accurate values of the
//                          six functions in double-double (their error
//                          budget at kTrigAccBudget below);
//   trig_accurate_polys, trig_accurate_comb, tan_recip64, tan_accurate_value
//                          the former ext128 evaluation (no longer called by
//                          the functions; kept with its tests);
//   trig_wide_sin, trig_wide_cos, trig_wide_tan   the last step, with
//                          trig_wide_reduce and trig_wide_series;
//   trig_wide_sinpi, trig_wide_cospi, trig_wide_tanpi   the last step of the
//                          pi functions, on an exact reduction;
//   trig_reduce_accurate, trig_accurate_fold   the unfolded reduction and
//                          the fold on 128 bits (test builds only: the tests
//                          compare them with the folded reduction).
// The tables are those of trig_data.h, defined once in trig_data.cpp.
#ifndef VL_TRIG_CORE_H
#define VL_TRIG_CORE_H

#include <cmath>
#include <cstdint>

#include "../kit/vl_kit.h"
#include "../kit/vl_series.h"
#include "../kit/vl_wide.h"
#include "trig_data.h"

VL_BEGIN_SHARED

// 1/(2 pi) = kTrigInvTwoPiHi + kTrigInvTwoPiLo + O(2^-110).
static constexpr double kTrigInvTwoPiHi = 0x1.45f306dc9c883p-3;
static constexpr double kTrigInvTwoPiLo = -0x1.6b01ec5417056p-57;
// Largest argument reduced by the double-double product: one unit below the
// double nearest to 2 pi, so that the rounded product stays below 1.
static constexpr uint64_t kTrigSmallLimitBits = 0x401921fb54442d17ULL;  // 0x1.921fb54442d17p+2

struct trig_fast_reduction {
  uint64_t e;    // turn index, 0 ... 2047
  uint64_t j;    // table row after the fold, 0 ... 255
  double u, l;   // remainder u + l in turns, about [0, 2^-11] widened by |c_j|
  double eps;    // absolute error bound of the reduction, in turns
};

// The error bounds of trig_reduce_fast, in turns: below 2 pi per unit of
// g_hi (the rounding of g_lo, that of its product a Lo without the fused
// instruction, and the tail of 1/(2 pi): at most 0x1.58c4p-104 g_hi), above
// it absolute (the window of 1/(2 pi) and the double-double
// truncation).  A turn moves sin and cos by up to 2 pi: the fast paths widen
// their interval by kTrigTwoPiUp eps, with kTrigTwoPiUp = 6.2969 >= 2 pi
// (and its product with eps rounded in any direction stays above 2 pi eps
// (1 - 2^-52) >= 6.2832 eps).
static constexpr double kTrigReduceEpsSmall = 0x1.5ap-104;
static constexpr double kTrigReduceEpsLarge = 0x1.01p-76;
static constexpr double kTrigTwoPiUp = 0x1.93p+2;

// g - k/2048 for a double g >= 0 and k = floor(2048 g) (an integer below
// 2^63, 2048 g exact or not), exact: vl::mul_add, the fused instruction
// where there is one, else k (-2^-11) and the sum rounded apart, each exact
// here.  k 2^-11 is exact (a power of two times an integer, far from
// underflow); for k = 0 the difference is g itself, for k >= 1 k 2^-11 <= g
// < (k + 1) 2^-11 <= 2 k 2^-11 and the sum is exact (Sterbenz).  Both forms
// give the bits (zero signs included) of the integer fmadd(k, -2^-11, g)
// they replace, the same exact sum rounded, and no flag.
static inline double trig_sub_turns(double g, double k) { return vl::mul_add(k, -0x1p-11, g); }

// Fast reduction of a = |x|, a finite and above the caller's tiny limit.
// With i = e mod 512, |x|/(2 pi) = integer + (e - i)/2048 + theta where
// theta = x_j + u + l (bit 8 of e clear) or 1/4 - (x_j + u + l) (bit 8 set),
// to within eps plus the truncation of the double-double.
static inline trig_fast_reduction trig_reduce_fast(double a) {
  using vl::u128;
  double g_hi, g_lo, eps;
  uint64_t ab = vl::bits(a);
  if (ab <= kTrigSmallLimitBits) {
    // a/(2 pi) < 1: one rounded product and its exact error (mul_residual),
    // plus the low part of 1/(2 pi) (mul_add).  The error: one rounding of
    // g_lo (|g_lo| < 2^-51 g_hi, so below 2^-104 g_hi in a directed mode,
    // half that to nearest), without the fused instruction the rounding of
    // a Lo (|Lo|/Hi < 2^-53.84, so below 2^-105.84 g_hi), and the tail of
    // 1/(2 pi) after Hi + Lo (2^-107.9 relative): 0x1.58c4p-104 g_hi at most
    // (tools/trig/trig_err_budget.cpp), so eps = kTrigReduceEpsSmall g_hi.  (The fast paths add kTrigTwoPiUp eps to
    // their interval: a turn moves the value by up to 2 pi.)
    g_hi = a * kTrigInvTwoPiHi;
    g_lo = vl::mul_add(kTrigInvTwoPiLo, a, vl::mul_residual(kTrigInvTwoPiHi, a, g_hi));
    eps = kTrigReduceEpsSmall * g_hi;
  } else {
    // Exact products of the 53-bit mantissa with a window of the bits of
    // 1/(2 pi); bits above the window only add whole turns, the window is
    // wide enough for a fraction known to 2^-76 (the word below is dropped).
    uint64_t E = ab >> 52;
    uint64_t m = (ab & 0x000fffffffffffffULL) | (1ULL << 52);
    u128 F;
    if (E <= 1074) {
      // a < 2^52: P = m (W0 2^64 + W1), fraction = (P >> s) mod 2^128.
      u128 p0 = static_cast<u128>(m) * data::kTrigInvTwoPiBits[0];
      u128 p1 = static_cast<u128>(m) * data::kTrigInvTwoPiBits[1];
      uint64_t P2 = static_cast<uint64_t>(p1);
      u128 top = p0 + static_cast<uint64_t>(p1 >> 64);  // P0:P1, cannot overflow (m W0 < 2^115)
      unsigned s = static_cast<unsigned>(1075 - E);    // 1 ... 50
      F = (top << (64 - s)) | (P2 >> s);
    } else {
      // a >= 2^52: P = m (W_k 2^128 + W_k+1 2^64 + W_k+2) mod 2^192.
      uint64_t r = E - 1075;
      uint64_t k = r >> 6;  // <= 15
      uint64_t lo0 = m * data::kTrigInvTwoPiBits[k];  // low half of m W_k
      u128 p1 = static_cast<u128>(m) * data::kTrigInvTwoPiBits[k + 1];
      u128 p2 = static_cast<u128>(m) * data::kTrigInvTwoPiBits[k + 2];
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
    // 1/(2 pi) truncated after the window (< 2^-76 turn for the largest
    // exponent of each 64-bit step) and the double-double truncation (below
    // 2^-105): eps = kTrigReduceEpsLarge = 0x1.01p-76 turn.  A turn moves
    // the value by up to 2 pi, which the fast paths account for with
    // kTrigTwoPiUp.
    eps = kTrigReduceEpsLarge;
  }
  // Turn index: g_hi < 1, so 2048 g_hi is exact and its floor is 0 ... 2047;
  // t = g_hi - k2048/2048 is exact as well (trig_sub_turns).
  double k2048 = std::floor(2048.0 * g_hi);
  double t = trig_sub_turns(g_hi, k2048);
  trig_fast_reduction r;
  r.e = static_cast<uint64_t>(k2048);
  uint64_t i = r.e & 511;
  // Both subtractions are exact: t and 2^-11 - t are multiples of the unit of
  // g_hi, c_j is a multiple of 2^-62 and the results stay below 2^-10.
  if ((r.e & 256) == 0) {
    r.j = i;
    r.u = t - data::kTrigSincosTable[r.j][0];
    r.l = g_lo;
  } else {
    r.j = 511 - i;
    r.u = (0x1p-11 - t) - data::kTrigSincosTable[r.j][0];
    r.l = -g_lo;
  }
  r.eps = eps;
  return r;
}

// ---------------------------------------------------------------------------
// Fast-path evaluation shared by sine and cosine (and, written out in
// tan_fast, by the tangent), v a remainder in turns, |v| < 2^-11 + 2^-24,
// z = v^2:
//   sin(2 pi v) ~ v (kTrigTwoPiHi + kTrigTwoPiLo + z (kTrigFastSin3 +
//                 z (kTrigFastSin5 + z kTrigFastSin7))),
//   cos(2 pi v) ~ (1 - kTrigFastCosOffset) + z (kTrigFastCos2 +
//                 z (kTrigFastCos4 + z kTrigFastCos6)),
// absolute approximation errors below 2^-85.6 and 2^-75.1
// (tools/trig/trig_poly_bounds.sollya; the coefficients are frozen values,
// compared with that script's output by TrigTables.PolynomialsAreTheBoundedOnes).
// ---------------------------------------------------------------------------
static constexpr double kTrigFastSin3 = -0x1.4abbce625be53p+5;
static constexpr double kTrigFastSin5 = 0x1.466bc678d8d63p+6;
static constexpr double kTrigFastSin7 = -0x1.331554ca19669p+6;
static constexpr double kTrigTwoPiHi = 0x1.921fb54442d18p+2;
static constexpr double kTrigTwoPiLo = 0x1.1a62645446203p-52;
static constexpr double kTrigFastCos2 = -0x1.3bd3cc9be45dep+4;
static constexpr double kTrigFastCos4 = 0x1.03c1f080ad892p+6;
static constexpr double kTrigFastCos6 = -0x1.55a5c590f9e6ap+6;
static constexpr double kTrigFastCosOffset = 0x1.923015cp-77;
// The evaluation: exact residuals by vl::mul_residual, Horner steps and the
// low parts' sums by vl::mul_add (one rounding with the fused instruction,
// the product's and the sum's without: the budgets count both).
// Absolute error bounds of the two combinations of a table row with the
// polynomials of the remainder (sin(2 pi x_j) cos + cos(2 pi x_j) sin, and
// cos(2 pi x_j) cos - sin(2 pi x_j) sin).  They hold row by row: the budget
// of each row (its table errors, the polynomial errors and roundings) is
// trig_row_budget in tools/trig/trig_table_rules.h, kept within 0.99 of these
// bounds by the table generator and checked by
// TrigTables.SincosTableRowsMeetTheirConstraints; the roundings it gathers
// under 2^-95 are bounded one by one by tools/trig/trig_err_budget.cpp.
static constexpr double kTrigErrSineComb = 0x1.55p-69;
static constexpr double kTrigErrCosineComb = 0x1.81p-69;

// sin and cos of 2 pi (u + l) as double-doubles (S, C).
static inline void trig_fast_sincos(double u, double l, vl::dd& S, vl::dd& C) {
  using vl::mul_add;
  using vl::mul_residual;
  double z_hi = u * u;
  double z_lo = mul_add(u + u, l, mul_residual(u, u, z_hi));
  // sine
  double Ps = mul_add(mul_add(kTrigFastSin7, z_hi, kTrigFastSin5), z_hi, kTrigFastSin3);
  double t1 = z_hi * Ps;
  double t1_lo = mul_add(Ps, z_lo, mul_residual(Ps, z_hi, t1));
  double A_hi = t1 + kTrigTwoPiHi;
  double A_lo = ((t1 - (A_hi - kTrigTwoPiHi)) + kTrigTwoPiLo) + t1_lo;
  S.hi = A_hi * u;
  S.lo = mul_add(A_hi, l, mul_add(A_lo, u, mul_residual(A_hi, u, S.hi)));
  // cosine
  double Pc = mul_add(mul_add(kTrigFastCos6, z_hi, kTrigFastCos4), z_hi, kTrigFastCos2);
  double t2 = z_hi * Pc;
  C.hi = t2 + 1.0;
  double t2_lo = mul_add(Pc, z_lo, mul_residual(Pc, z_hi, t2));
  C.lo = ((t2 - (C.hi - 1.0)) - kTrigFastCosOffset) + t2_lo;
}

// sin(2 pi x_j) cos + cos(2 pi x_j) sin, from the table values s, co.
static inline vl::dd trig_fast_sine_comb(double s, double co, vl::dd S, vl::dd C) {
  double P1 = S.hi * co;
  double P2 = C.hi * s;
  double e1 = vl::mul_add(co, S.lo, vl::mul_residual(co, S.hi, P1));
  double e2 = vl::mul_add(s, C.lo, vl::mul_residual(s, C.hi, P2));
  double R_hi = P2 + P1;
  double R_lo = (P1 - (R_hi - P2)) + (e2 + e1);
  return vl::dd{R_hi, R_lo};
}

// cos(2 pi x_j) cos - sin(2 pi x_j) sin, from the table values s, co.
static inline vl::dd trig_fast_cosine_comb(double s, double co, vl::dd S, vl::dd C) {
  double P1 = C.hi * co;
  double P2 = S.hi * s;
  double e1 = vl::mul_add(co, C.lo, vl::mul_residual(co, C.hi, P1));
  double e2 = vl::mul_add(s, S.lo, vl::mul_residual(s, S.hi, P2));
  double R_hi = P1 - P2;
  double R_lo = (-P2 - (R_hi - P1)) + (e1 - e2);
  return vl::dd{R_hi, R_lo};
}

// The tangent's fast reduction above kTrigSmallLimitBits, with more bits of
// 1/(2 pi) than trig_reduce_fast (192 for |x| < 2^52, 256 above), so that its
// error stays small relative to a remainder that can be as small as 2^-37
// turn.  Turn fraction of ax > 0x1.921fb54442d17p+2: H + I ~ ax/(2 pi) modulo 1,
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
    u128 p0 = static_cast<u128>(m) * data::kTrigInvTwoPiBits[0];
    u128 p1 = static_cast<u128>(m) * data::kTrigInvTwoPiBits[1];
    uint64_t h2 = static_cast<uint64_t>((static_cast<u128>(m) * data::kTrigInvTwoPiBits[2]) >> 64);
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
    uint64_t l0 = m * data::kTrigInvTwoPiBits[k];
    u128 p1 = static_cast<u128>(m) * data::kTrigInvTwoPiBits[k + 1];
    u128 p2 = static_cast<u128>(m) * data::kTrigInvTwoPiBits[k + 2];
    uint64_t h3 = static_cast<uint64_t>((static_cast<u128>(m) * data::kTrigInvTwoPiBits[k + 3]) >> 64);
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

// Constants of the tangent's paths (tan.cpp gives their budgets; tanpi uses
// them too, its reduction being exact).  Remainders (before the table
// correction) below kTanNearQuarter turn next to a multiple of a quarter turn
// go to the accurate path.
static constexpr double kTanNearQuarter = 0x1p-37;
// Relative error bound of the fast quotient q + ql: the budget in tan.cpp's
// top comment (tools/trig/trig_err_budget.cpp) proves 2^-66.98 (row 0, with
// the roundings of vl::mul_add's products without the fused instruction).
static constexpr double kTanErrFactor = 0x1.1ap-66;
// Rounding test of the 128-bit quotient: 112 units of 2^-128 of the mantissa
// (the budget in tan.cpp proves 105.2).
static constexpr uint64_t kTanAccurateBound = 112;

// The tangent's fast path from a turn fraction H + I (0 <= H < 1, H a double
// whose 2048 H is exact, I the next bits or 0): tan(2 pi (H + I)) ~ q + ql
// (before the sign of the argument and `odd`, the quarter-turn bit whose
// cotangent branch flips the sign), within kTanErrFactor |q| for a
// remainder J at least `near` when the row is 0; returns false below it.
// Shared by tan (H + I = |x|/(2 pi) mod 1) and tanpi (H = |x|/2 mod 1, exact,
// I = 0).
// tan_fast_rows: the same from the turn index bi = floor(2048 (H + I)) mod
// 2048 and the remainder u = H - bi/2048 (exact, 0 <= u < 2^-11) directly.
static inline bool tan_fast_rows(uint64_t bi, double u, double I, double near, double& q, double& ql,
                                 uint64_t& odd);
static inline bool tan_fast_turns(double H, double I, double near, double& q, double& ql, uint64_t& odd) {
  // Turn index and remainder: 2048 H is exact, and so is u = H - M/2048,
  // 0 <= u < 2^-11 (trig_sub_turns).
  double M = std::floor(2048.0 * H);
  uint64_t bi = static_cast<uint64_t>(M);
  double u = trig_sub_turns(H, M);
  return tan_fast_rows(bi, u, I, near, q, ql, odd);
}
static inline bool tan_fast_rows(uint64_t bi, double u, double I, double near, double& q, double& ql,
                                 uint64_t& odd) {
  using vl::mul_add;
  using vl::mul_residual;
  uint64_t j;
  double J, L;
  bool cot;
  if (bi & 256) {
    // Reflection onto the lower half of the quadrant; 2^-11 - u is exact.
    j = 511 - (bi & 511);
    J = 0x1p-11 - u;
    L = -I;
    cot = ((bi >> 9) & 1) == 0;
  } else {
    j = bi & 511;
    J = u;
    L = I;
    cot = ((bi >> 9) & 1) != 0;
  }
  if (j == 0 && J < near) return false;

  const double cj = vl::data::kTrigSincosTable[j][0];
  const double sj = vl::data::kTrigSincosTable[j][1];
  const double coj = vl::data::kTrigSincosTable[j][2];
  // Remainder t = (d, dl) in turns, J - c_j being exact.
  double u1 = J - cj;
  double d = u1 + L;
  double dl = L - (d - u1);
  // t^2 = (e, f).
  double e = d * d;
  double f = mul_add(d + d, dl, mul_residual(d, d, e));
  // sin(2 pi t) = (sm, sl).
  double g = mul_add(mul_add(vl::kTrigFastSin7, e, vl::kTrigFastSin5), e, vl::kTrigFastSin3);
  double eg = e * g;
  double h = mul_add(g, f, mul_residual(g, e, eg));
  double pp = eg + vl::kTrigTwoPiHi;
  double sm = d * pp;
  double ppl = ((eg - (pp - vl::kTrigTwoPiHi)) + vl::kTrigTwoPiLo) + h;
  double sl = mul_add(pp, dl, mul_add(ppl, d, mul_residual(pp, d, sm)));
  // cos(2 pi t) = (v, v_lo).
  double o = mul_add(mul_add(vl::kTrigFastCos6, e, vl::kTrigFastCos4), e, vl::kTrigFastCos2);
  double eo = e * o;
  double ol = mul_add(o, f, mul_residual(o, e, eo));
  double v = 1.0 + eo;
  double v_lo = ((eo - (v - 1.0)) - vl::kTrigFastCosOffset) + ol;
  // Sine of the whole angle: s_j (v, v_lo) + co_j (sm, sl).
  double tm = coj * sm;
  double tl = mul_add(coj, sl, mul_residual(coj, sm, tm));
  double bv = sj * v;
  double sw = bv + tm;
  double ww = mul_add(sj, v_lo, mul_residual(sj, v, bv));
  double swl = (tm - (sw - bv)) + (ww + tl);
  // Cosine of the whole angle: co_j (v, v_lo) - s_j (sm, sl).
  double cv = coj * v;
  double bm = sj * sm;
  double cvl = mul_add(coj, v_lo, mul_residual(coj, v, cv));
  double bml = mul_add(sj, sl, mul_residual(sj, sm, bm));
  double cw = cv - bm;
  double cwl = (-bm - (cw - cv)) + (cvl - bml);
  // Quotient q + ql: the numerator's residual n - q d rounded once (by
  // vl::exact_mul_sub: the rounded product q d lies within a factor 2 of n),
  // plus the low parts' n_l - q d_l (two roundings without the fused
  // instruction), times y.
  if (!cot) {
    double y = 1.0 / cw;
    q = sw * y;
    ql = (mul_add(cwl, -q, swl) + vl::exact_mul_sub(-cw, q, -sw)) * y;
  } else {
    double y = 1.0 / sw;
    q = cw * y;
    ql = (mul_add(swl, -q, cwl) + vl::exact_mul_sub(-sw, q, -cw)) * y;
  }
  odd = (bi >> 9) & 1;
  return true;
}

// ---------------------------------------------------------------------------
// Error budget of the former ext128 accurate value (trig_accurate_comb, no
// longer called by the functions: their accurate value is trig_accurate_value,
// budget at kTrigAccBudget below; the reduction's figures for q hold for
// both), in units of 2^-128 relative (one unit = 2^-128; an ext128 with
// mantissa in [1/2, 1) then errs by less than that many units of its last
// mantissa bit).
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
//     tools/trig/trig_poly_bounds.sollya): sine 1.19 units, cosine 0.002.
//   Horner in ext128: cp = 1 + z P with |z P| < 2^-17.6, one truncation of
//     2^-127 absolute: 2 units (the errors inside z P weigh 2^-17 less);
//     sp = q (s1 + z P'): the sum 1.3 units, the product 12 units.
//   sp: 3.52 + 1.19 + 1.3 + 12 = 18.0; cp: 2.0.
//   sine combination, two non-negative terms: sin(A) cp within 1 + 2 + 12 =
//     15, cos(A) sp within 1 + 18 + 12 = 31 (row 0: 18 + 2 = 20), their sum
//     within max + 4 = 35 units.
//   cosine combination: cos(A) cp - sin(A) sp >= cos(1/8 turn) with
//     sin(A) sp < 0.0022: 1.0031 * 15 + 0.0031 * 31 + 4 = 19.2 units.
// That value was accepted when both ends of an interval of
// kTrigAccurateBound = 41 units rounded alike (six units of margin).
static constexpr uint64_t kTrigAccurateBound = 41;

// Accurate reduction of a = |x|, a finite and non-zero, with the fold of the
// upper half of each quadrant done on the 192-bit remainder: N is the full
// 11-bit index (its bits 10, 9 and 8 name the half turn, the quarter turn and
// the folded half), `row` = N mod 512 when bit 8 is clear and 511 - N mod 512
// when it is set, and the angle within the quadrant is row/2048 + q (bit 8
// clear) or 1/4 - (row/2048 + q) (bit 8 set), 0 <= q <= 2^-11 (q normalised,
// q.sign = 0).  The complement 2^-11 - q of the fold keeps its relative
// accuracy when it is small.
void trig_reduce_accurate_folded(double a, uint64_t& N, uint64_t& row, ext128& q);

// cp ~ cos(2 pi q), sp ~ sin(2 pi q) by Horner steps in ext128
// (kTrigExtCosPoly, kTrigExtSinPoly).
void trig_accurate_polys(const ext128& q, ext128& cp, ext128& sp);

// The accurate value for a folded remainder q of table row `row`:
// sin(2 pi (row/2048 + q)) = sin(A) cp + cos(A) sp when sine_comb, else
// cos(2 pi (row/2048 + q)) = cos(A) cp - sin(A) sp, A = 2 pi row/2048.
// Normalised, within 35 units of 2^-128 of its mantissa (relative 35 2^-128)
// for every double argument: the budget at kTrigAccurateBound above
// (tests/cpp/trig/trig_reduce.cpp measures it against MPFR).
ext128 trig_accurate_comb(const ext128& q, uint64_t row, bool sine_comb);

// ---------------------------------------------------------------------------
// The accurate paths in double-double (trig_core.cpp), shared by the six
// functions:
//   trig_reduce_accurate_dd   trig_reduce_accurate_folded with the remainder
//                             as a double-double qh + ql (its leading 53 bits
//                             and the next 53, truncated);
//   tan_accurate_angle_dd     tan_accurate_angle likewise;
//   trig_accurate_value       sin(2 pi (row/2048 + q)) (sine_comb) or
//                             cos(2 pi (row/2048 + q)), q = qh + ql in
//                             [0, 2^-11], a renormalised double-double within
//                             kTrigAccBudget relative;
//   tan_accurate_quotient     tan of the angle of turn index b and remainder
//                             q (reflected as in tan_accurate_value), sign in
//                             `neg`, within kTanAccBudget relative.
// sinpi, cospi and tanpi call the last two on their exact remainder (ql = 0).
//
// Why about 2^-98: far below the fast paths' bounds (about 2^-68 relative),
// so that the accurate path decides every value farther than about 2^-97
// relative from a rounding boundary, and far above the 2^-180 from which the
// last step (wide_round) decides.  The values the fast paths leave lie
// within about 2^-68 of a boundary, spread over that distance: about
// 2^-97 / 2^-68 = 2^-29 of the accurate path's calls reach the last step
// (which costs a few microseconds), a negligible share; the hard cases
// closer than 2^-97 relative take the last step, as they must.
//
// Error budget, relative, in units of 2^-104 = u^2 (u = 2^-52: every
// operation rounds in the current direction, within u of its result; every
// bound below counts that directed size).  q <= 2^-11 turn, z = q^2 <= 2^-22.
//   Remainder: the 192-bit reduction and the fold (trig_reduce_accurate_folded:
//     2^-191 turn, at most 1.52 2^-128 relative to the smallest remainder of a
//     double, 2^-63.6 turn) and the truncation to 106 bits (< 2^-105):
//     eps_q < 0.51 units, relative on sin(2 pi q) (x cot x <= 1), below 2^-121
//     absolute on cos(2 pi q).  0 for the pi functions (q exact).
//   Polynomials, Taylor's: the first omitted terms bound the alternating
//     tails, (2 pi 2^-11)^10/10! = 2^-105.28 absolute for the cosine and
//     (2 pi 2^-11)^10/11! = 2^-108.73 relative for the sine.  Coefficients:
//     the double-doubles c2, c4, s1, s3, s5 within 2^-106 relative (s1: 0.25
//     units, the others weigh 2^-16.6 less); c6, s7 as doubles within 2^-53
//     of terms below 2^-59.6 and 2^-62.4 of the value: 2^-112.6, 2^-115.4;
//     c8, s9 far less.
//   z = zh + zl: residual exact, (qh + qh) ql and the sum rounded, ql^2
//     dropped: 6 u^2 relative; z^2 likewise; their effect on W and V is
//     scaled by 2^-17.7 and below 2^-118.
//   Cosine, C = 1 + W, |W| <= 19.74 z < 2^-17.7, absolute: the parts of W
//     (c2 z as a double-double within 20 u^2 of 2^-17.7, c4 z^2 within 40 u^2
//     of 2^-38, t = z^3 (c6 + c8 z) within 8 u of 2^-59.58: 2^-108.6) and the
//     sums of Wl (3 roundings of quantities below 2^-59.5: 2^-110); then
//     (1 - Ch) exact, its sum with Wh rounded (below ulp(1) = 2^-52:
//     2^-104) and Cl (below 2^-51.98: 2^-103.98).  With the Taylor tail
//     (2^-105.28) and c6 (2^-112.6): 2.47 units absolute, 2.5 relative
//     (C >= 0.99998).
//   Sine, S = q Y, Y = s1 + V, |V| <= 41.34 z < 2^-16.6: V's own roundings
//     below 2^-108; (s1h - Yh) exact, its sum with Vh rounded (below ulp(Yh)
//     = 2^-50: 2^-102), s1l + Vl (2^-103.85), Yl (below 2^-49.6: 2^-101.6):
//     2^-100.6 absolute, 1.69 units relative to Y >= 6.283.  The product:
//     residual exact, qh Yl (0.84 u of S) and ql Yh (u) rounded, their sum
//     (1.84 u) and the sum with the residual (2.84 u) rounded, ql Yl dropped
//     (0.84 u^2): 7.36 units.  With the Taylor tail (0.04), s1 (0.25) and
//     eps_q (0.51): eps_S = 9.85 units, and |Sl| <= 2.84 u |Sh|.
//   Row products, m (C or S) with the double-double row m (within 2^-106,
//     0.25 units): residual exact, m_hi C_lo (1.01 u) and m_lo C_hi (0.5 u)
//     rounded, their sum (1.51 u) and the sum with the residual (2.51 u)
//     rounded, m_lo C_lo dropped: 6.04 units for C; for S (2.84 u for S_lo)
//     2.84 + 0.5 + 3.34 + 4.34 + 1.42 = 12.44 units.  P1 = m1 C within
//     0.25 + 2.5 + 6.04 = 8.79 units, P2 = m2 S within 0.25 + 9.85 + 12.44 =
//     22.54 units.
//   Sum and renormalisation: big - Rh exact (Sterbenz), its sum with small
//     rounded (below u |R|: 1 unit), P1l + P2l (below 4.34 u |R|: 4.34), Rl
//     (below 5.34 u |R|: 5.34), the renormalisation's (Rh - Rs) + Rl (below
//     u: 1): 11.68 units for the sine combination, 8.04 for the cosine one.
//   Sine combination (both terms non-negative): max(8.79, 22.54) + 11.68 =
//     34.22 units.  Cosine combination, c_A C - s_A S >= 0.7049 with s_A S <=
//     0.00217: 8.79 (1.0031) + 22.54 (0.0031) + 8.04 = 16.93 units.
//   kTrigAccBudget = 35 units (2^-98.87).  The rounding test adds its own
//     roundings: lo -+ K |hi| within u (|lo| + K |hi|) (1.03 units), K |hi|
//     within u of itself, |hi| >= |R| (1 - u): kTrigAccErr = 2^-98 = 64 units
//     covers 35 + 1.03 with a margin of 1.78.
//   Tangent quotient U/V (U, V the sine and cosine combinations in either
//     order, |U_lo| <= u |U_hi|, |V_lo| <= u |V_hi|): y = 1/V_hi and
//     Q_hi = U_hi y within 2.0001 u of U_hi/V_hi; U_hi - p exact (Sterbenz,
//     p = Q_hi V_hi rounded), minus its exact residual rounded (below
//     2 u |U|: 2 units), + U_lo (3.01 u: 3.01), Q_hi V_lo rounded (1.01),
//     the difference (U - Q_hi V, below 4.03 u |U|: 4.03); the division of
//     that residual by V_hi through y instead of by V (2.02 u of a residual of
//     4.03 u: 8.14) and the last product (below 4.04 u: 4.04): 22.3 units.
//     With 34.22 + 16.93 for U and V: kTanAccBudget = 74 units (2^-97.79);
//     the test's roundings (|lo| <= 4.1 u |hi|) add 4.2 units: kTanAccErr =
//     2^-97 = 128 units, a margin of 1.63.
// tools/trig/trig_err_budget.cpp sums these terms again with upward rounding
// (coefficients from the tables, Taylor tails from MPFR: 33.9, 16.9 and
// 72.8 units, tools/trig/trig_err_budget.txt) and checks them against the
// four constants below.  TrigAccurate.ValueWithinItsBudgetOnEveryRow,
// .TanQuotientWithinItsBudget and TrigReduce.AccurateValueWithinItsBudget
// measure the values against MPFR in all four directions (worst about 0.12
// of the budgets).
// ---------------------------------------------------------------------------
void trig_reduce_accurate_dd(double a, uint64_t& N, uint64_t& row, double& qh, double& ql);
void tan_accurate_angle_dd(double ax, uint64_t& b, double& qh, double& ql);
vl::dd trig_accurate_value(double qh, double ql, uint64_t row, uint64_t sine_comb);
vl::dd tan_accurate_quotient(uint64_t b, double qh, double ql, uint64_t& neg);

// Relative error bounds of trig_accurate_value and tan_accurate_quotient:
// kTrigAccBudget and kTanAccBudget are the bounds derived above (35 and 74
// units of 2^-104; the tests measure the values against them), kTrigAccErr
// and kTanAccErr (64 and 128 units) what the rounding test trig_acc_round is
// given: they also cover the roundings of the test itself.
static constexpr double kTrigAccBudget = 0x1.18p-99;
static constexpr double kTanAccBudget = 0x1.28p-98;
static constexpr double kTrigAccErr = 0x1p-98;
static constexpr double kTanAccErr = 0x1p-97;

// The accurate paths' rounding test on r = hi + lo of relative error bound
// K (hi != 0): both ends of hi + lo -+ K |hi| rounded in the current
// direction (trig_dd_round); K covers the roundings of the test itself.
static inline bool trig_acc_round(vl::dd r, double K, double& y) {
  // barrier: a sign the caller gave r stays on r (never moved into the
  // sums below, whose directed rounding it would change).
  double hi = vl::barrier(r.hi), lo = vl::barrier(r.lo);
  double err = K * std::fabs(hi);
  double low = (lo - err) + hi;
  double high = (lo + err) + hi;
  y = low;
  return low == high;
}

// The tangent's accurate reduction of ax = |x| (above its tiny limit): the
// 11-bit turn index b of ax/(2 pi) modulo 1 and the remainder r below 2^-11
// turn; when bit 8 of b is set, q = 2^-11 - r (the angle reflected within
// its quadrant), else q = r.  The fraction is formed on 192 bits
// (tan_reduce_accurate, g[0]:g[1]:g[2] with the point above bit 63 of g[0])
// and q keeps over 125 correct bits for every double.
void tan_reduce_accurate(double ax, uint64_t g[3]);
void tan_accurate_angle(double ax, uint64_t& b, ext128& q);

// Integer reciprocal of a 64-bit divisor d (top bit set): w with
// w d <= 2^127 and w a few units below 2^127/d (trig_core.cpp).
uint64_t tan_recip64(uint64_t d);

// Last step (trig_core.cpp): declared relative bound 2^-180 of every
// last-step value, in units of 2^(v.e - 192) for wide_round: 2^-180 2^192.
static constexpr uint64_t kTrigWideErrUnits = 1ULL << 12;

// Reduced argument of the last step: |x| = (k + f) pi/2 with r = f pi/2
// (signed), k mod 4.
struct trig_wide_arg {
  uint64_t k;
  wide r;
};

// Reduction of ax = |x| (finite, non-zero) modulo pi/2.
trig_wide_arg trig_wide_reduce(double ax);
// sin r (cosine = false) or cos r (cosine = true), |r| <= pi/4.
wide trig_wide_series(const wide& r, bool cosine);
// sin x, cos x, tan x in wide arithmetic, within 2^-185.5 relative.
wide trig_wide_sin(double x);
wide trig_wide_cos(double x);
wide trig_wide_tan(double x);

// ---------------------------------------------------------------------------
// sinpi, cospi and tanpi: the angle pi |x| is |x|/2 turns, and its turn
// fraction g = |x|/2 mod 1 is a double, computed exactly (trig_pi_fraction):
// the reduction has no error, and the table, polynomial and combination
// routines of sin, cos and tan serve it unchanged with a low part of zero.
// Near the zeros of the result (|x| within 2^-6 of an integer for sinpi, of
// a half-integer for cospi, within 2^-10 of an integer for tanpi; for sinpi
// and tanpi also |x| < 0x1.ep-6) the value is sin(pi r) or tan(pi r) for an
// exact r, evaluated by the odd polynomials
// below with a relative error bound (pi_sin_short, pi_series_round,
// pi_tan_short, pi_tan_small).
// ---------------------------------------------------------------------------
#include "trig_pi_consts.h"

// ---------------------------------------------------------------------------
// sin and tan for 2^-27 <= |x| < kTrigSeriesLimit: their odd Taylor series
// with an exact argument (vl::odd_series_fast, src/kit/vl_series.h), the
// coefficients of trig_series_consts.h, and these bounds per |x|^5 (the
// budget in src/kit/vl_series.h with |Q| <= 1/120 and the tails of
// tools/trig/trig_err_budget.cpp: 0.088 and 1.425 units of 2^-52 |x|^5).
// ---------------------------------------------------------------------------
#include "trig_series_consts.h"
static constexpr double kTrigSeriesLimit = 0x1.8p-4;
static constexpr double kSinSeriesErr = 0x1p-55;
static constexpr double kTanSeriesErr = 0x1.ap-52;
// cos for kCosTinyBits < |x| < kCosSeriesLimit: 1 - cos x by its even series
// (cos_small below: vl::even_series with kCosSeries), within the absolute
// bound kCosSeriesErr (derived in src/trig/cos.cpp: 2^-73.67).
static constexpr double kCosSeriesLimit = 0x1p-5;
static constexpr double kCosSeriesErr = 0x1p-72;

// floor(y) for y >= 0 finite, on the bit pattern: the library's floor may
// raise inexact for a non-integer y (glibc's does on x86-64), which an exact
// result of sinpi, cospi or tanpi must not.
static inline double trig_floor_nonneg(double y) {
  uint64_t b = vl::bits(y);
  int64_t E = static_cast<int64_t>(b >> 52) - 1023;
  if (E < 0) return 0.0;
  if (E >= 52) return y;
  return vl::from_bits(b & ~((1ULL << (52 - E)) - 1));
}

// Turn fraction of a = |x|, 2^-1021 <= a finite: returns g = a/2 - floor(a/2) in
// [0, 1), exact (a/2 is exact for a normal a; for a/2 < 2^52, floor(a/2) is
// exact and the difference is a multiple of the unit of a/2 below 1, so
// representable; from 2^52 on, a/2 is an integer and g = 0).  Sets the
// turn index e = floor(2048 g) (0 ... 2047) and t = g - e/2048 in
// [0, 2^-11), exact as in trig_reduce_fast.  No operation here raises a flag.
static inline double trig_pi_fraction(double a, uint64_t& e, double& t) {
  double h = a * 0.5;
  double g = h - trig_floor_nonneg(h);
  double k2048 = trig_floor_nonneg(2048.0 * g);
  t = trig_sub_turns(g, k2048);
  e = static_cast<uint64_t>(k2048);
  return g;
}

// floor(y) for 0 <= y < 2^63, without a flag: the processor's rounding
// instruction toward -inf with the precision exception suppressed (roundsd
// with immediate 9) in the FMA variant and wherever SSE4.1 is available
// (AVX implies it, and FMA implies AVX), else trig_floor_nonneg.
static inline double trig_floor_fast(double y) {
#if (defined(__x86_64__) || defined(_M_X64)) && (defined(__AVX__) || defined(VL_HARDWARE_FMA)) && \
    (defined(__GNUC__) || defined(__clang__))
  double r;
  __asm__("vroundsd $9, %1, %1, %0" : "=x"(r) : "x"(y));
  return r;
#elif (defined(__x86_64__) || defined(_M_X64)) && defined(__SSE4_1__) && (defined(__GNUC__) || defined(__clang__))
  double r;
  __asm__("roundsd $9, %1, %0" : "=x"(r) : "x"(y));
  return r;
#else
  return trig_floor_nonneg(y);
#endif
}

// The turn index and remainder of trig_pi_fraction for 2^-1021 <= a < 2^52,
// with one floor: N = floor(1024 a) (1024 a exact, below 2^62) is
// 2048 floor(a/2) + e, so e = N mod 2048, and t = a/2 - N/2048 is g - e/2048,
// formed exactly by trig_sub_turns (N = floor(2048 (a/2))).  No operation
// raises a flag.
static inline void trig_pi_index(double a, uint64_t& e, double& t) {
  double N = trig_floor_fast(a * 1024.0);
  t = trig_sub_turns(a * 0.5, N);
  e = static_cast<uint64_t>(static_cast<int64_t>(N)) & 2047;
}

// The folded remainder of a turn index e and remainder t: the table row
// (e mod 512, or 511 - e mod 512 when bit 8 of e is set) and the remainder
// in turns from that row's point (t, or 2^-11 - t), both exact.  For a set
// bit 8, g >= 1/8 so t is a multiple of 2^-55 and 2^-11 - t is exact.
static inline uint64_t trig_pi_fold(uint64_t e, double t, double& v) {
  if (e & 256) {
    v = 0x1p-11 - t;
    return 511 - (e & 511);
  }
  v = t;
  return e & 511;
}

// The fast value of sin(pi x) or cos(pi x) (sinpi, cospi) from the turn
// index e and remainder t, without a branch on the row: the fold of bit 8
// (row j = e mod 512 or 511 - e mod 512, remainder v = t or 2^-11 - t, as
// in trig_pi_fold), the table row's sign sg (from bit 10 of e, the
// caller's `flip`), and the combination of the row with the polynomials of
// the remainder u = v - c_j chosen by `cosine`:
//   sine-like   s_j C + co_j S  (big C.hi s_j, small S.hi co_j),
//   cosine-like co_j C - s_j S  (big C.hi co_j, small -(S.hi s_j)),
// with the operations of trig_fast_sine_comb and trig_fast_cosine_comb in
// the same order (the small product and its error term negated exactly for
// the cosine), on the remainder's sine and cosine from trig_pi_sincos, within
// kTrigPiErrSineComb and kTrigPiErrCosineComb (below).  Returns the bound in
// err.
// sin and cos of 2 pi u as double-doubles for the pi functions, whose
// remainder u is exact (|u| <= 2^-11 + max |c_j| < 2^-11 + 2^-30.35): C as
// in trig_fast_sincos with l = 0 (the terms it drops are products by l = 0, added to non-zero
// values), its low part summed as (t2 - (C.hi - 1)) + (t2_lo - offset) so
// that t2_lo's term does not wait for the others (each rounding is of a
// quantity within the bound that tools/trig/trig_err_budget.cpp gives the
// corresponding rounding of trig_fast_sincos: t2_lo - offset under 2^-68,
// the sum under 2^-52 + 2^-76 + t2lo_max), and S with only its linear term
// as a double-double:
//   S.hi = kTrigTwoPiHi u, S.lo = (kTrigTwoPiHi u - S.hi) + (kTrigTwoPiLo u
//   + K), K = u (z Ps) the rest of the polynomial, z = u^2 rounded.
// The polynomial and its approximation error are those of trig_fast_sincos.
// K <= (2 pi u)^2/6 |S| < 2^-19.3 |S| <= 2^-27.63, computed within about
// 3.8 2^-52 of itself (z, Ps's Horner steps with their products' roundings
// without the fused instruction, the two products): 2^-77.71; the mul_add
// of kTrigTwoPiLo u (its product rounded too without the fused instruction)
// and the sum S.lo (under 2^-27.63) 2^-79.6 each: S errs by at most 2^-77.1
// beyond that approximation error (tools/trig/trig_err_budget.cpp).
static inline void trig_pi_sincos(double u, vl::dd& S, vl::dd& C) {
  using vl::mul_add;
  using vl::mul_residual;
  double z_hi = u * u;
  double z_lo = mul_residual(u, u, z_hi);
  // sine
  double Ps = mul_add(mul_add(kTrigFastSin7, z_hi, kTrigFastSin5), z_hi, kTrigFastSin3);
  double K = u * (z_hi * Ps);
  S.hi = kTrigTwoPiHi * u;
  S.lo = mul_residual(kTrigTwoPiHi, u, S.hi) + mul_add(kTrigTwoPiLo, u, K);
  // cosine
  double Pc = mul_add(mul_add(kTrigFastCos6, z_hi, kTrigFastCos4), z_hi, kTrigFastCos2);
  double t2 = z_hi * Pc;
  C.hi = t2 + 1.0;
  double t2_lo = mul_add(Pc, z_lo, mul_residual(Pc, z_hi, t2));
  C.lo = (t2 - (C.hi - 1.0)) + (t2_lo - kTrigFastCosOffset);
}

// Bounds of trig_pi_fast: kTrigErrSineComb and kTrigErrCosineComb (the row
// budgets of sin and cos, whose terms for S, and for the roundings that S.lo
// reaches, are all non-negative) plus what the shorter S adds: its own
// 2^-77.1 (times |co_j| or |s_j| <= 1), and the roundings S.lo now weighs in
// (e2's product m2 S.lo without the fused instruction, e2's sum, the sums
// e1 + e2 and R_lo, the test's lo -+ err: each under 2^-52 of 2^-27.63):
// 2^-76.2 in all, declared 2^-75 (checked by tools/trig/trig_err_budget.cpp).
static constexpr double kTrigPiErrSineComb = kTrigErrSineComb + 0x1p-75;
static constexpr double kTrigPiErrCosineComb = kTrigErrCosineComb + 0x1p-75;

static inline vl::dd trig_pi_fast(uint64_t e, double t, uint64_t flip, uint64_t cosine, double& err) {
  static constexpr double kOne[2] = {1.0, -1.0};
  static constexpr double kFoldOff[2] = {0.0, 0x1p-11};
  static constexpr double kErr[2] = {kTrigPiErrSineComb, kTrigPiErrCosineComb};
  uint64_t fl = (e >> 8) & 1;
  uint64_t j = (e & 511) ^ (fl * 511);
  // u = v - c_j as (kFoldOff - c_j) +- t: every step exact (2^-11 - c_j is a
  // multiple of 2^-63 below 2^-10, and u = v - c_j a double, |u| < 2^-11 +
  // 2^-30.35), and the table's part does not wait for t.
  double u = (kFoldOff[fl] - vl::data::kTrigSincosTable[j][0]) + kOne[fl] * t;
  vl::dd S, C;
  trig_pi_sincos(u, S, C);
  double sg = kOne[flip & 1];
  double m1 = sg * vl::data::kTrigSincosTable[j][1 + cosine];
  double m2 = sg * vl::data::kTrigSincosTable[j][2 - cosine];
  double ng = kOne[cosine];
  double P1 = C.hi * m1;
  double P2 = ng * (S.hi * m2);
  double e1 = vl::mul_add(m1, C.lo, vl::mul_residual(m1, C.hi, P1));
  double e2 = ng * vl::mul_add(m2, S.lo, vl::mul_residual(m2, S.hi, ng * P2));
  double R_hi = P1 + P2;
  double R_lo = (P2 - (R_hi - P1)) + (e1 + e2);
  err = kErr[cosine];
  return vl::dd{R_hi, R_lo};
}

// Relative error bounds of pi_sin_short and pi_tan_short (derived in
// sinpi.cpp and tanpi.cpp: 2^-68.76 and 2^-67.76, declared with factors of
// 1.69 and 1.69).
static constexpr double kPiSinShortErr = 0x1p-68;
static constexpr double kPiTanShortErr = 0x1p-67;
// Absolute error bound of pi_cos_small (derived in cospi.cpp: 2^-71.07,
// declared with a factor 2.1).
static constexpr double kPiCosSmallErr = 0x1p-70;
// The small path of sinpi (near integers) and cospi (near half-integers):
// pi_sin_short for |r| < kPiSinShortLimit, pi_sin_series from there to
// kPiSeriesLimit.
static constexpr double kPiSinShortLimit = 0x1p-10;

// cos(pi d) ~ hi + lo for 2^-29 < |d| <= 2^-6 (d exact): vl::even_series
// (src/kit/vl_series.h) with k1 + k1lo = kCospiSmall1 + kCospiSmall1Lo
// (pi^2/2) and kCospiSmall2 .. kCospiSmall5.  Within kPiCosSmallErr
// absolute (the budget in cospi.cpp); no intermediate value is subnormal (z
// >= 2^-58).
static inline vl::dd pi_cos_small(double d) {
  static constexpr double kK[4] = {kCospiSmall2, kCospiSmall3, kCospiSmall4, kCospiSmall5};
  return vl::even_series(d, kCospiSmall1, kCospiSmall1Lo, kK);
}

// cos x ~ hi + lo for kCosTinyBits < |x| < kCosSeriesLimit: vl::even_series
// with k1 = 1/2, k1lo = 0 and kCosSeries.
static inline vl::dd cos_small(double x) { return vl::even_series(x, 0.5, 0.0, kCosSeries); }

// r (pi + z Q(z)) for 2^-900 <= |r| <= 2^-10 (r exact, signed), the short
// chain of sin(pi r) and tan(pi r) near zero: hi = r kPiHi rounded, lo = its
// exact residual plus r kPiLo, plus r^3 Q(z) with z = r^2 and r^3 = r z
// rounded and Q the rest of the odd series over r pi (poly, in double).  Only
// r pi is a double-double: z Q weighs at most W = 2^-18.28 of pi, and its
// roundings stay below a few units of 2^-52 W (the budgets in sinpi.cpp and
// tanpi.cpp); r^3 = r z is formed beside Q, so that the chain after Q is one
// step.  The two sums of lo by vl::mul_add: one rounding each with the fused
// instruction, two without.  Below |r| = 2^-300 the term r^3 Q is left out,
// as in pi_tan_small (no underflow, every residual exact).
template <class Poly>
static inline vl::dd pi_odd_short(double r, Poly poly) {
  double hi = r * kPiHi;
  double lo = vl::mul_add(r, kPiLo, vl::mul_residual(r, kPiHi, hi));
  if (std::fabs(r) >= 0x1p-300) {
    double rb = vl::barrier(r);  // computed in this branch only (underflow)
    double z = rb * rb;
    lo = vl::mul_add(rb * z, poly(z), lo);
  }
  return vl::dd{hi, lo};
}

// sin(pi r) ~ hi + lo for 2^-900 <= |r| < 2^-10: pi_odd_short with Q =
// kSinpiSmall1 + z (kSinpiSmall2 + z kSinpiSmall3).
static inline vl::dd pi_sin_short(double r) {
  return pi_odd_short(r, [](double z) { return vl::mul_add(z, vl::mul_add(z, kSinpiSmall3, kSinpiSmall2), kSinpiSmall1); });
}

// tan(pi r) ~ hi + lo for 2^-900 <= |r| <= 2^-10: pi_odd_short with Q =
// kTanpiSmall1 + z (kTanpiSmall2 + z kTanpiSmall3), the series to r^7 (the
// term of r^9 is below 2^-72.3 of pi r; pi_tan_small keeps it).
static inline vl::dd pi_tan_short(double r) {
  return pi_odd_short(r, [](double z) { return vl::mul_add(z, vl::mul_add(z, kTanpiSmall3, kTanpiSmall2), kTanpiSmall1); });
}

// sin(pi r) or tan(pi r), rounded, for 2^-10 <= |r| < kPiSeriesLimit
// (r exact): the odd series f of sin or tan at A = pi r by
// vl::odd_series_fast_shifted.  pi_series_arg gives a = r kPiHi rounded, |a|
// below 0x1.ep-6 pi < 0x1.79p-4 (inside the series' range, 0x1.8p-4), and
// the shift: d = pi r - a as the exact residual of r kPiHi plus r kPiLo
// (|d| <= (2^-52 + 2^-54.5) |a|), f(A) = f(a) + d f'(a) + ..., f'(a) = 1 +
// dtail(t) with t = a^2 rounded, and the shift d + d dtail(t) (all of it
// odd in r: the counts for r > 0 hold for r < 0).  The series' bound per
// |a|^5 is the function's own constant (the shift's truncation adds below
// 0.004 units of 2^-52 |a|^5), kPiSeriesErrLin per |a| the rest (2^-100.46
// counted in tanpi.cpp).  True with y when both ends of the error interval
// round alike.
static constexpr double kPiSeriesLimit = 0x1.ep-6;
static constexpr double kPiSeriesErrLin = 0x1p-99;
// sec^2 a - 1 = t + 2 t^2/3 + 17 t^3/45 + ...: the shift's truncation d 17
// a^6/45 (1 + 2^-6).
static inline double pi_tan_dtail(double t) { return t * vl::mul_add(t, 0x1.5555555555555p-1, 1.0); }
// cos a - 1 = -t/2 + t^2/24 - ...: the truncation d a^6/720.
static inline double pi_sin_dtail(double t) { return t * vl::mul_add(t, 0x1.5555555555555p-5, -0.5); }
template <class DerivTail>
static inline double pi_series_arg(double r, DerivTail dtail, double& shift) {
  double a = r * kPiHi;
  double d = vl::mul_add(r, kPiLo, vl::mul_residual(r, kPiHi, a));
  double t = a * a;
  shift = vl::mul_add(d, dtail(t), d);
  return a;
}
template <class DerivTail>
static inline bool pi_series_round(double r, const double (&c)[10], double err, DerivTail dtail, double& y) {
  double shift;
  double a = pi_series_arg(r, dtail, shift);
  return vl::odd_series_fast_shifted(a, shift, c, err, kPiSeriesErrLin, &y);
}
static inline bool pi_tan_series(double r, double& y) {
  return pi_series_round(r, kTanSeries, kTanSeriesErr, pi_tan_dtail, y);
}
static inline bool pi_sin_series(double r, double& y) {
  return pi_series_round(r, kSinSeries, kSinSeriesErr, pi_sin_dtail, y);
}

// tan(pi r) ~ hi + lo for 2^-900 <= |r| <= 2^-10 (r exact, signed), the
// pole path of tanpi: r (A_hi + A_lo) with A = pi + z P(z), z = r^2, P =
// kTanpiSmall1 + ... + z^3 kTanpiSmall4, the product z P with its exact
// residual and pi + z P summed as a double-double.  Below |r| = 2^-300 the
// term z P (under 2^-596 of pi) is left out: then no intermediate result is
// subnormal, so no operation raises underflow, and every residual taken by
// an fmadd is exact (|r| >= 2^-900 keeps that of r A_hi above 2^-1003; from
// 2^-300 on, that of z P is above 2^-706).
static inline vl::dd pi_tan_small(double r) {
  using vl::fmadd;
  double A_hi = kPiHi, A_lo = kPiLo;
  if (std::fabs(r) >= 0x1p-300) {
    double rb = vl::barrier(r);  // computed in this branch only (underflow)
    double z = rb * rb;
    double P = fmadd(z, fmadd(z, fmadd(z, kTanpiSmall4, kTanpiSmall3), kTanpiSmall2), kTanpiSmall1);
    double T = z * P;
    double T_lo = fmadd(z, P, -vl::barrier(T));
    A_hi = kPiHi + T;
    A_lo = ((T - (A_hi - kPiHi)) + kPiLo) + T_lo;
  }
  double hi = r * A_hi;
  double lo = fmadd(r, A_lo, fmadd(r, A_hi, -vl::barrier(hi)));
  return vl::dd{hi, lo};
}

// The rounding test of a double-double hi + lo known to within err: both
// ends rounded in the current direction.  `err` must exceed the true bound by
// the roundings of lo -+ err (2^-52 (|lo| + err) at most); then
// low <= round(exact) <= high by monotony, and low == high decides it.
static inline bool trig_dd_round(double hi, double lo, double err, double& y) {
  return vl::round_test(hi, lo, err, &y);
}

// sin(pi r) for 2^-900 <= |r| < kPiSeriesLimit, r exact: true with y when
// the rounding test of pi_sin_short (|r| < 2^-10) or pi_sin_series passes.
static inline bool pi_sin_near_zero(double r, double& y) {
  if (std::fabs(r) >= kPiSinShortLimit) return pi_sin_series(r, y);
  vl::dd v = pi_sin_short(r);
  return trig_dd_round(v.hi, v.lo, std::fabs(v.hi) * kPiSinShortErr, y);
}

// pi x correctly rounded for 0 < |x| < 2^-900, which is also sin(pi x) and
// tan(pi x) correctly rounded: they differ from pi x by less than 2^-1790
// relative, and pi x lies at least 2^-109 relative from every rounding
// boundary (the continued fraction of pi, tools/trig/search_trigpi_hard_cases.cpp).
// Returns false when undecided (the callers then take the last step): for a
// normal result when pi x lies within about 2^-100 relative of a boundary
// (possible in principle, found for no double), for a subnormal one never.
//   |x| >= 2^-1023: the result is normal (at least pi 2^-1023 > 2^-1021.4).
//   X = x 2^200 exactly, pi X = hi + lo with lo the exact residual of hi plus
//   kPiLo X rounded (2^-103 |hi|) and the tail of pi (2^-108 |hi|): within
//   2^-102.5 |hi|, tested with 2^-100 |hi|.  The rounding of pi X in the
//   scaled range is that of pi x (both normal), and the scaling back is exact.
//   |x| < 2^-1023: the result lies below 2^-1021, on the grid of 2^-1074.
//   With M = |x| 2^1074 (an integer below 2^51), pi M = Pi + phi, Pi =
//   floor(P) - 1 for P = kPiHi M rounded; phi = F1 + T + T_lo + T3 with F1 =
//   (P - Pi) + R1 exact (multiples of 2^-51 below 3; R1 the exact residual of
//   P), T + T_lo = kPiLo M exactly, T3 = kPiLo2 M, and the tail of pi below
//   2^-111.  The half-unit cell (c/2, (c+1)/2) of phi is confirmed by the
//   signs of d = ((F1 - b) + T) + (T_lo + T3) at both ends (errors below
//   2^-51 |d| + 2^-103, decided beyond 2^-100; phi lies at least 2^-55.3
//   from every multiple of 1/2 by the continued fraction of pi, 2M < 2^52).
//   Every rounding boundary of the grid, in every direction, is a multiple of
//   half a unit, so (Pi + c/2 + 1/4) 2^-1074, formed by one fmadd, rounds as
//   pi |x| does; the signs go into its operands, and it raises underflow and
//   inexact as the exact result requires.
static inline bool pi_tiny(double x, double& y) {
  using vl::fmadd;
  double a = std::fabs(x);
  if (a >= 0x1p-1023) {
    double X = x * 0x1p200;
    double hi = X * kPiHi;
    double lo = fmadd(X, kPiLo, fmadd(X, kPiHi, -vl::barrier(hi)));
    double r;
    if (!trig_dd_round(hi, lo, std::fabs(hi) * 0x1p-100, r)) return false;
    y = r * 0x1p-200;
    return true;
  }
  double M = (a * 0x1p537) * 0x1p537;  // exact (2^1074 is not a double)
  double P = kPiHi * M;
  double R1 = fmadd(kPiHi, M, -vl::barrier(P));
  double Pi = trig_floor_nonneg(P) - 1.0;
  double F1 = (P - Pi) + R1;
  double T = kPiLo * M;
  double T_lo = fmadd(kPiLo, M, -vl::barrier(T));
  double tail = T_lo + kPiLo2 * M;
  double c = trig_floor_nonneg(2.0 * (F1 + T));
  double b0 = 0.5 * c;
  double d0 = ((F1 - b0) + T) + tail;
  double d1 = ((F1 - (b0 + 0.5)) + T) + tail;
  if (!(d0 > 0x1p-100 && d1 < -0x1p-100)) return false;
  double sg = (x < 0) ? -1.0 : 1.0;
  y = fmadd(sg * (b0 + 0.25), 0x1p-1074, sg * (Pi * 0x1p-1074));
  return true;
}

// Below 2^-900 (bit pattern) sin(pi x) and tan(pi x) are pi x rounded.
static constexpr uint64_t kPiTinyBits = 0x07b0000000000000ULL;

// The arguments that sinpi and tanpi settle before any reduction, given x
// and its magnitude's bits ab: NaN (x + x), +-inf (NaN with invalid), +-0
// (itself) and 0 < |x| < 2^-900 (pi x rounded by pi_tiny, or by the unit's
// last step where pi_tiny declines).  Sets y and returns true for these,
// returns false for the others.
template <double (*Last)(double)>
static inline bool trig_pi_odd_special(double x, uint64_t ab, double& y) {
  if ((ab >> 52) == 0x7ff) {
    y = (ab == 0x7ff0000000000000ULL) ? vl::invalid_value() : x + x;
    return true;
  }
  if (ab >= kPiTinyBits) return false;
  if (ab == 0) {
    y = x;
  } else if (!pi_tiny(x, y)) {
    y = Last(x);
  }
  return true;
}

// The accurate value (trig_accurate_value: a double-double within
// kTrigAccBudget relative, see above) of the sine-like (sine_comb) or
// cosine-like combination of the row and remainder that trig_pi_fold gives
// for e and t, the remainder exact (ql = 0; a zero remainder gives the
// table row's entry).  The caller chooses the combination and the sign from
// bits 10, 9 and 8 of e as sin and cos do.
static inline dd trig_pi_accurate(uint64_t e, double t, uint64_t sine_comb) {
  double v;
  uint64_t row = trig_pi_fold(e, t, v);
  return trig_accurate_value(v, 0.0, row, sine_comb);
}

// Last steps: sin(pi x), cos(pi x), tan(pi x) in wide arithmetic, within
// 2^-185.5 relative (trig_core.cpp), for finite x that is not an integer
// (sinpi, tanpi) or a half-integer (cospi, tanpi).
wide trig_wide_sinpi(double x);
wide trig_wide_cospi(double x);
wide trig_wide_tanpi(double x);

// The tangent's accurate value (trig_core.cpp) from its turn index b and
// remainder q (reflected when bit 8 of b is set): sign and quotient as in
// tan.cpp, `neg` flipped for an odd quarter turn.
ext128 tan_accurate_value(uint64_t b, const ext128& q, uint64_t& neg);

#ifdef VELLORAN_TEST_HOOKS
// Test builds only: the accurate reduction without the fold,
// |x|/(2 pi) = integer + N/2048 + q with 0 <= q < 2^-11, and the fold of
// such a remainder applied on its 128 bits (N -> 511 - N mod 512 and
// q -> 2^-11 - q when bit 8 of N is set).
void trig_reduce_accurate(double a, uint64_t& N, ext128& q);
void trig_accurate_fold(uint64_t& N, ext128& q);
#endif

VL_END_SHARED

#endif  // VL_TRIG_CORE_H
