// Compiled into every function unit of the soft variant (with -include):
// the exported routines take the names vl_soft_<f>, and the dispatcher
// (dispatch.cpp) defines vl_cr_<f> as the variant that suits the processor.
#ifndef VL_VARIANT_H
#define VL_VARIANT_H
#define VL_API __attribute__((visibility("hidden")))
#define vl_cr_exp vl_soft_exp
#define vl_cr_expm1 vl_soft_expm1
#define vl_cr_sinh vl_soft_sinh
#define vl_cr_cosh vl_soft_cosh
#define vl_cr_tanh vl_soft_tanh
#define vl_cr_log vl_soft_log
#define vl_cr_log2 vl_soft_log2
#define vl_cr_log10 vl_soft_log10
#define vl_cr_log1p vl_soft_log1p
#define vl_cr_sin vl_soft_sin
#define vl_cr_cos vl_soft_cos
#define vl_cr_tan vl_soft_tan
#define vl_cr_atan vl_soft_atan
#define vl_cr_asin vl_soft_asin
#define vl_cr_acos vl_soft_acos
#endif
