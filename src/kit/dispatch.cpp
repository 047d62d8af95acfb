// Chooses, once when the library is loaded, between the two compilations of
// every function unit: one whose fused multiply-adds are the processor's FMA
// instruction, for processors that have it, and one with the integer
// fused multiply-add of the kit, for the others.  Both give the same bits and
// flags; the first is several times faster.  The choice is made by the
// dynamic linker (an indirect function), so no state is kept.  The build
// defines VL_HAVE_<f> for every unit it compiles.
#include <velloran.h>

extern "C" {

#ifdef VL_HAVE_exp
double vl_soft_exp(double);
double vl_fma_exp(double);
__attribute__((visibility("hidden"))) double (*resolve_exp())(double) {
  __builtin_cpu_init();
  return __builtin_cpu_supports("fma") ? vl_fma_exp : vl_soft_exp;
}
double vl_cr_exp(double) __attribute__((ifunc("resolve_exp")));
#endif

#ifdef VL_HAVE_expm1
double vl_soft_expm1(double);
double vl_fma_expm1(double);
__attribute__((visibility("hidden"))) double (*resolve_expm1())(double) {
  __builtin_cpu_init();
  return __builtin_cpu_supports("fma") ? vl_fma_expm1 : vl_soft_expm1;
}
double vl_cr_expm1(double) __attribute__((ifunc("resolve_expm1")));
#endif

#ifdef VL_HAVE_sinh
double vl_soft_sinh(double);
double vl_fma_sinh(double);
__attribute__((visibility("hidden"))) double (*resolve_sinh())(double) {
  __builtin_cpu_init();
  return __builtin_cpu_supports("fma") ? vl_fma_sinh : vl_soft_sinh;
}
double vl_cr_sinh(double) __attribute__((ifunc("resolve_sinh")));
#endif

#ifdef VL_HAVE_cosh
double vl_soft_cosh(double);
double vl_fma_cosh(double);
__attribute__((visibility("hidden"))) double (*resolve_cosh())(double) {
  __builtin_cpu_init();
  return __builtin_cpu_supports("fma") ? vl_fma_cosh : vl_soft_cosh;
}
double vl_cr_cosh(double) __attribute__((ifunc("resolve_cosh")));
#endif

#ifdef VL_HAVE_tanh
double vl_soft_tanh(double);
double vl_fma_tanh(double);
__attribute__((visibility("hidden"))) double (*resolve_tanh())(double) {
  __builtin_cpu_init();
  return __builtin_cpu_supports("fma") ? vl_fma_tanh : vl_soft_tanh;
}
double vl_cr_tanh(double) __attribute__((ifunc("resolve_tanh")));
#endif

#ifdef VL_HAVE_log
double vl_soft_log(double);
double vl_fma_log(double);
__attribute__((visibility("hidden"))) double (*resolve_log())(double) {
  __builtin_cpu_init();
  return __builtin_cpu_supports("fma") ? vl_fma_log : vl_soft_log;
}
double vl_cr_log(double) __attribute__((ifunc("resolve_log")));
#endif

#ifdef VL_HAVE_log2
double vl_soft_log2(double);
double vl_fma_log2(double);
__attribute__((visibility("hidden"))) double (*resolve_log2())(double) {
  __builtin_cpu_init();
  return __builtin_cpu_supports("fma") ? vl_fma_log2 : vl_soft_log2;
}
double vl_cr_log2(double) __attribute__((ifunc("resolve_log2")));
#endif

#ifdef VL_HAVE_log10
double vl_soft_log10(double);
double vl_fma_log10(double);
__attribute__((visibility("hidden"))) double (*resolve_log10())(double) {
  __builtin_cpu_init();
  return __builtin_cpu_supports("fma") ? vl_fma_log10 : vl_soft_log10;
}
double vl_cr_log10(double) __attribute__((ifunc("resolve_log10")));
#endif

#ifdef VL_HAVE_log1p
double vl_soft_log1p(double);
double vl_fma_log1p(double);
__attribute__((visibility("hidden"))) double (*resolve_log1p())(double) {
  __builtin_cpu_init();
  return __builtin_cpu_supports("fma") ? vl_fma_log1p : vl_soft_log1p;
}
double vl_cr_log1p(double) __attribute__((ifunc("resolve_log1p")));
#endif

#ifdef VL_HAVE_sin
double vl_soft_sin(double);
double vl_fma_sin(double);
__attribute__((visibility("hidden"))) double (*resolve_sin())(double) {
  __builtin_cpu_init();
  return __builtin_cpu_supports("fma") ? vl_fma_sin : vl_soft_sin;
}
double vl_cr_sin(double) __attribute__((ifunc("resolve_sin")));
#endif

#ifdef VL_HAVE_cos
double vl_soft_cos(double);
double vl_fma_cos(double);
__attribute__((visibility("hidden"))) double (*resolve_cos())(double) {
  __builtin_cpu_init();
  return __builtin_cpu_supports("fma") ? vl_fma_cos : vl_soft_cos;
}
double vl_cr_cos(double) __attribute__((ifunc("resolve_cos")));
#endif

#ifdef VL_HAVE_tan
double vl_soft_tan(double);
double vl_fma_tan(double);
__attribute__((visibility("hidden"))) double (*resolve_tan())(double) {
  __builtin_cpu_init();
  return __builtin_cpu_supports("fma") ? vl_fma_tan : vl_soft_tan;
}
double vl_cr_tan(double) __attribute__((ifunc("resolve_tan")));
#endif

#ifdef VL_HAVE_atan
double vl_soft_atan(double);
double vl_fma_atan(double);
__attribute__((visibility("hidden"))) double (*resolve_atan())(double) {
  __builtin_cpu_init();
  return __builtin_cpu_supports("fma") ? vl_fma_atan : vl_soft_atan;
}
double vl_cr_atan(double) __attribute__((ifunc("resolve_atan")));
#endif

#ifdef VL_HAVE_asin
double vl_soft_asin(double);
double vl_fma_asin(double);
__attribute__((visibility("hidden"))) double (*resolve_asin())(double) {
  __builtin_cpu_init();
  return __builtin_cpu_supports("fma") ? vl_fma_asin : vl_soft_asin;
}
double vl_cr_asin(double) __attribute__((ifunc("resolve_asin")));
#endif

#ifdef VL_HAVE_acos
double vl_soft_acos(double);
double vl_fma_acos(double);
__attribute__((visibility("hidden"))) double (*resolve_acos())(double) {
  __builtin_cpu_init();
  return __builtin_cpu_supports("fma") ? vl_fma_acos : vl_soft_acos;
}
double vl_cr_acos(double) __attribute__((ifunc("resolve_acos")));
#endif

}  // extern "C"
