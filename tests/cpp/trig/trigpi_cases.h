// Inputs shared by the descriptions of sinpi, cospi and tanpi: samplers,
// points (exact cases, branch borders of the routines) and hard cases.
//
// The three functions depend on x modulo 2 and share their branch borders:
// the series of sinpi and tanpi below 0x1.ep-6, the small paths within 2^-6
// (sinpi, cospi) or 2^-10 (tanpi, also its
// cotangent near the half-integers) of an integer or half-integer, the rows of
// the turn table (multiples of 1/1024 of x), the exact multiples of 1/4, the
// integers from 2^52 on, the last step below 2^-900 and cospi's direct
// rounding up to 2^-29.
#ifndef VL_TEST_TRIGPI_CASES_H
#define VL_TEST_TRIGPI_CASES_H

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#if __has_include(<dlfcn.h>)
#include <dlfcn.h>
#define VL_TEST_HAVE_DLOPEN 1
#endif

#include "harness.h"
#include "tools/trig/trigpi_hard_case_args.h"

namespace vlt {

// c + off for an integer c drawn log-uniformly up to kmax, with the sign
// drawn too; off is added in round-to-nearest (the sum is the argument).
inline double trigpi_near(Rng& r, double step, double kmax, double off) {
  double k = std::floor(log_uniform(r, 1.0, kmax));
  double x = k * step + off;
  return (r() & 1) ? -x : x;
}

inline std::vector<Sampler> trigpi_samplers() {
  return {
      make_sampler("log-uniform over every binade",
                   [](Rng& r) { return signed_log_uniform(r, 0x1p-1074, DBL_MAX); }, 3.0),
      make_sampler("dense [-4, 4]", [](Rng& r) { return uniform(r, -4.0, 4.0); }, 3.0),
      make_sampler("small: 2^-40 to 2^-5", [](Rng& r) { return signed_log_uniform(r, 0x1p-40, 0x1p-5); }),
      make_sampler("tiny: below 2^-890", [](Rng& r) { return signed_log_uniform(r, 0x1p-1074, 0x1p-890); }, 0.5),
      make_sampler("large: 2^20 to 2^53", [](Rng& r) { return signed_log_uniform(r, 0x1p20, 0x1p53); }),
      // Zeros of sinpi and tanpi, of cospi, and the poles of tanpi.
      make_sampler("near integers",
                   [](Rng& r) {
                     double off = signed_log_uniform(r, 0x1p-60, 0x1p-8);
                     return trigpi_near(r, 1.0, 0x1p30, off);
                   },
                   1.5),
      make_sampler("near half-integers",
                   [](Rng& r) {
                     double off = signed_log_uniform(r, 0x1p-60, 0x1p-8);
                     return trigpi_near(r, 1.0, 0x1p30, 0.5 + off);
                   },
                   1.5),
      make_sampler("near quarter-integers",
                   [](Rng& r) {
                     double off = signed_log_uniform(r, 0x1p-60, 0x1p-8);
                     return trigpi_near(r, 0.25, 0x1p30, off);
                   }),
      // The border of the small paths, 2^-10 from an integer or a half-integer.
      make_sampler("2^-10 from a half-integer",
                   [](Rng& r) {
                     double off = 0x1p-10 * (1.0 + uniform(r, -0x1p-20, 0x1p-20));
                     if (r() & 1) off = -off;
                     return trigpi_near(r, 0.5, 0x1p20, off);
                   }),
      // The border of the small paths of sinpi and cospi, 2^-6 from an
      // integer or a half-integer, and the rows of the fast path next to it.
      make_sampler("2^-6 from a half-integer",
                   [](Rng& r) {
                     double off = 0x1p-6 * (1.0 + uniform(r, -0x1p-20, 0x1p-20));
                     if (r() & 1) off = -off;
                     return trigpi_near(r, 0.5, 0x1p20, off);
                   }),
      make_sampler("2^-10 to 2^-5 from a half-integer",
                   [](Rng& r) {
                     double off = signed_log_uniform(r, 0x1p-10, 0x1p-5);
                     return trigpi_near(r, 0.5, 0x1p20, off);
                   }),
      // The rows of the turn table (1/2048 turn = 1/1024 of x) and their folds.
      make_sampler("near multiples of 1/1024",
                   [](Rng& r) {
                     double k = std::floor(uniform(r, 0.0, 0x1p20));
                     double x = k * 0x1p-10;
                     x = near(r, x == 0.0 ? 0x1p-10 : x, 3);
                     return (r() & 1) ? -x : x;
                   }),
      // Around 2^-29 (cospi's direct rounding) and 2^-900 (the last step).
      make_sampler("near 2^-29 and 2^-900",
                   [](Rng& r) {
                     double c = (r() & 1) ? 0x1p-29 : 0x1p-900;
                     double x = c * uniform(r, 0.75, 1.5);
                     return (r() & 1) ? -x : x;
                   },
                   0.5),
      make_sampler("[-1e6, 1e6]", [](Rng& r) { return uniform(r, -1e6, 1e6); }),
  };
}

inline std::vector<double> trigpi_points() {
  std::vector<double> v = {
      0.0, 0x1p-1074, 0x1p-1022, 0x1.fffffffffffffp-1023, 0x1p-900, 0x1p-600, 0x1p-29, 0x1p-10, 0x1p-6,
      // pi x near the smallest normal: the two methods of the tiny arguments.
      0x1p-1023, 0x1.45f306dc9c883p-1024, 0x1.45f306dc9c883p-1023, 0x1p-1073, 3 * 0x1p-1074,
      0x1.fffffffffffffp+1023, INFINITY, NAN,
      // Integers, half-integers and quarters from 2^49 to 2^53: the last
      // binades with fractions, and the first without.
      0x1p+49 + 0.25, 0x1p+49 + 0.75, 0x1p+50 + 0.25, 0x1p+50 + 0.5, 0x1p+51 + 0.5, 0x1p+51 + 1.5,
      0x1p+52, 0x1p+52 + 1, 0x1p+52 + 2, 0x1p+53, 0x1p+53 + 2, 0x1p+54, 1e22, 1e300,
      // Not doubles: the nearest doubles to 1/6, 1/3, 2/3, 5/6 (sines and
      // cosines of 1/2 at the exact values) and to 1/8 and 3/8.
      1.0 / 6, 1.0 / 3, 2.0 / 3, 5.0 / 6, 0.1, 0.2, 0.3, 0.4, 0.7, 0.9,
      // The borders of the small paths (the series of sinpi and tanpi up to
      // 0x1.ep-6 of zero).
      0x1.ep-6, 0x1.dffffffffffffp-6, 0x1.e000000000001p-6, 0x1.fffffffffffffp-11,
      1.0 - 0x1p-10, 1.0 + 0x1p-10, 0.5 - 0x1p-10, 0.5 + 0x1p-10, 1.5 + 0x1p-10, 2.0 - 0x1p-10,
      1.0 - 0x1p-6, 1.0 + 0x1p-6, 0.5 - 0x1p-6, 0.5 + 0x1p-6, 1.5 - 0x1p-6, 1.5 + 0x1p-6, 2.0 - 0x1p-6, 3.0 + 0x1p-6,
      // Within 2^-37 turn (2^-36 of x) of a pole of tanpi: its fast path's border.
      0.5 + 0x1p-36, 0.5 - 0x1p-36, 1.5 + 0x1p-36, 7.5 - 0x1p-36,
  };
  // Every multiple of 1/8 up to 16, and such multiples near 2^20 and 2^40.
  for (int k = 1; k <= 128; k++) {
    v.push_back(k / 8.0);
    v.push_back(0x1p20 + k / 8.0);
    v.push_back(0x1p40 + k / 8.0);
  }
  // Multiples of 1/1024 (rows of the turn table) below 2.
  for (int k = 1; k < 2048; k += 7) v.push_back(k * 0x1p-10);
  return v;
}

// The hard cases of the three functions together: each function is checked
// on all of them.
inline std::vector<double> trigpi_hard_cases() {
  std::vector<double> v;
  v.insert(v.end(), std::begin(kSinpiHardCaseArgs), std::end(kSinpiHardCaseArgs));
  v.insert(v.end(), std::begin(kCospiHardCaseArgs), std::end(kCospiHardCaseArgs));
  v.insert(v.end(), std::begin(kTanpiHardCaseArgs), std::end(kTanpiHardCaseArgs));
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  return v;
}

// R's own routine `name` (sinpi, cospi, tanpi) from libR.so: under
// $R_HOME/lib, in /usr/lib/R/lib, or wherever the loader finds it; null when
// no libR.so provides it.  For the benchmark's reference only.
inline Fn trigpi_r_routine(const char* name) {
#ifdef VL_TEST_HAVE_DLOPEN
  std::vector<std::string> paths;
  if (const char* home = std::getenv("R_HOME")) paths.push_back(std::string(home) + "/lib/libR.so");
  paths.push_back("/usr/lib/R/lib/libR.so");
  paths.push_back("libR.so");
  for (const std::string& p : paths) {
    if (void* h = dlopen(p.c_str(), RTLD_NOW | RTLD_LOCAL)) {
      if (void* f = dlsym(h, name)) return reinterpret_cast<Fn>(f);
      dlclose(h);
    }
  }
#else
  (void)name;
#endif
  return nullptr;
}

// Whether x is a multiple of 2^-k (k = 1: of 1/2, k = 2: of 1/4).
inline bool trigpi_multiple(double x, int k) {
  double y = std::ldexp(x, k);
  return std::floor(y) == y;
}

// What the three descriptions share: the samplers, points and hard cases
// above, the benchmark's domains, and R's own routine `name` as the
// benchmark's reference (label: `stand_in` when libR.so is missing).  No
// accurate-path domain for the benchmark: every domain sends fewer than 1
// argument in 1000 there (vl_bench --paths), so it times the hard cases
// instead (the closest of them take the accurate path; the accurate path
// alone is timed on the typical inputs).
template <const char* kName, const char* kStandIn>
void trigpi_fill_common(FunctionDesc& s) {
  s.libm_lookup = [](std::string& label) -> Fn {
    Fn f = trigpi_r_routine(kName);
    label = f ? "R's " : kStandIn;
    label.append(f ? kName : ", no libR.so found");
    if (f) label.append(" (libR.so)");
    return f;
  };
  s.samplers = trigpi_samplers();
  s.points = trigpi_points();
  s.hard_cases = trigpi_hard_cases();
  s.bench_typical = make_sampler("[-10, 10]", [](Rng& r) { return uniform(r, -10.0, 10.0); });
  s.bench_domains = {small_domain(), uniform_domain("[1, 100]", 1.0, 100.0),
                     log_domain("huge: |x| in [2^20, 2^52]", 0x1p+20, 0x1p+52)};
}

}  // namespace vlt

#endif  // VL_TEST_TRIGPI_CASES_H
