// arcsin x: description for the oracle harness and the benchmark.
#include <cmath>
#include <vector>

#include <velloran.h>

#include "invtrig/asin_points.h"
#include "harness.h"
#include "invtrig/invtrig_hard_args.h"

extern "C" double vl_test_asin_accurate(double);
extern "C" double vl_test_asin_last(double);
extern "C" double vl_test_asin_nolast(double);

namespace {

using namespace vlt;
using namespace vlt_asin;

// Smallest |x| that leaves the one-rounding shortcut x + x 2^-55.
constexpr double kTinyEnd = 0x1.7137449123ef6p-26;

FunctionDesc make() {
  FunctionDesc s;
  s.name = "asin";
  s.fn = vl_cr_asin;
  s.accurate = vl_test_asin_accurate;
  // The fast path hands over arguments with kTinyEnd <= |x| < 1.
  s.accurate_domain = [](double x) { return std::fabs(x) >= kTinyEnd && std::fabs(x) < 1; };
  s.last = vl_test_asin_last;
  s.accurate_nolast = vl_test_asin_nolast;
  s.oracle = mpfr_asin;
  s.libm = std::asin;
  s.symmetry = Symmetry::odd;
  s.samplers = {
      make_sampler("uniform [-1, 1]", [](Rng& r) { return uniform(r, -1.0, 1.0); }, 3.0),
      make_sampler("log-uniform 2^-30 .. 1", [](Rng& r) { return signed_log_uniform(r, 0x1p-30, 1.0); }, 2.0),
      make_sampler("dense near 0", [](Rng& r) { return uniform(r, -0x1p-10, 0x1p-10); }, 0.5),
      make_sampler("shortcut x + x 2^-55",
                   [](Rng& r) { return signed_log_uniform(r, 0x1p-1074, 0x1.7137449123ef5p-26); }, 0.5),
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
  s.points.push_back(kTinyEnd);
  s.points.push_back(0x1.8p-4);  // where the fast path's odd series ends
  s.points.push_back(0x1.7137449123ef5p-26);
  for (double x : small_multiples_of_three()) s.points.push_back(x);
  for (double x : near_one_squares(1024)) s.points.push_back(x);
  // Every hard-case argument of the family (tests/cpp/invtrig/invtrig_hard_args.h).
  s.hard_cases = vlt_invtrig::family_hard_args();
  // Hard-case arguments on which the accurate path's own result, rounded
  // without its last step, is wrong in some direction (found by running it on
  // every argument above, both signs, all four directions, against MPFR).
  s.beyond_accurate = {
      -0x1.2749dc4d19c6dp-5, 0x1.2bffffffc233bp-16, 0x1.2df0542154f1bp-4, 0x1.3217783d70d1dp-14,
      0x1.3cfc2a006a414p-22, 0x1.41d60a76a82edp-6, 0x1.4a8e1a96e38e3p-2, 0x1.51c4b960778f5p-23, 0x1.51cf5db1b1956p-4,
      0x1.69768dc89bbp-5, 0x1.7137449123ef6p-26, 0x1.921c0a0486537p-6, 0x1.9c360a8dd681ap-6, 0x1.a4816b2066707p-5,
      0x1.acd69f89ad8f1p-20, 0x1.b3f28593cad2fp-9, 0x1.c373ff4aad79bp-14, 0x1.cbaa95dadb559p-22,
      0x1.ceee68154d1c9p-2, 0x1.d0ef799001ba9p-3, 0x1.d12ed0af1a27ep-26, 0x1.d6315f7ee7e01p-6, 0x1.d77b117f230d6p-5,
      0x1.da4e0e6c717a5p-2, 0x1.e17b3f6bb5e6ep-7, 0x1.e9950730c4696p-2, 0x1.ea6fdc56fc61ap-6, 0x1.fc7a07b2549aap-5,
      0x1.ff0f3022b2e9dp-16,
  };
  s.bench_typical = make_sampler("uniform [-1, 1]", [](Rng& r) { return uniform(r, -1.0, 1.0); });
  s.bench_domains = {small_domain(), uniform_domain("[0.9, 1), both signs", 0.9, 0x1.fffffffffffffp-1, true)};
  return s;
}

VL_REGISTER_FUNCTION(make);

}  // namespace
