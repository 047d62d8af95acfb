// The accurate path of e^x against its proven error bound, measured with MPFR
// in the four directions (subnormal results included), and the family's list
// of hard-case arguments against the lists of exp and expm1.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "exp/accurate_parts.h"
#include "harness.h"
#include "exp/exp_data.h"
#include "kit/vl_kit.h"
#include "tools/exp/exp_family_hard_args.h"
#include "tools/exp/exp_hard_case_args.h"
#include "tools/exp/expm1_hard_case_args.h"

extern "C" void vl_test_exp_accurate_parts(double x, double* hi, double* lo, double* bound, int64_t* e);
extern "C" void vl_test_exp_small_parts(double x, double* t);
extern "C" double vl_test_exp_small(double x);

namespace {

// |hi + lo - target| / bound for the parts of the accurate path, in `mode`;
// target = e^x 2^-e, plus the anchor 2^(-1022-e) for subnormal results.
double exp_parts_ratio(double x, int mode) {
  return vlt::accurate_parts_ratio(vl_test_exp_accurate_parts, mpfr_exp, x, mode, x < -0x1.6232bdd7abcd2p+9);
}

// The proven bound (28.8 units of 2^-104 against kAccBound = 2^-98, error
// budget of src/exp/exp.cpp) holds with its margin on random arguments of every region (subnormal results
// included) and on the family's hard cases, in the four directions.
TEST(ExpBounds, ErrorWithinItsBound) {
  vlt::Rng r(vlt::seed_for("exp accurate parts"));
  std::vector<double> xs;
  for (long i = 0, n = vlt::scaled(2000); i < n; i++) {
    xs.push_back(vlt::uniform(r, -745.13, 709.78));
    xs.push_back(vlt::signed_log_uniform(r, 0x1p-53, 1.0));
    xs.push_back(vlt::uniform(r, -745.13, -708.4));
  }
  for (double h : kExpFamilyHardArgs)
    for (double x : {h, -h})
      if (x <= 709.78 && x >= -745.13) xs.push_back(x);
  double worst = 0;
  for (double x : xs)
    for (int m : vlt::kModes) {
      double q = exp_parts_ratio(x, m);
      worst = std::max(worst, q);
      ASSERT_LT(q, 0.5) << std::hexfloat << x << " mode " << m;
    }
  RecordProperty("worst_error_over_bound", std::to_string(worst));
}

// The small path (2^-54 < |x| < 2^-5): hi + lo within the derived total of
// its budget (1.81 units of 2^-52 |x|^3 plus 2^-101.7, src/exp/exp.cpp;
// the test uses 1.82 units and 2^-101.5), in the four directions, on
// random arguments, the borders and the family's hard cases in range; and
// whenever its rounding test passes, the result is MPFR's.  Its
// coefficients are 1/n! to nearest (1/10! rounded up).
TEST(ExpBounds, SmallPathWithinItsBudget) {
  mpfr_t f;
  mpfr_init2(f, 400);
  for (int n = 3; n <= 10; n++) {
    mpfr_fac_ui(f, n, MPFR_RNDN);
    mpfr_ui_div(f, 1, f, MPFR_RNDN);
    EXPECT_EQ(vl::data::kExpSmallPoly[n - 3], mpfr_get_d(f, n == 10 ? MPFR_RNDU : MPFR_RNDN)) << "1/" << n << "!";
  }
  vlt::Rng r(vlt::seed_for("exp small path"));
  std::vector<double> xs;
  for (long i = 0, n = vlt::scaled(4000); i < n; i++) {
    xs.push_back(vlt::signed_log_uniform(r, 0x1.0000000000001p-54, 0x1p-5));
    xs.push_back(vlt::uniform(r, -0x1p-5, 0x1p-5));
  }
  for (double b : {0x1.0000000000001p-54, 0x1.fffffffffffffp-6, 0x1p-20})
    for (double x : {b, -b}) xs.push_back(x);
  for (double h : kExpFamilyHardArgs)
    for (double x : {h, -h})
      if (std::fabs(x) > 0x1p-54 && std::fabs(x) < 0x1p-5) xs.push_back(x);
  mpfr_t y, v, b;
  mpfr_inits2(300, y, v, b, nullptr);
  double worst = 0;
  long wrong = 0;
  for (double x : xs) {
    mpfr_set_d(f, x, MPFR_RNDN);
    mpfr_exp(y, f, MPFR_RNDN);
    mpfr_pow_ui(b, f, 3, MPFR_RNDN);
    mpfr_abs(b, b, MPFR_RNDN);
    mpfr_mul_d(b, b, 1.82 * 0x1p-52, MPFR_RNDN);
    mpfr_add_d(b, b, 0x1.6ap-102, MPFR_RNDN);  // 2^-101.5
    for (int k = 0; k < 4; k++) {
      double t[3];
      std::fesetround(vlt::kModes[k]);
      vl_test_exp_small_parts(x, t);
      double res = vl_test_exp_small(x);
      std::fesetround(FE_TONEAREST);
      mpfr_set_d(v, t[0], MPFR_RNDN);
      mpfr_add_d(v, v, t[1], MPFR_RNDN);
      mpfr_sub(v, v, y, MPFR_RNDN);
      mpfr_abs(v, v, MPFR_RNDN);
      mpfr_div(v, v, b, MPFR_RNDN);
      double q = mpfr_get_d(v, MPFR_RNDN);
      worst = std::max(worst, q);
      EXPECT_LE(q, 1.0) << std::hexfloat << x << " mode " << vlt::kModeNames[k];
      if (!std::isnan(res) && vl::bits(res) != vl::bits(vlt::oracle_eval(mpfr_exp, x, vlt::kModes[k]).y)) {
        wrong++;
        ADD_FAILURE() << std::hexfloat << x << " mode " << vlt::kModeNames[k] << ": " << res;
      }
    }
  }
  mpfr_clears(f, y, v, b, nullptr);
  EXPECT_EQ(wrong, 0);
  std::printf("  worst error %.3f of the derived total\n", worst);
}

// The family's list holds every argument of the exp and expm1 lists.
TEST(ExpBounds, FamilyListHoldsTheExpAndExpm1Lists) {
  auto listed = [](double a) {
    for (double h : kExpFamilyHardArgs)
      if (vl::bits(h) == vl::bits(a)) return true;
    return false;
  };
  for (double a : kExpHardArgs) EXPECT_TRUE(listed(a)) << std::hexfloat << a;
  for (double a : kExpm1HardArgs) EXPECT_TRUE(listed(a)) << std::hexfloat << a;
}

}  // namespace
