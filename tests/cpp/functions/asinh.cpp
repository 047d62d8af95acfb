// asinh x: description for the oracle harness and the benchmark.
#include <cmath>
#include <iterator>

#include <velloran.h>

#include "tools/log/invhyp_hard_case_args.h"
#include "harness.h"
#include "exp/hyp_samplers.h"
#include "log/invhyp_cases.h"

extern "C" double vl_test_asinh_accurate(double);
extern "C" double vl_test_asinh_nolast(double);
extern "C" double vl_test_asinh_last(double);

namespace {

using namespace vlt;
using vlt_hyp::random_sign;

FunctionDesc make() {
  FunctionDesc s;
  s.name = "asinh";
  s.fn = vl_cr_asinh;
  s.accurate = vl_test_asinh_accurate;  // takes any x, special ones included
  s.last = vl_test_asinh_last;
  // The routine settles |x| < 2^-26 before any path; the last step takes the rest.
  s.last_domain = [](double x) { return std::fabs(x) >= 0x1p-26 && std::isfinite(x); };
  s.accurate_nolast = vl_test_asinh_nolast;
  // Hard-case arguments on which the accurate path, rounding its own
  // triple-double result, is wrong in some direction: every one found among
  // the signed arguments of kAsinhHardArgs (asinh lies 2^-53 half-units from
  // a boundary there).
  s.beyond_accurate = {0x1.d12ed0af1a28p-26, -0x1.d12ed0af1a28p-26};
  s.oracle = mpfr_asinh;
  s.libm = static_cast<double (*)(double)>(std::asinh);
  s.symmetry = Symmetry::odd;
  s.samplers = {
      make_sampler("log-uniform 2^-30 to 2^30, both signs", [](Rng& r) { return signed_log_uniform(r, 0x1p-30, 0x1p+30); },
                   4.0),
      make_sampler("every binade, subnormals to the top",
                   [](Rng& r) { return signed_log_uniform(r, 0x1p-1074, 0x1.fffffffffffffp+1023); }, 2.0),
      make_sampler("tiny, both signs", [](Rng& r) { return signed_log_uniform(r, 0x1p-1074, 0x1p-24); }),
      make_sampler("[-1, 1]", [](Rng& r) { return uniform(r, -1.0, 1.0); }, 2.0),
      make_sampler("2^20 to 2^110, both signs", [](Rng& r) { return signed_log_uniform(r, 0x1p+20, 0x1p+110); }),
      make_sampler("near the borders", [](Rng& r) {
        static const std::vector<double> kBorders = invhypt::asinh_borders();
        return random_sign(r, near(r, kBorders[r() % kBorders.size()], 2000));
      }, 2.0),
      make_sampler("around the hard cases", [](Rng& r) {
        return random_sign(r, near(r, kAsinhHardArgs[r() % std::size(kAsinhHardArgs)], 1000));
      }),
  };
  s.points = {0.0, 0x1p-1074, 0x1p-1022, 0x1.fffffffffffffp-27, 0x1p-26, 0.35, 1.0, 0x1p+26, 0x1p+53, 0x1p+106,
              0x1p+1022, 0x1.fffffffffffffp+1023, INFINITY, NAN};
  for (double b : invhypt::asinh_borders()) s.points.push_back(b);
  s.hard_cases.assign(std::begin(kAsinhHardArgs), std::end(kAsinhHardArgs));
  s.bench_typical =
      make_sampler("|x| log-uniform in [2^-10, 2^10]", [](Rng& r) { return signed_log_uniform(r, 0x1p-10, 0x1p+10); });
  // The fast path decides all but about 1 in 2^13 of the arguments within
  // 2^-10 ulp of a midpoint: the accurate path's inputs are the hard cases
  // near a midpoint, both signs.
  s.bench_accurate = make_sampler("hard cases near a midpoint (accurate path)", [](Rng& r) {
    static const std::vector<double> kArgs =
        invhypt::near_midpoint_args(kAsinhHardArgs, std::size(kAsinhHardArgs), mpfr_asinh);
    return random_sign(r, kArgs[r() % kArgs.size()]);
  });
  s.bench_domains = {small_domain(), log_domain("large: |x| in [2^10, 2^60]", 0x1p+10, 0x1p+60)};
  return s;
}

VL_REGISTER_FUNCTION(make);

}  // namespace
