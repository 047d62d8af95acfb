// Included (with -include, and -DVL_VARIANT=soft or fma) in every unit of a
// variant compilation.  On x86-64 each unit is compiled twice, with the
// integer fused multiply-add (soft) and with the processor's FMA instruction
// (fma); the routine that the unit defines as vl_cr_<f> takes the name
// vl_<variant>_<f>, hidden, and dispatch.cpp defines the exported vl_cr_<f>
// as the variant that suits the processor.  Shared routines of the families
// live in the namespace vl::<variant> (see VL_BEGIN_SHARED in vl_kit.h), so
// the two compilations never clash.
#ifndef VL_VARIANT_H
#define VL_VARIANT_H

#ifndef VL_VARIANT
#error "a variant compilation defines VL_VARIANT (soft or fma)"
#endif

#include <velloran_functions.h>

#define VL_API __attribute__((visibility("hidden")))
#define VL_VARIANT_STR2_(x) #x
#define VL_VARIANT_STR_(x) VL_VARIANT_STR2_(x)
#define VL_VARIANT_NAME_(name, family, what)                                           \
  extern "C" VL_API double vl_cr_##name(double) __asm__(VL_VARIANT_STR_(__USER_LABEL_PREFIX__) \
                                                        "vl_" VL_VARIANT_STR_(VL_VARIANT) "_" #name);
VL_FUNCTIONS(VL_VARIANT_NAME_)
#undef VL_VARIANT_NAME_

#endif
