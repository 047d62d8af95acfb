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

// p + e = a*b exactly unless the product overflows or lies below 2^-968.
static inline dd two_mul(double a, double b) {
  double p = a * b;
  double e = fmadd(a, b, -barrier(p));  // the error of this very rounding of p
  return dd{p, e};
}

// (ah + al)*(bh + bl) with al*bl dropped; relative error about 2^-104.
static inline dd dd_mul(dd a, dd b) {
  double h = a.hi * b.hi;
  // barrier: -h stays the negation of h, also where the caller keeps only l
  // and computes the product a.hi b.hi again for its high part.
  double l = ((a.lo * b.hi) + (a.hi * b.lo)) + fmadd(a.hi, b.hi, -barrier(h));
  return dd{h, l};
}

// Sum of two double-doubles; needs |ah| >= |bh| (or ah = 0) as fast_two_sum.
static inline dd dd_add(dd a, dd b) {
  dd su = fast_two_sum(a.hi, b.hi);
  double t = (a.lo + b.lo) + su.lo;
  return dd{su.hi, t};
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

}  // namespace vl

#endif  // VL_EXACT_H
