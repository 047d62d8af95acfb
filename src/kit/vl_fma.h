// The fused multiply-add x*y + z with one rounding in the current direction:
// `fmadd_integer` computes it with integer operations only (for processors
// without an FMA instruction), `fmadd` is the one the numerical code calls:
// the processor's instruction where the compilation targets one, otherwise
// `fmadd_integer`.  Both give the same bits and flags.
#ifndef VL_FMA_H
#define VL_FMA_H

#include <cstdint>

#include "vl_bits.h"

namespace vl {

// ---------------------------------------------------------------------------
// fmadd: x*y + z rounded once in the current direction.
//
// Operands are unpacked to m * 2^e with 2^53 <= m < 2^54 (the 53-bit
// significand shifted left once); the product of the significands is exact in
// 128 bits, z is aligned onto it with a sticky bit for whatever falls off,
// the sum is normalised to a 63-bit integer whose bit 0 is sticky, and one
// conversion int64 -> double performs the only rounding.  Subnormal results
// are steered so that this one rounding lands on the 2^-1074 grid.
// ---------------------------------------------------------------------------
namespace fma_detail {

struct Unpacked {
  uint64_t m;
  int64_t e;
  uint64_t sign;
};

// Unpacks a finite non-zero normal pattern u (biased exponent E).
static inline Unpacked unpack_normal(uint64_t u, int64_t offset) {
  uint64_t E = (u >> 52) & 0x7ff;
  return Unpacked{((u & 0x000fffffffffffffULL) << 1) | (1ULL << 53), static_cast<int64_t>(E) - offset,
                  u >> 63};
}

static inline int clz64(uint64_t v) { return __builtin_clzll(v); }

}  // namespace fma_detail

static inline double fmadd_integer(double x, double y, double z) {
  using namespace fma_detail;
  bool special = false;
  Unpacked ux{}, uy{}, uz{};

  uint64_t bx = bits(x);
  uint64_t Ex = (bx >> 52) & 0x7ff;
  if (Ex == 0) {
    double s = barrier(x) * 0x1p+63;  // computed in this branch only (no overflow)
    uint64_t bs = bits(s);
    if (((bs >> 52) & 0x7ff) == 0)
      special = true;  // x = +-0
    else
      ux = unpack_normal(bs, 1139);
  } else if (Ex == 0x7ff) {
    special = true;
  } else {
    ux = unpack_normal(bx, 1076);
  }

  uint64_t by = bits(y);
  uint64_t Ey = (by >> 52) & 0x7ff;
  if (Ey == 0) {
    double s = barrier(y) * 0x1p+63;
    uint64_t bs = bits(s);
    if (((bs >> 52) & 0x7ff) == 0) return x * y + z;  // y = +-0
    uy = unpack_normal(bs, 1139);
  } else if (Ey == 0x7ff) {
    special = true;
  } else {
    uy = unpack_normal(by, 1076);
  }

  uint64_t bz = bits(z);
  uint64_t Ez = (bz >> 52) & 0x7ff;
  if (Ez == 0) {
    double s = barrier(z) * 0x1p+63;
    uint64_t bs = bits(s);
    if (((bs >> 52) & 0x7ff) == 0) {
      // z = +-0: a zero z is not added, so an underflowing product keeps the
      // sign of the exact product.
      if (special) return x * y + z;
      return x * y;
    }
    if (special) return x * y + z;
    uz = unpack_normal(bs, 1139);
  } else {
    if (special) return x * y + z;
    if (Ez == 0x7ff) return z;
    uz = unpack_normal(bz, 1076);
  }

  // Exact product of the significands: 2^106 <= P < 2^108.
  u128 P = static_cast<u128>(ux.m) * uy.m;
  int64_t e = ux.e + uy.e;

  // Align z onto the scale of the product.
  int64_t d = uz.e - e;
  u128 Z;
  if (d > 0 && d < 64) {
    Z = static_cast<u128>(uz.m) << d;
  } else if (d >= 64) {
    Z = static_cast<u128>(uz.m) << 64;
    e = uz.e - 64;
    int64_t d1 = d - 64;
    if (d1 >= 64) {
      P = 1;
    } else if (d1 >= 1) {
      uint64_t lost = static_cast<uint64_t>(P) & ((1ULL << d1) - 1);
      P = (P >> d1) | static_cast<u128>(lost != 0);
    }
  } else {
    int64_t d2 = -d;
    if (d2 == 0)
      Z = uz.m;
    else if (d2 <= 63)
      Z = (uz.m >> d2) | static_cast<uint64_t>((uz.m & ((1ULL << d2) - 1)) != 0);
    else
      Z = 1;
  }

  uint64_t s = ux.sign ^ uy.sign;
  u128 R;
  if (s == uz.sign) {
    R = P + Z;
  } else {
    R = P - Z;
    if (static_cast<uint64_t>(R >> 127)) {
      R = -R;
      s ^= 1;
    }
  }

  // Normalise to 2^62 <= M < 2^63 with a sticky bit 0.
  uint64_t high = static_cast<uint64_t>(R >> 64), low = static_cast<uint64_t>(R);
  uint64_t M;
  if (high != 0) {
    e += 64;
    int k = clz64(high) - 1;
    M = (high << k) | (low >> (64 - k)) | static_cast<uint64_t>((low << k) != 0);
    e -= k;
  } else if (low != 0) {
    int k = clz64(low) - 1;
    if (k < 0) {
      M = (low >> 1) | (low & 1);
      e += 1;
    } else {
      M = low << k;
      e -= k;
    }
  } else {
    // Exact cancellation: x*y is representable, so the ordinary expression
    // yields the signed zero that the rounding direction prescribes.  The
    // product is hidden from the optimiser: with constant operands GCC folds
    // the sum to +0 whatever the direction, despite -frounding-math.
    return opaque(x * y) + z;
  }

  // One rounding: the conversion of a 64-bit integer in the current direction
  // (int_to_double: at run time).
  int64_t I = s ? -static_cast<int64_t>(M) : static_cast<int64_t>(M);
  if (e >= -1084) {
    double r = int_to_double(I);
    if (e > 1023) {
      // M*2^e >= 2^1085: overflows; the exponent of the second factor is
      // capped so that it stays a finite power of two.
      int64_t e2 = e - 1023;
      if (e2 > 1023) e2 = 1023;
      return (r * 0x1p+1023) * pow2i(e2);
    }
    if (e >= -1022) return r * pow2i(e);
    return (r * 0x1p-1022) * pow2i(e + 1022);
  }
  if (e == -1085) {
    // |value| in [2^-1023, 2^-1022): the subnormal spacing is twice the unit
    // of a 53-bit conversion of M.
    double K = s ? -0x1p+63 : 0x1p+63;
    double r = int_to_double(I);
    if (r == K) {
      // M rounded up to 2^63: the result is +-2^-1022; the detour through
      // single precision lets the platform signal underflow as a hardware
      // fused multiply-add would.
      float f = static_cast<float>(r * 0x1.ffffffp-190);
      return static_cast<double>(f) * 0x1p-896;
    }
    if ((M & 0x7ff) == 0) return (r * 0x1p-1022) * 0x1p-63;
    uint64_t Mp = (M >> 1) | (M & 1) | (1ULL << 62);
    int64_t Ip = s ? -static_cast<int64_t>(Mp) : static_cast<int64_t>(Mp);
    r = 2.0 * int_to_double(Ip) - K;
    // Leaves r unchanged and raises underflow and inexact.
    double t = opaque(0x1p-896) * r;
    r = r + (t * t) * (r - r);
    return (r * 0x1p-1022) * 0x1p-63;
  }
  uint64_t Mpp = ((M >> 10) | static_cast<uint64_t>((M & 0x3ff) != 0)) << 10;
  int64_t Ipp = s ? -static_cast<int64_t>(Mpp) : static_cast<int64_t>(Mpp);
  double r = int_to_double(Ipp);
  return (r * 0x1p-1022) * pow2i(e + 1022);
}

// x*y + z rounded once in the current direction.  Where the compiler targets a
// processor with a fused multiply-add instruction (the whole build, or the
// FMA variant's units, which kit/variant_unit.cpp compiles for that target),
// that instruction computes the same bits (and flags) faster; elsewhere the
// integer version above does.
static inline double fmadd(double x, double y, double z) {
#if defined(__FMA__) || defined(__ARM_FEATURE_FMA) || defined(VL_HARDWARE_FMA)
  return __builtin_fma(x, y, z);
#else
  return fmadd_integer(x, y, z);
#endif
}

// x*y + z for an evaluation step whose bound counts two roundings, that of
// the product and that of the sum: the fused instruction where the compiler
// targets one (a single rounding, within that bound), else the product and
// the sum rounded in turn (far cheaper than the integer fmadd above).
static inline double mul_add(double x, double y, double z) {
#if defined(__FMA__) || defined(__ARM_FEATURE_FMA) || defined(VL_HARDWARE_FMA)
  return __builtin_fma(x, y, z);
#else
  return x * y + z;
#endif
}

}  // namespace vl

#endif  // VL_FMA_H
