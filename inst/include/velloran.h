/* Velloran: correctly rounded binary64 elementary functions.
 *
 * Every routine returns the exact mathematical value of its function at x,
 * rounded once to binary64 in the rounding direction in force at the call
 * (to nearest, upward, downward or toward zero).  Special values and the
 * IEEE 754 status flags (invalid, divide-by-zero, overflow, underflow)
 * follow IEEE 754.  The routines keep no state, allocate nothing, do not
 * touch errno and are safe to call from any number of threads.
 */
#ifndef VELLORAN_H
#define VELLORAN_H

#include "velloran_functions.h"

#ifndef VL_API
#if defined(_WIN32) || defined(__CYGWIN__)
#define VL_API
#elif defined(__GNUC__) || defined(__clang__)
#define VL_API __attribute__((visibility("default")))
#else
#define VL_API
#endif
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* double vl_cr_<name>(double x), one for every row of the list in
 * velloran_functions.h (vl_cr_exp, vl_cr_log, vl_cr_sin, ...). */
#define VL_DECLARE_FUNCTION_(name, family, what) VL_API double vl_cr_##name(double x);
VL_FUNCTIONS(VL_DECLARE_FUNCTION_)
#undef VL_DECLARE_FUNCTION_

/* How this library computes its fused multiply-adds: "fma" with the
 * processor's instruction, "soft" with integer arithmetic (processors without
 * FMA instructions).  Both give the same results and flags; "fma" is faster.
 * On x86-64 the library holds both and uses "fma" where the processor has it. */
VL_API const char* vl_variant(void);

#ifdef __cplusplus
}
#endif

#endif /* VELLORAN_H */
