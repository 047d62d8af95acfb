// e^x: description for the oracle harness and the benchmark.
#include <cmath>

#include <velloran.h>

#include "tools/exp/exp_family_hard_args.h"
#include "harness.h"

extern "C" double vl_test_exp_accurate(double);
extern "C" double vl_test_exp_last(double);
extern "C" double vl_test_exp_nolast(double);

namespace {

using namespace vlt;

FunctionDesc make() {
  FunctionDesc s;
  s.name = "exp";
  s.fn = vl_cr_exp;
  s.accurate = vl_test_exp_accurate;
  s.last = vl_test_exp_last;
  s.accurate_nolast = vl_test_exp_nolast;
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
      0x1.fffffffffffffp-6,     // last argument of the small path
      0x1p-5,                   // first one of the reduction
      0x1.62e42fefa39efp+9,     // largest argument with a finite result
      0x1.74910d52d3051p+9,     // negated: smallest argument on the main path
      0x1.6232bdd7abcd2p+9,     // negated: normal/subnormal border
      0x1.62e42fefa39efp-1,     // near ln 2: th = 1 in the accurate path
      0x1.62e42fefa39efp-13,    // ln2/4096: the smallest non-zero k
      0x1.62e42fefa39efp-14,    // half a step: rounding of k
      1.0,
      0x1.59dbc7419ac6dp+0,     // misrounded upward by the fast path under its former bound 1.51 2^-63
      709.0,
      -708.0,
      744.0,
      0x1p-1074,
      0x1p-1022,
      0x1.fffffffffffffp+1023,
      INFINITY,
      NAN,
  };
  // The hard cases of the whole family (exp, expm1, sinh, cosh, tanh): for
  // large |x| those of sinh and cosh are hard cases of e^x too.
  s.hard_cases.assign(std::begin(kExpFamilyHardArgs), std::end(kExpFamilyHardArgs));
  // Arguments on which the accurate path without its last step is wrong in
  // some direction (its result lies on the wrong side of a rounding boundary
  // that the error interval contains), among them 0x1.aca7ae8da5a7bp+0 (to
  // nearest: 2^-55 ulp above a midpoint), 0x1.c7206c1b753e4p+8 (upward),
  // 0x1.6474c604cc0d7p+6 (upward and toward zero), 0x1.7a60ee15e3e9dp+6
  // (downward).
  s.beyond_accurate = {
      -0x1.981587ad4542fp+7,   -0x1.8f80e06f3a04cp+4,   -0x1.e8bdbfcd9144ep+3,   -0x1.65061daf79a78p+1,
      -0x1.02393d5976769p+1,   -0x1.cc37ef7de7501p+0,   -0x1.2a9cad9998262p+0,   -0x1.85068c07fbbf6p-1,
      -0x1.22e24fa3d5cf9p-1,   -0x1.ea16274b0109bp-3,   -0x1.d3f3799439415p-3,   -0x1.8aeb636f3ce35p-3,
      -0x1.290ea09e36479p-3,   -0x1.daf693d64fadap-4,   -0x1.a4187f2ca71f9p-6,   -0x1.8c56ff5326197p-6,
      -0x1.5c5ed0ec83666p-6,   -0x1.54511e930898cp-7,   -0x1.1ff9b8e8b38bep-7,   -0x1.7fb235d76cce7p-8,
      -0x1.d792b60084f92p-11,  -0x1.ceff32831e2c2p-12,  -0x1.a2fefefd580dfp-13,  -0x1.664716b68a409p-14,
      0x1.ba07d73250de7p-14,   0x1.6a4d1af9cc989p-8,    0x1.f6e4c3ced7c72p-3,    0x1.1a0408712e00ap-2,
      0x1.005ae04256babp-1,    0x1.aca7ae8da5a7bp+0,    0x1.273c188aa7b14p+2,    0x1.83d4bcdebb3f4p+2,
      0x1.08f51434652c3p+4,    0x1.1d5c2daebe367p+4,    0x1.c44ce0d716a1ap+4,    0x1.e07e71bfcf06fp+5,
      0x1.6474c604cc0d7p+6,    0x1.7a60ee15e3e9dp+6,    0x1.54cd1fea7663ap+7,    0x1.c7206c1b753e4p+8,
      0x1.d6479eba7c971p+8,
  };
  s.bench_typical = make_sampler("[-700, 700]", [](Rng& r) { return uniform(r, -700.0, 700.0); });
  s.bench_domains = {small_domain(), uniform_domain("subnormal results: [-745, -708.4]", -745.0, -708.4)};
  return s;
}

VL_REGISTER_FUNCTION(make);

}  // namespace
