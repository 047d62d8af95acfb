// The e^x core of the exponential family (exp, expm1, sinh, cosh, tanh): one
// argument reduction, one table lookup, one fast and one accurate polynomial
// for e^z, and the wide exponential of the last steps.  Each unit calls the
// core with its own argument (x for exp and expm1, |x| and -|x| for sinh and
// cosh, -2|x| for tanh) and states in its own error budget which of the
// bounds below it uses.  Private header: the tiny routines of the fast paths
// are static inline here; the accurate and last-step routines are compiled
// once per variant in exp_core.cpp, the tables once in exp_data.cpp.
//
// Reduction (exp_reduce).  x = k ln2/4096 + z with k = round(x 2^12/ln 2):
// y = x 2^12/ln 2 + (1.5 2^26 + 1/2), two rounded operations, lies in
// [2^26, 2^27) for |x| < 5678, where the doubles are spaced 2^-26, so
// floor(y) - 1.5 2^26 (the pattern of y with its low 26 bits cleared, minus
// the shifter: exact) is k = floor(x 2^12/ln 2 + 1/2 + d) with
// |d| <= 2^-26 + 2^-29 in any rounding direction.  Hence
//   |z| <= (1/2 + 2^-25.8) ln2/4096 < 0x1.64p-14.                     (R1)
// Where the processor has a rounding instruction (vl_exact.h), k is instead
// the nearest integer to y' = x kExpInvStep rounded once: |y' - x 2^12/ln 2|
// <= 2^-52 |y'| + |x| |kExpInvStep - 2^12/ln 2| < 2^-28.8 + 2^-29.8 for
// |x| < 5678 (|y'| < 2^23.2, kExpInvStep within 2^-53 relative), so
//   |z| <= (1/2 + 2^-28.2) ln2/4096 < 0x1.64p-14                      (R1')
// as well; the two ways may pick different k at a tie, each within (R1).
// k C1 is exact (C1 = kExpLn2StepHi has 29 significant bits, |k| < 2^23.2),
// and kExpLn2StepHi - kExpLn2StepMid - kExpLn2StepLo lies within 2^-155 of
// ln2/4096.
//
// Table (exp_table).  2^((k mod 4096)/4096) = 2^(i1/64) 2^(i0/4096) with
// i1 = (k >> 6) mod 64, i0 = k mod 64 (two's complement indices, so k may be
// negative), and e = k >> 12 (floor).  Each row is within a relative 2^-106
// of its power (tools/exp/gen_exp_tables.cpp); their product th + tl by
// vl::dd_mul: th the rounded product of the high words (1 <= th < 2), tl its
// exact error (fma) plus the two cross terms, the two products and two sums
// rounded (1.76 2^-102), the low-low term dropped (2^-106), the rows' own
// errors (2 2^-106):
//   |th + tl - 2^((k mod 4096)/4096)| < 2.14 2^-102 th,  |tl| < 2^-50.9. (T1)
//
// Fast polynomials (src/exp/exp_coeffs.h, tools/exp/exp_poly.sollya, which
// prints each bound): for exp and expm1, 1 + z + z^2/2 + kExpFastC3 z^3 +
// kExpFastC4 z^4 is within 2^-76.17 of e^z on |z| < 0x1.64p-14, evaluated by
// exp_fast_tail as p = th (e^z - 1) + tl; tanh uses the same polynomial in
// t = z/2 (kTanhFastC3, kTanhFastC4: the coefficients scaled by 8 and 16).
// For sinh and cosh, z + z^2/2 + kHypFastC3 z^3 + kHypFastC4 z^4 is within
// 2^-73.86 of e^z - 1, used for z and -z.  Each unit's fast bound adds the
// roundings of its own evaluation.
//
// Accurate e^z - 1 (exp_expm1_reduced, exp_core.cpp), absolute error on
// q = qh + ql against e^z - 1 for z = x - kd ln2/4096, |z| <= 2^-13.49 by
// (R1), u = 2^-52 for one rounding in any direction:
//   z as zh + zl: |zh + zl - z| < 2^-112 (x - k C1 exact; if |a + p| <= |p|
//     zh = a + p is exact, otherwise a - zh and (a - zh) + p are; zl carries
//     the roundings of kd C3 + d and of its last sum, below 2^-115, and the
//     constants' error, below 2^-155 |k|);
//   polynomial z (c1 + ... + c7 z^6) (kExpAccPoly): relative 2^-114.4 on
//     e^z - 1 (measured by tests/cpp/exp/expm1_tables.cpp on |z| <= 1.001
//     ln2/8192), |e^z - 1| < 2^-13.4: < 2^-127.8; the low words of c4 .. c7
//     dropped: below 2^-112.6;
//   h (c4 .. c7 in double, |h| < 2^-18.07, relative error 2.01u) weighs z^3
//     (2^-40.48): 2^-109.5; the c3, c2 and c1 double-double steps err by at
//     most 3 2^-104 |c| each, weighed by z^2, z and z: below 2^-115; the
//     final product adds 2^-117 twice;
//   total |q - (e^z - 1)| < 2^-109.5 + 2^-112 + 2^-112.6 + 2^-115 + 2^-116
//     < 2^-109.                                                        (A1)
//
// Accurate (sh + sl) e^z (exp_scaled_accurate, exp_core.cpp), for sinh, cosh
// and tanh: sh + sl is the table value th + tl scaled by a power of two
// (|sl| <= 2^-50.9 sh), and hi + lo lies within a relative 2^-100.07 of
// 2^((k mod 4096)/4096) e^z times that power of two:
//   q by (A1): < 2^-109 against 1 + q >= 0.9998;
//   product by sh + sl: v - w, sh - v and w - hi are exact (Fast2Sum), the
//     three rounding errors they recover are rounded once each (3 2^-104),
//     the two sums of lo add 2^-103 and 2^-102.4, g four roundings below
//     2^-113.5: 1.64 2^-102;
//   table (T1): 2.14 2^-102 (the scalings by powers of two are exact);
//   total (2.14 + 1.64 + 0.01) 2^-102 < 2^-100.07.                  (A2)
//
// Wide exponential (exp_core.cpp), for the last steps:
//   exp_wide(x)   e^x,      |x| < 2048, relative error below 2^-180
//   expm1_wide(x) e^x - 1,  |x| < 2048, relative error below 2^-179 (every
//                 x, tiny ones included; x = 0 gives the wide zero)
//   kExpWideErrUnits, kExpm1WideErrUnits: the matching err_units of
//   vl::wide_round (ceil(eps 2^192) + 1).  Derivation in exp_core.cpp.
#ifndef VL_EXP_CORE_H
#define VL_EXP_CORE_H

