// log10 x: description for the oracle harness and the benchmark.
#include <cmath>
#include <iterator>

#include <velloran.h>

#include "tools/log/log_hard_case_args.h"
#include "harness.h"
#include "log/log_cases.h"

extern "C" double vl_test_log10_accurate(double);
extern "C" double vl_test_log10_nolast(double);
extern "C" double vl_test_log10_last(double);

namespace {

using namespace vlt;

bool is_exact_power_of_ten(double x) {
  double p = 1.0;
  for (int k = 0; k <= 22; k++, p *= 10.0)
    if (x == p) return true;
  return false;
}

FunctionDesc make() {
  FunctionDesc s;
  s.name = "log10";
  s.fn = vl_cr_log10;
  s.accurate = vl_test_log10_accurate;
  // The accurate path takes every positive finite argument but the exact
  // powers of ten, which are answered before it.
  s.accurate_domain = [](double x) { return x > 0 && std::isfinite(x) && !is_exact_power_of_ten(x); };
  // The last step rounds with wide_round, which declines (and may err in a
  // directed mode) only on an exact power of ten; those are answered first.
  s.last = vl_test_log10_last;
  s.accurate_nolast = vl_test_log10_nolast;
  s.oracle = mpfr_log10;
  s.libm = std::log10;
  s.samplers = logt::positive_samplers();
  s.samplers.push_back(make_sampler("near 10^k", [](Rng& r) {
    return near(r, std::pow(10.0, logt::draw_int(r, -323, 308)), 3);
  }, 0.5));
  s.points = logt::border_points();
  // Exact powers of ten (caught before the fast path), and the doubles
  // nearest the powers of ten that are not exact.
  double p = 1.0;
  for (int k = 0; k <= 22; k++, p *= 10.0) s.points.push_back(p);
  for (int k = -323; k <= 308; k++) s.points.push_back(std::strtod(("1e" + std::to_string(k)).c_str(), nullptr));
  s.points.insert(s.points.end(), {3.0, 0x1.52d02c7e14af6p+76});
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
