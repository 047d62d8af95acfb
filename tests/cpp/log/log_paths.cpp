// The two paths of log and log10 run separately on the same arguments: where
// the fast path's rounding test passes, its result must be the accurate
// path's result and MPFR's, in every rounding direction.  And the share of
// arguments of each function of the family that reach the accurate path and
// the last step.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "harness.h"
#include "kit/vl_kit.h"
#include "log/log_cases.h"
#include "log/log_consts.h"

extern "C" double vl_test_log_fast(double);
extern "C" void vl_test_log_fast_value(double, double*);
extern "C" void vl_test_log10_fast_value(double, double*);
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

TEST(LogPaths, FastAgreesWithAccurateWhereItsTestPasses) {
  compare_paths("log", vl_test_log_fast, vl_test_log_accurate, mpfr_log, false);
}

// The fast evaluation away from 1 (vl::log_fast_sum), s + l against MPFR on
// 250 bits, in all four directions: within kLogFastErr less the 2 units of
// 2^-72 that the budget gives the rounding test's own ends
// (tools/log/log_err_budget.cpp), on log's samplers (every binade,
// subnormals, powers of two, the row borders and sqrt(2) 2^k) and the
// mantissa fields on both sides of kLogSqrt2Mant.
TEST(LogPaths, FastValueWithinItsBudget) {
  std::vector<double> xs = logt::fast_value_points(logt::positive_samplers(), "log/fast-value");
  logt::expect_fast_value_within("log", vl_test_log_fast_value, mpfr_log, xs, vl::kLogFastErr - 0x1p-71);
}

// The same for log10's fast value (log's times 1/log 10): within
// kLog10FastErr less the unit of 2^-72 that its budget gives the test's ends.
TEST(LogPaths, Log10FastValueWithinItsBudget) {
  std::vector<Sampler> samplers = logt::positive_samplers();
  samplers.push_back(make_sampler("[1/10, 10]", [](Rng& r) { return uniform(r, 0.1, 10.0); }));
  std::vector<double> xs = logt::fast_value_points_near_window(samplers, "log10/fast-value");
  logt::expect_fast_value_within("log10", vl_test_log10_fast_value, mpfr_log10, xs, vl::kLog10FastErr - 0x1p-72);
}

TEST(LogPaths, Log10FastAgreesWithAccurateWhereItsTestPasses) {
  compare_paths("log10", vl_test_log10_fast, vl_test_log10_accurate, mpfr_log10, true);
}

// Next to 1 the fast path is the near-1 path (relative bound): it settles
// 1 +- 2^-30 in every direction, and hands on the arguments whose logarithm
// lies within 2^-100 or so of a rounding boundary: log(1 + 2^-52) = 2^-52 -
// 2^-105 + 2^-157.6..., just above a double (upward, downward, toward zero),
// and log(1 - 2^-52) = -2^-52 - 2^-105 - 2^-157.6..., just beyond a midpoint
// (to nearest).
TEST(LogPaths, NearOnePathNextToOne) {
  for (int m : kModes)
    for (double x : {1.0 + 0x1p-30, 1.0 - 0x1p-30}) {
      EXPECT_FALSE(std::isnan(run_in_mode(vl_test_log_fast, x, m, nullptr))) << x << " mode " << m;
      EXPECT_FALSE(std::isnan(run_in_mode(vl_test_log10_fast, x, m, nullptr))) << x << " mode " << m;
    }
  EXPECT_TRUE(std::isnan(run_in_mode(vl_test_log_fast, 1.0 + 0x1p-52, FE_UPWARD, nullptr)));
  EXPECT_TRUE(std::isnan(run_in_mode(vl_test_log_fast, 1.0 + 0x1p-52, FE_DOWNWARD, nullptr)));
  EXPECT_TRUE(std::isnan(run_in_mode(vl_test_log_fast, 1.0 - 0x1p-52, FE_TONEAREST, nullptr)));
}

// The share of arguments of each benchmark domain (typical and accurate) and
// sampler that reach the accurate path and the last step (counted by
// VL_COUNT_PATH).  Below one in
// a million for the last step; none at all in the CI sizes, as the accurate
// bounds leave about 2^-40 of the accurate calls to it.
TEST(LogPaths, PathShares) {
  for (const char* name : {"log", "log2", "log10", "log1p"}) {
    const FunctionDesc* s = find_function(name);
    if (!s) continue;
    std::vector<Sampler> domains = s->samplers;
    domains.insert(domains.begin(), {s->bench_typical, s->bench_accurate});
    for (const Sampler& sm : domains) {
      Rng rng(seed_for(std::string(name) + "/path-shares/" + sm.name));
      long n = sm.name == s->bench_typical.name ? scaled(200000) : scaled(20000);
      take_path_counts();
      volatile double sink = 0;
      for (long i = 0; i < n; i++) sink = sink + s->fn(sm.draw(rng));
      PathCounts pc = take_path_counts();
      std::printf("%-6s %-48s n=%ld accurate %.3g last %.3g\n", name, sm.name.c_str(), n,
                  static_cast<double>(pc.accurate) / n, static_cast<double>(pc.last) / n);
      EXPECT_LE(pc.last * 1000000, n) << name << " / " << sm.name;
    }
  }
}

}  // namespace
