// sin(x): description for the oracle harness and the benchmark.
#include <mpfr.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include <velloran.h>

#include "harness.h"
#include "trig/trig_family_cases.h"
#include "trig/trig_points.h"

extern "C" double vl_test_sin_accurate(double);
extern "C" double vl_test_sin_last(double);
extern "C" double vl_test_sin_nolast(double);

namespace {

using namespace vlt;

FunctionDesc make() {
  FunctionDesc s;
  s.name = "sin";
  s.fn = vl_cr_sin;
  s.accurate = vl_test_sin_accurate;
  // Every finite argument above the tiny limit (below it the result is
  // x - x 2^-54 rounded once, and the accurate path is never entered).
  s.accurate_domain = [](double x) { return std::isfinite(x) && std::fabs(x) > 0x1.7137449123ef6p-26; };
  s.oracle = mpfr_sin;
  s.libm = std::sin;
  s.samplers = trig_samplers();
  s.points = trig_points();
  for (double x : {0x1.7137449123ef6p-26, 0x1.7137449123ef7p-26}) s.points.push_back(x);  // tiny limit
  // The hard cases of the whole family (sine, cosine and tangent).
  s.hard_cases = trig_family_hard_cases();
  s.last = vl_test_sin_last;
  s.accurate_nolast = vl_test_sin_nolast;
  s.beyond_accurate = {};
  s.symmetry = Symmetry::odd;
  s.bench_typical = make_sampler("[-10, 10]", [](Rng& r) { return uniform(r, -10.0, 10.0); });
  // The accurate path is timed on the hard cases (no domain sends it a share
  // of its arguments).
  s.bench_domains = {
      small_domain(),
      uniform_domain("[1, 100]", 1.0, 100.0),
      log_domain("huge: |x| in [2^30, 2^1023]", 0x1p+30, 0x1p+1023)};
  return s;
}

VL_REGISTER_FUNCTION(make);

}  // namespace
