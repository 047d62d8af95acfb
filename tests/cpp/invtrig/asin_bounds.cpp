// The error bounds of the arcsine: the fast path's bound f checked with MPFR,
// every argument where that bound shrinks below the rounding floor, and the
// accurate path's bound.
#include <velloran.h>

#include <mpfr.h>

#include <cmath>

#include "asin_fast_bound.h"
#include "asin_points.h"
#include "invtrig_bound.h"

extern "C" void vl_test_asin_fast_parts(double x, double* S, double* L, double* f);
extern "C" void vl_test_asin_accurate_parts(double x, double* parts);

namespace {

using namespace vlt;
using namespace vlt_asin;

TEST(AsinBounds, FastPathErrorStaysWithinItsBound) {
  std::vector<Branch> branches = {
      {"|x| <= 1/2, log-uniform", [](Rng& r) { return signed_log_uniform(r, 0x1.7137449123ef6p-26, 0.5); }},
      {"|x| <= 1/2, uniform", [](Rng& r) { return uniform(r, -0.5, 0.5); }},
      {"1/2 < |x| < 1", [](Rng& r) { return uniform(r, 0.5, 1.0) * ((r() & 1) ? -1 : 1); }},
      {"next to +-1", [](Rng& r) { return next_to_one(r); }},
      {"next to an index border or b = 0", [](Rng& r) { return near_one_of(r, index_points(), 3000); }},
  };
  check_fast_bound("asin", vl_test_asin_fast_parts, mpfr_asin, branches, scaled(10000), 1.0);
}

// Where f drops below the floor: next to +-1, x = 1 - j 2^-53 with f below
// 2^-107 up to j = 2^17 and below 2^-101 up to j = 2^20 (the soak run covers
// 2^21), and within 512 ulps of every zero of b (f < 2^-101 |x| takes |b|
// below about 2^-50, at most 128 ulps of x away for row 1).
TEST(AsinBounds, ArgumentsWithTinyLocalVariableRoundRight) {
  bool soak = scaled(1) > 1;
  check_small_b_arguments("asin", vl_cr_asin, mpfr_asin, soak ? (1L << 21) : (1L << 17), soak ? 16384 : 512);
}

// The accurate path's error bound (the budget in src/invtrig/asin.cpp) against
// MPFR; see invtrig_bound.h.
TEST(AsinBounds, AccurateErrorBelowItsBudgetInEveryDirection) {
  vlt_invtrig::check_accurate_bound("asin", vl_test_asin_accurate_parts, 0x1p-94, scaled(3000));
}

}  // namespace
