// tan x: description for the oracle harness and the benchmark.
//
// Besides log-uniform and dense samples, the interesting inputs of the tangent
// are those close to a multiple of a quarter turn (pi/2 radians), where it has
// its zeros and poles: they leave the fast path for the accurate one, and
// their reduced argument is the difference of two nearly equal numbers.  They
// are produced here from pi itself with MPFR: the doubles nearest k pi/2 and
// k pi/4 for many k, and, for every binade up to the largest double, doubles
// that lie extraordinarily close to a multiple of pi/2, found from the
// continued fraction of 2^(E-52) 2/pi.
#include <mpfr.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

#include <velloran.h>

#include "harness.h"
#include "trig/tan_points.h"
#include "trig/trig_family_cases.h"

extern "C" double vl_test_tan_accurate(double);
extern "C" double vl_test_tan_last(double);
extern "C" double vl_test_tan_nolast(double);

namespace {

using namespace vlt;
using namespace vlt_tan;

// Largest |x| whose tangent is x to nearest; the routine starts its work above.
constexpr double kTiny = 0x1.d12ed0af1a27ep-27;

double libm_tan(double x) { return std::tan(x); }

FunctionDesc make() {
  FunctionDesc s;
  s.name = "tan";
  s.fn = vl_cr_tan;
  s.accurate = vl_test_tan_accurate;
  s.accurate_domain = [](double x) { return std::isfinite(x) && std::fabs(x) > kTiny; };
  s.oracle = mpfr_tan;
  s.libm = libm_tan;
  s.symmetry = Symmetry::odd;
  s.samplers = {
      // Every binade equally likely, subnormals to the largest double.
      make_sampler("log-uniform 2^-1074 .. max", [](Rng& r) { return signed_log_uniform(r, 0x1p-1074, DBL_MAX); },
                   3.0),
      make_sampler("dense [-8, 8]", [](Rng& r) { return uniform(r, -8.0, 8.0); }, 3.0),
      make_sampler("tiny bound .. 1", [](Rng& r) { return signed_log_uniform(r, kTiny, 1.0); }),
      make_sampler("[-1e5, 1e5]", [](Rng& r) { return uniform(r, -1e5, 1e5); }),
      // Around the switch from the three-word constant to the four-word
      // windows of 1/(2 pi) (2^52) and across the windows themselves.
      make_sampler("log-uniform 2^40 .. 2^200", [](Rng& r) { return signed_log_uniform(r, 0x1p40, 0x1p200); }),
      // Zeros and poles: within a few ulps of k pi/2, k up to 2^60.
      make_sampler("near k pi/2",
                   [](Rng& r) {
                     double k = std::floor(log_uniform(r, 1.0, 0x1p60));
                     double x = near(r, nearest_multiple_of_pi(k, 1, 2), 4);
                     return (r() & 1) ? -x : x;
                   },
                   2.0),
      // Where tan is +-1.
      make_sampler("near k pi/4",
                   [](Rng& r) {
                     double k = std::floor(log_uniform(r, 1.0, 0x1p40));
                     double x = near(r, nearest_multiple_of_pi(k, 1, 4), 4);
                     return (r() & 1) ? -x : x;
                   },
                   0.5),
      // Either side of the bound 2^-37 turn next to a quarter turn, where the
      // fast path hands over to the accurate one.
      make_sampler("2^-37 turn from a quarter turn",
                   [](Rng& r) {
                     double k = std::floor(uniform(r, 1.0, 4096.0));
                     double off = uniform(r, 0.5, 2.0) * 0x1p-37 * ((r() & 1) ? 1.0 : -1.0);
                     double x = (k / 4.0 + off) * 0x1.921fb54442d18p+2;
                     return (r() & 1) ? -x : x;
                   },
                   0.5),
      // Turn-index borders j/2048 turn, j = 1 ... 2047 (table rows, the fold
      // at bit 8, the quadrant bits 9 and 10).
      make_sampler("near j/2048 turn",
                   [](Rng& r) {
                     double j = std::floor(uniform(r, 1.0, 2048.0));
                     return near(r, nearest_multiple_of_pi(j, 2, 2048), 8);
                   },
                   0.5),
  };

  std::vector<double> pts = {
      0.0,
      kTiny,                       // last argument of x (1 + 2^-54); the next one is reduced
      0x1p-1074, 0x1p-1060, 0x1p-1022, 0x1p-600, 0x1p-30,
      0x1.921fb54442d17p+2,        // last argument of the double-double product
      0x1.921fb54442d18p+2,        // nearest 2 pi: first of the integer reduction, shift 50
      0x1.fffffffffffffp+51,       // shift 1 of the three-word constant
      0x1p+52,                     // first window W[0..3], shift 64
      0x1.fffffffffffffp+1023,     // window W[15..18]
      1.0, 2.0, 3.0, 10.0, 100.0, 1e22, 0x1.6ac5b262ca1ffp+849,
      INFINITY,
      NAN,
  };
  // Each window of 1/(2 pi) starts at E = 1075 + 64k (shift 64) and ends at
  // shift 1 (the neighbours of each point cover the other side).
  for (int k = 0; k <= 15; k++) {
    pts.push_back(std::ldexp(1.0, 52 + 64 * k));
    if (52 + 64 * k + 63 <= 1023) pts.push_back(std::ldexp(1.5, 52 + 64 * k + 63));
  }
  // Accurate reduction: the fraction from three words below 2 and from a
  // four-word window above; the window's shift passes from below 64 to 64 at
  // 2^63, and each window W[i..i+3] runs from 2^(64i+63) (shift 64) to just
  // below 2^(64i+127) (shift 127, with the word W[i+4]).
  pts.push_back(2.0);
  for (int i = 0; i <= 15; i++) {
    pts.push_back(std::ldexp(1.0, 64 * i + 63));
    if (64 * i + 126 <= 1023) pts.push_back(std::ldexp(1.0, 64 * i + 126));
  }
  // Zeros, poles and +-1 of the first few periods; a few larger k, where
  // the index bits are those of big multiples.
  for (int k = 1; k <= 64; k++) pts.push_back(nearest_multiple_of_pi(k, 1, 2));
  for (int k = 1; k <= 64; k += 2) pts.push_back(nearest_multiple_of_pi(k, 1, 4));
  for (int i = 7; i <= 62; i += 5) {
    double k = std::ldexp(1.0, i);
    for (double kk : {k - 1, k, k + 1}) pts.push_back(nearest_multiple_of_pi(kk, 1, 2));
  }
  // Table-row borders: j/2048 turn for the rows at either end and the
  // fold / quadrant bits.
  for (int j : {1, 2, 255, 256, 257, 511, 512, 513, 767, 768, 769, 1023, 1024, 1025, 1535, 1536, 2047})
    pts.push_back(nearest_multiple_of_pi(j, 2, 2048));
  // The 2^-37 turn bound beside quarter turns 1, 2, 3 and 4.
  for (int k = 1; k <= 4; k++)
    for (double off : {-0x1p-37, 0x1p-37}) pts.push_back(nearest_multiple_of_pi(k / 4.0 + off, 2, 1));
  for (double x : doubles_near_quarter_turns()) pts.push_back(x);
  s.points = pts;

  // The hard cases of the whole family (sine, cosine and tangent), among
  // them the small arguments whose tangent lies within 2^-40 ulp of a
  // rounding boundary (down to 2^-80 ulp).
  s.hard_cases = trig_family_hard_cases();
  s.last = vl_test_tan_last;
  s.accurate_nolast = vl_test_tan_nolast;
  s.beyond_accurate = {};

  s.bench_typical = make_sampler("[-10, 10]", [](Rng& r) { return uniform(r, -10.0, 10.0); });
  s.bench_accurate = make_sampler("within 2^-37 turn of k pi/2", [](Rng& r) {
    double k = std::floor(uniform(r, 1.0, 100.0));
    return near(r, nearest_multiple_of_pi(k, 1, 2), 100);
  });
  s.bench_domains = {
      small_domain(),
      uniform_domain("[1, 100]", 1.0, 100.0),
      log_domain("huge: |x| in [2^30, 2^1023]", 0x1p+30, 0x1p+1023)};
  return s;
}

VL_REGISTER_FUNCTION(make);

}  // namespace
