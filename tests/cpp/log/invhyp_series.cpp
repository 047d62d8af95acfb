// The series coefficients of asinh's and atanh's fast path for small
// arguments (kAsinhSeries, kAtanhSeries of src/log/log_consts.h) against
// their rationals, computed with MPFR: c1 the nearest double-double, c2 .. c9
// the nearest doubles.
#include <gtest/gtest.h>
#include <mpfr.h>

#include "src/log/log_consts.h"

namespace {

// asinh: (-1)^k (2k)!/(4^k (k!)^2 (2k + 1)); atanh: 1/(2k + 1); into q.
void coefficient(bool asinh, int k, mpq_t q) {
  mpz_t num, den, t;
  mpz_inits(num, den, t, nullptr);
  if (asinh) {
    mpz_fac_ui(num, 2 * k);
    mpz_fac_ui(t, k);
    mpz_mul(den, t, t);
    mpz_mul_2exp(den, den, 2 * k);
    mpz_mul_ui(den, den, 2 * k + 1);
    if (k % 2) mpz_neg(num, num);
  } else {
    mpz_set_ui(num, 1);
    mpz_set_ui(den, 2 * k + 1);
  }
  mpq_set_num(q, num);
  mpq_set_den(q, den);
  mpq_canonicalize(q);
  mpz_clears(num, den, t, nullptr);
}

void check(bool asinh, const double (&c)[10]) {
  mpq_t q;
  mpq_init(q);
  mpfr_t v, hi, rest;
  mpfr_inits2(300, v, hi, rest, nullptr);
  for (int k = 1; k <= 9; k++) {
    coefficient(asinh, k, q);
    mpfr_set_q(v, q, MPFR_RNDN);  // 300 bits: far beyond the double-double
    double h = mpfr_get_d(v, MPFR_RNDN);
    if (k == 1) {
      EXPECT_EQ(c[0], h) << (asinh ? "asinh" : "atanh") << " c1 hi";
      mpfr_set_d(hi, h, MPFR_RNDN);
      mpfr_sub(rest, v, hi, MPFR_RNDN);
      EXPECT_EQ(c[1], mpfr_get_d(rest, MPFR_RNDN)) << (asinh ? "asinh" : "atanh") << " c1 lo";
    } else {
      EXPECT_EQ(c[k], h) << (asinh ? "asinh" : "atanh") << " c" << k;
    }
  }
  mpfr_clears(v, hi, rest, nullptr);
  mpq_clear(q);
}

TEST(InvHypSeries, CoefficientsAreTheNearestToTheirRationals) {
  check(true, vl::kAsinhSeries);
  check(false, vl::kAtanhSeries);
}

}  // namespace
