// The series coefficients of asinh's and atanh's fast path for small
// arguments (kAsinhSeries, kAtanhSeries of src/log/log_consts.h), of
// acosh's fast path next to 1 (kAcoshSeries), and of asin's and atan's
// (kAsinSeries, kAtanSeries of src/invtrig/invtrig_core.h, built from the
// first two by flipping signs) against their rationals, computed with MPFR:
// c1 the nearest double-double, the others the nearest doubles.
#include <gtest/gtest.h>
#include <mpfr.h>

#include "src/invtrig/invtrig_core.h"
#include "src/log/log_consts.h"

namespace {

// asinh: (-1)^k (2k)!/(4^k (k!)^2 (2k + 1)); atanh: 1/(2k + 1); acosh (of
// 1 + t over sqrt(2t)): asinh's over 2^k; asin: (2k)!/(4^k (k!)^2 (2k +
// 1)); atan: (-1)^k/(2k + 1); into q.
enum class Series { asinh, atanh, acosh, asin, atan };

void coefficient(Series f, int k, mpq_t q) {
  bool asinh = f != Series::atanh && f != Series::atan;
  mpz_t num, den, t;
  mpz_inits(num, den, t, nullptr);
  if (asinh) {
    mpz_fac_ui(num, 2 * k);
    mpz_fac_ui(t, k);
    mpz_mul(den, t, t);
    mpz_mul_2exp(den, den, 2 * k);
    mpz_mul_ui(den, den, 2 * k + 1);
    if (f == Series::acosh) mpz_mul_2exp(den, den, k);
    if (k % 2 && f != Series::asin) mpz_neg(num, num);
  } else {
    mpz_set_si(num, (k % 2 && f == Series::atan) ? -1 : 1);
    mpz_set_ui(den, 2 * k + 1);
  }
  mpq_set_num(q, num);
  mpq_set_den(q, den);
  mpq_canonicalize(q);
  mpz_clears(num, den, t, nullptr);
}

template <size_t N>
void check(Series f, const char* name, const double (&c)[N]) {
  mpq_t q;
  mpq_init(q);
  mpfr_t v, hi, rest;
  mpfr_inits2(300, v, hi, rest, nullptr);
  for (int k = 1; k <= static_cast<int>(N) - 1; k++) {
    coefficient(f, k, q);
    mpfr_set_q(v, q, MPFR_RNDN);  // 300 bits: far beyond the double-double
    double h = mpfr_get_d(v, MPFR_RNDN);
    if (k == 1) {
      EXPECT_EQ(c[0], h) << name << " c1 hi";
      mpfr_set_d(hi, h, MPFR_RNDN);
      mpfr_sub(rest, v, hi, MPFR_RNDN);
      EXPECT_EQ(c[1], mpfr_get_d(rest, MPFR_RNDN)) << name << " c1 lo";
    } else {
      EXPECT_EQ(c[k], h) << name << " c" << k;
    }
  }
  mpfr_clears(v, hi, rest, nullptr);
  mpq_clear(q);
}

TEST(InvHypSeries, CoefficientsAreTheNearestToTheirRationals) {
  check(Series::asinh, "asinh", vl::kAsinhSeries);
  check(Series::atanh, "atanh", vl::kAtanhSeries);
  check(Series::acosh, "acosh", vl::kAcoshSeries);
  check(Series::asin, "asin", vl::kAsinSeries.c);
  check(Series::atan, "atan", vl::kAtanSeries.c);
}

}  // namespace
