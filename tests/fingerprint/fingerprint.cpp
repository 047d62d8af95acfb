// Prints, for every function and rounding direction, a 64-bit FNV-1a hash of
// the results (bit patterns; every NaN counted as one canonical NaN) and of
// the invalid, divide-by-zero, overflow and underflow flags, over a fixed
// seeded sample of arguments.  Two builds of the library that print the same
// lines give the same bits and flags on that sample.
//
//   vl_fingerprint [N]     N arguments per function (default 100000)
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <velloran.h>

namespace {

struct Fn {
  const char* name;
  double (*f)(double);
};
#define VL_FINGERPRINT_ROW(name, family, what) {#name, vl_cr_##name},
const Fn kFunctions[] = {VL_FUNCTIONS(VL_FINGERPRINT_ROW)};

struct Dir {
  const char* name;
  int mode;
};
const Dir kDirections[] = {
    {"nearest", FE_TONEAREST}, {"upward", FE_UPWARD}, {"downward", FE_DOWNWARD}, {"towardzero", FE_TOWARDZERO}};

uint64_t splitmix(uint64_t& s) {
  uint64_t z = (s += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

double from_bits(uint64_t u) {
  double d;
  std::memcpy(&d, &u, sizeof d);
  return d;
}

// Argument i of the sample: a quarter uniform over all bit patterns, the rest
// with a random sign and mantissa and an exponent uniform in [-60, 11], where
// every function has its branches.
double argument(uint64_t& s) {
  uint64_t r = splitmix(s);
  if ((r & 3) == 0) return from_bits(splitmix(s));
  uint64_t e = static_cast<uint64_t>(1023 - 60 + static_cast<int>(splitmix(s) % 72));
  return from_bits((r & 0x8000000000000000ULL) | (e << 52) | (splitmix(s) & 0x000fffffffffffffULL));
}

void mix(uint64_t& h, uint64_t v) {
  for (int i = 0; i < 8; i++) {
    h ^= (v >> (8 * i)) & 0xff;
    h *= 0x100000001b3ULL;
  }
}

}  // namespace

int main(int argc, char** argv) {
  long n = argc > 1 ? std::atol(argv[1]) : 100000;
  const int flags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW;
  for (const Fn& fn : kFunctions) {
    for (const Dir& d : kDirections) {
      uint64_t seed = 0x5eed;
      for (const char* c = fn.name; *c; c++) seed = seed * 131 + static_cast<unsigned char>(*c);
      uint64_t h = 0xcbf29ce484222325ULL;
      for (long i = 0; i < n; i++) {
        double x = argument(seed);
        std::feclearexcept(FE_ALL_EXCEPT);
        std::fesetround(d.mode);
        volatile double y = fn.f(x);
        std::fesetround(FE_TONEAREST);
        int raised = std::fetestexcept(flags);
        double yv = y;
        uint64_t b;
        std::memcpy(&b, &yv, sizeof b);
        if (std::isnan(yv)) b = 0x7ff8000000000000ULL;
        mix(h, b);
        mix(h, static_cast<uint64_t>(((raised & FE_INVALID) ? 1 : 0) | ((raised & FE_DIVBYZERO) ? 2 : 0) |
                                     ((raised & FE_OVERFLOW) ? 4 : 0) | ((raised & FE_UNDERFLOW) ? 8 : 0)));
      }
      std::printf("%-6s %-10s %016llx\n", fn.name, d.name, static_cast<unsigned long long>(h));
    }
  }
  return 0;
}
