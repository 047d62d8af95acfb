// The small-argument series of sin and tan (vl::odd_series_fast with
// kSinSeries, kTanSeries; src/kit/vl_series.h, src/trig/trig_core.h):
//   - the coefficients against their rationals (sin: (-1)^k/(2k + 1)!; tan:
//     from tan' = 1 + tan^2, (2k + 1) a_(2k+1) = sum_(i+j=k-1) a_(2i+1)
//     a_(2j+1), a_1 = 1: a derivation other than the generator's Bernoulli
//     numbers), c1 the nearest double-double, the others the nearest doubles;
//   - the value hi + lo's error against MPFR over 2^-27 <= a < 0x1.8p-4 in every
//     direction, within the derived totals (0.0885 and 1.425 units of 2^-52
//     a^5, tools/trig/trig_err_budget.txt) plus 2^-100 a, and the rounding
//     test's result equal to MPFR's whenever it passes.
// And the even series of cos (cos_small, kCosSeries): its coefficients and
// its absolute error over kCosTinyBits < |a| < 2^-5.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <string>

#include "harness.h"
#include "odd_series_check.h"
#include "kit/vl_kit.h"
#include "trig/trig_core.h"

namespace {

using namespace vlt;

// The coefficients a_1, a_3, ..., a_(2n+1) of sin (tangent false) or tan.
void rationals(bool tangent, int n, mpq_t* a) {
  for (int k = 0; k <= n; k++) {
    if (!tangent) {
      mpz_t f;
      mpz_init(f);
      mpz_fac_ui(f, 2 * k + 1);
      mpq_set_z(a[k], f);
      mpq_inv(a[k], a[k]);
      if (k % 2) mpq_neg(a[k], a[k]);
      mpz_clear(f);
      continue;
    }
    if (k == 0) {
      mpq_set_ui(a[0], 1, 1);
      continue;
    }
    mpq_t s, t;
    mpq_inits(s, t, nullptr);
    for (int i = 0; i <= k - 1; i++) {
      mpq_mul(t, a[i], a[k - 1 - i]);
      mpq_add(s, s, t);
    }
    mpq_set_ui(t, 2 * k + 1, 1);
    mpq_div(a[k], s, t);
    mpq_clears(s, t, nullptr);
  }
}

void check_coefficients(bool tangent, const double (&c)[10]) {
  mpq_t a[10];
  for (auto& q : a) mpq_init(q);
  rationals(tangent, 9, a);
  mpfr_t v, hi, rest;
  mpfr_inits2(400, v, hi, rest, nullptr);
  for (int k = 1; k <= 9; k++) {
    mpfr_set_q(v, a[k], MPFR_RNDN);
    double h = mpfr_get_d(v, MPFR_RNDN);
    if (k == 1) {
      EXPECT_EQ(c[0], h) << (tangent ? "tan" : "sin") << " c1 hi";
      mpfr_set_d(hi, h, MPFR_RNDN);
      mpfr_sub(rest, v, hi, MPFR_RNDN);
      EXPECT_EQ(c[1], mpfr_get_d(rest, MPFR_RNDN)) << (tangent ? "tan" : "sin") << " c1 lo";
    } else {
      EXPECT_EQ(c[k], h) << (tangent ? "tan" : "sin") << " c" << k;
    }
  }
  mpfr_clears(v, hi, rest, nullptr);
  for (auto& q : a) mpq_clear(q);
}

TEST(TrigSeries, CoefficientsAreTheNearestToTheirRationals) {
  check_coefficients(false, vl::kSinSeries);
  check_coefficients(true, vl::kTanSeries);
}

// cos: 1 - cos a = w (1/2 + w (k2 + ...)), k_j = (-1)^(j+1)/(2j)! the
// nearest doubles (kCosSeries), and kCosSeriesNext = 1/12! rounded upward,
// from MPFR's factorials here (mpfr_fac_ui) rather than the generator's
// rationals.
TEST(TrigSeries, CosCoefficientsAreTheNearestToTheirRationals) {
  mpfr_t f, v;
  mpfr_inits2(400, f, v, nullptr);
  for (int j = 2; j <= 6; j++) {
    mpfr_fac_ui(f, 2 * j, MPFR_RNDN);  // exact at 400 bits
    mpfr_ui_div(v, 1, f, MPFR_RNDN);   // 1/(2j)! within 2^-400 relative
    if (j == 6) {
      EXPECT_EQ(vl::kCosSeriesNext, mpfr_get_d(v, MPFR_RNDU)) << "1/12!";
      break;
    }
    double want = mpfr_get_d(v, MPFR_RNDN);
    if (j % 2 == 0) want = -want;
    EXPECT_EQ(vl::kCosSeries[j - 2], want) << "k" << j;
  }
  mpfr_clears(f, v, nullptr);
}

void check_series(bool tangent) {
  check_odd_series(tangent ? "tan" : "sin", tangent ? vl::kTanSeries : vl::kSinSeries,
                   tangent ? vl::kTanSeriesErr : vl::kSinSeriesErr,
                   tangent ? 1.425 * 0x1p-52 : 0.0885 * 0x1p-52,  // per a^5, derived
                   tangent ? mpfr_tan : mpfr_sin, vl::kTrigSeriesLimit);
}

TEST(TrigSeries, SinWithinItsBudget) { check_series(false); }
TEST(TrigSeries, TanWithinItsBudget) { check_series(true); }

// cos_small over kCosTinyBits < a < kCosSeriesLimit (both signs) in every
// direction: |hi + lo - cos a| within the derived absolute total 2^-73.67
// (src/trig/cos.cpp), no flag but inexact, and the rounding test at
// kCosSeriesErr equal to MPFR whenever it passes.
TEST(TrigSeries, CosSmallWithinItsBudget) {
  const double total = 0x1.42p-74;  // 2^-73.67
  const double lowest = 0x1.6a09e667f3bcdp-27;  // just above the tiny limit
  mpfr_t xm, y, v;
  mpfr_inits2(300, xm, y, v, nullptr);
  Rng rng(seed_for("trig/series-cos"));
  SeriesTally tally;
  auto check = [&](double a) {
    mpfr_set_d(xm, a, MPFR_RNDN);
    mpfr_cos(y, xm, MPFR_RNDN);
    for (int k = 0; k < 4; k++) {
      std::fesetround(kModes[k]);
      std::feclearexcept(FE_ALL_EXCEPT);
      vl::dd c = vl::cos_small(a);
      double res;
      bool ok = vl::trig_dd_round(c.hi, c.lo, vl::kCosSeriesErr, res);
      int raised = std::fetestexcept(FE_ALL_EXCEPT) & ~FE_INEXACT;
      std::fesetround(FE_TONEAREST);
      mpfr_set_d(v, c.hi, MPFR_RNDN);
      mpfr_add_d(v, v, c.lo, MPFR_RNDN);
      mpfr_sub(v, v, y, MPFR_RNDN);
      tally.add("cos", a, k, std::fabs(mpfr_get_d(v, MPFR_RNDN)) / total, ok, res, mpfr_cos, raised);
    }
  };
  for (long i = 0; i < scaled(8000); i++) check(signed_log_uniform(rng, lowest, vl::kCosSeriesLimit));
  for (long i = 0; i < scaled(8000); i++) check(uniform(rng, vl::kCosSeriesLimit / 2, vl::kCosSeriesLimit));
  for (double x : border_neighbours({lowest, vl::kCosSeriesLimit}, 4, lowest, vl::kCosSeriesLimit)) check(x);
  mpfr_clears(xm, y, v, nullptr);
  tally.expect_clean("cos");
}

}  // namespace
