// The fingerprint's sample and hash, shared by the program that checks a
// build (tests/fingerprint/fingerprint.cpp) and the generator that computes
// the expected lines from MPFR (tools/fingerprint/gen_fingerprint.cpp).
//
// For each function and direction, the hash is a 64-bit FNV-1a over, for each
// argument of the sample in order, the result's bit pattern (every NaN as one
// canonical quiet NaN: its sign and payload are not specified) and one byte of
// flags: 1 invalid, 2 divide-by-zero, 4 overflow, 8 underflow.
#ifndef VL_FINGERPRINT_SAMPLE_H
#define VL_FINGERPRINT_SAMPLE_H

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace vlfp {

constexpr long kSampleSize = 100000;  // arguments per function

struct Direction {
  const char* name;
  int mode;  // FE_TONEAREST, ...
};
inline const Direction kDirections[] = {
    {"nearest", FE_TONEAREST}, {"upward", FE_UPWARD}, {"downward", FE_DOWNWARD}, {"towardzero", FE_TOWARDZERO}};

enum : int { kInvalid = 1, kDivByZero = 2, kOverflow = 4, kUnderflow = 8 };

inline uint64_t splitmix(uint64_t& s) {
  uint64_t z = (s += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

inline double from_bits(uint64_t u) {
  double d;
  std::memcpy(&d, &u, sizeof d);
  return d;
}

// The sample of one function: a seed from its name, then arguments drawn one
// by one, a quarter uniform over all bit patterns, the rest with a random sign
// and mantissa and an exponent uniform in [-60, 11], where every function has
// its branches.
class Sample {
 public:
  explicit Sample(const char* name) {
    for (const char* c = name; *c; c++) seed_ = seed_ * 131 + static_cast<unsigned char>(*c);
  }
  double next() {
    uint64_t r = splitmix(seed_);
    if ((r & 3) == 0) return from_bits(splitmix(seed_));
    uint64_t e = static_cast<uint64_t>(1023 - 60 + static_cast<int>(splitmix(seed_) % 72));
    return from_bits((r & 0x8000000000000000ULL) | (e << 52) | (splitmix(seed_) & 0x000fffffffffffffULL));
  }

 private:
  uint64_t seed_ = 0x5eed;
};

class Hash {
 public:
  void add(double y, int flags) {
    uint64_t b;
    std::memcpy(&b, &y, sizeof b);
    if (std::isnan(y)) b = 0x7ff8000000000000ULL;
    mix(b);
    mix(static_cast<uint64_t>(flags));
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
