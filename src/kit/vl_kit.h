// Arithmetic kit shared by every function unit: a software fused multiply-add
// with one rounding, error-free sums and products, double-double steps, an
// exact round-to-nearest-even on bit patterns, and the 128-bit-mantissa
// floating type `ext128` of the slowest paths.
//
// Every routine here is `static inline`, so each unit that includes the
// header owns a private copy and nothing is shared at run time.
//
// Every + - * / below is one binary64 operation rounded in the current
// direction, in the written order.  The build passes -ffp-contract=off and
// -frounding-math, so nothing is fused into an FMA or folded at compile time
// under the assumption of round-to-nearest.
#ifndef VL_KIT_H
#define VL_KIT_H

#include <bit>
#include <cstdint>

// Test builds export each unit's accurate path, so that it can be checked on
// its own; the package build exports nothing but the vl_cr_* routines.
#ifdef VELLORAN_TEST_HOOKS
#define VL_TEST_HOOK(name, fn) \
  extern "C" double vl_test_##name(double x) { return fn(x); }
// Counts entries into the accurate path (1) and the last step (2), for the
// measurements of the tests and the benchmark; nothing in the package build,
// nor in a test build with VELLORAN_NO_PATH_COUNTS (for timing the paths
// exactly as the package runs them).
extern "C" void vl_test_count_path(int which);
#ifdef VELLORAN_NO_PATH_COUNTS
#define VL_COUNT_PATH(which) ((void)0)
#else
#define VL_COUNT_PATH(which) vl_test_count_path(which)
#endif
#else
#define VL_TEST_HOOK(name, fn)
#define VL_COUNT_PATH(which) ((void)0)
#endif

