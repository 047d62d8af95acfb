// Test helpers shared by the tests of the last steps: the exact value of a
// vl::wide as an MPFR number, and MPFR's whole exponent range for the
// duration of a scope.
#ifndef VL_TEST_WIDE_MPFR_H
#define VL_TEST_WIDE_MPFR_H

#include <mpfr.h>

#include <cstdint>

#include "kit/vl_wide.h"

namespace vlt {

// r = a exactly (r needs at least 192 bits of precision); the limbs are
// added in 32-bit halves, so that the sum is exact whatever the width of long.
inline void wide_to_mpfr(mpfr_ptr r, const vl::wide& a) {
  mpfr_set_ui(r, 0, MPFR_RNDN);
  for (int i = 0; i < 3; i++) {
    mpfr_mul_2ui(r, r, 32, MPFR_RNDN);
    mpfr_add_ui(r, r, static_cast<unsigned long>(a.m[i] >> 32), MPFR_RNDN);
    mpfr_mul_2ui(r, r, 32, MPFR_RNDN);
    mpfr_add_ui(r, r, static_cast<unsigned long>(a.m[i] & 0xffffffffULL), MPFR_RNDN);
  }
  mpfr_mul_2si(r, r, a.e - 192, MPFR_RNDN);
  if (a.sign) mpfr_neg(r, r, MPFR_RNDN);
}

// MPFR's whole exponent range while the object lives, for exact computations
// whose intermediate values leave the binary64 range.
struct FullExponentRange {
  mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
  FullExponentRange() {
    mpfr_set_emin(mpfr_get_emin_min());
    mpfr_set_emax(mpfr_get_emax_max());
  }
  ~FullExponentRange() {
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
  }
  FullExponentRange(const FullExponentRange&) = delete;
  FullExponentRange& operator=(const FullExponentRange&) = delete;
};

}  // namespace vlt

#endif  // VL_TEST_WIDE_MPFR_H
