// Shared code of the logarithm units (log, log2, log10, log1p), compiled once
// per fused multiply-add variant in src/log/log_core.cpp:
//   - log_f128, a 128-bit floating type, its operations and the 128-bit
//     log x that settles log's few hardest arguments next to 1;
//   - the last step of all four units in the kit's 192-bit arithmetic;
// and, inline here, the sorting of special arguments of log and log10.  The
// tables live in log_data.h, the constants of the double paths in
// log_consts.h.
#ifndef VL_LOG_CORE_H
#define VL_LOG_CORE_H

#include <cstdint>

#include "../kit/vl_kit.h"
#include "../kit/vl_wide.h"

VL_BEGIN_SHARED

// ---------------------------------------------------------------------------
// log_f128: (-1)^sign * (hi*2^64 + lo) * 2^(expo - 127), so that expo is the
// exponent of the leading bit (1.0 is hi = 2^63, lo = 0, expo = 0), unlike
// the kit's ext128 (2^(expo - 128)).  Nonzero values are normalised (bit 63
// of hi set); a value whose two mantissa words are zero is zero, whatever its
// exponent and sign.  Addition and multiplication round half up on the first
// dropped bit; each step errs by a few units of its last place at most.
// Tables store a value as the row {hi, lo, expo, sign} (log_f128_row).
// ---------------------------------------------------------------------------
struct log_f128 {
  uint64_t lo;
  uint64_t hi;
  int64_t expo;
  uint64_t sign;
};

static inline log_f128 log_f128_row(const uint64_t (&w)[4]) {
  return log_f128{w[1], w[0], static_cast<int64_t>(w[2]), w[3]};
}

// a + b.  The operand of smaller magnitude is aligned with rounding half up
// on the bits shifted out; a carry out of bit 127 is absorbed by a halving
// that rounds half up; after a cancellation the difference is shifted back to
// a normalised mantissa, zeros entering at the bottom.
log_f128 log_f128_add(const log_f128& a, const log_f128& b);

// a * b.  The partial products a.hi*b.lo and a.lo*b.hi enter with their high
// words and the carry of their low words; the first bit below the 128 kept
// bits is added back (rounding half up).  a.lo*b.lo is not formed.
log_f128 log_f128_mul(const log_f128& a, const log_f128& b);

// E * log 2, with log 2 given as the 128-bit value whose exponent is -1: |E|
// times the two words exactly, the leading word's zeros shifted out, the
// lower word's product added on the same scale (truncated), a carry out
// halved rounding half up.  Within two units of 2^-127 relative; zero for
// E = 0.
log_f128 log_f128_e_log2(int64_t E, const log_f128& log2);

// Rounds a nonzero v to a double in the current direction: the 53 leading
// bits as X in [1, 2), the first dropped bit as 2^-53 and a sticky quarter
// unit for the rest, added in one rounded addition; the scaling by 2^expo is
// exact since a logarithm of a double has an exponent between -53 and 9.
double log_f128_to_double(const log_f128& v);

// The rounding test of log's 128-bit value: true, with the rounding of v in
// *res, when every value within `units` units of 2^(v.expo - 127) of v lies
// in the same cell between rounding boundaries (doubles and midpoints) as v,
// i.e. when the 74 bits below the top 54 of the mantissa (the position of v
// within its half-unit cell) stay strictly between units and 2^74 - units.
// A logarithm of a double is never subnormal, and the boundary 2^expo at the
// bottom of the binade is a cell edge, so no finer cell can be reached.  On
// false *res is the rounding of v itself.
bool log_f128_round_test(const log_f128& v, uint64_t units, double* res);

// v as three doubles whose exact sum is v (53 + 53 + 22 bits of the
// mantissa), for the test hook that measures the 128-bit value's error.
void log_f128_split3(const log_f128& v, double* t);

