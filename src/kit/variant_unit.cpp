// One function unit compiled as one variant.  The command line defines
// VL_VARIANT (soft or fma) and VL_UNIT, the unit's path relative to src/ as a
// string (for example -DVL_UNIT='"exp/exp.cpp"'), with src/ on the include
// path.
//
// The FMA variant is compiled for processors with FMA instructions by a target
// pragma around the unit rather than by -mfma on the command line, so that
// nothing else in the package (the R entry, the selection in dispatch.cpp, the
// integer variant) can contain an instruction that the processor may lack.
// Nothing is inlined across the two variants: their code lives in separate
// objects and separate namespaces (VL_BEGIN_SHARED).
#include "kit/variant.h"

#ifndef VL_UNIT
#error "a variant compilation defines VL_UNIT (the unit's path relative to src/)"
#endif

#define VL_VARIANT_IS_soft 0
#define VL_VARIANT_IS_fma 1
#define VL_VARIANT_CAT2_(a, b) a##b
#define VL_VARIANT_CAT_(a, b) VL_VARIANT_CAT2_(a, b)

#if VL_VARIANT_CAT_(VL_VARIANT_IS_, VL_VARIANT)
#define VL_HARDWARE_FMA 1
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("fma"))), apply_to = function)
#elif defined(__GNUC__)
#pragma GCC push_options
#pragma GCC target("fma")
#else
#error "the FMA variant needs GCC or clang"
#endif
#endif

#include VL_UNIT

#if VL_VARIANT_CAT_(VL_VARIANT_IS_, VL_VARIANT)
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif
