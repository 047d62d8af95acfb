// Inputs shared by the descriptions of asin and acos: the borders of the
// table index in both branches of the fast path, the arguments where its local
// variable b vanishes, the borders of the angle index k of the accurate path,
// and arguments whose value is nearly a short binary number.
#ifndef VL_TEST_ASIN_POINTS_H
#define VL_TEST_ASIN_POINTS_H

#include <mpfr.h>

#include <cmath>
#include <vector>

#include "harness.h"

namespace vlt_asin {

// sin(t pi/64) rounded to nearest.
inline double sin_pi64(double t) {
  mpfr_t a;
  mpfr_init2(a, 200);
  mpfr_const_pi(a, MPFR_RNDN);
  mpfr_mul_d(a, a, t, MPFR_RNDN);
  mpfr_div_ui(a, a, 64, MPFR_RNDN);
  mpfr_sin(a, a, MPFR_RNDN);
  double r = mpfr_get_d(a, MPFR_RNDN);
  mpfr_clear(a);
  return r;
}

// Positive points; the harness adds each point's neighbours and negations.
inline std::vector<double> shared_points() {
  std::vector<double> p;
  // |x| <= 1/2: i = round(128 x^2) changes where 128 x^2 = i + 1/2, and b = 0
  // where x^2 = i/128 (exactly for x = 1/8, 1/4, 3/8, 1/2).
  for (int i = 0; i < 32; i++) p.push_back(std::sqrt((i + 0.5) / 128));
  for (int i = 1; i <= 32; i++) p.push_back(std::sqrt(i / 128.0));
  // 1/2 < |x| < 1: i = round(32 l), l = 2 - 2|x|, changes where
  // |x| = 1 - (i + 1/2)/64, and b = 0 exactly at |x| = 1 - i/64.
  for (int i = 0; i < 32; i++) p.push_back(1 - (i + 0.5) / 64);
  for (int i = 1; i < 32; i++) p.push_back(1 - i / 64.0);
  // Accurate path: k = round(64 |arcsin x|/pi) changes at sin((k + 1/2)
  // pi/64); at sin(k pi/64) the reduced argument A nearly vanishes.
  for (int k = 0; k < 32; k++) p.push_back(sin_pi64(k + 0.5));
  for (int k = 1; k <= 32; k++) p.push_back(sin_pi64(k));
  p.push_back(0x1p-1074);
  p.push_back(0x1p-1022);
  p.push_back(0x1.fffffffffffffp+1023);
  p.push_back(2.0);
  p.push_back(0.5);
  p.push_back(1.0);
  p.push_back(0.0);
  p.push_back(INFINITY);
  p.push_back(NAN);
  return p;
}

// 1 - j^2 2^-53: arccos(1 - e) = sqrt(2e) (1 + e/12 + 3e^2/160 + ...), so for
// e = j^2 2^-53 the arccosine is j 2^-26 plus a short correction, and for j a
// multiple of 3 times a power of two it lies extremely close to a double.
inline std::vector<double> near_one_squares(int jmax) {
  std::vector<double> p;
  for (int j = 1; j <= jmax; j++) p.push_back(1 - static_cast<double>(j) * j * 0x1p-53);
  return p;
}

// 3 m 2^e: arcsin(3y) = 3y + (9/2) y^3 + ..., a short sum when y is a power
// of two times a small odd number.
inline std::vector<double> small_multiples_of_three() {
  std::vector<double> p;
  for (int e = -30; e <= -8; e++)
    for (int m = 1; m <= 31; m += 2) p.push_back(std::ldexp(3.0 * m, e));
  return p;
}

// A random point of `pts`, moved by up to `ulps` units in the last place,
// with a random sign.
inline double near_one_of(vlt::Rng& r, const std::vector<double>& pts, int ulps) {
  double x = vlt::near(r, pts[r() % pts.size()], ulps);
  return (r() & 1) ? -x : x;
}

// Points of shared_points() inside (0, 1) that border a table or angle index
// or make b vanish.
inline const std::vector<double>& index_points() {
  static const std::vector<double> pts = [] {
    std::vector<double> v;
    for (double x : shared_points())
      if (x > 0 && x < 1 && x != 0.5 && x > 0x1p-20) v.push_back(x);
    return v;
  }();
  return pts;
}

// 1 - d with d log-uniform in [2^-53, 2^-3], random sign.
inline double next_to_one(vlt::Rng& r) {
  double x = 1 - vlt::log_uniform(r, 0x1p-53, 0x1p-3);
  return (r() & 1) ? -x : x;
}

}  // namespace vlt_asin

#endif  // VL_TEST_ASIN_POINTS_H
