/* Velloran's routines for the C and C++ code of other R packages.
 *
 * A package that declares `LinkingTo: Velloran` and `Imports: Velloran`,
 * and imports from Velloran in its NAMESPACE (for example
 * `importFrom(Velloran, cr_variant)`, so that Velloran is loaded, and its
 * routines registered, before the package's own library), includes this
 * header and
 * calls vl_cr_exp(x), vl_cr_log(x), ... as with the plain library: each
 * returns its function at x correctly rounded in the rounding direction in
 * force.  The routines are found at run time with R_GetCCallable (Velloran
 * registers every one with R_RegisterCCallable), so nothing is linked.
 *
 * Each wrapper looks its routine up on its first call and keeps the pointer.
 * Make that first call (or call vl_api_resolve()) before changing the
 * rounding direction: the lookup is R code's business and must see R's own
 * direction (to nearest).  For callers outside R, include velloran.h and
 * link the library instead; the two headers are not meant to be mixed.
 */
#ifndef VELLORAN_API_H
#define VELLORAN_API_H

#include <R_ext/Rdynload.h>

#include "velloran_functions.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef double (*vl_api_function)(double);

/* double vl_cr_<name>(double x), one for every row of the list in
 * velloran_functions.h. */
#define VL_API_FUNCTION_(name, family, what)                                             \
  static inline double vl_cr_##name(double x) {                                          \
    static vl_api_function fn = NULL;                                                    \
    if (fn == NULL) fn = (vl_api_function)R_GetCCallable("Velloran", "vl_cr_" #name); \
    return fn(x);                                                                        \
  }
VL_FUNCTIONS(VL_API_FUNCTION_)
#undef VL_API_FUNCTION_

/* "fma" or "soft": how the library computes its fused multiply-adds. */
static inline const char* vl_variant(void) {
  static const char* (*fn)(void) = NULL;
  if (fn == NULL) fn = (const char* (*)(void))R_GetCCallable("Velloran", "vl_variant");
  return fn();
}

/* Looks every routine up now (each wrapper's first call does it otherwise):
 * call it where the rounding direction is R's own, for example in the
 * package's R_init_<pkg>. */
static inline void vl_api_resolve(void) {
#define VL_API_RESOLVE_(name, family, what) (void)vl_cr_##name(1.0);
  VL_FUNCTIONS(VL_API_RESOLVE_)
#undef VL_API_RESOLVE_
  (void)vl_variant();
}

#ifdef __cplusplus
}
#endif

#endif /* VELLORAN_API_H */
