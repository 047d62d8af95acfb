// The two paths of log and log10 run separately on the same arguments: where
// the fast path's rounding test passes, its result must be the accurate
// path's result and MPFR's, in every rounding direction.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "harness.h"
#include "log_cases.h"

extern "C" double vl_test_log_fast(double);
extern "C" double vl_test_log_accurate(double);
extern "C" double vl_test_log10_fast(double);
extern "C" double vl_test_log10_accurate(double);

namespace {

using namespace vlt;

uint64_t pattern(double x) {
  uint64_t u;
  std::memcpy(&u, &x, 8);
  return u;
}

bool power_of_ten(double x) {
  double p = 1.0;
  for (int k = 0; k <= 22; k++, p *= 10.0)
    if (x == p) return true;
  return false;
}

void compare_paths(const std::string& name, Fn fast, Fn accurate, MpfrFn oracle, bool base10) {
  std::vector<Sampler> samplers = logt::positive_samplers();
  long per_sampler = scaled(6000);
  long compared = 0, tried = 0, failures = 0;
  std::string first;
  for (const Sampler& sm : samplers) {
    Rng rng(seed_for(name + "/paths/" + sm.name));
    for (long n = 0; n < per_sampler; n++) {
      double x = sm.draw(rng);
      if (!(x > 0) || !std::isfinite(x) || x == 1.0 || (base10 && power_of_ten(x))) continue;
      for (int m : kModes) {
        tried++;
        double f = run_in_mode(fast, x, m, nullptr);
        if (std::isnan(f)) continue;  // the rounding test failed
        compared++;
        double a = run_in_mode(accurate, x, m, nullptr);
        Expected e = oracle_eval(oracle, x, m);
        if (pattern(f) != pattern(a) || pattern(f) != pattern(e.y)) {
          if (failures++ < 10) {
            char buf[200];
            std::snprintf(buf, sizeof buf, "x=%a mode %d: fast %a, accurate %a, MPFR %a\n", x, m, f, a, e.y);
            first += buf;
          }
        }
      }
    }
  }
  EXPECT_EQ(failures, 0) << failures << " of " << compared << " disagree:\n" << first;
  // Most arguments away from 1 pass the fast test; a comparison that never
  // happens would prove nothing.
  EXPECT_GT(compared, tried / 2) << compared << " of " << tried;
}

TEST(log_paths, FastAgreesWithAccurateWhereItsTestPasses) {
  compare_paths("log", vl_test_log_fast, vl_test_log_accurate, mpfr_log, false);
}

TEST(log_paths, Log10FastAgreesWithAccurateWhereItsTestPasses) {
  compare_paths("log10", vl_test_log10_fast, vl_test_log10_accurate, mpfr_log10, true);
}

// Next to 1 the absolute error bound of the fast path is too wide for the
// small result, and the accurate path decides.
TEST(log_paths, FastTestFailsNextToOne) {
  for (double x : {1.0 + 0x1p-52, 1.0 - 0x1p-53, 1.0 + 0x1p-30, 1.0 - 0x1p-30}) {
    EXPECT_TRUE(std::isnan(vl_test_log_fast(x))) << x;
    EXPECT_TRUE(std::isnan(vl_test_log10_fast(x))) << x;
  }
}

}  // namespace
