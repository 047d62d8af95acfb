// log2: the fast path against the accurate path, and the accurate path on
// the edge points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "kit/vl_kit.h"
#include "log/log_consts.h"
#include <mpfr.h>

#include "fast_accurate_agreement.h"
#include "harness.h"
#include "path_shares.h"
#include "log/log_cases.h"

extern "C" double vl_test_log2_fast(double);
extern "C" void vl_test_log2_fast_value(double, double*);
extern "C" void vl_test_log2_accurate_terms(double, double*);

namespace {

using namespace vlt;

// Positive finite arguments other than powers of two: those the fast path
// serves.
bool fast_domain(double x) {
  if (!(x > 0) || !std::isfinite(x)) return false;
  int e;
  return std::frexp(x, &e) != 0.5;
}

TEST(Log2Paths, FastAndAccuratePathsAgreeWhereTheFastTestPasses) {
  const FunctionDesc* s = find_function("log2");
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->accurate, nullptr);
  PathStats total;
  for (const Sampler& sm : s->samplers) {
    PathStats st = check_fast_against_accurate(*s, sm, vl_test_log2_fast, scaled(2000), fast_domain);
    total.fast_passed += st.fast_passed;
    total.fast_failed += st.fast_failed;
    if (sm.name == "whole positive range") {
      // Away from 1 the fast path settles nearly every argument.
      EXPECT_LT(st.fast_failed * 200, st.fast_passed) << st.fast_failed << " fast failures";
    }
    if (sm.name == "near 1, both sides") {
      // Next to 1 the near-1 path's relative bound settles nearly every
      // argument too.
      EXPECT_LT(st.fast_failed * 200, st.fast_passed) << st.fast_failed << " fast failures next to 1";
    }
  }
  EXPECT_GT(total.fast_passed, 0);
  // The upper end of the near-1 window, where its bound (growing like
  // |x - 1|^3) is widest: the fast test declines some arguments there, and
  // agrees with the accurate path and MPFR on the others.
  Sampler edge = make_sampler("1 +- [2^-7, 2^-6]", [](Rng& r) { return 1.0 + signed_log_uniform(r, 0x1p-7, 0x1p-6); });
  PathStats h = check_fast_against_accurate(*s, edge, vl_test_log2_fast, scaled(2000), fast_domain);
  EXPECT_GT(h.fast_failed, 0);
  EXPECT_GT(h.fast_passed, 0);
}

// The fast value away from 1 (log's fast evaluation times 1/log 2), at + g
// against MPFR on 250 bits in all four directions: within kLog2FastErr less
// the 4 units of 2^-72 that the budget gives the rounding test's own ends
// (tools/log/log_err_budget.cpp), on log2's samplers, the extreme and
// subnormal arguments, both sides of the row border kLogSqrt2Mant and of
// the near-1 window.
TEST(Log2Paths, FastValueWithinItsBudget) {
  const FunctionDesc* s = find_function("log2");
  ASSERT_NE(s, nullptr);
  std::vector<Sampler> samplers = s->samplers;
  samplers.push_back(make_sampler("[1/2, 2]", [](Rng& r) { return uniform(r, 0.5, 2.0); }));
  std::vector<double> xs = logt::fast_value_points_near_window(samplers, "log2/fast-value");
  logt::expect_fast_value_within("log2", vl_test_log2_fast_value, mpfr_log2, xs, vl::kLog2FastErr - 0x1p-70);
}

// The share of calls that reach the accurate path (all four directions):
// at most 1 in 1000 on the benchmark's domains and on the arguments between
// the near-1 window and 2 or 1/2, where the fast bound is widest relative to
// the value.
TEST(Log2Paths, FastPathSettlesOrdinaryArguments) {
  const FunctionDesc* s = find_function("log2");
  ASSERT_NE(s, nullptr);
  std::vector<Sampler> domains = {s->bench_typical, uniform_domain("[1/2, 2]", 0.5, 2.0),
                                  make_sampler("1 + [2^-6, 1]", [](Rng& r) { return 1.0 + log_uniform(r, 0x1p-6, 1.0); })};
  for (const Sampler& d : s->bench_domains) domains.push_back(d);
  for (const Sampler& d : domains) expect_accurate_share_small("log2", s->fn, d, "log2/fast-share/" + d.name, scaled(20000));
}

TEST(Log2Paths, AccuratePathOnEdgePoints) {
  const FunctionDesc* s = find_function("log2");
  ASSERT_NE(s, nullptr);
  check_accurate_on_points(*s, [](double x) { return x > 0 && x != 1.0 && std::isfinite(x); });
}

// The accurate path's unevaluated sum, before its final rounding, against
// MPFR: the relative error stays far below a unit in the last place.
TEST(Log2Paths, AccurateApproximationIsWithinItsBound) {
  const FunctionDesc* s = find_function("log2");
  ASSERT_NE(s, nullptr);
  double wx = 0;
  double e = max_relative_error_of_terms(*s, vl_test_log2_accurate_terms, scaled(3000),
                                         [](double x) { return x > 0 && x != 1.0 && std::isfinite(x); }, &wx);
  // Measured: about 2^-104.6, next to 1.  Dropping one of the small error terms of
  // the evaluation, such as the exact error of a product, pushes it past.
  EXPECT_LE(e, 0x1p-101) << "at x = " << std::hexfloat << wx;
}

}  // namespace
