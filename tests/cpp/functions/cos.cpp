// cos(x): description for the oracle harness and the benchmark.
#include <mpfr.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include <velloran.h>

#include "harness.h"
#include "trig/trig_family_cases.h"
#include "trig/trig_points.h"

extern "C" double vl_test_cos_accurate(double);
extern "C" double vl_test_cos_last(double);
extern "C" double vl_test_cos_nolast(double);

namespace {

using namespace vlt;

FunctionDesc make() {
  FunctionDesc s;
  s.name = "cos";
  s.fn = vl_cr_cos;
  s.accurate = vl_test_cos_accurate;
  // Every finite argument above the tiny limit (below it the result is
  // 1 - |x| 2^-28 rounded once).
  s.accurate_domain = [](double x) { return std::isfinite(x) && std::fabs(x) > 0x1.6a09e667f3bccp-27; };
  s.oracle = mpfr_cos;
  s.libm = std::cos;
  s.samplers = trig_samplers();
  s.points = trig_points();
  for (double x : {0x1.6a09e667f3bccp-27, 0x1.6a09e667f3bcdp-27}) s.points.push_back(x);  // tiny limit
  // The hard cases of the whole family (sine, cosine and tangent).
  s.hard_cases = trig_family_hard_cases();
  s.last = vl_test_cos_last;
  s.accurate_nolast = vl_test_cos_nolast;
  s.beyond_accurate = {};
  s.symmetry = Symmetry::even;
  s.bench_typical = make_sampler("[-10, 10]", [](Rng& r) { return uniform(r, -10.0, 10.0); });
  // Results close to zero fail the absolute bound of the fast path.
  s.bench_accurate = make_sampler("near k pi/2, k < 2^10",
                                  [](Rng& r) { return near_multiple_of_pi_over(r, 2, 0x1p+10, 1000); });
  s.bench_domains = {
      small_domain(),
      uniform_domain("[1, 100]", 1.0, 100.0),
      log_domain("huge: |x| in [2^30, 2^1023]", 0x1p+30, 0x1p+1023)};
  return s;
}

VL_REGISTER_FUNCTION(make);

}  // namespace
