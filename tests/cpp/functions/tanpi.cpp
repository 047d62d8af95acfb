// tanpi(x) = tan(pi x): description for the oracle harness and the benchmark.
#include <mpfr.h>

#include <cmath>
#include <vector>

#include <velloran.h>

#include "harness.h"
#include "trig/trigpi_cases.h"

extern "C" double vl_test_tanpi_accurate(double);
extern "C" double vl_test_tanpi_last(double);
extern "C" double vl_test_tanpi_nolast(double);

namespace {

using namespace vlt;

// The benchmark compares with R's own tanpi (libR.so, R's nmath: x reduced
// by fmod, then tan(pi x)); without libR.so, with this stand-in (glibc
// 2.36 has no tanpi): tan of the rounded pi x.
double libm_tan_pi_x(double x) { return std::tan(3.141592653589793 * x); }

constexpr char kName[] = "tanpi";
constexpr char kStandIn[] = "tan(pi x)";

FunctionDesc make() {
  FunctionDesc s;
  s.name = kName;
  s.fn = vl_cr_tanpi;
  s.accurate = vl_test_tanpi_accurate;
  // Above 2^-900 (below it the routine goes to the last step directly) and
  // not a multiple of 1/4 (decided exactly before any path).
  s.accurate_domain = [](double x) {
    return std::isfinite(x) && std::fabs(x) >= 0x1p-900 && !trigpi_multiple(x, 2);
  };
  s.last = vl_test_tanpi_last;
  s.last_domain = [](double x) { return std::isfinite(x) && !trigpi_multiple(x, 2); };
  s.accurate_nolast = vl_test_tanpi_nolast;
  s.beyond_accurate = {};
  s.oracle = mpfr_tanpi;
  s.libm = libm_tan_pi_x;
  trigpi_fill_common<kName, kStandIn>(s);
  s.symmetry = Symmetry::odd;
  return s;
}

VL_REGISTER_FUNCTION(make);

}  // namespace
