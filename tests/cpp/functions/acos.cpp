// arccos x: description for the oracle harness and the benchmark.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include <velloran.h>

#include "invtrig/asin_points.h"
#include "harness.h"
#include "invtrig/invtrig_hard_args.h"

extern "C" double vl_test_acos_accurate(double);
extern "C" double vl_test_acos_last(double);
extern "C" double vl_test_acos_nolast(double);

namespace {

using namespace vlt;
using namespace vlt_asin;

double from_pattern(uint64_t u) {
  double x;
  std::memcpy(&x, &u, 8);
  return x;
}

// Last argument of the small branch, and the last one where its series
// term is left out (about 5.0e-17).
constexpr double kSmallLast = 0x1.7ffffffffffffp-4;
const double kCubicOff = from_pattern(0x791967670d2e8fe8ULL >> 1);

FunctionDesc make() {
  FunctionDesc s;
  s.name = "acos";
  s.fn = vl_cr_acos;
  s.accurate = vl_test_acos_accurate;
  // The small branch and the fast path hand over arguments with |x| < 1.
  s.accurate_domain = [](double x) { return std::fabs(x) < 1; };
  s.last = vl_test_acos_last;
  s.accurate_nolast = vl_test_acos_nolast;
  s.oracle = mpfr_acos;
  s.libm = std::acos;
  s.samplers = {
      make_sampler("uniform [-1, 1]", [](Rng& r) { return uniform(r, -1.0, 1.0); }, 3.0),
      make_sampler("log-uniform 2^-60 .. 1", [](Rng& r) { return signed_log_uniform(r, 0x1p-60, 1.0); }, 2.0),
      make_sampler("dense near 0", [](Rng& r) { return uniform(r, -0x1p-10, 0x1p-10); }, 0.5),
      make_sampler("small branch", [](Rng& r) { return signed_log_uniform(r, 0x1p-1074, kSmallLast); }, 1.0),
      make_sampler("small branch, series term border",
                   [](Rng& r) { return signed_log_uniform(r, kCubicOff / 4, kCubicOff * 4); }, 0.3),
      make_sampler("near +-1/2",
                   [](Rng& r) {
                     double x = (r() & 1) ? 0.5 + uniform(r, -0x1p-8, 0x1p-8) : near(r, 0.5, 300);
                     return (r() & 1) ? -x : x;
                   }),
      make_sampler("next to +-1", next_to_one, 1.5),
      make_sampler("next to +-1, last ulps",
                   [](Rng& r) {
                     double x = near(r, 0x1.fffffffffffffp-1, 200);
                     return (r() & 1) ? -x : x;
                   },
                   0.3),
      make_sampler("beyond +-1", [](Rng& r) { return signed_log_uniform(r, 1.0, 0x1p+20); }, 0.3),
      make_sampler("next to an index border or b = 0",
                   [](Rng& r) { return near_one_of(r, index_points(), 3000); }),
      make_sampler("within 2^-30 of an index border",
                   [](Rng& r) {
                     const auto& pts = index_points();
                     double x = pts[r() % pts.size()] * (1 + uniform(r, -0x1p-30, 0x1p-30));
                     return (r() & 1) ? -x : x;
                   },
                   0.5),
  };
  s.points = shared_points();
  s.points.push_back(kSmallLast);
  s.points.push_back(0x1p-15);  // inside the small branch, x^3/6 near 2^-47.6
  s.points.push_back(kCubicOff);
  for (double x : near_one_squares(1024)) s.points.push_back(x);
  for (double x : small_multiples_of_three()) s.points.push_back(x);
  // Every hard-case argument of the family (tests/cpp/invtrig/invtrig_hard_args.h).
  s.hard_cases = vlt_invtrig::family_hard_args();
  // Hard-case arguments on which the accurate path's own result, rounded
  // without its last step, is wrong in some direction (found by running it on
  // every argument above, both signs, all four directions, against MPFR).
  s.beyond_accurate = {
      0x1.53ea6c7255e88p-4, 0x1.fd737be914578p-11,
  };
  s.bench_typical = make_sampler("uniform [-1, 1]", [](Rng& r) { return uniform(r, -1.0, 1.0); });
  s.bench_domains = {small_domain(), uniform_domain("[0.9, 1), both signs", 0.9, 0x1.fffffffffffffp-1, true)};
  return s;
}

VL_REGISTER_FUNCTION(make);

}  // namespace
