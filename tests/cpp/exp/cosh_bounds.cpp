// The error bounds of the fast series, of the accurate path and of the last
// step of cosh against MPFR (see hyp_bounds.h).
#include <cfenv>
#include <cstdio>
#include <string>

#include "exp/exp_core.h"
#include "exp/hyp_bounds.h"

extern "C" void vl_test_cosh_accurate_value(double x, double* hi, double* lo, double* eps, int64_t* scale);
extern "C" void vl_test_cosh_last_value(double x, vl::wide* v);

namespace {

// The arguments that reach the accurate path's evaluation and the last step.
bool served(double x) { return std::fabs(x) >= 0x1p-26 && std::fabs(x) <= 0x1.633ce8fb9f87dp+9; }

// The fast series (vl::cosh_small) over 2^-26 <= |x| < 1/8, both signs, in
// every direction: |hi + lo - cosh x| within the derived absolute total
// 0.3127 2^-52 x^4 + 2^-73.72 (src/exp/cosh.cpp; the ends' share of the
// test's bound left out), no flag but inexact, and the rounding test at
// kCoshSeriesErrQuad x^4 + kCoshSeriesErrAbs equal to MPFR whenever it
// passes.
TEST(CoshBounds, SeriesWithinItsBudget) {
  mpfr_t xm, y, v;
  mpfr_inits2(300, xm, y, v, (mpfr_ptr)0);
  vlt::Rng rng(vlt::seed_for("cosh/series"));
  long n = 0, bad = 0;
  double worst = 0;
  std::string first;
  auto check = [&](double a) {
    mpfr_set_d(xm, a, MPFR_RNDN);
    mpfr_cosh(y, xm, MPFR_RNDN);
    for (int k = 0; k < 4; k++) {
      std::fesetround(vlt::kModes[k]);
      std::feclearexcept(FE_ALL_EXCEPT);
      vl::dd c = vl::cosh_small(a);
      double z = a * a;
      double res;
      bool ok = vl::round_test(c.hi, c.lo, vl::mul_add(z * z, vl::kCoshSeriesErrQuad, vl::kCoshSeriesErrAbs), &res);
      int raised = std::fetestexcept(FE_ALL_EXCEPT) & ~FE_INEXACT;
      std::fesetround(FE_TONEAREST);
      mpfr_set_d(v, c.hi, MPFR_RNDN);
      mpfr_add_d(v, v, c.lo, MPFR_RNDN);
      mpfr_sub(v, v, y, MPFR_RNDN);
      double total = 0.3127 * 0x1p-52 * (a * a) * (a * a) * (1 + 0x1p-48) + 0x1.3bp-74;  // + 2^-73.72
      double rel = std::fabs(mpfr_get_d(v, MPFR_RNDN)) / total;
      if (rel > worst) worst = rel;
      n++;
      bool off = ok && vl::bits(vlt::oracle_eval(mpfr_cosh, a, vlt::kModes[k]).y) != vl::bits(res);
      if ((rel > 1.0 || off || raised != 0) && bad++ == 0) {
        char buf[200];
        std::snprintf(buf, sizeof buf, "x=%a (%s): error %.3g of the derived total, result %s, flags %d", a,
                      vlt::kModeNames[k], rel, off ? "wrong" : "right", raised);
        first = buf;
      }
    }
  };
  for (long i = 0; i < vlt::scaled(8000); i++) check(vlt::signed_log_uniform(rng, 0x1p-26, 0x1p-3));
  for (long i = 0; i < vlt::scaled(8000); i++) check(vlt::uniform(rng, -0x1p-3, 0x1p-3));
  for (double x : vlt::border_neighbours({0x1p-26, 0x1p-3}, 4, 0x1p-26, 0x1p-3)) check(x);
  mpfr_clears(xm, y, v, (mpfr_ptr)0);
  EXPECT_EQ(bad, 0) << bad << " of " << n << " beyond the derived total, misrounded or flagged; first: " << first;
  std::printf("  cosh series: worst error %.3f of the derived total\n", worst);
}

TEST(CoshBounds, AccurateValueWithinItsBound) {
  vlt_hyp::check_accurate_value("cosh", vl_test_cosh_accurate_value, mpfr_cosh, served, vlt::scaled(6000));
}

TEST(CoshBounds, LastStepValueWithinItsBound) {
  vlt_hyp::check_last_value("cosh", vl_test_cosh_last_value, mpfr_cosh, 0x1p-178, served, vlt::scaled(1500));
}

}  // namespace
