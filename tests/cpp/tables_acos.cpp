// The arccosine's table of special arguments against MPFR.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>

namespace acos_tables {
#include "invtrig/acos_tables.inc"
}  // namespace acos_tables

namespace {

using acos_tables::acos_special_args;

// Each row (x, hi, lo): hi is arccos(x) rounded to nearest, and hi + lo
// rounded once in any direction is arccos(x) rounded in that direction.
TEST(acos_tables, SpecialArgumentsRoundRightInEveryDirection) {
  const double nearest[5][2] = {
      {0x1.ffffffffffdc0p-1, 0x1.8000000000024p-22}, {0x1.53ea6c7255e88p-4, 0x1.7cdacb6bbe707p+0},
      {0x1.fd737be914578p-11, 0x1.91e006d41d8d9p+0}, {0x1.fffffffffff70p-1, 0x1.8000000000009p-23},
      {0x1.390e6939cd1a6p-5, 0x1.8856a5d3296a4p+0},
  };
  const mpfr_rnd_t modes[4] = {MPFR_RNDN, MPFR_RNDU, MPFR_RNDD, MPFR_RNDZ};
  const char* names[4] = {"nearest", "upward", "downward", "toward zero"};
  mpfr_t v, want, got;
  mpfr_init2(v, 400);
  mpfr_init2(want, 53);
  mpfr_init2(got, 53);
  for (int r = 0; r < 5; r++) {
    const double* row = acos_special_args[r];
    EXPECT_EQ(row[0], nearest[r][0]) << "row " << r;
    EXPECT_EQ(row[1], nearest[r][1]) << "row " << r;
    mpfr_set_d(v, row[0], MPFR_RNDN);
    mpfr_acos(v, v, MPFR_RNDN);
    for (int m = 0; m < 4; m++) {
      mpfr_set(want, v, modes[m]);
      mpfr_set_d(got, row[1], MPFR_RNDN);
      mpfr_add_d(got, got, row[2], modes[m]);
      EXPECT_TRUE(mpfr_equal_p(want, got))
          << std::hexfloat << "x = " << row[0] << " " << names[m] << ": hi + lo = " << mpfr_get_d(got, MPFR_RNDN)
          << ", want " << mpfr_get_d(want, MPFR_RNDN);
    }
  }
  mpfr_clears(v, want, got, (mpfr_ptr)0);
}

}  // namespace
