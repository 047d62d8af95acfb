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

#include "sample.h"

namespace {

struct Fn {
  const char* name;
  double (*f)(double);
};
#define VL_FINGERPRINT_ROW(name, family, what) {#name, vl_cr_##name},
const Fn kFunctions[] = {VL_FUNCTIONS(VL_FINGERPRINT_ROW)};

// The hash of fn's results and flags in direction d over the first n
// arguments of its sample.
uint64_t fingerprint(const Fn& fn, const vlfp::Direction& d, long n) {
  const int flags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW;
  vlfp::Sample sample(fn.name);
  vlfp::Hash h;
  for (long i = 0; i < n; i++) {
    double x = sample.next();
    std::feclearexcept(FE_ALL_EXCEPT);
    std::fesetround(d.mode);
    volatile double y = fn.f(x);
    std::fesetround(FE_TONEAREST);
    int raised = std::fetestexcept(flags);
    h.add(y, ((raised & FE_INVALID) ? vlfp::kInvalid : 0) | ((raised & FE_DIVBYZERO) ? vlfp::kDivByZero : 0) |
                 ((raised & FE_OVERFLOW) ? vlfp::kOverflow : 0) | ((raised & FE_UNDERFLOW) ? vlfp::kUnderflow : 0));
  }
  return h.value();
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
      for (const vlfp::Direction& d : vlfp::kDirections) {
        char key[64];
        std::snprintf(key, sizeof key, "%-6s %-10s ", fn.name, d.name);
        size_t at = recorded.find(key);
        if (at == std::string::npos || (at > 0 && recorded[at - 1] != '\n')) continue;
        seen = true;
        unsigned long long want = std::strtoull(recorded.c_str() + at + std::strlen(key), nullptr, 16);
        unsigned long long got = fingerprint(fn, d, vlfp::kSampleSize);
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
  long n = argc > 1 ? std::atol(argv[1]) : vlfp::kSampleSize;
  for (const Fn& fn : kFunctions)
    for (const vlfp::Direction& d : vlfp::kDirections)
      std::printf("%-6s %-10s %016llx\n", fn.name, d.name, static_cast<unsigned long long>(fingerprint(fn, d, n)));
  return 0;
}

