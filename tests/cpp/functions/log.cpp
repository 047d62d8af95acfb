// log x: description for the oracle harness and the benchmark.
#include <cmath>
#include <iterator>

#include <velloran.h>

#include "tools/log/log_hard_case_args.h"
#include "harness.h"
#include "log/log_cases.h"

extern "C" double vl_test_log_accurate(double);
extern "C" double vl_test_log_nolast(double);
extern "C" double vl_test_log_last(double);

namespace {

using namespace vlt;

FunctionDesc make() {
  FunctionDesc s;
  s.name = "log";
  s.fn = vl_cr_log;
  s.accurate = vl_test_log_accurate;
  // The accurate path takes every positive finite argument but 1.
  s.accurate_domain = [](double x) { return x > 0 && x != 1.0 && std::isfinite(x); };
  s.last = vl_test_log_last;
  s.accurate_nolast = vl_test_log_nolast;
  s.oracle = mpfr_log;
  s.libm = std::log;
  s.samplers = logt::positive_samplers();
  s.points = logt::border_points();
  s.points.insert(s.points.end(), {
                                      0x1.5bf0a8b145769p+1,  // nearest e: log is 1 to nearest
                                      0x1.5bf0a8b145769p+0,  // e/2
                                  });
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
