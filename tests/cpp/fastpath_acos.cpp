// The error bound of the arccosine tiny branch and fast path, checked with
// MPFR, and every argument where the bound shrinks below the rounding floor.
#include <velloran.h>

#include <mpfr.h>

#include <cmath>

#include "asin_fast_bound.h"
#include "asin_points.h"

extern "C" void vl_test_acos_fast_parts(double x, double* S, double* L, double* f);

namespace {

using namespace vlt;
using namespace vlt_asin;

TEST(acos_fast_path, ErrorStaysWithinTheBound) {
  std::vector<Branch> branches = {
      {"tiny branch", [](Rng& r) { return signed_log_uniform(r, 0x1p-60, 0x1p-15); }},
      {"|x| <= 1/2, log-uniform", [](Rng& r) { return signed_log_uniform(r, 0x1.0000000000001p-15, 0.5); }},
      {"|x| <= 1/2, uniform", [](Rng& r) { return uniform(r, -0.5, 0.5); }},
      {"1/2 < |x| < 1", [](Rng& r) { return uniform(r, 0.5, 1.0) * ((r() & 1) ? -1 : 1); }},
      {"next to +-1", [](Rng& r) { return next_to_one(r); }},
      {"next to an index border or b = 0", [](Rng& r) { return near_one_of(r, index_points(), 3000); }},
  };
  check_fast_bound("acos", vl_test_acos_fast_parts, mpfr_acos, branches, scaled(10000), 1.0);
}

// Next to +-1 the bound keeps an absolute term 2^-105; only the zeros of b
// inside the range need the enumeration (within 512 ulps, as for arcsine).
TEST(acos_fast_path, ArgumentsWithTinyLocalVariableRoundRight) {
  bool soak = scaled(1) > 1;
  check_small_b_arguments("acos", vl_cr_acos, mpfr_acos, soak ? (1L << 16) : 0, soak ? 16384 : 512);
}

}  // namespace
