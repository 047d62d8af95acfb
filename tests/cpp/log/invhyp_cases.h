// Borders of the inverse hyperbolic functions' units (src/log/asinh.cpp,
// acosh.cpp, atanh.cpp), as arguments: their own thresholds and the
// arguments whose y (the argument of the shared log(1 + y) paths) crosses a
// border of those paths (the fast path's regimes at 0x1.19bp-21, 2^-12 and
// 2^-4, the accurate path's series below 2^-10).  The thresholds include
// where the fast path turns to log's evaluation of a double-double (asinh
// 0x1.fp-5, acosh 0x1.0078p+0, atanh 0x1.fp-6) and where the correction
// 1/(4x^2) of asinh and acosh is capped (2^500).
#ifndef VL_TEST_INVHYP_CASES_H
#define VL_TEST_INVHYP_CASES_H

#include <cmath>
#include <vector>

namespace invhypt {

inline const std::vector<double>& log1p_borders() {
  static const std::vector<double> b = {0x1.19bp-21, 0x1p-12, 0x1p-10, 0x1p-4};
  return b;
}

// asinh: x = sinh(log(1 + y)) = ((1 + y) - 1/(1 + y))/2.
inline std::vector<double> asinh_borders() {
  std::vector<double> v = {0x1p-26, 0x1.fp-5, 0.35, 0.5, 0x1p+26, 0x1p+53, 0x1p+106, 0x1p+500};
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
  std::vector<double> v = {0x1p-27, 0x1.fp-6, 0.17};
  for (double y : log1p_borders()) v.push_back(y / (2 + y));
  return v;
}

}  // namespace invhypt

#endif  // VL_TEST_INVHYP_CASES_H
