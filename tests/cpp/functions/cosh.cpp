// cosh x: description for the oracle harness and the benchmark.
#include <cmath>

#include <velloran.h>

#include "tools/exp/exp_family_hard_args.h"
#include "harness.h"
#include "exp/hyp_samplers.h"

extern "C" double vl_test_cosh_accurate(double);
extern "C" double vl_test_cosh_nolast(double);
extern "C" double vl_test_cosh_last(double);

namespace {

using namespace vlt;
using vlt_hyp::any_binade;
using vlt_hyp::random_sign;

constexpr double kTinyBorder = 0x1p-26;                // first argument of the series
constexpr double k31_4 = 31.4;
constexpr double k53Ln2 = 0x1.25e4f7b2737fap+5;      // last argument using e^-|x|
constexpr double kOverflowArg = 0x1.633ce8fb9f87dp+9;  // largest argument with a finite result
constexpr double kLn2 = 0x1.62e42fefa39efp-1;

FunctionDesc make() {
  FunctionDesc s;
  s.name = "cosh";
  s.fn = vl_cr_cosh;
  s.accurate = vl_test_cosh_accurate;  // takes any x, special ones included
  // The last step is reached from the accurate path only between the tiny
  // border and the overflow border (1 + |x| 2^-55 below, overflow above).
  s.last = vl_test_cosh_last;
  s.last_domain = [](double x) { return std::fabs(x) >= kTinyBorder && std::fabs(x) <= kOverflowArg; };
  s.accurate_nolast = vl_test_cosh_nolast;
  // Hard-case arguments (exp family lists) on which the accurate path, rounding
  // its own double-double result, is wrong in some direction: every one found
  // among the 294 signed arguments of the lists that the accurate path serves.
  // Among them +-0x1.c7206c1b753e4p+8 (cosh 2^-54.4 ulp below a double) and
  // +-0x1.7a60ee15e3e9dp+6, both wrong before the last step existed.
  s.beyond_accurate = {
      0x1.9a5e3cbe1985ep-4, -0x1.9a5e3cbe1985ep-4, 0x1.52a11832e847dp-3, -0x1.52a11832e847dp-3,
      0x1.bf0305e2c6c37p-3, -0x1.bf0305e2c6c37p-3, 0x1.17326ffc09f68p-2, -0x1.17326ffc09f68p-2,
      0x1.3d27bf16d8bdbp-2, -0x1.3d27bf16d8bdbp-2, 0x1.03923f2b47c07p-1, -0x1.03923f2b47c07p-1,
      0x1.a6031cd5f93bap-1, -0x1.a6031cd5f93bap-1, 0x1.104b648f113a1p+0, -0x1.104b648f113a1p+0,
      0x1.1585720f35cd9p+0, -0x1.1585720f35cd9p+0, 0x1.e9cc7ed2e1a7ep+0, -0x1.e9cc7ed2e1a7ep+0,
      0x1.43180ea854696p+1, -0x1.43180ea854696p+1, 0x1.725811dcf6782p+2, -0x1.725811dcf6782p+2,
      0x1.5afd56f7d565bp+3, -0x1.5afd56f7d565bp+3, 0x1.759a2ad4c4d56p+3, -0x1.759a2ad4c4d56p+3,
      0x1.7fce95ea5c653p+3, -0x1.7fce95ea5c653p+3, 0x1.e07e71bfcf06fp+5, -0x1.e07e71bfcf06fp+5,
      0x1.6474c604cc0d7p+6, -0x1.6474c604cc0d7p+6, 0x1.7a60ee15e3e9dp+6, -0x1.7a60ee15e3e9dp+6,
      0x1.54cd1fea7663ap+7, -0x1.54cd1fea7663ap+7, 0x1.2da9e5e6af0b0p+8, -0x1.2da9e5e6af0b0p+8,
      0x1.c7206c1b753e4p+8, -0x1.c7206c1b753e4p+8, 0x1.d6479eba7c971p+8, -0x1.d6479eba7c971p+8,
  };
  s.oracle = mpfr_cosh;
  s.libm = std::cosh;
  s.symmetry = Symmetry::even;
  s.samplers = {
      make_sampler("log-uniform 2^-60 to overflow", [](Rng& r) { return signed_log_uniform(r, 0x1p-60, kOverflowArg); },
                   4.0),
      make_sampler("every binade, subnormals to 2^10", any_binade, 2.0),
      make_sampler("tiny, down to subnormals", [](Rng& r) { return signed_log_uniform(r, 0x1p-1074, 0x1p-25); }),
      make_sampler("series branch |x| < 1/8", [](Rng& r) { return uniform(r, -0.125, 0.125); }, 2.0),
      make_sampler("both exponentials, 1/8 to 5", [](Rng& r) { return random_sign(r, uniform(r, 0.125, 5.0)); }, 2.0),
      make_sampler("one-word e^-|x|, 5 to 31.4", [](Rng& r) { return random_sign(r, uniform(r, 5.0, k31_4)); }),
      make_sampler("31.4 to 53 ln 2", [](Rng& r) { return random_sign(r, uniform(r, k31_4, k53Ln2)); }),
      make_sampler("53 ln 2 to overflow", [](Rng& r) { return random_sign(r, uniform(r, k53Ln2, kOverflowArg)); }),
      make_sampler("near the branch borders",
                   [](Rng& r) {
                     static const double kBorders[] = {kTinyBorder, 0.125, 5.0, k31_4, k53Ln2, kOverflowArg};
                     return random_sign(r, near(r, kBorders[r() % 6], 3000));
                   },
                   2.0),
      make_sampler("near (k + 1/2) ln2/4096, the reduction border",
                   [](Rng& r) {
                     double k = std::floor(uniform(r, 369.0, 4198400.0));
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
      kTinyBorder,              // first series argument; the one below takes 1 + |x| 2^-55
      0x1.fffffffffffffp-4,     // last series argument
      0.125,                    // first argument of the reduction
      0.25,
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
    return vlt_hyp::near_midpoint(r, [](Rng& q) { return signed_log_uniform(q, 0x1p-10, 40.0); }, mpfr_cosh);
  });
  s.bench_domains = {small_domain(), uniform_domain("[1/8, 1/4), both signs", 0.125, 0.25, true)};
  return s;
}

VL_REGISTER_FUNCTION(make);

}  // namespace
