// sinpi(x) = sin(pi x): description for the oracle harness and the benchmark.
#include <mpfr.h>

#include <cmath>
#include <vector>

#include <velloran.h>

#include "harness.h"
#include "trig/trigpi_cases.h"

extern "C" double vl_test_sinpi_accurate(double);
extern "C" double vl_test_sinpi_last(double);
extern "C" double vl_test_sinpi_nolast(double);

namespace {

using namespace vlt;

// A cost reference only (glibc 2.36 has no sinpi): sin of the rounded pi x.
double libm_sin_pi_x(double x) { return std::sin(3.141592653589793 * x); }

FunctionDesc make() {
  FunctionDesc s;
  s.name = "sinpi";
  s.fn = vl_cr_sinpi;
  s.accurate = vl_test_sinpi_accurate;
  // Above 2^-900 (below it the routine goes to the last step directly) and
  // not a multiple of 1/2 (decided exactly before any path).
  s.accurate_domain = [](double x) {
    return std::isfinite(x) && std::fabs(x) >= 0x1p-900 && !trigpi_multiple(x, 1);
  };
  s.last = vl_test_sinpi_last;
  s.last_domain = [](double x) { return std::isfinite(x) && !trigpi_multiple(x, 1); };
  s.accurate_nolast = vl_test_sinpi_nolast;
  s.beyond_accurate = {};
  s.oracle = mpfr_sinpi;
  s.libm = libm_sin_pi_x;
  s.samplers = trigpi_samplers();
  s.points = trigpi_points();
  s.hard_cases = trigpi_hard_cases();
  s.symmetry = Symmetry::odd;
  s.bench_typical = make_sampler("[-10, 10]", [](Rng& r) { return uniform(r, -10.0, 10.0); });
  // Just over 2^-10 from an integer (table rows 1 and 2, where the fast
  // path's absolute bound is largest against the value): the domain with the
  // largest share of arguments for the accurate path, about 0.7%.
  s.bench_accurate = make_sampler("|x| in [2^-10, 2^-9]", [](Rng& r) { return signed_log_uniform(r, 0x1p-10, 0x1p-9); });
  s.bench_domains = {
      small_domain(),
      uniform_domain("[1, 100]", 1.0, 100.0),
      log_domain("huge: |x| in [2^20, 2^52]", 0x1p+20, 0x1p+52)};
  return s;
}

VL_REGISTER_FUNCTION(make);

}  // namespace
