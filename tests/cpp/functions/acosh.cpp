// acosh x: description for the oracle harness and the benchmark.
#include <cmath>
#include <iterator>

#include <velloran.h>

#include "tools/log/invhyp_hard_case_args.h"
#include "harness.h"
#include "exp/hyp_samplers.h"
#include "log/invhyp_cases.h"

extern "C" double vl_test_acosh_accurate(double);
extern "C" double vl_test_acosh_nolast(double);
extern "C" double vl_test_acosh_last(double);

namespace {

using namespace vlt;

FunctionDesc make() {
  FunctionDesc s;
  s.name = "acosh";
  s.fn = vl_cr_acosh;
  s.accurate = vl_test_acosh_accurate;  // takes any x, special ones included
  s.last = vl_test_acosh_last;
  s.last_domain = [](double x) { return x > 1.0 && std::isfinite(x); };
  s.accurate_nolast = vl_test_acosh_nolast;
  // No argument of kAcoshHardArgs (down to 2^-43.8 half-units from a
  // boundary) makes the accurate path without its last step round wrongly
  // in any direction: acosh has no list of such arguments.
  s.oracle = mpfr_acosh;
  s.libm = static_cast<double (*)(double)>(std::acosh);
  s.samplers = {
      make_sampler("1 + log-uniform 2^-52 to 2^30", [](Rng& r) { return 1.0 + log_uniform(r, 0x1p-52, 0x1p+30); }, 4.0),
      make_sampler("next to 1", [](Rng& r) { return 1.0 + log_uniform(r, 0x1p-52, 0x1p-20); }, 2.0),
      make_sampler("[1, 2^1024)", [](Rng& r) { return log_uniform(r, 1.0, 0x1.fffffffffffffp+1023); }, 2.0),
      make_sampler("[1, 3]", [](Rng& r) { return uniform(r, 1.0, 3.0); }, 2.0),
      make_sampler("2^20 to 2^110", [](Rng& r) { return log_uniform(r, 0x1p+20, 0x1p+110); }),
      make_sampler("below 1 (invalid)", [](Rng& r) { return uniform(r, -2.0, 1.0); }, 0.3),
      make_sampler("near the borders", [](Rng& r) {
        static const std::vector<double> kBorders = invhypt::acosh_borders();
        return near(r, kBorders[r() % kBorders.size()], 2000);
      }, 2.0),
      make_sampler("around the hard cases", [](Rng& r) {
        return near(r, kAcoshHardArgs[r() % std::size(kAcoshHardArgs)], 1000);
      }),
  };
  // Each point is also checked negated (invalid) and with its neighbours.
  s.points = {0.0, 0x1p-1074, 0.5, 1.0, 0x1.0000000000001p+0, 0x1.0000000000002p+0, 1.06, 2.0, 0x1p+26, 0x1p+53,
              0x1p+106, 0x1p+1022, 0x1.fffffffffffffp+1023, INFINITY, NAN};
  for (double b : invhypt::acosh_borders()) s.points.push_back(b);
  s.hard_cases.assign(std::begin(kAcoshHardArgs), std::end(kAcoshHardArgs));
  s.bench_typical = make_sampler("x log-uniform in [1, 2^10]", [](Rng& r) { return log_uniform(r, 1.0, 0x1p+10); });
  s.bench_accurate = make_sampler("midpoint cases (accurate path)", [](Rng& r) {
    return vlt_hyp::near_midpoint(r, [](Rng& q) { return log_uniform(q, 1.0, 0x1p+10); }, mpfr_acosh);
  });
  s.bench_domains = {
      make_sampler("near 1: 1 + [2^-30, 2^-5]", [](Rng& r) { return 1.0 + log_uniform(r, 0x1p-30, 0x1p-5); }),
      log_domain("large: x in [2^10, 2^60]", 0x1p+10, 0x1p+60, false)};
  return s;
}

VL_REGISTER_FUNCTION(make);

}  // namespace
