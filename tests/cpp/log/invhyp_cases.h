// Borders of the inverse hyperbolic functions' units (src/log/asinh.cpp,
// acosh.cpp, atanh.cpp), as arguments: their own thresholds and the
// arguments whose y (the argument of the shared log(1 + y) paths) crosses a
// border of those paths (the fast path's regimes at 0x1.19bp-21, 2^-12 and
// 2^-4, the accurate path's series below 2^-10).  The thresholds include
// where the fast path turns from a series (asinh, atanh: 0x1.8p-4) or from
// log1p's evaluation (acosh: 0x1.0078p+0) to log's evaluation of a
// double-double, and where the correction
// 1/(4x^2) of asinh and acosh is capped (2^500).
#ifndef VL_TEST_INVHYP_CASES_H
#define VL_TEST_INVHYP_CASES_H

#include <mpfr.h>

#include <cmath>
#include <cstddef>
#include <vector>

namespace invhypt {

inline const std::vector<double>& log1p_borders() {
  static const std::vector<double> b = {0x1.19bp-21, 0x1p-12, 0x1p-10, 0x1p-4};
  return b;
}

// asinh: x = sinh(log(1 + y)) = ((1 + y) - 1/(1 + y))/2.
inline std::vector<double> asinh_borders() {
  std::vector<double> v = {0x1p-26, 0x1.8p-4, 0.35, 0.5, 0x1p+26, 0x1p+53, 0x1p+106, 0x1p+500};
  for (double y : log1p_borders()) v.push_back(((1 + y) - 1 / (1 + y)) / 2);
  return v;
}

// acosh: x = cosh(log(1 + y)) = ((1 + y) + 1/(1 + y))/2 (y >= 2^-25.5).
inline std::vector<double> acosh_borders() {
  std::vector<double> v = {0x1.0078p+0, 1.06, 0x1p+26, 0x1p+53, 0x1p+106, 0x1p+500};
  for (double y : log1p_borders()) v.push_back(((1 + y) + 1 / (1 + y)) / 2);
  return v;
}

// atanh: x = y/(2 + y).
inline std::vector<double> atanh_borders() {
  std::vector<double> v = {0x1p-27, 0x1.8p-4, 0.17};
  for (double y : log1p_borders()) v.push_back(y / (2 + y));
  return v;
}

// The arguments among args[0 .. n) whose value f(x) lies within 2^-20 of an
// ulp from a midpoint between doubles: to nearest, far inside any fast
// bound, they go to the accurate path (the samplers of its timing and of
// the tests that need it).
inline std::vector<double> near_midpoint_args(const double* args, size_t n,
                                              int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t)) {
  std::vector<double> v;
  mpfr_t a, y;
  mpfr_init2(a, 53);
  mpfr_init2(y, 200);
  for (size_t i = 0; i < n; i++) {
    mpfr_set_d(a, args[i], MPFR_RNDN);
    f(y, a, MPFR_RNDN);
    double d = mpfr_get_d(y, MPFR_RNDZ);
    double ulp = std::fabs(std::nextafter(d, 2 * d) - d);
    mpfr_sub_d(y, y, d, MPFR_RNDN);  // exact at 200 bits
    double frac = std::fabs(mpfr_get_d(y, MPFR_RNDN)) / ulp;
    if (std::fabs(frac - 0.5) < 0x1p-20) v.push_back(args[i]);
  }
  mpfr_clear(a);
  mpfr_clear(y);
  return v;
}

}  // namespace invhypt

#endif  // VL_TEST_INVHYP_CASES_H
