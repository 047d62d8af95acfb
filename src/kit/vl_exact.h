// Exact sums and products and double-double steps: error-free
// transformations (two_sum, fast_two_sum, two_mul), double-double product and
// sum with their error bounds, and rounding to an integer on the bit pattern,
// independent of the rounding direction.
#ifndef VL_EXACT_H
#define VL_EXACT_H

#include <cstdint>

#include "vl_bits.h"
#include "vl_fma.h"

namespace vl {

// ---------------------------------------------------------------------------
// Error-free transformations and double-double steps.
// ---------------------------------------------------------------------------
struct dd {
  double hi;
  double lo;
};

// s + t = a + b exactly when a = 0 or exponent(a) >= exponent(b).
static inline dd fast_two_sum(double a, double b) {
  double s = a + b;
  double t = b - (s - a);
  return dd{s, t};
}

// s + t = a + b exactly for all finite a, b.
static inline dd two_sum(double a, double b) {
  double s = a + b;
  double ap = s - b;
  double bp = s - ap;
  double t = (a - ap) + (b - bp);
  return dd{s, t};
}

// p + e = a*b exactly, with a*b = 0 or 2^-900 <= |a*b| < 2^1023 (the
// residual by mul_residual below: the fused instruction where there is one,
// integers otherwise).
static inline double mul_residual(double a, double b, double p);
static inline dd two_mul(double a, double b) {
  double p = a * b;
  return dd{p, mul_residual(a, b, p)};  // the error of this very rounding of p
}

// a*b - p exactly, for p the product a*b rounded in any direction, a and b
// normal or zero with a*b = 0 or 2^-900 <= |a*b| < 2^1023 (so the residual
// is zero or a normal double: a multiple of 2^(ea + eb) >= 2^-1006, with ea,
// eb the exponents of the last bits of a and b, below ulp(p)).  Where fmadd
// is the processor's instruction, fmadd(a, b, -p); elsewhere with integers,
// far cheaper than the general integer fmadd: P = ma mb exactly (the 53-bit
// integer significands, P < 2^106), p = mp 2^(k + ea + eb) with k = 52, 53
// or 54, and a*b - p = (P - mp 2^k) 2^(ea + eb), an integer below 2^k in
// magnitude that is a double (the error of a rounded product always is), so
// its conversion and the scaling by a power of two are exact.  No flag.
static inline double mul_residual(double a, double b, double p) {
#if defined(__FMA__) || defined(__ARM_FEATURE_FMA) || defined(VL_HARDWARE_FMA)
  return fmadd(a, b, -barrier(p));
#else
  uint64_t ba = bits(a), bb = bits(b), bp = bits(p);
  int64_t Ea = static_cast<int64_t>((ba >> 52) & 0x7ff), Eb = static_cast<int64_t>((bb >> 52) & 0x7ff);
  if (Ea == 0 || Eb == 0) return 0.0;  // a zero operand: p is a zero as well
  int64_t Ep = static_cast<int64_t>((bp >> 52) & 0x7ff);
  uint64_t ma = (ba & 0x000fffffffffffffULL) | (1ULL << 52);
  uint64_t mb = (bb & 0x000fffffffffffffULL) | (1ULL << 52);
  uint64_t mp = (bp & 0x000fffffffffffffULL) | (1ULL << 52);
  u128 P = static_cast<u128>(ma) * mb;
  unsigned k = static_cast<unsigned>(Ep + 1075 - Ea - Eb);  // 52, 53 or 54
  int64_t d = static_cast<int64_t>(P - (static_cast<u128>(mp) << k));  // |d| < 2^k, wraps exactly
  double r = int_to_double(((ba ^ bb) >> 63) ? -d : d);                   // exact
  return r * pow2i(Ea + Eb - 2150);                                       // exact: 2^(ea + eb) >= 2^-1006
#endif
}

// a*b - c exactly, when that value is a double and the rounded product a*b
// lies within a factor 2 of c (so that its difference with c is exact,
// Sterbenz), with a, b, c as mul_residual asks: the fused instruction where
// there is one; otherwise the rounded product's difference with c plus its
// exact error, the same value (a sum of two exact terms whose total is a
// double), far cheaper than the integer fmadd.  When a*b - c is not a
// double (the same conditions otherwise), both forms give a*b - c rounded
// once in the current direction, the same bits: the last sum is then the
// only rounding.  (Without the fused instruction the product a*b may raise
// inexact where the exact result would not.)
static inline double exact_mul_sub(double a, double b, double c) {
#if defined(__FMA__) || defined(__ARM_FEATURE_FMA) || defined(VL_HARDWARE_FMA)
  return fmadd(a, b, -c);
#else
  double p = a * b;
  return (p - c) + mul_residual(a, b, p);
#endif
}

// (ah + al)*(bh + bl) with al*bl dropped; relative error about 2^-104.  The
// residual of ah bh is exact (mul_residual: ah bh = 0 or 2^-900 <= |ah bh|
// < 2^1023, as for every caller: the exponential's table rows, e^z - 1
// times a row, and atan's reduced argument's powers).
static inline dd dd_mul(dd a, dd b) {
  double h = a.hi * b.hi;
  double l = ((a.lo * b.hi) + (a.hi * b.lo)) + mul_residual(a.hi, b.hi, h);
  return dd{h, l};
}

// Sum of two double-doubles; needs |ah| >= |bh| (or ah = 0) as fast_two_sum.
static inline dd dd_add(dd a, dd b) {
  dd su = fast_two_sum(a.hi, b.hi);
  double t = (a.lo + b.lo) + su.lo;
  return dd{su.hi, t};
}

// The rounding test of a value hi + lo known to within err: both ends of
// the interval, lo -+ err added to hi, rounded in the current direction.
// When they agree, the exact value (between them, by monotony) rounds to
// the same double, returned in *res.  err must cover the bound plus the
// roundings of lo -+ err (2^-52 (|lo| + err) at most).
static inline bool round_test(double hi, double lo, double err, double* res) {
  double lo_end = (lo - err) + hi;
  double hi_end = (lo + err) + hi;
  *res = lo_end;
  return lo_end == hi_end;
}

// The processor's rounding instruction (SSE4.1 roundsd; AVX and FMA imply
// it) with an immediate rounding mode and the precision exception
// suppressed: the result does not depend on the rounding direction in force
// and no flag is raised for a finite operand.
#if (defined(__x86_64__) || defined(_M_X64)) && (defined(__SSE4_1__) || defined(__AVX__) || defined(VL_HARDWARE_FMA)) && \
    (defined(__GNUC__) || defined(__clang__))
#define VL_ROUND_INSTRUCTION 1
#endif

// t rounded to the nearest integer, ties to even: the result does not
// depend on the rounding direction, and no flag is raised (t finite).  By
// the rounding instruction (immediate 8) where there is one, else on the bit
// pattern; the two agree on every finite t.
static inline double roundeven_exact(double t) {
#ifdef VL_ROUND_INSTRUCTION
  double r;
#if defined(__AVX__) || defined(VL_HARDWARE_FMA)
  __asm__("vroundsd $8, %1, %1, %0" : "=x"(r) : "x"(t));
#else
  __asm__("roundsd $8, %1, %0" : "=x"(r) : "x"(t));
#endif
  return r;
#else
  uint64_t b = bits(t);
  uint64_t E = (b >> 52) & 0x7ff;
  uint64_t sign = b & 0x8000000000000000ULL;
  if (E >= 1075) return t;
  if (E <= 1021) return from_bits(sign);
  if (E == 1022) {
    if (b & 0x000fffffffffffffULL) return from_bits(sign | 0x3ff0000000000000ULL);
    return from_bits(sign);
  }
  uint64_t u = 1ULL << (1075 - E);
  uint64_t f = b & (u - 1);
  uint64_t g = b & ~(u - 1);
  uint64_t half = u >> 1;
  if (f > half || (f == half && (g & u) != 0)) return from_bits(g + u);
  return from_bits(g);
#endif
}

// sqrt(t) rounded in the current direction, for t >= 0: the processor's
// square-root instruction where the compiler's inline form is known, so
// that no test of the argument and no call for errno follow it (the
// compiler keeps both after __builtin_sqrt, which may set errno); the
// result, flags included, is that of __builtin_sqrt for every t >= 0.
// The caller keeps t in its branch (vl::barrier) where a negative or
// overflowing t could otherwise be computed speculatively.
static inline double sqrt_nonneg(double t) {
#if (defined(__x86_64__) || defined(_M_X64)) && (defined(__GNUC__) || defined(__clang__))
  double r;
#if defined(__AVX__) || defined(VL_HARDWARE_FMA)
  __asm__("vsqrtsd %1, %1, %0" : "=x"(r) : "x"(t));
#else
  __asm__("sqrtsd %0, %0" : "=x"(r) : "0"(t));  // in place: no dependence on r's register
#endif
  return r;
#elif defined(__aarch64__) && (defined(__GNUC__) || defined(__clang__))
  double r;
  __asm__("fsqrt %d0, %d1" : "=w"(r) : "w"(t));
  return r;
#else
  return __builtin_sqrt(t);
#endif
}

}  // namespace vl

#endif  // VL_EXACT_H
