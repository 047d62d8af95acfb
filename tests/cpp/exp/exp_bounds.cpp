// The accurate path of e^x against its proven error bound, measured with MPFR
// in the four directions (subnormal results included), and the family's list
// of hard-case arguments against the lists of exp and expm1.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cfenv>
#include <cstdint>
#include <string>
#include <vector>

#include "exp/accurate_parts.h"
#include "harness.h"
#include "kit/vl_kit.h"
#include "tools/exp/exp_family_hard_args.h"
#include "tools/exp/exp_hard_case_args.h"
#include "tools/exp/expm1_hard_case_args.h"

extern "C" void vl_test_exp_accurate_parts(double x, double* hi, double* lo, double* bound, int64_t* e);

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
