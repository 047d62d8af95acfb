// The error bounds of the fast series, of the accurate path and of the last
// step of sinh against MPFR (see hyp_bounds.h and odd_series_check.h), and
// the series' coefficients against their rationals.
#include <mpfr.h>

#include "exp/exp_core.h"
#include "exp/hyp_bounds.h"
#include "odd_series_check.h"

extern "C" void vl_test_sinh_accurate_value(double x, double* hi, double* lo, double* eps, int64_t* scale);
extern "C" void vl_test_sinh_last_value(double x, vl::wide* v);

namespace {

// The arguments that reach the accurate path's evaluation and the last step.
bool served(double x) { return std::fabs(x) > 0x1.7137449123ef6p-26 && std::fabs(x) <= 0x1.633ce8fb9f87dp+9; }

// kSinhSeries: c_k = 1/(2k + 1)! from MPFR's factorials, c1 the nearest
// double-double, the others the nearest doubles.
TEST(SinhBounds, SeriesCoefficientsAreTheNearestToTheirRationals) {
  mpfr_t f, v, hi;
  mpfr_inits2(400, f, v, hi, (mpfr_ptr)0);
  for (int k = 1; k <= 9; k++) {
    mpfr_fac_ui(f, 2 * k + 1, MPFR_RNDN);  // exact at 400 bits
    mpfr_ui_div(v, 1, f, MPFR_RNDN);
    double h = mpfr_get_d(v, MPFR_RNDN);
    if (k == 1) {
      EXPECT_EQ(vl::kSinhSeries[0], h) << "c1 hi";
      mpfr_set_d(hi, h, MPFR_RNDN);
      mpfr_sub(v, v, hi, MPFR_RNDN);
      EXPECT_EQ(vl::kSinhSeries[1], mpfr_get_d(v, MPFR_RNDN)) << "c1 lo";
    } else {
      EXPECT_EQ(vl::kSinhSeries[k], h) << "c" << k;
    }
  }
  mpfr_clears(f, v, hi, (mpfr_ptr)0);
}

// The fast series over 2^-27 <= |x| < 1/4 within its derived total, 0.0887
// units of 2^-52 |x|^5 plus 2^-100 |x| (tools/exp/exp_err_budget.txt).
TEST(SinhBounds, SeriesWithinItsBudget) {
  vlt::check_odd_series("sinh", vl::kSinhSeries, vl::kSinhSeriesErr, 0.0887 * 0x1p-52, mpfr_sinh, 0.25);
}

TEST(SinhBounds, AccurateValueWithinItsBound) {
  vlt_hyp::check_accurate_value("sinh", vl_test_sinh_accurate_value, mpfr_sinh, served, vlt::scaled(6000));
}

TEST(SinhBounds, LastStepValueWithinItsBound) {
  vlt_hyp::check_last_value("sinh", vl_test_sinh_last_value, mpfr_sinh, 0x1p-177, served, vlt::scaled(1500));
}

}  // namespace
