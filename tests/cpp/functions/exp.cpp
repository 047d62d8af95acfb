// e^x: description for the oracle harness and the benchmark.
#include <cmath>

#include <velloran.h>

#include "../../../tools/exp_hard_case_args.h"
#include "harness.h"

extern "C" double vl_test_exp_accurate(double);

namespace {

using namespace vlt;

FunctionDesc make() {
  FunctionDesc s;
  s.name = "exp";
  s.fn = vl_cr_exp;
  s.accurate = vl_test_exp_accurate;
  // The accurate path serves the arguments that the fast path neither settles
  // by itself nor sorts out as special: 2^-54 < |x| and -745.13 <= x <= 709.78.
  s.accurate_domain = [](double x) {
    return std::fabs(x) > 0x1p-54 && x <= 0x1.62e42fefa39efp+9 && x >= -0x1.74910d52d3051p+9;
  };
  s.oracle = mpfr_exp;
  s.libm = std::exp;
  s.samplers = {
      make_sampler("whole range", [](Rng& r) { return uniform(r, -746.0, 710.0); }, 3.0),
      make_sampler("log-uniform tiny to large", [](Rng& r) { return signed_log_uniform(r, 0x1p-60, 745.0); }, 2.0),
      make_sampler("near 0", [](Rng& r) { return uniform(r, -0.01, 0.01); }),
      make_sampler("subnormal results", [](Rng& r) { return uniform(r, -745.2, -708.3); }),
      make_sampler("overflow border", [](Rng& r) { return near(r, 0x1.62e42fefa39efp+9, 1000); }, 0.3),
      make_sampler("near k ln2/4096 with k = 0 mod 4096",
                   [](Rng& r) {
                     double k = std::floor(uniform(r, -1000.0, 1000.0));
                     return near(r, k * 0x1.62e42fefa39efp-1, 3);
                   },
                   0.5),
  };
  s.points = {
      0.0,
      0x1p-54,                  // last argument of the 1 + x shortcut
      0x1p-53,
      0x1.62e42fefa39efp+9,     // largest argument with a finite result
      0x1.74910d52d3051p+9,     // negated: smallest argument on the main path
      0x1.6232bdd7abcd2p+9,     // negated: normal/subnormal border
      0x1.62e42fefa39efp-1,     // near ln 2: th = 1 in the accurate path
      0x1.62e42fefa39efp-13,    // ln2/4096: the smallest non-zero k
      0x1.62e42fefa39efp-14,    // half a step: rounding of k
      1.0,
      709.0,
      -708.0,
      744.0,
      0x1p-1074,
      0x1p-1022,
      0x1.fffffffffffffp+1023,
      INFINITY,
      NAN,
  };
  s.hard_cases.assign(std::begin(kExpHardArgs), std::end(kExpHardArgs));
  s.bench_typical = make_sampler("[-700, 700]", [](Rng& r) { return uniform(r, -700.0, 700.0); });
  return s;
}

VL_REGISTER_FUNCTION(make);

}  // namespace
