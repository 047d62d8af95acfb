// tanh x: description for the oracle harness and the benchmark.
#include <cmath>

#include <velloran.h>

#include "tools/exp/exp_family_hard_args.h"
#include "harness.h"
#include "exp/hyp_samplers.h"

extern "C" double vl_test_tanh_accurate(double);
extern "C" double vl_test_tanh_nolast(double);
extern "C" double vl_test_tanh_last(double);

namespace {

using namespace vlt;
using vlt_hyp::any_binade;
using vlt_hyp::random_sign;

constexpr double kTinyBorder = 0x1.d12ed0af1a27fp-27;     // last argument of x (1 - 2^-55)
constexpr double kQuotientBorder = 0x1.d76c8b439580fp+1;  // last argument of 2 (1/2 - E/(1 + E))
constexpr double kSaturation = 0x1.30fc1931f09c9p+4;      // last argument before +-(1 - 2^-55)
constexpr double kLn2 = 0x1.62e42fefa39efp-1;

FunctionDesc make() {
  FunctionDesc s;
  s.name = "tanh";
  s.fn = vl_cr_tanh;
  s.accurate = vl_test_tanh_accurate;  // takes any x, special ones included
  // The last step is reached from the accurate path only between the tiny
  // border and the saturation border (x (1 - 2^-55) below, +-(1 - 2^-55) above).
  s.last = vl_test_tanh_last;
  s.last_domain = [](double x) { return std::fabs(x) > kTinyBorder && std::fabs(x) <= kSaturation; };
  s.accurate_nolast = vl_test_tanh_nolast;
  // Hard-case arguments (exp family lists) on which the accurate path, rounding
  // its own double-double result, is wrong in some direction: every one found
  // among the 230 signed arguments of the lists that the accurate path serves.
  s.beyond_accurate = {
      0x1.00764a988bf73p-2, -0x1.00764a988bf73p-2, 0x1.17d1e8a63711fp-2, -0x1.17d1e8a63711fp-2,
      0x1.291c601a05276p-2, -0x1.291c601a05276p-2, 0x1.36f33d51c264dp-2, 0x1.43eaea23649c3p-2,
      -0x1.43eaea23649c3p-2, 0x1.e611aa58ab608p-2, -0x1.e611aa58ab608p-2, 0x1.33dfeb0fa4bfep-1,
      -0x1.33dfeb0fa4bfep-1, 0x1.49f24ac5cac35p-1, -0x1.49f24ac5cac35p-1,
  };
  s.oracle = mpfr_tanh;
  s.libm = std::tanh;
  s.symmetry = Symmetry::odd;
  s.samplers = {
      make_sampler("log-uniform 2^-60 to 2^5", [](Rng& r) { return signed_log_uniform(r, 0x1p-60, 32.0); }, 4.0),
      make_sampler("every binade, subnormals to 2^10", any_binade, 2.0),
      make_sampler("tiny, down to subnormals", [](Rng& r) { return signed_log_uniform(r, 0x1p-1074, 0x1p-25); }),
      make_sampler("series branch |x| < 1/4", [](Rng& r) { return uniform(r, -0.25, 0.25); }, 2.0),
      make_sampler("1/4 to 3.683", [](Rng& r) { return random_sign(r, uniform(r, 0.25, kQuotientBorder)); }, 2.0),
      make_sampler("3.683 to saturation", [](Rng& r) { return random_sign(r, uniform(r, kQuotientBorder, kSaturation)); },
                   2.0),
      make_sampler("near the branch borders",
                   [](Rng& r) {
                     static const double kBorders[] = {kTinyBorder, 0.25, kQuotientBorder, 3.683, kSaturation};
                     return random_sign(r, near(r, kBorders[r() % 5], 3000));
                   },
                   2.0),
      make_sampler("near (k + 1/2) ln2/8192, the reduction border",
                   [](Rng& r) {
                     double k = std::floor(uniform(r, 2954.0, 225300.0));
                     return random_sign(r, near(r, (k + 0.5) * (kLn2 / 8192), 3));
                   }),
      make_sampler("near a change of the exponent k >> 12",
                   [](Rng& r) {
                     double E = static_cast<double>(r() % 55 + 1);
                     return random_sign(r, near(r, (4096 * E - 0.5) * (kLn2 / 8192), 20));
                   }),
      make_sampler("around the hard cases",
                   [](Rng& r) {
                     double h = kExpFamilyHardArgs[r() % std::size(kExpFamilyHardArgs)];
                     return random_sign(r, near(r, std::fabs(h), 1000));
                   }),
      make_sampler("saturated", [](Rng& r) { return signed_log_uniform(r, kSaturation, 0x1p+1023); }, 0.3),
  };
  s.points = {
      0.0,
      0x1p-1074,
      0x1p-1022,
      0x1p-30,
      kTinyBorder,              // last argument of x (1 - 2^-55); the next one takes the series
      0x1.fffffffffffffp-3,     // last series argument
      0.25,                     // first argument of the reduction
      0.5,
      1.0,
      kQuotientBorder,          // last argument of 2 (1/2 - E/(1 + E)); the next takes 1 - 2E/(1 + E)
      3.683,
      5.0,
      10.0,
      kSaturation,              // last argument on the main path
      20.0,                     // saturated
      0x1.fffffffffffffp+1023,
      INFINITY,
      NAN,
  };
  // Every hard-case argument of the exponential family (exp, expm1, sinh,
  // cosh and tanh lists), both signs, all four directions.
  s.hard_cases.assign(std::begin(kExpFamilyHardArgs), std::end(kExpFamilyHardArgs));
  s.bench_typical =
      make_sampler("|x| log-uniform in [2^-10, 20]", [](Rng& r) { return signed_log_uniform(r, 0x1p-10, 20.0); });
  s.bench_accurate = make_sampler("midpoint cases (accurate path)", [](Rng& r) {
    return vlt_hyp::near_midpoint(r, [](Rng& q) { return signed_log_uniform(q, 0x1p-10, 20.0); }, mpfr_tanh);
  });
  s.bench_domains = {small_domain(), uniform_domain("[1/8, 1/4), both signs", 0.125, 0.25, true)};
  return s;
}

VL_REGISTER_FUNCTION(make);

}  // namespace
