// The exported routines vl_cr_<f> and vl_variant().
//
// Where every function unit is compiled twice (x86-64: VL_TWO_VARIANTS), one
// compilation uses the processor's FMA instruction for its fused
// multiply-adds and the other the kit's integer fused multiply-add; both give
// the same bits and flags, the first several times faster.  Each vl_cr_<f>
// calls its variant through a table of function pointers.  Every entry starts
// at a routine that, on the first call of any function, asks the processor
// (cpuid, and xgetbv for the operating system's support of the AVX state)
// whether it has FMA, stores the chosen routine in every entry and calls it.
// Concurrent first calls store the same values, and the entries are atomic, so
// no lock is needed; nothing runs when the library is loaded (no constructor,
// no ELF indirect function), which keeps the selection portable (Linux with
// glibc or musl, macOS, Windows) and safe under sanitizers.
//
// Elsewhere the units are compiled once, and vl_cr_<f> are the units' own
// routines; vl_variant() then tells how that compilation does its fused
// multiply-adds.
#include <velloran.h>

#ifdef VL_TWO_VARIANTS

#include <atomic>

namespace {

using Fn = double (*)(double);

bool cpu_has_fma() {
  unsigned eax = 1, ebx = 0, ecx = 0, edx = 0;
  __asm__("cpuid" : "+a"(eax), "=b"(ebx), "+c"(ecx), "=d"(edx));
  // ecx bit 12: FMA, bit 27: OSXSAVE (xgetbv usable), bit 28: AVX.
  const unsigned need = (1u << 12) | (1u << 27) | (1u << 28);
  if ((ecx & need) != need) return false;
  unsigned lo = 0, hi = 0;
  __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0u));
  (void)hi;
  return (lo & 6u) == 6u;  // the XMM and YMM registers are saved by the OS
}

void select_variants();

#define VL_TABLE_ENTRY_(name, family, what)                          \
  extern "C" double vl_soft_##name(double);                          \
  extern "C" double vl_fma_##name(double);                           \
  double first_##name(double x);                                     \
  std::atomic<Fn> entry_##name{first_##name};                        \
  double first_##name(double x) {                                    \
    select_variants();                                               \
    return entry_##name.load(std::memory_order_relaxed)(x);          \
  }
VL_FUNCTIONS(VL_TABLE_ENTRY_)
#undef VL_TABLE_ENTRY_

void select_variants() {
  const bool fma = cpu_has_fma();
#define VL_SELECT_(name, family, what) \
  entry_##name.store(fma ? vl_fma_##name : vl_soft_##name, std::memory_order_relaxed);
  VL_FUNCTIONS(VL_SELECT_)
#undef VL_SELECT_
}

}  // namespace

extern "C" {
#define VL_EXPORT_(name, family, what) \
  double vl_cr_##name(double x) { return entry_##name.load(std::memory_order_relaxed)(x); }
VL_FUNCTIONS(VL_EXPORT_)
#undef VL_EXPORT_

const char* vl_variant(void) { return cpu_has_fma() ? "fma" : "soft"; }
}

#else  // one compilation of the units

extern "C" const char* vl_variant(void) {
#if defined(__FMA__) || defined(__ARM_FEATURE_FMA)
  return "fma";
#else
  return "soft";
#endif
}

#endif
