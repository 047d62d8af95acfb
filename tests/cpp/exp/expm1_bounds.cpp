// The accurate path of e^x - 1 against its proven error bound, measured with
// MPFR in the four directions: both branches (|x| < 1/4 relative, larger
// arguments on the scale 2^-e), the regimes of the -1 (e <= 52, 53..103,
// beyond) and the family's hard cases; and the fast series below 2^-5
// against its derived budget.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <vector>

#include "exp/accurate_parts.h"
#include "harness.h"
#include "kit/vl_kit.h"
#include "tools/exp/exp_family_hard_args.h"

extern "C" void vl_test_expm1_accurate_parts(double x, double* hi, double* lo, double* bound, int64_t* e);
extern "C" void vl_test_expm1_series(double x, double* parts);

namespace {

// |hi + lo - (e^x - 1) 2^-e| / bound, the parts computed in `mode`.
double expm1_parts_ratio(double x, int mode) {
  return vlt::accurate_parts_ratio(vl_test_expm1_accurate_parts, mpfr_expm1, x, mode, false);
}

TEST(Expm1Bounds, ErrorWithinItsBound) {
  vlt::Rng r(vlt::seed_for("expm1 accurate parts"));
  std::vector<double> xs;
  const double ln2 = 0x1.62e42fefa39efp-1;
  for (long i = 0, n = vlt::scaled(1500); i < n; i++) {
    xs.push_back(vlt::signed_log_uniform(r, 0x1p-53, 0.25));
    xs.push_back(vlt::uniform(r, -0.25, 0.25));
    xs.push_back(vlt::uniform(r, -0x1.25e4f7b2737f9p+5, 709.78));
    // Near the changes of e where the -1 changes regime (e = 0, 1, 52|53, 103|104).
    static const double kE[] = {0, 1, 52.5, 103.5, -1, -52};
    xs.push_back(vlt::uniform(r, 0.9, 1.1) * kE[i % 6] * ln2 + vlt::uniform(r, -0.5, 0.5));
  }
  for (double h : kExpFamilyHardArgs)
    for (double x : {h, -h}) xs.push_back(x);
  // +-2^-k and neighbours: short exact tails.
  for (int k = 1; k <= 53; k++)
    for (int d = -3; d <= 3; d++) {
      double x = std::ldexp(1.0, -k) * (1 + d * 0x1p-52);
      xs.push_back(x);
      xs.push_back(-x);
    }
  double worst = 0;
  for (double x : xs) {
    if (std::fabs(x) < 0x1p-53 || x > 709.78 || x < -0x1.25e4f7b2737f9p+5) continue;
    for (int m : vlt::kModes) {
      double q = expm1_parts_ratio(x, m);
      worst = std::max(worst, q);
      ASSERT_LT(q, 0.5) << std::hexfloat << x << " mode " << m;
    }
  }
  RecordProperty("worst_error_over_bound", std::to_string(worst));
}

// The fast series (2^-53 <= |x| < 2^-5), both signs, every direction:
// |hi + lo - (e^x - 1)| within the derived total without the test's ends,
// 8.26 units of 2^-52 |x|^3 Pmax (Pmax = 0.16798, src/exp/expm1.cpp) plus
// 2^-103.9 |x|, no flag but inexact, and the rounding test's result equal to
// MPFR's whenever it passes.
TEST(Expm1Bounds, SeriesWithinItsBudget) {
  mpfr_t xm, y, v;
  mpfr_inits2(300, xm, y, v, (mpfr_ptr)0);
  vlt::Rng rng(vlt::seed_for("expm1 series"));
  long n = 0, bad = 0;
  double worst = 0, worst_x = 0;
  auto check = [&](double x) {
    mpfr_set_d(xm, x, MPFR_RNDN);
    mpfr_expm1(y, xm, MPFR_RNDN);
    double a = std::fabs(x);
    double total = 8.26 * 0.16798 * 0x1p-52 * (a * a * a) * (1 + 0x1p-45) + 0x1.1p-104 * a;  // 2^-103.9 a
    for (int k = 0; k < 4; k++) {
      double p[3];
      std::fesetround(vlt::kModes[k]);
      std::feclearexcept(FE_ALL_EXCEPT);
      vl_test_expm1_series(x, p);
      double res;
      bool ok = vl::round_test(p[0], p[1], p[2], &res);
      int raised = std::fetestexcept(FE_ALL_EXCEPT) & ~FE_INEXACT;
      std::fesetround(FE_TONEAREST);
      mpfr_set_d(v, p[0], MPFR_RNDN);
      mpfr_add_d(v, v, p[1], MPFR_RNDN);
      mpfr_sub(v, v, y, MPFR_RNDN);
      double rel = std::fabs(mpfr_get_d(v, MPFR_RNDN)) / total;
      if (rel > worst) worst = rel, worst_x = x;
      n++;
      bool off = ok && vl::bits(vlt::oracle_eval(mpfr_expm1, x, vlt::kModes[k]).y) != vl::bits(res);
      if (rel > 1.0 || off || raised != 0) {
        if (bad++ == 0)
          ADD_FAILURE() << std::hexfloat << "x = " << x << " (" << vlt::kModeNames[k] << "): error " << rel
                        << " of the total, result " << (off ? "wrong" : "right") << ", flags " << raised;
      }
    }
  };
  for (long i = 0; i < vlt::scaled(8000); i++) check(vlt::signed_log_uniform(rng, 0x1p-53, 0x1p-5));
  for (long i = 0; i < vlt::scaled(8000); i++) check(vlt::uniform(rng, -0x1p-5, 0x1p-5));
  for (double x : vlt::border_neighbours({0x1p-53, 0x1p-5}, 4, 0x1p-53, 0x1p-5)) check(x);
  mpfr_clears(xm, y, v, (mpfr_ptr)0);
  EXPECT_EQ(bad, 0) << bad << " of " << n;
  std::printf("  expm1 series: worst error %.3f of the derived total (x = %a)\n", worst, worst_x);
}

}  // namespace
