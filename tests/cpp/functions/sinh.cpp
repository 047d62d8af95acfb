// sinh x: description for the oracle harness and the benchmark.
#include <cmath>

#include <velloran.h>

#include "tools/exp/exp_family_hard_args.h"
#include "harness.h"
#include "exp/hyp_samplers.h"

extern "C" double vl_test_sinh_accurate(double);
extern "C" double vl_test_sinh_nolast(double);
extern "C" double vl_test_sinh_last(double);

namespace {

using namespace vlt;
using vlt_hyp::any_binade;
using vlt_hyp::random_sign;

constexpr double kTinyBorder = 0x1.7137449123ef6p-26;  // last argument of x (1 + 2^-55)
constexpr double k31_4 = 31.4;
constexpr double k53Ln2 = 0x1.25e4f7b2737fap+5;      // last argument using e^-|x|
constexpr double kOverflowArg = 0x1.633ce8fb9f87dp+9;  // largest argument with a finite result
constexpr double kLn2 = 0x1.62e42fefa39efp-1;

FunctionDesc make() {
  FunctionDesc s;
  s.name = "sinh";
  s.fn = vl_cr_sinh;
  s.accurate = vl_test_sinh_accurate;  // takes any x, special ones included
  // The last step is reached from the accurate path only between the tiny
  // border and the overflow border (x (1 + 2^-55) below, overflow above).
  s.last = vl_test_sinh_last;
  s.last_domain = [](double x) { return std::fabs(x) > kTinyBorder && std::fabs(x) <= kOverflowArg; };
  s.accurate_nolast = vl_test_sinh_nolast;
  // Hard-case arguments (exp family lists) on which the accurate path, rounding
  // its own double-double result, is wrong in some direction: every one found
  // among the 294 signed arguments of the lists that the accurate path serves.
  s.beyond_accurate = {
      0x1.616cc75d49226p-2, -0x1.616cc75d49226p-2, -0x1.ae3773250e7d2p-2, -0x1.b7efa91915c95p-2,
      0x1.d68039861ab53p-2, -0x1.d68039861ab53p-2, 0x1.e90f16eb88c09p-2, -0x1.e90f16eb88c09p-2,
      0x1.a3fc7e4dd47d1p-1, -0x1.a3fc7e4dd47d1p-1, 0x1.aa3b649a96091p-1, -0x1.aa3b649a96091p-1,
      0x1.c13876341b62ep-1, -0x1.c13876341b62ep-1, 0x1.2f5d3b178914ap+0, -0x1.2f5d3b178914ap+0,
      0x1.3ffc12b81cbc2p+0, -0x1.3ffc12b81cbc2p+0, -0x1.44f65dff00782p+0, -0x1.7346e3c591a14p+0,
      -0x1.b6e2c73f41415p+0, 0x1.dc5059d4e507dp+0, -0x1.dc5059d4e507dp+0, 0x1.f737f1e8378c7p+0,
      -0x1.f737f1e8378c7p+0, -0x1.3359640329982p+1, 0x1.58a4ff5adac35p+1, -0x1.58a4ff5adac35p+1,
      0x1.8c0a26d055288p+1, -0x1.8c0a26d055288p+1, -0x1.bc3c2d0c95f52p+1, 0x1.0a19aebb51e90p+3,
      -0x1.0a19aebb51e90p+3, -0x1.3eb8f61734227p+3, -0x1.43a81752eabe7p+3, 0x1.16369cd53bb69p+4,
      -0x1.16369cd53bb69p+4, -0x1.20e29ea8b51e2p+4, -0x1.92a5c27afbe82p+4, 0x1.a1e4f11b513d7p+4,
      -0x1.a1e4f11b513d7p+4, 0x1.c089fcf166171p+4, -0x1.c089fcf166171p+4, 0x1.e42a98b3a0be5p+4,
      -0x1.e42a98b3a0be5p+4, -0x1.04db52248cbb8p+5, -0x1.21bc021eeb97ep+5, -0x1.39fc4d3bb7110p+5,
      -0x1.3c895d86e96c9p+5, 0x1.e07e71bfcf06fp+5, -0x1.e07e71bfcf06fp+5, 0x1.6474c604cc0d7p+6,
      -0x1.6474c604cc0d7p+6, 0x1.7a60ee15e3e9dp+6, -0x1.7a60ee15e3e9dp+6, 0x1.54cd1fea7663ap+7,
      -0x1.54cd1fea7663ap+7, -0x1.556c678d5e976p+7, -0x1.7945e34b18a9ap+7, 0x1.2da9e5e6af0b0p+8,
      -0x1.2da9e5e6af0b0p+8, -0x1.54ceba01331d5p+8, 0x1.c7206c1b753e4p+8, -0x1.c7206c1b753e4p+8,
      0x1.d6479eba7c971p+8, -0x1.d6479eba7c971p+8, -0x1.eb9914d4ac1c8p+8, -0x1.0bc04af1b09f5p+9,
      -0x1.26ee1a46d8c8bp+9, -0x1.4a869881f72acp+9,
  };
  s.oracle = mpfr_sinh;
  s.libm = std::sinh;
  s.symmetry = Symmetry::odd;
  s.samplers = {
      make_sampler("log-uniform 2^-60 to overflow", [](Rng& r) { return signed_log_uniform(r, 0x1p-60, kOverflowArg); },
                   4.0),
      make_sampler("every binade, subnormals to 2^10", any_binade, 2.0),
      make_sampler("tiny, down to subnormals", [](Rng& r) { return signed_log_uniform(r, 0x1p-1074, 0x1p-25); }),
      make_sampler("series branch |x| < 1/4", [](Rng& r) { return uniform(r, -0.25, 0.25); }, 2.0),
      make_sampler("both exponentials, 1/4 to 5", [](Rng& r) { return random_sign(r, uniform(r, 0.25, 5.0)); }, 2.0),
      make_sampler("one-word e^-|x|, 5 to 31.4", [](Rng& r) { return random_sign(r, uniform(r, 5.0, k31_4)); }),
      make_sampler("31.4 to 53 ln 2", [](Rng& r) { return random_sign(r, uniform(r, k31_4, k53Ln2)); }),
      make_sampler("53 ln 2 to overflow", [](Rng& r) { return random_sign(r, uniform(r, k53Ln2, kOverflowArg)); }),
      make_sampler("near the branch borders",
                   [](Rng& r) {
                     static const double kBorders[] = {kTinyBorder, 0.25, 5.0, k31_4, k53Ln2, kOverflowArg};
                     return random_sign(r, near(r, kBorders[r() % 6], 3000));
                   },
                   2.0),
      make_sampler("near (k + 1/2) ln2/4096, the reduction border",
                   [](Rng& r) {
                     double k = std::floor(uniform(r, 739.0, 4198400.0));
                     return random_sign(r, near(r, (k + 0.5) * (kLn2 / 4096), 3));
                   }),
      make_sampler("near a change of the exponent k >> 12",
                   [](Rng& r) {
                     double E = static_cast<double>(r() % 1025 + 1);
                     return random_sign(r, near(r, (4096 * E - 0.5) * (kLn2 / 4096), 20));
                   }),
      make_sampler("around the hard cases",
                   [](Rng& r) {
                     double h = kExpFamilyHardArgs[r() % std::size(kExpFamilyHardArgs)];
                     return random_sign(r, near(r, std::fabs(h), 1000));
                   }),
      make_sampler("beyond overflow", [](Rng& r) { return signed_log_uniform(r, kOverflowArg, 0x1p+1023); }, 0.3),
  };
  s.points = {
      0.0,
      0x1p-1074,
      0x1p-1022,
      0x1p-30,
      kTinyBorder,              // last argument of x (1 + 2^-55); the next one takes the series
      0x1.fffffffffffffp-3,     // last series argument
      0.25,                     // first argument of the reduction
      0.5,
      1.0,
      2.0,
      5.0,                      // last argument with both exponentials in double-double
      10.0,
      k31_4,                    // last argument with e^-|x| in double-double on the accurate path
      k53Ln2,                   // last argument using e^-|x|
      100.0,
      700.0,
      710.0,
      kOverflowArg,             // largest finite result; its successor overflows
      0x1.fffffffffffffp+1023,
      INFINITY,
      NAN,
  };
  // Every hard-case argument of the exponential family (exp, expm1, sinh,
  // cosh and tanh lists), both signs, all four directions.
  s.hard_cases.assign(std::begin(kExpFamilyHardArgs), std::end(kExpFamilyHardArgs));
  s.bench_typical =
      make_sampler("|x| log-uniform in [2^-10, 40]", [](Rng& r) { return signed_log_uniform(r, 0x1p-10, 40.0); });
  s.bench_accurate = make_sampler("midpoint cases (accurate path)", [](Rng& r) {
    return vlt_hyp::near_midpoint(r, [](Rng& q) { return signed_log_uniform(q, 0x1p-10, 40.0); }, mpfr_sinh);
  });
  s.bench_domains = {small_domain(), uniform_domain("[1/8, 1/4), both signs", 0.125, 0.25, true)};
  return s;
}

VL_REGISTER_FUNCTION(make);

}  // namespace
