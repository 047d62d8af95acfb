// The accurate path of e^x - 1 against its proven error bound, measured with
// MPFR in the four directions: both branches (|x| < 1/4 relative, larger
// arguments on the scale 2^-e), the regimes of the -1 (e <= 52, 53..103,
// beyond) and the family's hard cases.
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

}  // namespace
