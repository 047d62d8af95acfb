// Prints, for every function, the hashes of src/fingerprint/sample.h over its
// sample: for each rounding direction, a hash of the results (bit patterns;
// every NaN counted as one canonical NaN) and of the invalid, divide-by-zero,
// overflow and underflow flags, and to nearest a hash of the results alone
// (the line R checks).  Two builds of the library that print the same lines
// give the same bits and flags on that sample.
//
//   vl_fingerprint                print the lines
//   vl_fingerprint --check FILE   compare with the lines of FILE
//                                 (inst/fingerprint/expected.txt, computed
//                                 from MPFR); exit 1 on any difference or on
//                                 a line naming no function of the list.  A
//                                 function of the list without lines in FILE
//                                 is reported, not failed: its first lines
//                                 are recorded when it is added.
#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include <velloran.h>

#include "fingerprint/sample_points.h"

namespace {

struct Fn {
  const char* name;
  double (*f)(double);
};
#define VL_FINGERPRINT_ROW(name, family, what) {#name, vl_cr_##name},
const Fn kFunctions[] = {VL_FUNCTIONS(VL_FINGERPRINT_ROW)};


// The rounding direction and the flags.  On x86-64 the library's arithmetic
// is SSE only, so the MXCSR register holds both, and it is read and written
// directly: MinGW-w64's <fenv.h> functions ask the processor (cpuid) on every
// call, which costs microseconds under virtualization.
#if defined(__x86_64__) || defined(_M_X64)
unsigned mxcsr() {
  unsigned v;
  __asm__ __volatile__("stmxcsr %0" : "=m"(v) : : "memory");
  return v;
}
void set_mxcsr(unsigned v) { __asm__ __volatile__("ldmxcsr %0" : : "m"(v) : "memory"); }
void start(int mode) {  // clears the flags, sets the direction
  unsigned rc = mode == FE_DOWNWARD ? 1u : mode == FE_UPWARD ? 2u : mode == FE_TOWARDZERO ? 3u : 0u;
  set_mxcsr((mxcsr() & ~(0x3fu | (3u << 13))) | (rc << 13));
}
int finish() {  // back to nearest; the flags raised since start(), as vlfp bits
  unsigned v = mxcsr();
  set_mxcsr(v & ~(3u << 13));
  return ((v & 0x01u) ? vlfp::kInvalid : 0) | ((v & 0x04u) ? vlfp::kDivByZero : 0) |
         ((v & 0x08u) ? vlfp::kOverflow : 0) | ((v & 0x10u) ? vlfp::kUnderflow : 0);
}
#else
void start(int mode) {
  std::feclearexcept(FE_ALL_EXCEPT);
  std::fesetround(mode);
}
int finish() {
  std::fesetround(FE_TONEAREST);
  int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW);
  return ((raised & FE_INVALID) ? vlfp::kInvalid : 0) | ((raised & FE_DIVBYZERO) ? vlfp::kDivByZero : 0) |
         ((raised & FE_OVERFLOW) ? vlfp::kOverflow : 0) | ((raised & FE_UNDERFLOW) ? vlfp::kUnderflow : 0);
}
#endif

// The hash of fn's results and flags in direction d over its sample;
// *bits_only receives the hash of the results alone.
uint64_t fingerprint(const Fn& fn, const vlfp::Direction& d, uint64_t* bits_only) {
  vlfp::Sample sample(*vlfp::find_sample(vlfp_data::kFunctionSamples, fn.name));
  vlfp::Hash h, hb;
  for (long i = 0; i < vlfp::kSampleSize; i++) {
    double x = sample.next();
    start(d.mode);
    volatile double y = fn.f(x);
    h.add(y, finish());
    hb.add_bits(y);
  }
  if (bits_only) *bits_only = hb.value();
  return h.value();
}

// Every line of the sample: "<function> <kind> <hash>", kind a direction
// (results and flags) or a direction followed by "-bits" (results alone).
std::map<std::string, uint64_t> all_lines(const Fn& fn) {
  std::map<std::string, uint64_t> out;
  for (const vlfp::Direction& d : vlfp::kDirections) {
    uint64_t bits = 0;
    out[d.name] = fingerprint(fn, d, &bits);
    out[std::string(d.name) + "-bits"] = bits;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  for (const Fn& fn : kFunctions) {
    const vlfp::FunctionSample* s = vlfp::find_sample(vlfp_data::kFunctionSamples, fn.name);
    if (s == nullptr) {
      std::printf("%s: no sample points (regenerate src/fingerprint/sample_points.h)\n", fn.name);
      return 2;
    }
    if (vlfp::Sample(*s).fixed_count() > vlfp::kSampleSize - vlfp::kNearCount - vlfp::kBitsCount) {
      std::printf("%s: %ld points and hard cases leave no room for the random arguments\n", fn.name,
                  vlfp::Sample(*s).fixed_count());
      return 2;
    }
  }
  if (argc == 3 && std::strcmp(argv[1], "--check") == 0) {
    FILE* in = std::fopen(argv[2], "r");
    if (in == nullptr) {
      std::fprintf(stderr, "cannot read %s\n", argv[2]);
      return 2;
    }
    // function -> kind -> hash
    std::map<std::string, std::map<std::string, uint64_t>> recorded;
    char line[256];
    int stray = 0;
    while (std::fgets(line, sizeof line, in)) {
      if (line[0] == '#' || line[0] == '\n') continue;
      char name[64], kind[64];
      unsigned long long h;
      if (std::sscanf(line, "%63s %63s %llx", name, kind, &h) != 3) {
        std::printf("unreadable line in %s: %s", argv[2], line);
        stray++;
        continue;
      }
      recorded[name][kind] = h;
    }
    std::fclose(in);
    int differ = 0, checked = 0;
    for (const Fn& fn : kFunctions) {
      auto it = recorded.find(fn.name);
      if (it == recorded.end()) {
        std::printf("%s: no recorded lines in %s (new function?)\n", fn.name, argv[2]);
        continue;
      }
      std::map<std::string, uint64_t> got = all_lines(fn);
      for (auto [kind, want] : it->second) {
        auto g = got.find(kind);
        if (g == got.end()) {
          std::printf("%s %s: not a kind of line this program computes\n", fn.name, kind.c_str());
          stray++;
          continue;
        }
        checked++;
        if (g->second != want) {
          std::printf("%s %s: %016llx, recorded %016llx\n", fn.name, kind.c_str(),
                      static_cast<unsigned long long>(g->second), static_cast<unsigned long long>(want));
          differ++;
        }
      }
      recorded.erase(it);
    }
    for (const auto& [name, kinds] : recorded) {
      std::printf("%s: lines in %s for no function of the list\n", name.c_str(), argv[2]);
      stray++;
    }
    std::printf("%d of %d lines differ from %s\n", differ, checked, argv[2]);
    return differ == 0 && stray == 0 && checked > 0 ? 0 : 1;
  }
  if (argc != 1) {
    std::fprintf(stderr, "usage: %s [--check FILE]\n", argv[0]);
    return 2;
  }
  for (const Fn& fn : kFunctions) {
    std::map<std::string, uint64_t> got = all_lines(fn);
    for (const vlfp::Direction& d : vlfp::kDirections)
      std::printf("%-6s %-15s %016llx\n", fn.name, d.name, static_cast<unsigned long long>(got[d.name]));
    for (const vlfp::Direction& d : vlfp::kDirections) {
      std::string kind = std::string(d.name) + "-bits";
      std::printf("%-6s %-15s %016llx\n", fn.name, kind.c_str(), static_cast<unsigned long long>(got[kind]));
    }
  }
  return 0;
}
