// cospi(x) = cos(pi x): description for the oracle harness and the benchmark.
#include <mpfr.h>

#include <cmath>
#include <vector>

#include <velloran.h>

#include "harness.h"
#include "trig/trigpi_cases.h"

extern "C" double vl_test_cospi_accurate(double);
extern "C" double vl_test_cospi_last(double);
extern "C" double vl_test_cospi_nolast(double);

namespace {

using namespace vlt;

// The benchmark compares with R's own cospi (libR.so, R's nmath: x reduced
// by fmod, then cos(pi x)); without libR.so, with this stand-in (glibc
// 2.36 has no cospi): cos of the rounded pi x.
double libm_cos_pi_x(double x) { return std::cos(3.141592653589793 * x); }

FunctionDesc make() {
  FunctionDesc s;
  s.name = "cospi";
  s.fn = vl_cr_cospi;
  s.accurate = vl_test_cospi_accurate;
  // Above 2^-29 (up to it the result is 1 - |x| 2^-28 rounded once) and not
  // a multiple of 1/2 (decided exactly before any path); the last step on
  // the same domain.
  s.accurate_domain = [](double x) {
    return std::isfinite(x) && std::fabs(x) > 0x1p-29 && !trigpi_multiple(x, 1);
  };
  s.last = vl_test_cospi_last;
  s.accurate_nolast = vl_test_cospi_nolast;
  s.beyond_accurate = {};
  s.oracle = mpfr_cospi;
  s.libm = libm_cos_pi_x;
  s.libm_lookup = [](std::string& label) -> Fn {
    Fn f = trigpi_r_routine("cospi");
    label = f ? "R's cospi (libR.so)" : "cos(pi x), no libR.so found";
    return f;
  };
  s.samplers = trigpi_samplers();
  s.points = trigpi_points();
  s.hard_cases = trigpi_hard_cases();
  s.symmetry = Symmetry::even;
  s.bench_typical = make_sampler("[-10, 10]", [](Rng& r) { return uniform(r, -10.0, 10.0); });
  // No accurate-path domain: every domain sends fewer than 1 argument in 1000
  // there (vl_bench --paths), so the benchmark times the hard cases instead
  // (the closest of them take the accurate path; the accurate path alone is
  // timed on the typical inputs).
  s.bench_domains = {
      small_domain(),
      uniform_domain("[1, 100]", 1.0, 100.0),
      log_domain("huge: |x| in [2^20, 2^52]", 0x1p+20, 0x1p+52)};
  return s;
}

VL_REGISTER_FUNCTION(make);

}  // namespace
