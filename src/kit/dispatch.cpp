// Chooses, once when the library is loaded, between the two compilations of
// every function unit: one whose fused multiply-adds are the processor's FMA
// instruction, for processors that have it, and one with the integer
// fused multiply-add of the kit, for the others.  Both give the same bits and
// flags; the first is several times faster.  The choice is made by the
// dynamic linker (an indirect function), so no state is kept.
#include <velloran.h>

#define VL_SELECT_VARIANT_(name, family, what)                                  \
  double vl_soft_##name(double);                                                \
  double vl_fma_##name(double);                                                 \
  __attribute__((visibility("hidden"))) double (*vl_resolve_##name())(double) { \
    __builtin_cpu_init();                                                       \
    return __builtin_cpu_supports("fma") ? vl_fma_##name : vl_soft_##name;      \
  }                                                                             \
  double vl_cr_##name(double) __attribute__((ifunc("vl_resolve_" #name)));

extern "C" {
VL_FUNCTIONS(VL_SELECT_VARIANT_)
}
