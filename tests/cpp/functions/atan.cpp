// atan(x): description for the oracle harness and the benchmark.
#include <cmath>
#include <cstdint>
#include <cstring>

#include <velloran.h>

#include "harness.h"
#include "invtrig/invtrig_hard_args.h"
#include "src/invtrig/invtrig_data.h"
#include "tools/invtrig/atan_rules.h"

extern "C" double vl_test_atan_accurate(double);
extern "C" double vl_test_atan_last(double);
extern "C" double vl_test_atan_nolast(double);

namespace {

using namespace vlt;
using vl::data::kAtanIndexTable;
using vl::data::kAtanPointTable;

double from_pattern(uint64_t u) {
  double x;
  std::memcpy(&x, &u, 8);
  return x;
}

// Branch borders of the fast path: the last argument of each branch (the
// harness adds the neighbours on both sides).
constexpr double kTinyLast = 0x1.fffffffffffffp-28;
constexpr double kSmallLast = 0x1.7ffffffffffffp-4;  // the series (below 0x1.8p-4)
// The index map's borders from its first rows on; those below the series
// limit are ordinary arguments of the series, kept as test points.
constexpr double kIndexFrom = 0x1.b21c475e63629p-8;
constexpr double kMediumLast = 0x1.2ded8e34a9035p+7;
constexpr double kLargeLast = 0x1.d02967c31cdb4p+53;

// The first argument of every run of the medium branch that the index map
// sends to one multiple of pi/256: the starts of the 30 rows (half binades)
// and every place inside a row where the integer quadratic changes its value.
// The harness checks each with its predecessor, on the other side.
std::vector<double> index_borders() {
  std::vector<double> out;
  for (uint64_t r = 1; r <= 30; r++) {
    uint64_t prev = ~0ULL;
    for (uint64_t f = 0; f < 65536; f++) {
      uint64_t h = atan_rules::index_of(kAtanIndexTable[r - 1], f);
      if (h != prev) {
        double x = from_pattern(((2030 + r) << 51) | (f << 35));
        if (x > kIndexFrom && x <= kMediumLast) out.push_back(x);
      }
      prev = h;
    }
  }
  return out;
}

FunctionDesc make() {
  FunctionDesc s;
  s.name = "atan";
  s.fn = vl_cr_atan;
  s.accurate = vl_test_atan_accurate;
  // The fast path hands the accurate path the arguments of its polynomial,
  // table and reciprocal branches: 2^-27 <= |x| <= 1.633e16.
  s.accurate_domain = [](double x) { return std::fabs(x) > kTinyLast && std::fabs(x) <= kLargeLast; };
  s.last = vl_test_atan_last;
  s.accurate_nolast = vl_test_atan_nolast;
  s.oracle = mpfr_atan;
  s.libm = std::atan;
  s.samplers = {
      make_sampler("whole line, log-uniform", [](Rng& r) { return signed_log_uniform(r, 0x1p-1074, 0x1.fffffffffffffp+1023); },
                   2.0),
      make_sampler("tiny branch", [](Rng& r) { return signed_log_uniform(r, 0x1p-70, kTinyLast); }, 0.5),
      make_sampler("small branch", [](Rng& r) { return signed_log_uniform(r, 0x1p-27, kSmallLast); }, 2.0),
      // The upper end, where the series' bound is largest against the unit
      // of x and the rounding test is most often the one that decides.
      make_sampler("small branch, upper end", [](Rng& r) { return uniform(r, -kSmallLast, kSmallLast); }, 1.0),
      make_sampler("medium branch", [](Rng& r) { return signed_log_uniform(r, kSmallLast, kMediumLast); }, 4.0),
      make_sampler("medium branch, uniform", [](Rng& r) { return uniform(r, -kMediumLast, kMediumLast); }, 1.0),
      make_sampler("large branch", [](Rng& r) { return signed_log_uniform(r, kMediumLast, kLargeLast); }, 2.0),
      make_sampler("huge", [](Rng& r) { return signed_log_uniform(r, kLargeLast, 0x1.fffffffffffffp+1023); }, 0.5),
      // Next to a table point t_h the reduced argument is nearly zero and the
      // correction d_h and the split of pi/256 carry the result.
      make_sampler("near a table point",
                   [](Rng& r) {
                     int h = 1 + static_cast<int>(r() % 127);
                     double t = kAtanPointTable[h][0];
                     double x = (r() & 1) ? near(r, t, 40) : t * (1 + uniform(r, -0x1p-40, 0x1p-40));
                     return (r() & 1) ? -x : x;
                   },
                   1.0),
      make_sampler("near a border of the index map",
                   [](Rng& r) {
                     static const std::vector<double> borders = index_borders();
                     double x = borders[r() % borders.size()];
                     x = x * (1 + uniform(r, -0x1p-30, 0x1p-30));
                     return (r() & 1) ? -x : x;
                   },
                   0.5),
  };
  s.points = {
      0.0,
      0x1p-1074,
      0x1p-1022,
      0x1.fffffffffffffp+1023,
      INFINITY,
      NAN,
      0x1p-27,
      kTinyLast,
      kSmallLast,
      kMediumLast,
      kLargeLast,
      1.0,  // the table point h = 64, where the correction is zero
      0x1.921fb54442d18p+0,
      0x1p+53,
  };
  // Every stored point t_h, where the reduced argument is zero.
  for (int h = 1; h < 128; h++) s.points.push_back(kAtanPointTable[h][0]);
  for (double x : index_borders()) s.points.push_back(x);
  // Every hard-case argument of the family (tests/cpp/invtrig/invtrig_hard_args.h).
  s.hard_cases = vlt_invtrig::family_hard_args();
  // Hard-case arguments on which the accurate path's own result, rounded
  // without its last step, is wrong in some direction (found by running it on
  // every argument above, both signs, all four directions, against MPFR).
  s.beyond_accurate = {
      0x1.0dc89a3b5501p-7, 0x1.7ba49f739829fp-1, 0x1.a933fe176b375p-3, 0x1.bb04a79820063p-8,
  };
  s.symmetry = Symmetry::odd;
  s.bench_typical = make_sampler("log-uniform |x| in [2^-10, 2^10]", [](Rng& r) { return signed_log_uniform(r, 0x1p-10, 0x1p+10); });
  // Next to h = 1 the margin of the fast rounding test spans several units
  // of the result, so these arguments all go on to the accurate path.
  s.bench_accurate = make_sampler("|x| in [0.0067, 0.0095] (accurate path)", [](Rng& r) {
    double x = uniform(r, 0.0067, 0.0095);
    return (r() & 1) ? -x : x;
  });
  s.bench_domains = {small_domain(), log_domain("large: |x| in [2^10, 2^60]", 0x1p+10, 0x1p+60)};
  return s;
}

VL_REGISTER_FUNCTION(make);

}  // namespace