// log x for a positive finite x != 1, as a log_f128 (log's accurate path
// uses it for its hardest arguments next to 1; its error budget is in
// src/log/log.cpp).
//
// x = 2^E * x' with x' in (sqrt(2)/2, sqrt(2)] and i = floor(256 x'); R_i is
// within a few 2^-64 above 256/i, so z = R_i x' - 1 lies in [-2^-8, 1/181],
// and z is exact: R_i x' has at most 128 significant bits and at least 11
// trailing zeros, and the subtraction of 1 only cancels leading bits.
// log x = E log 2 + T_i + log(1 + z), the last by a degree-13 polynomial in
// Horner form (vl::data::kLogAccurate*).
log_f128 log_accurate_value(double x);

// ---------------------------------------------------------------------------
// The last step: log, log2, log10 and log1p of a double in 192-bit
// arithmetic (vl::wide), relative error below 2^-185 (log1p: 2^-184.8); the
// method and the error budget are in log_core.cpp.  Every result is rounded
// by log_wide_round with an error bound of kLogWideErrUnits units of
// 2^(v.e - 192), i.e. 2^-183 relative.
// ---------------------------------------------------------------------------
constexpr uint64_t kLogWideErrUnits = 1024;

// 2 atanh(s) for |s| <= 0.18.
vl::wide log_wide_atanh2(const vl::wide& s);
// log x, log2 x, log10 x for a positive finite double x.
vl::wide log_wide_log(double x);
vl::wide log_wide_log2(double x);
vl::wide log_wide_log10(double x);
// log(1 + x) for a finite double x > -1 (zeros give a zero of their sign).
vl::wide log_wide_log1p(double x);
// log w for a positive wide w (exact as given), relative error below 2^-185
// (as log_wide_log, whose budget covers any exact positive w: the split of
// w into 2^E m reads nothing but the mantissa and exponent).
vl::wide log_wide_log_of(const vl::wide& w);

// The last steps of asinh, acosh and atanh round their value with this bound
// (units of 2^(v.e - 192), i.e. at least 2^-179 |v|): their budgets (in
// src/log/asinh.cpp, acosh.cpp, atanh.cpp) stay below 2^-183.5 relative.
constexpr uint64_t kInvHypWideErrUnits = 1ULL << 13;

// v rounded in the current direction; wide_round's verdict is not needed by
// the callers (a logarithm of a double other than the exact cases that every
// unit settles first is never within 2^-183 of a rounding boundary, see
// log_core.cpp), but a test hook may ask for it.
double log_wide_round(const vl::wide& v, bool* decided = nullptr);

// ---------------------------------------------------------------------------
// Inline helpers of the fast paths.
// ---------------------------------------------------------------------------

// The special arguments of log and log10, sorted out on the pattern: NaN and
// +infinity give x + x, -infinity and negative numbers invalid (-infinity is
// told from a NaN on its pattern: an ordered comparison would raise invalid
// for a quiet NaN), +-0 the pole.  True, with *res set, when x is one of
// them.
static inline bool log_special(double x, double* res) {
  uint64_t ux = vl::bits(x);
  uint64_t h = ux >> 52;
  if (h == 0x7ff) {  // +inf, NaN
    *res = x + x;
    return true;
  }
  if (h == 0xfff) {
    *res = ux == 0xfff0000000000000ULL ? vl::invalid_value() : x + x;
    return true;
  }
  if (h >= 0x800 || h == 0) {
    if ((ux << 1) == 0) {
      *res = vl::pole_value();
      return true;
    }
    if (h >= 0x800) {
      *res = vl::invalid_value();
      return true;
    }
  }
  return false;
}

// log's accurate path tests the 128-bit value, next to 1 (|x - 1| <=
// 2^-30) only, with 2^8 units of 2^(expo - 127); the bound is derived in
// src/log/log.cpp.
constexpr uint64_t kLogAccurateUnitsNearOne = 1ULL << 8;

VL_END_SHARED

#endif  // VL_LOG_CORE_H
