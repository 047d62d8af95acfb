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

constexpr char kName[] = "cospi";
constexpr char kStandIn[] = "cos(pi x)";

FunctionDesc make() {
  FunctionDesc s;
  s.name = kName;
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
  trigpi_fill_common<kName, kStandIn>(s);
  s.symmetry = Symmetry::even;
  return s;
}

VL_REGISTER_FUNCTION(make);

}  // namespace
