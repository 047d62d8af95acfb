// log2 x: description for the oracle harness and the benchmark.
#include <cmath>
#include <iterator>
#include <cstdint>
#include <cstring>

#include <velloran.h>

#include "tools/log/log_hard_case_args.h"
#include "harness.h"
#include "kit/vl_kit.h"
#include "log/log_data.h"
#include "log/log_cases.h"

extern "C" double vl_test_log2_accurate(double);
extern "C" double vl_test_log2_nolast(double);
extern "C" double vl_test_log2_last(double);


namespace {

using namespace vlt;

double from_bits(uint64_t u) {
  double d;
  std::memcpy(&d, &u, 8);
  return d;
}

// The mantissa fields m at which the integer index map of the fast path
// moves to the next table cell: for each block p of the top five bits, the
// smallest m of the block whose image reaches each multiple of 2^42.  Within
// a block, z(m) = q*(2^16 + B) + s + A*2^33 - B*p*2^31 for m = q*2^16 + s, so
// the start of each 2^16-run of m grows with q and the first m reaching a
// threshold T is found by a division.
std::vector<double> index_cell_borders() {
  std::vector<double> xs;
  for (int64_t p = 0; p < 32; p++) {
    int64_t A = vl::data::kLog2IndexA[p], B = vl::data::kLog2IndexB[p];
    int64_t c = (A << 33) - B * (p << 31);
    int64_t step = 65536 + B;
    int64_t q0 = p << 31, q1 = ((p + 1) << 31) - 1;
    auto z_of = [&](int64_t m) { return m + (A << 33) + B * ((m >> 16) & 0x7fffffff); };
    int64_t zlo = z_of(p << 47), zhi = z_of(((p + 1) << 47) - 1);
    for (int64_t T = ((zlo >> 42) + 1) << 42; T <= zhi; T += int64_t{1} << 42) {
      // Smallest q whose run ends at or above T: q*step + c + 65535 >= T.
      int64_t num = T - c - 65535;
      int64_t q = num <= 0 ? 0 : (num + step - 1) / step;
      if (q < q0) q = q0;
      if (q > q1) continue;
      int64_t start = q * step + c;
      int64_t s = T - start;
      if (s < 0) s = 0;
      int64_t m = q * 65536 + s;
      xs.push_back(from_bits(0x3ff0000000000000ULL | static_cast<uint64_t>(m)));
    }
  }
  return xs;
}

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
      0x1.71548p+0,             // the centre of the fast reduction
      INFINITY,
      NAN,
  };
  // Borders of the top five mantissa bits that pick the index-map row.
  for (int p = 1; p < 32; p++) s.points.push_back(1.0 + p / 32.0);
  std::vector<double> cells = index_cell_borders();
  s.points.insert(s.points.end(), cells.begin(), cells.end());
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
