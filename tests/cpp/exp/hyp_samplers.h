// Samplers shared by the descriptions of sinh, cosh and tanh.
#ifndef VL_TEST_HYP_SAMPLERS_H
#define VL_TEST_HYP_SAMPLERS_H

#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "harness.h"

namespace vlt_hyp {

// A double with a uniformly chosen biased exponent in [0, 1032] (every binade
// from the subnormals up to [512, 1024)), random fraction and sign.
inline double any_binade(vlt::Rng& r) {
  uint64_t e = r() % 1033;
  uint64_t b = (r() & 0x800fffffffffffffULL) | (e << 52);
  double x;
  std::memcpy(&x, &b, 8);
  return x;
}

inline double random_sign(vlt::Rng& r, double x) { return (r() & 1) ? -x : x; }

// For the benchmark: a draw from `base` whose f value lies within 2^-10 ulp of
// the midpoint between two doubles, so that the fast path, whose error bounds
// are near 2^-62 relative, cannot settle it in round-to-nearest and the
// accurate path runs.  Found by rejection with MPFR (about one draw in 500).
inline double near_midpoint(vlt::Rng& r, double (*base)(vlt::Rng&), vlt::MpfrFn f) {
  mpfr_t a, y;
  mpfr_init2(a, 53);
  mpfr_init2(y, 200);
  double x = base(r);
  for (int tries = 0; tries < 100000; tries++) {
    x = base(r);
    mpfr_set_d(a, x, MPFR_RNDN);
    f(y, a, MPFR_RNDN);
    double d = mpfr_get_d(y, MPFR_RNDZ);
    double ulp = std::fabs(std::nextafter(d, 2 * d) - d);
    mpfr_sub_d(y, y, d, MPFR_RNDN);  // 0 <= |y - d| < ulp, exact at 200 bits
    double frac = std::fabs(mpfr_get_d(y, MPFR_RNDN)) / ulp;
    if (std::fabs(frac - 0.5) < 0x1p-10) break;
  }
  mpfr_clear(a);
  mpfr_clear(y);
  return x;
}

}  // namespace vlt_hyp

#endif  // VL_TEST_HYP_SAMPLERS_H
