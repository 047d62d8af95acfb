// log2 x: description for the oracle harness and the benchmark.
#include <cmath>
#include <iterator>
#include <cstdint>

#include <velloran.h>

#include "tools/log/log_hard_case_args.h"
#include "harness.h"
#include "kit/vl_kit.h"
#include "log/log_cases.h"

extern "C" double vl_test_log2_accurate(double);
extern "C" double vl_test_log2_nolast(double);
extern "C" double vl_test_log2_last(double);


namespace {

using namespace vlt;


FunctionDesc make() {
  FunctionDesc s;
  s.name = "log2";
  s.fn = vl_cr_log2;
  s.accurate = vl_test_log2_accurate;
  // The accurate path takes every positive finite argument but 1 (where its
  // exact zero may carry the sign of the direction).
  s.accurate_domain = [](double x) { return x > 0 && x != 1.0 && std::isfinite(x); };
  s.last = vl_test_log2_last;
  s.accurate_nolast = vl_test_log2_nolast;
  s.oracle = mpfr_log2;
  s.libm = static_cast<double (*)(double)>(std::log2);
  s.samplers = {
      make_sampler("whole positive range",
                   [](Rng& r) { return log_uniform(r, 0x1p-1074, 0x1.fffffffffffffp+1023); }, 3.0),
      make_sampler("[1/2, 2]", [](Rng& r) { return uniform(r, 0.5, 2.0); }, 2.0),
      make_sampler("near 1, both sides", [](Rng& r) { return 1.0 + signed_log_uniform(r, 0x1p-53, 0x1p-8); }, 1.5),
      make_sampler("subnormals", [](Rng& r) { return log_uniform(r, 0x1p-1074, 0x1p-1022); }, 0.5),
      make_sampler("near powers of two",
                   [](Rng& r) {
                     int k = static_cast<int>(r() % 2098) - 1074;
                     return near(r, std::ldexp(1.0, k), 200);
                   }),
      make_sampler("fraction of log2 just below 1",
                   [](Rng& r) {
                     int k = static_cast<int>(r() % 2046) - 1022;
                     return std::ldexp(2.0 - log_uniform(r, 0x1p-52, 0x1p-14), k);
                   },
                   0.5),
      make_sampler("borders of the 16-bit digits of the fraction",
                   [](Rng& r) {
                     int k = static_cast<int>(r() % 2046) - 1022;
                     double n = static_cast<double>(r() % 65536);
                     return near(r, std::ldexp(std::exp2((n + 0.5) / 65536.0), k), 4);
                   }),
      make_sampler("negative", [](Rng& r) { return -log_uniform(r, 0x1p-1074, 0x1.fffffffffffffp+1023); }, 0.2),
  };
  s.points = {
      0.0,
      1.0,
      2.0,
      0.5,
      3.0,
      10.0,
      0x1.999999999999ap-4,
      0x1.8p-1022,
      0x1p-1074,               // smallest subnormal: -1074 exactly
      0x1p-1023,               // a subnormal power of two
      0x1p-1022,
      0x1p+1023,
      0x1.fffffffffffffp+1023,  // largest double: 1024 to nearest
      0x1.fffffffffffffp+0,     // fraction rounds up to 1 in the accurate path
      INFINITY,
      NAN,
  };
  // The fast path's row borders (log's: u/512 and the split at sqrt 2) and
  // the near-1 window's ends.
  for (int u = 362; u <= 725; u++) s.points.push_back(u / 512.0);
  for (double x : {0x1.6a09e667f3bccp+0, 0x1.6a09e667f3bcdp+0, 0x1.6a09e667f3bccp-1, 0x1.6a09e667f3bcdp-1,
                   1.0 + 0x1p-6, 1.0 - 0x1p-6})
    s.points.push_back(x);
  // Every hard case of the family (log, log10, log1p mapped by 1 + t).
  s.hard_cases = logt::family_cases_for_log(kLogHardArgs, std::size(kLogHardArgs), kLog10HardArgs,
                                            std::size(kLog10HardArgs));
  s.bench_typical = make_sampler("log-uniform on [2^-1022, 2^1024)", [](Rng& r) {
    return log_uniform(r, 0x1p-1022, 0x1.fffffffffffffp+1023);
  });
  s.bench_accurate = make_sampler("1 + u, |u| < 2^-30", [](Rng& r) { return 1.0 + uniform(r, -0x1p-30, 0x1p-30); });
  s.bench_domains = {near_one_domain()};
  return s;
}

VL_REGISTER_FUNCTION(make);

}  // namespace
