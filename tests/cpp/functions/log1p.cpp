// log(1 + x): description for the oracle harness and the benchmark.
#include <cmath>
#include <iterator>

#include <velloran.h>

#include "tools/log/log_hard_case_args.h"
#include "harness.h"
#include "log/log_cases.h"

extern "C" double vl_test_log1p_accurate(double);
extern "C" double vl_test_log1p_nolast(double);
extern "C" double vl_test_log1p_last(double);

namespace {

using namespace vlt;

FunctionDesc make() {
  FunctionDesc s;
  s.name = "log1p";
  s.fn = vl_cr_log1p;
  s.accurate = vl_test_log1p_accurate;
  s.accurate_domain = [](double x) { return x > -1.0 && std::isfinite(x); };
  s.last = vl_test_log1p_last;
  // The routine gives the last step only arguments with |x| >= 2^-53 (below,
  // x - |x| 2^-54 rounded once settles log1p); for |x| < 2^-95 its value lies
  // within its own error of x, where wide_round would decline.
  s.last_domain = [](double x) { return x > -1.0 && std::fabs(x) >= 0x1p-53 && std::isfinite(x); };
  s.accurate_nolast = vl_test_log1p_nolast;
  // Found by running x = +-m 2^-k (1 + j 2^-52), odd m <= 201, 40 <= k <= 80,
  // j < 40, through the accurate path without its last step against MPFR:
  // log(1 + x) lies within 2^-89.5 and 2^-99.8 half-units of a midpoint
  // there, far below the accurate bound, and the rounded sum R + low' lands
  // on the wrong side to nearest.
  s.beyond_accurate = logt::log1p_beyond_accurate();
  s.oracle = mpfr_log1p;
  s.libm = static_cast<double (*)(double)>(std::log1p);
  s.samplers = {
      make_sampler("positive range", [](Rng& r) { return log_uniform(r, 0x1p-1074, 0x1.fffffffffffffp+1023); }, 3.0),
      make_sampler("(-1, 0)", [](Rng& r) { return -log_uniform(r, 0x1p-1074, 1.0); }, 2.0),
      make_sampler("next to -1", [](Rng& r) { return -1.0 + log_uniform(r, 0x1p-53, 0.5); }, 1.0),
      make_sampler("[-1/2, 1]", [](Rng& r) { return uniform(r, -0.5, 1.0); }, 1.5),
      make_sampler("tiny, both signs", [](Rng& r) { return signed_log_uniform(r, 0x1p-1074, 0x1p-50); }, 0.5),
      make_sampler("below 2^-4, both signs", [](Rng& r) { return signed_log_uniform(r, 0x1p-54, 0x1p-4); }, 2.0),
      make_sampler("[2^-12, 2^-4), both signs", [](Rng& r) { return signed_log_uniform(r, 0x1p-12, 0x1p-4); }),
      make_sampler("2^52 to 2^107", [](Rng& r) { return log_uniform(r, 0x1p+52, 0x1p+107); }, 0.5),
      make_sampler("top of the range (scaled)",
                   [](Rng& r) { return log_uniform(r, 0x1.6ap+1020, 0x1.fffffffffffffp+1023); }, 0.5),
      make_sampler("borders of the table rows",
                   [](Rng& r) {
                     // f' = (90.5 + i)/128 for 1 + x = 2^k f'.
                     int i = static_cast<int>(r() % 64), k = static_cast<int>(r() % 40) - 4;
                     return near(r, std::ldexp((90.5 + i) / 128.0, k) - 1.0, 3);
                   }),
      make_sampler("borders of the signed digits",
                   [](Rng& r) {
                     // log2(1 + x) at (N + 1/2)/2^16.
                     double N = std::floor(uniform(r, -3.0 * 65536, 40.0 * 65536));
                     return near(r, std::expm1((N + 0.5) / 65536.0 * 0x1.62e42fefa39efp-1), 4);
                   }),
      make_sampler("below -1", [](Rng& r) { return -1.0 - log_uniform(r, 0x1p-52, 0x1.fffffffffffffp+1023); }, 0.2),
  };
  s.points = {
      // Misrounded toward zero by the fast path of 2^-12 <= |x| < 2^-4 with
      // its former bound 0x1.a8p-52 |x|^3 (fast -0x1.783e84754b70fp-5,
      // correct -0x1.783e84754b71p-5), found by
      // tools/log/search_fast_misround.cpp; with its sign flipped.
      -0x1.6fbc1fcc26a9dp-5,
      0x1.6fbc1fcc26a9dp-5,
      0.0,
      0x1p-1074,
      0x1p-1022,
      0x1.fffffffffffffp-54,
      0x1p-53,                 // first argument past the x - |x| 2^-54 shortcut
      0x1.19bp-21,             // first argument of the degree-3 regime
      0x1p-12,                 // first argument of the x - x^2/2 + x^3 P(x) regime
      0x1p-10,                 // border of the small series of the accurate path
      0x1p-4,                  // first argument of the table regime
      0.5,                     // negated: -1/2, where 1 + x is formed exactly
      1.0,                     // negated: -1, the pole
      0x1.fffffffffffffp-1,    // negated: -1 + 2^-53
      2.0,
      3.0,
      0x1p+53,                 // 1 + x is no longer formed by rounding
      0x1.fffffffffffffp+52,
      0x1p+106,                // 1 + x is x in the accurate path
      0x1.6ap+1021,            // scaling of the top of the range: k = 1022, 1023, 1024
      0x1.6ap+1022,
      0x1.6ap+1023,
      0x1.fffffffffffffp+1023,
      INFINITY,
      NAN,
  };
  // Row borders of the fast tables, 1 + x = (90.5 + i)/128 * 2^k.
  for (int k : {-3, -1, 0, 1, 7})
    for (int i = 0; i < 64; i++) s.points.push_back(std::ldexp((90.5 + i) / 128.0, k) - 1.0);
  // log1p's own cases +-2^-k (logt::log1p_own_cases) and every other hard
  // case of the family as x - 1 when that difference is exact.
  s.hard_cases = logt::family_cases_for_log1p(kLogHardArgs, std::size(kLogHardArgs), kLog10HardArgs,
                                              std::size(kLog10HardArgs));
  s.bench_typical = make_sampler("log-uniform on [2^-30, 2^30]", [](Rng& r) { return log_uniform(r, 0x1p-30, 0x1p+30); });
  // log1p(+-2^-52 (1 + j 2^-52)) lies within about j 2^-52 units of the
  // midpoint x -+ half a unit, so to nearest the fast test fails.
  s.bench_accurate = make_sampler("+-2^-52 (1 + j 2^-52), j < 2^30", [](Rng& r) {
    double x = std::ldexp(1.0 + static_cast<double>(r() % (1u << 30)) * 0x1p-52, -52);
    return (r() & 1) ? -x : x;
  });
  s.bench_domains = {small_domain()};
  return s;
}

VL_REGISTER_FUNCTION(make);

}  // namespace
