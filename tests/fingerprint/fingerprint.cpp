// Prints, for every function and rounding direction, a 64-bit FNV-1a hash of
// the results (bit patterns; every NaN counted as one canonical NaN) and of
// the invalid, divide-by-zero, overflow and underflow flags, over a fixed
// seeded sample of arguments.  Two builds of the library that print the same
// lines give the same bits and flags on that sample.
//
//   vl_fingerprint [N]            print the lines, N arguments per function
//                                 (default 100000)
//   vl_fingerprint --check FILE   compare with the lines of FILE (recorded with
//                                 the default N); exit 1 on any difference.
//                                 A function of the list without lines in FILE
//                                 is reported, not failed: its first lines
//                                 are recorded when it is added.
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

// The hash of fn's results and flags in direction d over the first n
// arguments of its sample.
uint64_t fingerprint(const Fn& fn, const Dir& d, long n) {
  const int flags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW;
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
  return h;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--check") == 0) {
    FILE* in = std::fopen(argv[2], "r");
    if (in == nullptr) {
      std::fprintf(stderr, "cannot read %s\n", argv[2]);
      return 2;
    }
    std::string recorded;
    char line[256];
    while (std::fgets(line, sizeof line, in)) recorded += line;
    std::fclose(in);
    int differ = 0, checked = 0;
    for (const Fn& fn : kFunctions) {
      bool seen = false;
      for (const Dir& d : kDirections) {
        char key[64];
        std::snprintf(key, sizeof key, "%-6s %-10s ", fn.name, d.name);
        size_t at = recorded.find(key);
        if (at == std::string::npos || (at > 0 && recorded[at - 1] != '\n')) continue;
        seen = true;
        unsigned long long want = std::strtoull(recorded.c_str() + at + std::strlen(key), nullptr, 16);
        unsigned long long got = fingerprint(fn, d, 100000);
        checked++;
        if (got != want) {
          std::printf("%s %s: %016llx, recorded %016llx\n", fn.name, d.name, got, want);
          differ++;
        }
      }
      if (!seen) std::printf("%s: no recorded lines in %s (new function?)\n", fn.name, argv[2]);
    }
    std::printf("%d of %d lines differ from %s\n", differ, checked, argv[2]);
    return differ == 0 && checked > 0 ? 0 : 1;
  }
  long n = argc > 1 ? std::atol(argv[1]) : 100000;
  for (const Fn& fn : kFunctions)
    for (const Dir& d : kDirections)
      std::printf("%-6s %-10s %016llx\n", fn.name, d.name, static_cast<unsigned long long>(fingerprint(fn, d, n)));
  return 0;
}

