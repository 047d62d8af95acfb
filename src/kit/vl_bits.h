// Bit access and special values: the bit pattern of a double and back, exact
// powers of two, a barrier against compile-time evaluation, and the results
// (with their flags) of overflow, underflow, invalid arguments and poles.
#ifndef VL_BITS_H
#define VL_BITS_H

#include <bit>
#include <cstdint>

namespace vl {

__extension__ typedef unsigned __int128 u128;

static inline uint64_t bits(double x) { return std::bit_cast<uint64_t>(x); }
static inline double from_bits(uint64_t u) { return std::bit_cast<double>(u); }

// +1 or -1 as bit 63 of b is clear or set, without a branch (a sign taken
// from data would otherwise cost a mispredicted jump on mixed signs).
static inline double unit_with_sign(uint64_t b) {
  return from_bits((b & 0x8000000000000000ULL) | 0x3ff0000000000000ULL);
}

// 2^k for -1022 <= k <= 1023, built from its exponent bits.
static inline double pow2i(int64_t k) { return from_bits(static_cast<uint64_t>(k + 1023) << 52); }

// Hides a value from the optimiser, so that an expression whose only purpose
// is its rounding or its status flags is evaluated at run time.
static inline double opaque(double x) {
  volatile double v = x;
  return v;
}

// A run-time barrier: returns x unchanged, through an empty volatile asm
// that holds it in a floating-point register (no instruction is emitted).
// The compiler no longer knows where the value comes from, nor may it move
// the asm, so that:
//  - an operation whose operand passes through it is performed at run time,
//    in the current direction, never folded as a constant;
//  - a negation applied to its result stays a negation of that rounded
//    value: a compiler that assumes round-to-nearest (clang for AArch64
//    ignores -frounding-math) otherwise rewrites -(a*b) as (-a)*b and
//    (-a)*b as -(a*b), which differ in the directed roundings, and two
//    computations of one product, meant to give the same rounding, no
//    longer do;
//  - an operation that depends on it stays inside its branch: it is not
//    computed for every argument and then chosen by a select, which would
//    raise its overflow, underflow or invalid where the branch is not taken.
// Where the compiler honours the floating-point environment the barrier only
// restrains register allocation slightly.
static inline double barrier(double x) {
#if defined(__aarch64__) || defined(__arm64__)
  __asm__ __volatile__("" : "+w"(x));
#elif defined(__x86_64__) || (defined(__i386__) && defined(__SSE2_MATH__))
  __asm__ __volatile__("" : "+x"(x));
#else
  __asm__ __volatile__("" : "+m"(x));
#endif
  return x;
}

// The conversion of a 64-bit integer to double, rounded in the current
// direction at run time: the empty asm hides the value, so that a compiler
// cannot fold an inexact conversion in round-to-nearest when the operands
// are known (GCC does, -frounding-math notwithstanding).
static inline double int_to_double(int64_t v) {
  __asm__("" : "+r"(v));
  return static_cast<double>(v);
}

// Raises overflow and inexact, returns +inf or the largest double as the
// direction decides; `neg` selects the sign.
static inline double overflow_value(bool neg) {
  double h = opaque(neg ? -0x1p+1023 : 0x1p+1023);
  return opaque(h * 0x1p+1023);  // the sign is in the product, so the direction acts on it
}

// Raises underflow and inexact, returns +0 or the smallest subnormal as the
// direction decides; `neg` selects the sign.
static inline double underflow_value(bool neg) {
  double t = opaque(neg ? -0x1p-1022 : 0x1p-1022);
  return opaque(t * 0x1p-1022);  // the sign is in the product, so the direction acts on it
}

// NaN with the invalid flag (0/0 at run time), for arguments outside the
// domain.
static inline double invalid_value() {
  double zero = opaque(0.0);
  return zero / zero;
}

// -infinity with the divide-by-zero flag (-1/0 at run time), for a pole.
static inline double pole_value() { return -1.0 / opaque(0.0); }

// Raises underflow and inexact without touching any result: for routines
// that assemble a subnormal result on its bit pattern.
static inline void raise_underflow() {
  volatile double sink = opaque(0x1p-1022) * 0x1p-1022;
  (void)sink;
}

}  // namespace vl

#endif  // VL_BITS_H
