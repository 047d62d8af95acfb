// Inputs shared by the descriptions of sin and cos: samplers over the whole
// double range and the points where the reductions change branch, the turn
// index changes, or the result comes close to zero or one.
#ifndef VL_TEST_TRIG_POINTS_H
#define VL_TEST_TRIG_POINTS_H

#include <mpfr.h>

#include <cmath>
#include <vector>

#include "harness.h"

namespace vlt {

// The double nearest to k pi/d (k an integer-valued double), or infinity.
inline double nearest_multiple_of_pi(double k, int d) {
  thread_local struct P {
    mpfr_t p, t;
    P() {
      mpfr_init2(p, 1300);
      mpfr_init2(t, 1300);
    }
    ~P() {
      mpfr_clear(p);
      mpfr_clear(t);
    }
  } st;
  mpfr_const_pi(st.p, MPFR_RNDN);
  mpfr_div_si(st.p, st.p, d, MPFR_RNDN);
  mpfr_mul_d(st.t, st.p, k, MPFR_RNDN);
  return mpfr_get_d(st.t, MPFR_RNDN);
}

// A double within `ulps` units of the double nearest to k pi/d, k an integer
// log-uniform in [1, kmax].
inline double near_multiple_of_pi_over(Rng& r, int d, double kmax, int ulps) {
  for (;;) {
    double k = std::floor(log_uniform(r, 1.0, kmax));
    double c = nearest_multiple_of_pi(k, d);
    if (!std::isfinite(c)) continue;
    double x = near(r, c, ulps);
    if (std::isfinite(x)) return (r() & 1) ? -x : x;
  }
}

inline std::vector<Sampler> trig_samplers() {
  return {
      make_sampler("log-uniform over every binade",
                   [](Rng& r) { return signed_log_uniform(r, 0x1p-1074, 0x1.fffffffffffffp+1023); }, 3.0),
      make_sampler("dense [-8, 8]", [](Rng& r) { return uniform(r, -8.0, 8.0); }, 3.0),
      make_sampler("small: 2^-28 to 2^-6", [](Rng& r) { return signed_log_uniform(r, 0x1p-28, 0x1p-6); }, 1.0),
      make_sampler("near k pi/2, k up to 2^1020",
                   [](Rng& r) { return near_multiple_of_pi_over(r, 2, 0x1p+1020, 3); }, 1.0),
      make_sampler("near k pi/2, k up to 2^20",
                   [](Rng& r) { return near_multiple_of_pi_over(r, 2, 0x1p+20, 3); }, 1.0),
      make_sampler("near k pi/4, k up to 2^1020",
                   [](Rng& r) { return near_multiple_of_pi_over(r, 4, 0x1p+1020, 3); }, 1.0),
      // Borders of the turn index: near k/2048 turn.
      make_sampler("near k pi/1024 (turn index borders)",
                   [](Rng& r) { return near_multiple_of_pi_over(r, 1024, 0x1p+40, 2); }, 1.0),
  };
}

inline std::vector<double> trig_points() {
  std::vector<double> v = {
      0.0, 0x1p-1074, 0x1p-1022, 0x1.fffffffffffffp-1023, 0x1p-600, 0x1p-30,
      0x1.fffffffffffffp+1023, INFINITY, NAN,
      // Branch borders of the reductions.
      0x1.921fb54442d17p+2,     // last argument of the double-double product
      0x1.921fb54442d18p+2,     // first of the integer product
      0x1.fffffffffffffp+51, 0x1p+52, 0x1p+53, 0x1.fffffffffffffp+115, 0x1p+116,
      0x1.fffffffffffffp+1022, 0x1p+1023,
      0x1.fffffffffffffp+0, 0x1p+1, 0x1p+63, 0x1p+126, 0x1p+127, 0x1p+191,
      0x1.921fb54442d18p-9,     // 1/2048 turn
      0x1.41b2f769cf0e0p+1,     // 0.4 turn
      1.0, 100.0, 0.5, 2.0, 3.0, 10.0, 1e22, 1e300,
      // Around the small-argument region where the sine fast path gives way,
      // the border of the series of sin and tan (0x1.8p-4), and that of the
      // series of cos (2^-5).
      0x1p-15, 0x1p-8, 0x1p-16, 0x1.7ffffffffffffp-4, 0x1.8p-4, 0x1.8000000000001p-4, 0x1p-27,
      0x1.fffffffffffffp-6, 0x1p-5, 0x1.0000000000001p-5,
      0x1.6ac5b262ca1ffp+849,   // the double closest to a multiple of pi/2
  };
  // The doubles nearest to k pi/2 and k pi/4: small k, and huge k of the form
  // 2^n and 3 2^n.
  for (int k = 1; k <= 64; k++) {
    v.push_back(nearest_multiple_of_pi(k, 2));
    if (k % 2) v.push_back(nearest_multiple_of_pi(k, 4));
  }
  for (int n = 6; n <= 1022; n += 4) {
    for (double k : {std::ldexp(1.0, n), 3 * std::ldexp(1.0, n), std::floor(std::ldexp(0x1.fffffffffffffp+0, n))}) {
      double c = nearest_multiple_of_pi(k, 2);
      if (std::isfinite(c)) v.push_back(c);
      c = nearest_multiple_of_pi(k, 4);
      if (std::isfinite(c)) v.push_back(c);
    }
  }
  // Turn index borders: k/2048 turn for every row of the first octant.
  for (int k = 1; k <= 512; k += 7) v.push_back(nearest_multiple_of_pi(k, 1024));
  return v;
}

}  // namespace vlt

#endif  // VL_TEST_TRIG_POINTS_H
