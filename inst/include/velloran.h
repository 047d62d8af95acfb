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

#ifndef VL_API
#if defined(__GNUC__) || defined(__clang__)
#define VL_API __attribute__((visibility("default")))
#else
#define VL_API
#endif
#endif

#ifdef __cplusplus
extern "C" {
#endif

VL_API double vl_cr_exp(double x);
VL_API double vl_cr_expm1(double x);
VL_API double vl_cr_sinh(double x);
VL_API double vl_cr_cosh(double x);
VL_API double vl_cr_tanh(double x);
VL_API double vl_cr_log(double x);
VL_API double vl_cr_log2(double x);
VL_API double vl_cr_log10(double x);
VL_API double vl_cr_log1p(double x);
VL_API double vl_cr_sin(double x);
VL_API double vl_cr_cos(double x);
VL_API double vl_cr_tan(double x);
VL_API double vl_cr_atan(double x);
VL_API double vl_cr_asin(double x);
VL_API double vl_cr_acos(double x);

#ifdef __cplusplus
}
#endif

#endif /* VELLORAN_H */
