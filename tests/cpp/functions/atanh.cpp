// atanh x: description for the oracle harness and the benchmark.
#include <cmath>
#include <iterator>

#include <velloran.h>

#include "tools/log/invhyp_hard_case_args.h"
#include "harness.h"
#include "exp/hyp_samplers.h"
#include "log/invhyp_cases.h"

extern "C" double vl_test_atanh_accurate(double);
extern "C" double vl_test_atanh_nolast(double);
extern "C" double vl_test_atanh_last(double);

namespace {

using namespace vlt;
using vlt_hyp::random_sign;

FunctionDesc make() {
  FunctionDesc s;
  s.name = "atanh";
  s.fn = vl_cr_atanh;
  s.accurate = vl_test_atanh_accurate;  // takes any x, special ones included
  s.last = vl_test_atanh_last;
  // The routine settles |x| < 2^-27 before any path.
  s.last_domain = [](double x) { return std::fabs(x) >= 0x1p-27 && std::fabs(x) < 1.0; };
  s.accurate_nolast = vl_test_atanh_nolast;
  // Hard-case arguments on which the accurate path, rounding its own
  // triple-double result, is wrong in some direction: every one found among
  // the signed arguments of kAtanhHardArgs (atanh lies 2^-72.5 to 2^-53
  // half-units from a boundary there).
  s.beyond_accurate = {0x1.a6a58d55e307bp-26, -0x1.a6a58d55e307bp-26, 0x1.4d676e9728b8ap-22, -0x1.4d676e9728b8ap-22, 0x1.30c7efbee12a8p-24, -0x1.30c7efbee12a8p-24};
  s.oracle = mpfr_atanh;
  s.libm = static_cast<double (*)(double)>(std::atanh);
  s.symmetry = Symmetry::odd;
  s.samplers = {
      make_sampler("log-uniform 2^-30 to 1, both signs", [](Rng& r) { return signed_log_uniform(r, 0x1p-30, 1.0); }, 4.0),
      make_sampler("every binade below 1", [](Rng& r) { return signed_log_uniform(r, 0x1p-1074, 1.0); }, 2.0),
      make_sampler("(-1, 1)", [](Rng& r) { return uniform(r, -1.0, 1.0); }, 2.0),
      make_sampler("next to +-1", [](Rng& r) { return random_sign(r, 1.0 - log_uniform(r, 0x1p-53, 0.25)); }, 2.0),
      make_sampler("beyond +-1 (invalid)", [](Rng& r) { return signed_log_uniform(r, 1.0, 0x1.fffffffffffffp+1023); }, 0.3),
      make_sampler("near the borders", [](Rng& r) {
        static const std::vector<double> kBorders = invhypt::atanh_borders();
        return random_sign(r, near(r, kBorders[r() % kBorders.size()], 2000));
      }, 2.0),
      make_sampler("around the hard cases", [](Rng& r) {
        return random_sign(r, near(r, kAtanhHardArgs[r() % std::size(kAtanhHardArgs)], 1000));
      }),
  };
  s.points = {0.0, 0x1p-1074, 0x1p-1022, 0x1.fffffffffffffp-28, 0x1p-27, 0.17, 0.5, 0x1.fffffffffffffp-1, 1.0, 2.0,
              0x1.fffffffffffffp+1023, INFINITY, NAN};
  for (double b : invhypt::atanh_borders()) s.points.push_back(b);
  s.hard_cases.assign(std::begin(kAtanhHardArgs), std::end(kAtanhHardArgs));
  s.bench_typical = make_sampler("uniform on (-1, 1)", [](Rng& r) { return uniform(r, -1.0, 1.0); });
  // The fast path decides all but about 1 in 2^13 of the arguments within
  // 2^-10 ulp of a midpoint: the accurate path's inputs are the hard cases
  // near a midpoint, both signs.
  s.bench_accurate = make_sampler("hard cases near a midpoint (accurate path)", [](Rng& r) {
    static const std::vector<double> kArgs =
        invhypt::near_midpoint_args(kAtanhHardArgs, std::size(kAtanhHardArgs), mpfr_atanh);
    return random_sign(r, kArgs[r() % kArgs.size()]);
  });
  s.bench_domains = {small_domain(), uniform_domain("near 1: |x| in [0.97, 1)", 0.97, 0x1.fffffffffffffp-1, true)};
  return s;
}

VL_REGISTER_FUNCTION(make);

}  // namespace