#include <cstdint>

#include "../kit/vl_kit.h"
#include "../kit/vl_series.h"
#include "../kit/vl_wide.h"
#include "exp_coeffs.h"
#include "exp_data.h"

namespace vl {

// Reduction constants.
constexpr double kExpInvStep = 0x1.71547652b82fep+12;      // 2^12/ln 2
constexpr double kExpShifter = 0x1.8p+26;                  // 1.5 2^26
constexpr double kExpShifterHalf = 0x1.8000002p+26;        // 1.5 2^26 + 1/2
constexpr double kExpLn2StepHi = 0x1.62e42ffp-13;          // ln2/4096 ~ Hi - Mid - Lo
constexpr double kExpLn2StepMid = 0x1.718432a1b0e26p-47;
constexpr double kExpLn2StepLo = 0x1.9ff0342542fc3p-102;

// sinh's fast series below 1/4 (vl::odd_series_fast with kSinhSeries): its
// bound per |x|^5, 0.089 units of 2^-52 derived in src/exp/sinh.cpp and
// checked by tools/exp/exp_err_budget.cpp.
constexpr double kSinhSeriesErr = 0x1p-55;
// tanh's fast series below 1/4 (vl::odd_series_fast_pair with kTanhSeries):
// its bound per |x|^5, derived in src/exp/tanh.cpp and checked by
// tools/exp/exp_err_budget.cpp.
constexpr double kTanhSeriesErr = 0x1p-56;
// cosh's fast series below 1/8 (cosh_small): its absolute bound
// kCoshSeriesErrQuad x^4 + kCoshSeriesErrAbs (0.3127 2^-52 x^4 + 2^-73.72
// derived in src/exp/cosh.cpp and checked by tools/exp/exp_err_budget.cpp).
constexpr double kCoshSeriesErrQuad = 0x1p-53;
constexpr double kCoshSeriesErrAbs = 0x1p-73;
// cosh x ~ hi + lo for 2^-26 <= |x| < 1/8: 1 + x^2 (1/2 + x^2 (kCoshFast4 +
// ... + kCoshFast10 x^6)) by vl::even_series with every coefficient
// negated (1 - (-c)): x^2/2 exact, 1 + x^2/2 an exact two-sum.
inline dd cosh_small(double x) {
  static constexpr double kK[4] = {-kCoshFast4, -kCoshFast6, -kCoshFast8, -kCoshFast10};
  return even_series(x, -0.5, 0.0, kK);
}

constexpr double kExpWideRelErr = 0x1p-180;
constexpr double kExpm1WideRelErr = 0x1p-179;
constexpr uint64_t kExpWideErrUnits = (1ULL << 12) + 1;
constexpr uint64_t kExpm1WideErrUnits = (1ULL << 13) + 1;

// k = round(x 2^12/ln 2) (see (R1)), as a double and as an integer, and
// e = k >> 12.
struct exp_reduced {
  double kd;
  int64_t k;
  int64_t e;
};

static inline exp_reduced exp_reduce(double x) {
#ifdef VL_ROUND_INSTRUCTION
  // The nearest integer to y' = x kExpInvStep rounded (see (R1')).
  double kd = roundeven_exact(x * kExpInvStep);
#else
  double y = x * kExpInvStep + kExpShifterHalf;
  double kd = from_bits(bits(y) & ~((1ULL << 26) - 1)) - kExpShifter;
#endif
  int64_t k = static_cast<int64_t>(kd);
  return exp_reduced{kd, k, k >> 12};
}

// th + tl ~ 2^((k mod 4096)/4096), 1 <= th < 2 (see (T1)).
static inline dd exp_table(int64_t k) {
  return dd_mul(data::kExpCoarseTable[(k >> 6) & 63], data::kExpFineTable[k & 63]);
}

// th alone.
static inline double exp_table_hi(int64_t k) {
  return data::kExpCoarseTable[(k >> 6) & 63].hi * data::kExpFineTable[k & 63].hi;
}

// z = x - kd ln2/4096 in double, for the fast paths: x - kd C1 is exact, the
// sum rounds once (|z| < 2^-13.5, error below 2^-66).
static inline double exp_fast_z(double x, double kd) { return (x - kd * kExpLn2StepHi) + kd * kExpLn2StepMid; }

// p = th (e^z - 1) + tl by the fast polynomial of exp and expm1: e^x =
// 2^e (th + p) up to the fast bound of the caller.
static inline double exp_fast_tail(double z, dd t) {
  return (((kExpFastC4 * z + kExpFastC3) * (z * z) + (0.5 * z + 1.0)) * (z * t.hi)) + t.lo;
}

// v 2^e for a normal result v 2^e, v in [1/2, 2): exact, on the exponent field.
static inline double exp_scale(double v, int64_t e) { return from_bits(bits(v) + (static_cast<uint64_t>(e) << 52)); }

}  // namespace vl

VL_BEGIN_SHARED

// q ~ e^z - 1 for z = x - kd ln2/4096, |z| by (R1); bound (A1).
dd exp_expm1_reduced(double x, double kd);

// (sh + sl) e^(xp - kd ln2/4096) as a double-double; bound (A2).
dd exp_scaled_accurate(double xp, double kd, double sh, double sl);

// e^x and e^x - 1 in wide arithmetic (relative 2^-180 and 2^-179), |x| < 2048.
wide exp_wide(const wide& x);
wide expm1_wide(const wide& x);

VL_END_SHARED

#endif  // VL_EXP_CORE_H
