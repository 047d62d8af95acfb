// e^x - 1: description for the oracle harness and the benchmark.
#include <cmath>
#include <cstdint>
#include <cstring>

#include <velloran.h>

#include "tools/exp/exp_family_hard_args.h"
#include "harness.h"

extern "C" double vl_test_expm1_accurate(double);
extern "C" double vl_test_expm1_last(double);
extern "C" double vl_test_expm1_nolast(double);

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
  s.last = vl_test_expm1_last;
  s.accurate_nolast = vl_test_expm1_nolast;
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
  // The hard cases of the whole family (exp, expm1, sinh, cosh, tanh): for
  // large |x| those of sinh and cosh are hard cases of e^x - 1 too.
  s.hard_cases.assign(std::begin(kExpFamilyHardArgs), std::end(kExpFamilyHardArgs));
  // Arguments on which the accurate path without its last step is wrong in
  // some direction (its result lies on the wrong side of a rounding boundary
  // that the error interval contains), among them 0x1.aca7ae8da5a7bp+0 (to
  // nearest: 2^-55 ulp above a midpoint), 0x1.c7206c1b753e4p+8 (upward),
  // 0x1.6474c604cc0d7p+6 (upward and toward zero), 0x1.7a60ee15e3e9dp+6
  // (downward).
  s.beyond_accurate = {
      -0x1.e42a2abb1bf0fp+0,   -0x1.2a9cad9998262p+0,   -0x1.0a54d87783d6fp+0,   -0x1.dc2b5df1f7d3dp-1,
      -0x1.22e24fa3d5cf9p-1,   -0x1.1397add4538acp-1,   -0x1.9d871e078ebcep-2,   -0x1.82b5dfaf59b4cp-2,
      -0x1.789d025948efap-2,   -0x1.474d4de7c14bbp-2,   -0x1.119aae6072d39p-2,   0x1.1a0408712e00ap-2,
      0x1.1c38132777b26p-2,    0x1.27f4980d511ffp-2,    0x1.8172a0e02f90ep-2,    0x1.8bbe2fb45c151p-2,
      0x1.005ae04256babp-1,    0x1.accfbe46b4ef0p-1,    0x1.d086543694c5ap-1,    0x1.aca7ae8da5a7bp+0,
      0x1.273c188aa7b14p+2,    0x1.83d4bcdebb3f4p+2,    0x1.08f51434652c3p+4,    0x1.1d5c2daebe367p+4,
      0x1.c44ce0d716a1ap+4,    0x1.2ee70220fb1c5p+5,    0x1.89d56a0c38e6fp+5,    0x1.6474c604cc0d7p+6,
      0x1.7a60ee15e3e9dp+6,    0x1.54cd1fea7663ap+7,    0x1.c7206c1b753e4p+8,    0x1.d6479eba7c971p+8,
  };
  s.bench_typical =
      make_sampler("|x| log-uniform in [2^-10, 40]", [](Rng& r) { return signed_log_uniform(r, 0x1p-10, 40.0); });
  // Every one of these fails the small-branch rounding test, whose absolute
  // bound 2^-104 is about an ulp of the result here.
  s.bench_accurate = make_sampler("|x| in [2^-53, 2^-51] (accurate path)",
                                  [](Rng& r) { return signed_log_uniform(r, 0x1p-53, 0x1p-51); });
  s.bench_domains = {small_domain()};
  return s;
}

VL_REGISTER_FUNCTION(make);

}  // namespace
