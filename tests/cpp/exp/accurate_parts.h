// Shared by the tests of the exponential's and of exp(x) - 1's accurate-path
// bounds: the ratio of the accurate parts' error to their stated bound.
#ifndef VL_TEST_ACCURATE_PARTS_H
#define VL_TEST_ACCURATE_PARTS_H

#include <mpfr.h>

#include <cfenv>
#include <cstdint>

#include "harness.h"

namespace vlt {

// A hook returning the accurate path's unrounded result hi + lo on the scale
// 2^-e and the bound its rounding test uses.
using AccuratePartsFn = void (*)(double x, double* hi, double* lo, double* bound, int64_t* e);

// |hi + lo - target| / bound with the parts computed in `mode`; target is
// f(x) 2^-e, plus the anchor 2^(-1022-e) when `anchored` (subnormal results,
// whose parts carry it).
inline double accurate_parts_ratio(AccuratePartsFn parts, MpfrFn f, double x, int mode, bool anchored) {
  double hi, lo, bound;
  int64_t e;
  std::fesetround(mode);
  parts(x, &hi, &lo, &bound, &e);
  std::fesetround(FE_TONEAREST);
  mpfr_t v, s;
  mpfr_inits2(400, v, s, (mpfr_ptr)0);
  mpfr_set_d(v, x, MPFR_RNDN);
  f(v, v, MPFR_RNDN);
  mpfr_mul_2si(v, v, -e, MPFR_RNDN);
  if (anchored) {
    mpfr_set_ui_2exp(s, 1, -1022 - e, MPFR_RNDN);
    mpfr_add(v, v, s, MPFR_RNDN);
  }
  mpfr_set_d(s, hi, MPFR_RNDN);
  mpfr_add_d(s, s, lo, MPFR_RNDN);
  mpfr_sub(s, s, v, MPFR_RNDN);
  mpfr_abs(s, s, MPFR_RNDN);
  mpfr_div_d(s, s, bound, MPFR_RNDU);
  double r = mpfr_get_d(s, MPFR_RNDU);
  mpfr_clears(v, s, (mpfr_ptr)0);
  return r;
}

}  // namespace vlt

#endif  // VL_TEST_ACCURATE_PARTS_H
