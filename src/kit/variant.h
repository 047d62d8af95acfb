// The names of one variant's routines.  On x86-64 each function unit is
// compiled twice (see kit/variant_unit.cpp): with the kit's integer fused
// multiply-add (VL_VARIANT=soft) and with the processor's FMA instruction
// (VL_VARIANT=fma).  The routine that a unit defines as vl_cr_<f> takes the
// name vl_<variant>_<f>, hidden, and dispatch.cpp defines the exported
// vl_cr_<f>, which calls the variant that suits the processor.  Shared
// routines of the families live in the namespace vl::<variant> (see
// VL_BEGIN_SHARED in vl_kit.h), so the two compilations never clash.
#ifndef VL_VARIANT_H
#define VL_VARIANT_H

#ifndef VL_VARIANT
#error "a variant compilation defines VL_VARIANT (soft or fma)"
#endif

#include <velloran_functions.h>

#if defined(_WIN32) || defined(__CYGWIN__)
#define VL_API
#else
#define VL_API __attribute__((visibility("hidden")))
#endif
#define VL_VARIANT_STR2_(x) #x
#define VL_VARIANT_STR_(x) VL_VARIANT_STR2_(x)
#define VL_VARIANT_NAME_(name, family, what)                                           \
  extern "C" VL_API double vl_cr_##name(double) __asm__(VL_VARIANT_STR_(__USER_LABEL_PREFIX__) \
                                                        "vl_" VL_VARIANT_STR_(VL_VARIANT) "_" #name);
VL_FUNCTIONS(VL_VARIANT_NAME_)
#undef VL_VARIANT_NAME_

#endif
