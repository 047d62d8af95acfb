// The fingerprint's sample and hash, shared by the program that checks a
// build (tests/fingerprint/fingerprint.cpp), the generator that computes the
// expected lines from MPFR (tools/fingerprint/gen_fingerprint.cpp) and the R
// package, whose tests check the R functions against the same lines
// (src/r/fingerprint.cpp, tests/testthat/test-fingerprint.R).
//
// The sample of a function: kSampleSize arguments, in this order,
//   1. each of its points (edge cases, thresholds, branch borders, taken from
//      its test description) with its two neighbouring doubles, and all three
//      negated (infinity and NaN: both signs);
//   2. each of its hard cases with both signs;
//   3. kNearCount arguments within 4096 units in the last place of a point:
//      the points in turn, a random sign, a distance of 1 to 2^j ulps with j
//      uniform in 0..12, a random direction;
//   4. kBitsCount uniform random 64-bit patterns (NaNs, infinities and
//      subnormals included);
//   5. of the remaining arguments, half drawn cell by cell in the proportions
//      in which the oracle tests' samplers of the function fall into (sign,
//      exponent) cells, the other half (and the odd one) with an exponent
//      field uniform over the function's range (the longest run of exponents
//      the samplers reach) and a negative sign as often as the samplers draw
//      one; both with a uniform random mantissa.
// What it is drawn from is a FunctionSample: the rows kFunctionSamples of
// sample_points.h, which tools/fingerprint/gen_sample_points.cpp writes from
// the test descriptions (tools/fingerprint/sample_source.h says how).
// Randomness is a SplitMix64 stream seeded from the function's name: integer
// operations only, so the sample is the same on every platform and compiler.
//
// The hashes are 64-bit FNV-1a, over the bytes of, for each argument of the
// sample in order, the result's bit pattern (every NaN as one canonical quiet
// NaN: its sign and payload are not specified) and, for the full hash, one
// byte (widened to 8) of flags: 1 invalid, 2 divide-by-zero, 4 overflow,
// 8 underflow.  The bits-only hash (results alone) is what R, which cannot
// see flags, checks to nearest.
#ifndef VL_FINGERPRINT_SAMPLE_H
#define VL_FINGERPRINT_SAMPLE_H

#include <cfenv>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vlfp {

constexpr long kSampleSize = 100000;  // arguments per function
constexpr long kNearCount = 20000;    // random arguments next to the points
constexpr long kBitsCount = 12500;    // uniform random bit patterns

struct Direction {
  const char* name;
  int mode;  // FE_TONEAREST, ...
};
inline const Direction kDirections[] = {
    {"nearest", FE_TONEAREST}, {"upward", FE_UPWARD}, {"downward", FE_DOWNWARD}, {"towardzero", FE_TOWARDZERO}};

enum : int { kInvalid = 1, kDivByZero = 2, kOverflow = 4, kUnderflow = 8 };

// A (sign, exponent field) cell of the samplers' draws.
struct Cell {
  uint32_t sign_field;  // sign << 11 | biased exponent field
  uint32_t cumulative;  // draws in this cell and the ones before it
};

// The function's range: exponent fields lo..hi, negative in `negative` of
// `draws` draws.
struct Range {
  uint32_t lo, hi;
  uint32_t negative, draws;
};

// What the sample of one function is drawn from.
struct FunctionSample {
  const char* name;
  const double* points;  // magnitudes
  long point_count;
  const double* hard;  // magnitudes
  long hard_count;
  const Cell* cells;  // by increasing sign << 11 | field, at least one
  long cell_count;
  Range range;
};

// The row of `table` for the function called `name`, or null.
template <std::size_t N>
const FunctionSample* find_sample(const FunctionSample (&table)[N], const char* name) {
  for (const FunctionSample& f : table)
    if (std::strcmp(f.name, name) == 0) return &f;
  return nullptr;
}

inline uint64_t splitmix(uint64_t& s) {
  uint64_t z = (s += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

inline uint64_t to_bits(double x) {
  uint64_t u;
  std::memcpy(&u, &x, sizeof u);
  return u;
}

inline double from_bits(uint64_t u) {
  double d;
  std::memcpy(&d, &u, sizeof d);
  return d;
}

inline bool is_nan_bits(uint64_t b) { return (b & 0x7fffffffffffffffULL) > 0x7ff0000000000000ULL; }

constexpr uint64_t kSignBit = 0x8000000000000000ULL;
constexpr uint64_t kMantissa = 0x000fffffffffffffULL;
constexpr int64_t kInfBits = 0x7ff0000000000000LL;

// x moved by k doubles (k > 0 upward), counting -0 and +0 as one and stopping
// at the infinities; x is not a NaN.
inline double step(double x, int64_t k) {
  uint64_t b = to_bits(x);
  int64_t o = static_cast<int64_t>(b & ~kSignBit);
  if (b & kSignBit) o = -o;
  o += k;
  if (o > kInfBits) o = kInfBits;
  if (o < -kInfBits) o = -kInfBits;
  return o < 0 ? from_bits(kSignBit | static_cast<uint64_t>(-o)) : from_bits(static_cast<uint64_t>(o));
}

inline double negate(double x) { return from_bits(to_bits(x) ^ kSignBit); }

// The arguments of one function's sample, one by one (kSampleSize of them).
class Sample {
 public:
  explicit Sample(const FunctionSample& f) : f_(f) {
    for (const char* c = f.name; *c; c++) seed_ = seed_ * 131 + static_cast<unsigned char>(*c);
    fixed_ = 0;
    for (long i = 0; i < f.point_count; i++) fixed_ += is_finite(f.points[i]) ? 6 : 2;
    fixed_ += 2 * f.hard_count;
    for (long i = 0; i < f.point_count; i++) finite_points_ += is_finite(f.points[i]) ? 1 : 0;
  }

  // Arguments taken in turn from the points and hard cases (the first two
  // kinds of argument in the order above); more than
  // kSampleSize - kNearCount - kBitsCount would leave no room for the rest,
  // which fingerprint.cpp reports.
  long fixed_count() const { return fixed_; }

  double next() {
    long i = i_++;
    if (i < fixed_) return fixed(i);
    i -= fixed_;
    if (i < kNearCount && finite_points_ > 0) return near_point(i);
    if (finite_points_ > 0) i -= kNearCount;
    if (i < kBitsCount) return from_bits(splitmix(seed_));
    i -= kBitsCount;
    long rest = kSampleSize - fixed_ - (finite_points_ > 0 ? kNearCount : 0) - kBitsCount;
    if (i < rest / 2) return from_cells();
    return from_range();  // the other half, and the odd argument
  }

 private:
  static bool is_finite(double x) { return (to_bits(x) & 0x7ff0000000000000ULL) != 0x7ff0000000000000ULL; }

  double fixed(long i) {
    for (long k = 0; k < f_.point_count; k++) {
      double p = f_.points[k];
      if (!is_finite(p)) {
        if (i < 2) return i == 0 ? p : negate(p);
        i -= 2;
        continue;
      }
      if (i < 6) {
        double x = i % 3 == 0 ? p : step(p, i % 3 == 1 ? 1 : -1);
        return i < 3 ? x : negate(x);
      }
      i -= 6;
    }
    double h = f_.hard[i / 2];
    return i % 2 == 0 ? h : negate(h);
  }

  double near_point(long i) {
    long k = i % f_.point_count;
    while (!is_finite(f_.points[k])) k = (k + 1) % f_.point_count;
    // Separate bits of one draw: bit 0 the direction, bits 8..15 the scale j,
    // bits 16..27 the distance, bit 63 the sign.
    uint64_t r = splitmix(seed_);
    int j = static_cast<int>(((r >> 8) & 0xff) % 13);
    int64_t d = 1 + static_cast<int64_t>((r >> 16) & ((uint64_t{1} << j) - 1));
    if (r & 1) d = -d;
    double x = step(f_.points[k], d);
    return r >> 63 ? negate(x) : x;
  }

  double from_cells() {
    uint64_t total = f_.cells[f_.cell_count - 1].cumulative;
    uint64_t t = splitmix(seed_) % total;
    long lo = 0, hi = f_.cell_count - 1;  // the first cell whose cumulative count exceeds t
    while (lo < hi) {
      long mid = (lo + hi) / 2;
      if (f_.cells[mid].cumulative > t) hi = mid; else lo = mid + 1;
    }
    return from_bits(uint64_t{f_.cells[lo].sign_field} << 52 | (splitmix(seed_) & kMantissa));
  }

  double from_range() {
    uint64_t r = splitmix(seed_);
    uint64_t field = f_.range.lo + r % (uint64_t{f_.range.hi} - f_.range.lo + 1);
    bool neg = splitmix(seed_) % f_.range.draws < f_.range.negative;
    return from_bits((neg ? kSignBit : 0) | field << 52 | (splitmix(seed_) & kMantissa));
  }

  const FunctionSample& f_;
  uint64_t seed_ = 0x5eed;
  long i_ = 0;
  long fixed_ = 0;
  long finite_points_ = 0;
};

// 64-bit FNV-1a over result bits (every NaN canonical) and, for add(), a flags
// byte widened to 8 bytes.
class Hash {
 public:
  // Underflow is not counted for a result of exactly +-2^-1022: an inexact
  // result there had an exact value just below 2^-1022 in magnitude, tiny
  // before rounding and not after, and IEEE 754 lets a processor detect
  // tininess either way (x86 after rounding, AArch64 before).
  void add(double y, int flags) {
    add_bits(y);
    if ((to_bits(y) & 0x7fffffffffffffffULL) == 0x0010000000000000ULL) flags &= ~kUnderflow;
    mix(static_cast<uint64_t>(flags));
  }
  void add_bits(double y) {
    uint64_t b = to_bits(y);
    if (is_nan_bits(b)) b = 0x7ff8000000000000ULL;
    mix(b);
  }
  uint64_t value() const { return h_; }

 private:
  void mix(uint64_t v) {
    for (int i = 0; i < 8; i++) {
      h_ ^= (v >> (8 * i)) & 0xff;
      h_ *= 0x100000001b3ULL;
    }
  }
  uint64_t h_ = 0xcbf29ce484222325ULL;
};

}  // namespace vlfp

#endif