namespace vl {

__extension__ typedef unsigned __int128 u128;

static inline uint64_t bits(double x) { return std::bit_cast<uint64_t>(x); }
static inline double from_bits(uint64_t u) { return std::bit_cast<double>(u); }

// 2^k for -1022 <= k <= 1023, built from its exponent bits.
static inline double pow2i(int64_t k) { return from_bits(static_cast<uint64_t>(k + 1023) << 52); }

// Hides a value from the optimiser, so that an expression whose only purpose
// is its rounding or its status flags is evaluated at run time.
static inline double opaque(double x) {
  volatile double v = x;
  return v;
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

// The row of a table of (x, hi, lo) rows sorted by x whose x equals ax, or
// null: the hard-case tables whose answer is the one rounded sum hi + lo.
static inline const double* find_row(const double (*rows)[3], int n, double ax) {
  int lo = 0, hi = n - 1;
  while (lo <= hi) {
    int mid = (lo + hi) >> 1;
    if (rows[mid][0] < ax)
      lo = mid + 1;
    else if (rows[mid][0] > ax)
      hi = mid - 1;
    else
      return rows[mid];
  }
  return nullptr;
}

// Raises underflow and inexact without touching any result: for routines
// that assemble a subnormal result on its bit pattern.
static inline void raise_underflow() {
  volatile double sink = opaque(0x1p-1022) * 0x1p-1022;
  (void)sink;
}

// ---------------------------------------------------------------------------
// fma_soft: x*y + z rounded once in the current direction.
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

static inline double fma_soft_int(double x, double y, double z) {
  using namespace fma_detail;
  bool special = false;
  Unpacked ux{}, uy{}, uz{};

  uint64_t bx = bits(x);
  uint64_t Ex = (bx >> 52) & 0x7ff;
  if (Ex == 0) {
    double s = x * 0x1p+63;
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
    double s = y * 0x1p+63;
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
    double s = z * 0x1p+63;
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
    // yields the signed zero that the rounding direction prescribes.
    return x * y + z;
  }

  // One rounding: the conversion of a 64-bit integer in the current direction.
  int64_t I = s ? -static_cast<int64_t>(M) : static_cast<int64_t>(M);
  if (e >= -1084) {
    double r = static_cast<double>(I);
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
    double r = static_cast<double>(I);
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
    r = 2.0 * static_cast<double>(Ip) - K;
    // Leaves r unchanged and raises underflow and inexact.
    double t = opaque(0x1p-896) * r;
    r = r + (t * t) * (r - r);
    return (r * 0x1p-1022) * 0x1p-63;
  }
  uint64_t Mpp = ((M >> 10) | static_cast<uint64_t>((M & 0x3ff) != 0)) << 10;
  int64_t Ipp = s ? -static_cast<int64_t>(Mpp) : static_cast<int64_t>(Mpp);
  double r = static_cast<double>(Ipp);
  return (r * 0x1p-1022) * pow2i(e + 1022);
}

// x*y + z rounded once in the current direction.  Where the compiler targets a
// processor with a fused multiply-add instruction, that instruction computes
// the same bits (and flags) faster; elsewhere the integer version above does.
static inline double fma_soft(double x, double y, double z) {
#if defined(__FMA__) || defined(__ARM_FEATURE_FMA)
  return __builtin_fma(x, y, z);
#else
  return fma_soft_int(x, y, z);
#endif
}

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
  double e = fma_soft(a, b, -p);
  return dd{p, e};
}

// (ah + al)*(bh + bl) with al*bl dropped; relative error about 2^-104.
static inline dd dd_mul(dd a, dd b) {
  double h = a.hi * b.hi;
  double l = ((a.lo * b.hi) + (a.hi * b.lo)) + fma_soft(a.hi, b.hi, -h);
  return dd{h, l};
}

// Sum of two double-doubles; needs |ah| >= |bh| (or ah = 0) as fast_two_sum.
static inline dd dd_add(dd a, dd b) {
  dd su = fast_two_sum(a.hi, b.hi);
  double t = (a.lo + b.lo) + su.lo;
  return dd{su.hi, t};
}

// t rounded to the nearest integer, ties to even, on the bit pattern: the
// result does not depend on the rounding direction.
static inline double roundeven_exact(double t) {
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
}

// ---------------------------------------------------------------------------
// ext128: (-1)^sign * (hi*2^64 + lo) * 2^(expo - 128), mantissa read as a
// fraction in [0, 1); normalised when bit 63 of hi is set.  No special values.
// ---------------------------------------------------------------------------
struct ext128 {
  uint64_t lo;
  uint64_t hi;
  int64_t expo;
  uint64_t sign;
};

static inline void ext128_normalize(ext128& v) {
  if (v.hi != 0) {
    int s = __builtin_clzll(v.hi);
    if (s > 0) {
      v.hi = (v.hi << s) | (v.lo >> (64 - s));
      v.lo = v.lo << s;
      v.expo -= s;
    }
  } else if (v.lo != 0) {
    int s = __builtin_clzll(v.lo);
    v.hi = v.lo << s;
    v.lo = 0;
    v.expo -= s + 64;
  }
}

// r = a*b, truncated: the mantissa is less than 3 units of 2^-128 below the
// exact product before normalisation (the low halves of the two cross
// products and a.lo*b.lo, each below one unit, are dropped), so less than 6
// units after the one-bit shift, a relative error below 3 2^-126.
static inline void ext128_mul(ext128& r, const ext128& a, const ext128& b) {
  u128 hh = static_cast<u128>(a.hi) * b.hi;
  u128 lh = static_cast<u128>(a.lo) * b.hi;
  u128 hl = static_cast<u128>(a.hi) * b.lo;
  u128 H = hh + (lh >> 64) + (hl >> 64);
  int64_t expo = a.expo + b.expo;
  uint64_t sign = a.sign ^ b.sign;
  if (!static_cast<uint64_t>(H >> 127)) {
    H <<= 1;
    expo -= 1;
  }
  r.hi = static_cast<uint64_t>(H >> 64);
  r.lo = static_cast<uint64_t>(H);
  r.expo = expo;
  r.sign = sign;
}

// r = a + b, with the smaller operand truncated on alignment.  Exact when the
// exponents differ by at most one.
static inline void ext128_add(ext128& r, const ext128& a_in, const ext128& b_in) {
  if (a_in.hi == 0 && a_in.lo == 0) {
    r = b_in;
    return;
  }
  int k;
  if (a_in.hi == 0) {
    k = (b_in.hi != 0) ? -1 : 0;
  } else if (b_in.hi == 0) {
    k = 1;
  } else if (a_in.expo != b_in.expo) {
    k = (a_in.expo > b_in.expo) ? 1 : -1;
  } else {
    u128 ma = (static_cast<u128>(a_in.hi) << 64) | a_in.lo;
    u128 mb = (static_cast<u128>(b_in.hi) << 64) | b_in.lo;
    k = (ma > mb) ? 1 : (ma < mb ? -1 : 0);
  }
  if (k == 0) {
    if (a_in.sign == b_in.sign) {
      ext128 t = a_in;
      t.expo += 1;
      r = t;
    } else {
      r = ext128{0, 0, -1076, 0};
    }
    return;
  }
  const ext128& a = (k > 0) ? a_in : b_in;
  const ext128& b = (k > 0) ? b_in : a_in;
  u128 A = (static_cast<u128>(a.hi) << 64) | a.lo;
  u128 B0 = (static_cast<u128>(b.hi) << 64) | b.lo;
  uint64_t d = static_cast<uint64_t>(a.expo - b.expo);
  u128 B = (d == 0) ? B0 : (d > 127 ? static_cast<u128>(0) : (B0 >> d));
  int64_t expo = a.expo;
  uint64_t sign = a.sign;
  u128 M;
  if (a.sign == b.sign) {
    u128 S = A + B;
    if (S < A) {  // carry out of bit 127
      S = (S >> 1) | (static_cast<u128>(1) << 127);
      expo += 1;
    }
    M = S;
  } else {
    u128 D = A - B;
    uint64_t dh = static_cast<uint64_t>(D >> 64), dl = static_cast<uint64_t>(D);
    int s = dh ? __builtin_clzll(dh) : (dl ? 64 + __builtin_clzll(dl) : 128);
    if (s == 0) {
      M = D;
    } else if (d == 1) {
      u128 Dp = (A << s) - (B0 << (s - 1));
      expo = a.expo - s;
      uint64_t ph = static_cast<uint64_t>(Dp >> 64), pl = static_cast<uint64_t>(Dp);
      if (!(ph >> 63)) {
        int s2 = ph ? __builtin_clzll(ph) : (pl ? 64 + __builtin_clzll(pl) : 0);
        if (s2 > 0) {
          Dp <<= s2;
          expo -= s2;
        }
      }
      M = Dp;
    } else {
      M = (s >= 128) ? static_cast<u128>(0) : (D << s);
      expo = a.expo - s;
    }
  }
  r.hi = static_cast<uint64_t>(M >> 64);
  r.lo = static_cast<uint64_t>(M);
  r.expo = expo;
  r.sign = sign;
}

// Exact conversion of a finite non-zero double.
static inline ext128 ext128_from_double(double x) {
  uint64_t b = bits(x);
  uint64_t E = (b >> 52) & 0x7ff;
  uint64_t f = b & 0x000fffffffffffffULL;
  uint64_t M = E ? (f | (1ULL << 52)) : f;
  int z = __builtin_clzll(M);
  ext128 v;
  v.hi = M << z;
  v.lo = 0;
  v.expo = E ? static_cast<int64_t>(E) - 1022 : -1010 - z;
  v.sign = b >> 63;
  return v;
}

// True when v, known to within B units of 2^-128 of its mantissa, rounds to
// the same double (in every direction) at both ends of that interval: the
// leading 54 bits agree at mantissa - B and mantissa + B.
static inline bool ext128_round_test(const ext128& v, uint64_t B) {
  uint64_t down = ((v.lo < B) ? v.hi - 1 : v.hi) >> 10;
  uint64_t up = ((v.lo > ~0ULL - B) ? v.hi + 1 : v.hi) >> 10;
  return down == up;
}

// Rounds a normalised v with -1021 <= expo <= 1024 to a double in the current
// direction: the rounding bit and a sticky quarter unit are added to the
// truncated 53-bit mantissa in one rounded addition.
static inline double ext128_to_double(const ext128& v) {
  uint64_t xb = (v.sign << 63) | (0x3ffULL << 52) | ((v.hi >> 11) & 0x000fffffffffffffULL);
  double X = from_bits(xb);
  double Y = 0.0;
  if ((v.hi >> 10) & 1) Y = 0x1p-53;
  if ((v.hi & 0x3ff) != 0 || v.lo != 0) Y = Y + 0x1p-54;
  if (v.sign) Y = -Y;
  double w = X + Y;
  return w * from_bits(static_cast<uint64_t>(v.expo + 1022) << 52);
}

}  // namespace vl

#endif  // VL_KIT_H
