// The error bounds of the arccosine: the small branch's and the fast path's
// bound f checked with MPFR, every argument where that bound shrinks below the
// rounding floor, and the accurate path's bound.
#include <velloran.h>

#include <mpfr.h>

#include <cmath>

#include "asin_fast_bound.h"
#include "asin_points.h"
#include "invtrig_bound.h"

extern "C" void vl_test_acos_fast_parts(double x, double* S, double* L, double* f);
extern "C" void vl_test_acos_accurate_parts(double x, double* parts);

namespace {

using namespace vlt;
using namespace vlt_asin;

TEST(AcosBounds, FastPathErrorStaysWithinItsBound) {
  std::vector<Branch> branches = {
      {"small branch", [](Rng& r) { return signed_log_uniform(r, 0x1p-60, 0x1.7ffffffffffffp-4); }},
      {"small branch, upper end", [](Rng& r) { return uniform(r, -0x1.7ffffffffffffp-4, 0x1.7ffffffffffffp-4); }},
      {"|x| <= 1/2, log-uniform", [](Rng& r) { return signed_log_uniform(r, 0x1p-15, 0.5); }},
      {"|x| <= 1/2, uniform", [](Rng& r) { return uniform(r, -0.5, 0.5); }},
      {"1/2 < |x| < 1", [](Rng& r) { return uniform(r, 0.5, 1.0) * ((r() & 1) ? -1 : 1); }},
      {"next to +-1", [](Rng& r) { return next_to_one(r); }},
      {"next to an index border or b = 0", [](Rng& r) { return near_one_of(r, index_points(), 3000); }},
  };
  check_fast_bound("acos", vl_test_acos_fast_parts, mpfr_acos, branches, scaled(10000), 1.0);
}

// Next to +-1 the bound keeps an absolute term 2^-105; only the zeros of b
// inside the range need the enumeration (within 512 ulps, as for arcsine).
TEST(AcosBounds, ArgumentsWithTinyLocalVariableRoundRight) {
  bool soak = scaled(1) > 1;
  check_small_b_arguments("acos", vl_cr_acos, mpfr_acos, soak ? (1L << 16) : 0, soak ? 16384 : 512);
}

// The accurate path's error bound (the budget in src/invtrig/acos.cpp) against
// MPFR; see invtrig_bound.h.
TEST(AcosBounds, AccurateErrorBelowItsBudgetInEveryDirection) {
  vlt_invtrig::check_accurate_bound("acos", vl_test_acos_accurate_parts, 0x1p-94, scaled(3000));
}

}  // namespace
