// e^x - 1: description for the oracle harness and the benchmark.
#include <cmath>
#include <cstdint>
#include <cstring>

#include <velloran.h>

#include "../../../tools/expm1_hard_case_args.h"
#include "harness.h"

extern "C" double vl_test_expm1_accurate(double);

namespace {

using namespace vlt;

constexpr double kOverflowArg = 0x1.62e42fefa39efp+9;   // largest argument with a finite result
constexpr double kSaturation = 0x1.25e4f7b2737f9p+5;    // -this: last argument before saturation
constexpr double kMinusOneArg = 0x1.2b708872320e1p+5;   // -this: last argument with e^x >= 2^-54
constexpr double kLn2 = 0x1.62e42fefa39efp-1;

// A double drawn with a uniformly chosen biased exponent in [0, 1032] (every
// binade from the subnormals up to [512, 1024)), random fraction and sign.
double any_binade(Rng& r) {
  uint64_t e = r() % 1033;
  uint64_t b = (r() & 0x800fffffffffffffULL) | (e << 52);
  double x;
  std::memcpy(&x, &b, 8);
  return x;
}

// Near the argument where k = round(x 2^12/ln2) steps from 4096 E - 1 to
// 4096 E, that is where the exponent e = k >> 12 changes.
double near_scale_border(Rng& r, int64_t E, int ulps) {
  return near(r, (static_cast<double>(4096 * E) - 0.5) * (kLn2 / 4096), ulps);
}

FunctionDesc make() {
  FunctionDesc s;
  s.name = "expm1";
  s.fn = vl_cr_expm1;
  s.accurate = vl_test_expm1_accurate;
  // The accurate path serves the arguments the fast path hands on: neither
  // tiny (|x| < 2^-53, one fused operation) nor saturated towards -1, nor
  // overflowing.
  s.accurate_domain = [](double x) {
    return std::fabs(x) >= 0x1p-53 && x <= kOverflowArg && x >= -kSaturation;
  };
  s.oracle = mpfr_expm1;
  s.libm = std::expm1;
  s.samplers = {
      make_sampler("log-uniform 2^-60 to overflow", [](Rng& r) { return signed_log_uniform(r, 0x1p-60, kOverflowArg); },
                   3.0),
      make_sampler("every binade, subnormals to 2^10", any_binade, 2.0),
      make_sampler("whole range", [](Rng& r) { return uniform(r, -750.0, 710.0); }),
      make_sampler("tiny, down to subnormals", [](Rng& r) { return signed_log_uniform(r, 0x1p-1074, 0x1p-53); }),
      make_sampler("2^-53 to 2^-40 (small accurate path)",
                   [](Rng& r) { return signed_log_uniform(r, 0x1p-53, 0x1p-40); }),
      make_sampler("small branch", [](Rng& r) { return uniform(r, -0.25, 0.25); }, 2.0),
      make_sampler("near (j + 1/2)/128, the table index border",
                   [](Rng& r) {
                     double j = static_cast<double>(static_cast<int64_t>(r() % 64) - 32);
                     return (r() & 1) ? near(r, (j + 0.5) / 128, 8) : (j + 0.5) / 128 + uniform(r, -0x1p-30, 0x1p-30);
                   }),
      make_sampler("near (k + 1/2) ln2/4096, the reduction border",
                   [](Rng& r) {
                     double k = std::floor(uniform(r, -217100.0, 4194304.0));
                     return near(r, (k + 0.5) * (kLn2 / 4096), 3);
                   }),
      make_sampler("near a change of the exponent e",
                   [](Rng& r) {
                     int64_t E = static_cast<int64_t>(r() % 1078) - 53;  // -53 .. 1024
                     return near_scale_border(r, E, 50);
                   }),
      make_sampler("near the subtraction regimes e = 52|53, 74|75, 103|104",
                   [](Rng& r) {
                     static const int64_t kE[] = {1, 53, 75, 104};
                     return near_scale_border(r, kE[r() % 4], 2000);
                   }),
      make_sampler("e = 53 .. 103: the -1 below the last bit of th",
                   [](Rng& r) { return uniform(r, 36.0, 72.0); }),
      make_sampler("+-2^-k and neighbours (short exact tails)",
                   [](Rng& r) {
                     double x = near(r, std::ldexp(1.0, -static_cast<int>(r() % 60)), 2);
                     return (r() & 1) ? -x : x;
                   },
                   0.5),
      make_sampler("|x| near 1/4", [](Rng& r) { return (r() & 1 ? -1 : 1) * near(r, 0.25, 2000); }),
      make_sampler("|x| near 2^-53", [](Rng& r) { return (r() & 1 ? -1 : 1) * near(r, 0x1p-53, 2000); }),
      make_sampler("saturation range", [](Rng& r) { return uniform(r, -38.0, -36.0); }),
      make_sampler("near -53 ln 2 and -54 ln 2",
                   [](Rng& r) { return -near(r, (r() & 1) ? kSaturation : kMinusOneArg, 5000); }),
      make_sampler("overflow border", [](Rng& r) { return near(r, kOverflowArg, 5000); }, 0.5),
      make_sampler("large negative", [](Rng& r) { return -log_uniform(r, 36.0, 0x1p+1023); }, 0.3),
  };
  s.points = {
      0.0,
      0x1p-1074,
      0x1p-1022,
      0x1p-60,
      0x1p-54,
      0x1p-53,                 // first argument past the fused x + 2^-54 |x|
      1.0 / 256,               // (j + 1/2)/128 for j = 0: a tie of round(128 x)
      1.0 / 128,
      31.5 / 128,              // last index border of the small branch
      0x1.fffffffffffffp-3,    // last small-branch argument
      0.25,                    // first large-branch argument
      kLn2 / 8192,             // half a reduction step
      kLn2,
      kLn2 * 53,
      kLn2 * 75,
      kLn2 * 104,
      kSaturation,             // negated: last argument of the main branch
      0x1.25e4f7b2737fap+5,    // negated: first saturated argument
      kMinusOneArg,            // negated: last argument of the saturation formula
      37.0,
      40.0,
      709.0,
      kOverflowArg,            // largest finite result; its successor overflows
      745.0,
      0x1.fffffffffffffp+1023,
      INFINITY,
      NAN,
  };
  // Every power of two below 1 (x + x^2/2 is then often a double or a
  // midpoint, and the rest of the series decides the rounding).
  for (int k = 1; k <= 1074; k++) s.points.push_back(std::ldexp(1.0, -k));
  s.hard_cases.assign(std::begin(kExpm1HardArgs), std::end(kExpm1HardArgs));
  s.bench_typical =
      make_sampler("|x| log-uniform in [2^-10, 40]", [](Rng& r) { return signed_log_uniform(r, 0x1p-10, 40.0); });
  // Every one of these fails the small-branch rounding test, whose absolute
  // bound 2^-104 is about an ulp of the result here.
  s.bench_accurate = make_sampler("|x| in [2^-53, 2^-51] (accurate path)",
                                  [](Rng& r) { return signed_log_uniform(r, 0x1p-53, 0x1p-51); });
  return s;
}

VL_REGISTER_FUNCTION(make);

}  // namespace
