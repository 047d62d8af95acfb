// Compiled into every function unit of the fma variant (with -include):
// the exported routines take the names vl_fma_<f>, and the dispatcher
// (dispatch.cpp) defines vl_cr_<f> as the variant that suits the processor.
#ifndef VL_VARIANT_H
#define VL_VARIANT_H
#define VL_API __attribute__((visibility("hidden")))
#define vl_cr_exp vl_fma_exp
#define vl_cr_expm1 vl_fma_expm1
#define vl_cr_sinh vl_fma_sinh
#define vl_cr_cosh vl_fma_cosh
#define vl_cr_tanh vl_fma_tanh
#define vl_cr_log vl_fma_log
#define vl_cr_log2 vl_fma_log2
#define vl_cr_log10 vl_fma_log10
#define vl_cr_log1p vl_fma_log1p
#define vl_cr_sin vl_fma_sin
#define vl_cr_cos vl_fma_cos
#define vl_cr_tan vl_fma_tan
#define vl_cr_atan vl_fma_atan
#define vl_cr_asin vl_fma_asin
#define vl_cr_acos vl_fma_acos
#endif
