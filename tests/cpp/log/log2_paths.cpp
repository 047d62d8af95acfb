// log2: the fast path against the accurate path, and the accurate path on
// the edge points.
#include <gtest/gtest.h>

#include <cmath>

#include "fast_accurate_agreement.h"
#include "harness.h"

extern "C" double vl_test_log2_fast(double);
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
