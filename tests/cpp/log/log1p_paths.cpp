// log1p: the fast path against the accurate path, the accurate path on the
// edge points, and the guarded final summation against an exact sum.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfenv>
#include <cmath>
#include <cstdio>

#include "fast_accurate_agreement.h"
#include "harness.h"

extern "C" double vl_test_log1p_fast(double);
extern "C" void vl_test_log1p_accurate_terms(double, double*);
extern "C" void vl_test_log1p_terms_moved(double, double, double*);

namespace {

using namespace vlt;

// Finite arguments above -1 that do not take the |x| < 2^-53 shortcut.
bool fast_domain(double x) { return x > -1.0 && std::isfinite(x) && std::fabs(x) >= 0x1p-53; }

TEST(Log1pPaths, FastAndAccuratePathsAgreeWhereTheFastTestPasses) {
  const FunctionDesc* s = find_function("log1p");
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->accurate, nullptr);
  PathStats total;
  for (const Sampler& sm : s->samplers) {
    PathStats st = check_fast_against_accurate(*s, sm, vl_test_log1p_fast, scaled(2000), fast_domain);
    total.fast_passed += st.fast_passed;
    total.fast_failed += st.fast_failed;
    if (sm.name == "positive range" || sm.name == "(-1, 0)") {
      // The fast path settles nearly every argument.
      EXPECT_LT(st.fast_failed * 100, st.fast_passed) << sm.name << ": " << st.fast_failed << " fast failures";
    }
  }
  EXPECT_GT(total.fast_passed, 0);
  // Arguments near the hard cases +-2^-k reach the accurate path: their
  // values lie next to a double (k < 52) or a midpoint (k = 52, 53).
  Sampler near_hard = make_sampler("+-2^-k (1 + j 2^-52), 33 <= k <= 53, j < 1000", [](Rng& r) {
    int k = 33 + static_cast<int>(r() % 21);
    double x = std::ldexp(1.0 + static_cast<double>(r() % 1000) * 0x1p-52, -k);
    return (r() & 1) ? -x : x;
  });
  PathStats hard = check_fast_against_accurate(*s, near_hard, vl_test_log1p_fast, scaled(500), fast_domain);
  EXPECT_GT(hard.fast_failed * 2, hard.fast_passed);
  PathStats mid = check_fast_against_accurate(*s, s->bench_accurate, vl_test_log1p_fast, scaled(200), fast_domain);
  EXPECT_GT(mid.fast_failed, 0);
}

TEST(Log1pPaths, AccuratePathOnEdgePoints) {
  const FunctionDesc* s = find_function("log1p");
  ASSERT_NE(s, nullptr);
  check_accurate_on_points(*s, [](double x) { return x > -1.0 && std::isfinite(x); });
}

// The accurate path's unevaluated sum, before its final rounding, against
// MPFR: the relative error stays far below a unit in the last place.
TEST(Log1pPaths, AccurateApproximationIsWithinItsBound) {
  const FunctionDesc* s = find_function("log1p");
  ASSERT_NE(s, nullptr);
  double wx = 0;
  double e = max_relative_error_of_terms(*s, vl_test_log1p_accurate_terms, scaled(3000),
                                         [](double x) { return x > -1.0 && std::fabs(x) >= 0x1p-53 && std::isfinite(x); }, &wx);
  // Measured: about 2^-112.  Dropping one of the small error terms of
  // the evaluation, such as the exact error of a product, pushes it past.
  EXPECT_LE(e, 0x1p-106) << "at x = " << std::hexfloat << wx;
}

// The factor choice may come from a value up to 2^-18.5 away from the
// logarithm (asinh, acosh and atanh pass the fast path's high part): the
// terms keep the bound of an exact choice on both sides.
constexpr double kFactorChoiceSlack = 0x1.6a09e667f3bccp-19;  // 2^-18.5 rounded down

template <int Sign>
void terms_moved(double x, double* t) {
  vl_test_log1p_terms_moved(x, Sign * kFactorChoiceSlack, t);
}

double max_error_moved(const FunctionDesc& s, TermsFn fn, double* wx) {
  return max_relative_error_of_terms(s, fn, scaled(3000),
                                     [](double x) { return x > -1.0 && std::fabs(x) >= 0x1p-10 && std::isfinite(x); }, wx);
}

TEST(Log1pPaths, FactorChoiceWithinItsSlackKeepsTheBound) {
  const FunctionDesc* s = find_function("log1p");
  ASSERT_NE(s, nullptr);
  for (TermsFn fn : {TermsFn(terms_moved<1>), TermsFn(terms_moved<-1>)}) {
    double wx = 0;
    double e = max_error_moved(*s, fn, &wx);
    std::printf("log1p terms, factors chosen %s2^-18.5 away: max relative error 2^%.1f\n",
                fn == TermsFn(terms_moved<1>) ? "+" : "-", std::log2(e));
    EXPECT_LE(e, 0x1p-106) << "at x = " << std::hexfloat << wx;
  }
}

}  // namespace
