// Inputs shared by the descriptions and tests of log and log10: samplers over
// the positive range, the borders of both paths' tables and the arguments
// next to 1.
#ifndef VL_TEST_LOG_CASES_H
#define VL_TEST_LOG_CASES_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "harness.h"

namespace logt {

using vlt::Rng;

inline double from_pattern(uint64_t b) {
  double y;
  std::memcpy(&y, &b, 8);
  return y;
}

inline int draw_int(Rng& r, int lo, int hi) {
  return lo + static_cast<int>(r() % static_cast<uint64_t>(hi - lo + 1));
}

// Random inputs over the whole positive range, with extra weight on the
// places where the fast path fails (next to 1) and on every border of the
// reduction (table rows of both paths, the split at sqrt 2, powers of two).
// Negative inputs, zeros and NaNs come from the harness's any-bit-pattern
// sampler.
inline std::vector<vlt::Sampler> positive_samplers() {
  using vlt::make_sampler;
  return {
      make_sampler("log-uniform over all positive doubles",
                   [](Rng& r) { return vlt::log_uniform(r, 0x1p-1074, 0x1.fffffffffffffp+1023); }, 3.0),
      make_sampler("any positive pattern up to +inf",
                   [](Rng& r) { return from_pattern(r() % 0x7ff0000000000001ULL); }, 1.0),
      make_sampler("subnormals", [](Rng& r) { return from_pattern(1 + r() % ((1ULL << 52) - 1)); }, 0.5),
      make_sampler("[1/2, 2]", [](Rng& r) { return vlt::uniform(r, 0.5, 2.0); }, 1.0),
      make_sampler("1 + d, |d| log-uniform in [2^-53, 2^-4]",
                   [](Rng& r) { return 1.0 + vlt::signed_log_uniform(r, 0x1p-53, 0x1p-4); }, 2.0),
      make_sampler("1 + k 2^-52, |k| < 2^20",
                   [](Rng& r) {
                     double k = static_cast<double>(draw_int(r, 1, 1 << 20));
                     return (r() & 1) ? 1.0 + k * 0x1p-52 : 1.0 - k * 0x1p-53;
                   },
                   0.5),
      make_sampler("near powers of two",
                   [](Rng& r) { return vlt::near(r, std::ldexp(1.0, draw_int(r, -1074, 1023)), 8); }, 0.5),
      make_sampler("near u/512 2^k (fast rows)",
                   [](Rng& r) { return vlt::near(r, std::ldexp(draw_int(r, 362, 725) / 512.0, draw_int(r, -1000, 1000)), 4); },
                   0.5),
      make_sampler("near i/256 2^k (accurate rows)",
                   [](Rng& r) { return vlt::near(r, std::ldexp(draw_int(r, 181, 363) / 256.0, draw_int(r, -1000, 1000)), 4); },
                   0.5),
      make_sampler("near sqrt(2) 2^k",
                   [](Rng& r) { return vlt::near(r, std::ldexp(0x1.6a09e667f3bcdp+0, draw_int(r, -1073, 1023)), 4); },
                   0.3),
  };
}

// Special values, the ends of the range, the split at sqrt 2 on both sides,
// every row border of the fast table (u/512) and of the accurate table
// (i/256), and every power of two; the harness adds the neighbours and the
// negations.
inline std::vector<double> border_points() {
  std::vector<double> p = {
      0.0,
      INFINITY,
      NAN,
      1.0,
      2.0,
      0.5,
      0x1p-1074,                 // smallest subnormal
      0x1p-1022,                 // smallest normal
      0x0.fffffffffffffp-1022,   // largest subnormal
      0x1.fffffffffffffp+1023,   // largest double
      0x1.6a09e667f3bccp+0,      // last mantissa of the lower half
      0x1.6a09e667f3bcdp+0,      // first mantissa of the upper half
      0x1.6a09e667f3bccp-1,
      0x1.6a09e667f3bcdp-1,
      0x0.6a09e667f3bcdp-1022,   // subnormals with those mantissas
      0x0.6a09e667f3bccp-1022,
      0x1.6a09e667f3bccp+1023,
      0x1.6a09e667f3bcdp+1023,
  };
  for (int u = 362; u <= 725; u++) p.push_back(u / 512.0);
  for (int i = 181; i <= 363; i++) p.push_back(i / 256.0);
  for (int k = -1074; k <= 1023; k++) p.push_back(std::ldexp(1.0, k));
  return p;
}

// Arguments for the tests of log's fast evaluation (log_fast_sum) and of
// what is built on it: the extreme and subnormal arguments, the mantissa
// fields on both sides of the split at sqrt 2 (0x1.6a09e667f3bcc/d) in
// several binades, and scaled(250) positive finite draws from each sampler
// (seeded by tag and the sampler's name).
inline std::vector<double> fast_value_points(const std::vector<vlt::Sampler>& samplers, const std::string& tag) {
  std::vector<double> xs = {0x1p-1074, 0x1.8p-1074, 0x1p-1022, 0x1.fffffffffffffp+1023, 0.5, 0.75, 2.0, 3.0};
  for (int k : {-1060, -1030, -1022, -1, 0, 1, 1023})
    for (double t : {0x1.6a09e667f3bccp+0, 0x1.6a09e667f3bcdp+0}) xs.push_back(std::ldexp(t, k));
  for (const vlt::Sampler& sm : samplers) {
    vlt::Rng rng(vlt::seed_for(tag + "/" + sm.name));
    for (long n = 0; n < vlt::scaled(250); n++) {
      double x = sm.draw(rng);
      if (x > 0 && std::isfinite(x)) xs.push_back(x);
    }
  }
  return xs;
}

// The worst absolute error of a fast value (parts: hi, lo in each direction)
// against f over xs, expected within bound (units of 2^-72 printed).
inline void expect_fast_value_within(const char* fn, void (*parts)(double, double*), vlt::MpfrFn f,
                                     const std::vector<double>& xs, double bound) {
  double wx;
  double worst = vlt::worst_parts_error(parts, f, xs, false, &wx);
  EXPECT_LE(worst, bound) << fn << " at x = " << std::hexfloat << wx;
  std::printf("%s: fast value error up to %.2f units of 2^-72 (bound %.2f) at %a\n", fn, std::ldexp(worst, 72),
              std::ldexp(bound, 72), wx);
}

// The arguments of fast_value_points plus both sides of the near-1 window,
// for log2 and log10.
inline std::vector<double> fast_value_points_near_window(const std::vector<vlt::Sampler>& samplers,
                                                         const std::string& tag) {
  std::vector<double> xs = fast_value_points(samplers, tag);
  for (double x : vlt::border_neighbours({1.0 + 0x1p-6, 1.0 - 0x1p-6}, 3, 0.5, 2.0))
    if (x > 0) xs.push_back(x);
  return xs;
}

// 1 + k 2^-52 and 1 - k 2^-53: log x = d - d^2/2 + d^3/3 - ... lies within
// about d^2 of the double d, the closest approach to a rounding boundary
// there is in the directed modes.
inline std::vector<double> near_one_cases() {
  std::vector<double> h;
  for (int k = 1; k <= 64; k++) {
    h.push_back(1.0 + k * 0x1p-52);
    h.push_back(1.0 - k * 0x1p-53);
  }
  for (int a = 7; a <= 45; a++) {
    h.push_back(1.0 + std::ldexp(1.0, a - 52));
    h.push_back(1.0 - std::ldexp(1.0, a - 53));
    h.push_back(1.0 + 3 * std::ldexp(1.0, a - 52));
    h.push_back(1.0 - 3 * std::ldexp(1.0, a - 53));
  }
  return h;
}

// log1p's own hard cases: log1p(+-2^-k) = x - x^2/2 + x^3/3 - ... lies
// within 2^-3k/3 of x - x^2/2, which is a double (k <= 52) or a midpoint
// (k = 53): values very close to a rounding boundary in some direction.  The
// harness checks each with both signs.
// Also the closest arguments of a scan of x = +-m 2^-k (1 + j 2^-52), odd
// m <= 201, 20 <= k <= 80, j < 40, against MPFR: log(1 + x) within 2^-99.8
// to 2^-87.8 half-units of a rounding boundary (2^-153.8 to 2^-141.8
// relative).  On the first two the accurate path, rounding its own sum
// without the test, is wrong to nearest (log1p_beyond_accurate).
inline std::vector<double> log1p_beyond_accurate() { return {0x1.200000000001bp-46, 0x1.8000000000003p-50}; }
inline std::vector<double> log1p_scan_cases() {
  return {0x1.8000000000003p-50, 0x1.8000000000006p-49, 0x1.800000000000cp-48,
          0x1.8000000000018p-47, 0x1.200000000001bp-46, 0x1.800000000003p-46};
}

inline std::vector<double> log1p_own_cases() {
  std::vector<double> h;
  for (int k = 20; k <= 60; k++) h.push_back(std::ldexp(1.0, -k));
  for (double x : log1p_scan_cases()) h.push_back(x);
  return h;
}

// x - 1 when that difference is exact (two-sum error zero, at the nearest
// rounding the tests run in).
inline bool exact_minus_one(double x, double* d) {
  double s = x - 1.0;
  double bb = s - x;
  double err = (x - (s - bb)) + (-1.0 - bb);
  *d = s;
  return err == 0 && s != 0;
}

// Every hard-case argument of the family, as an argument of log, log2 and
// log10: the lists of tools/log/log_hard_case_args.h, the arguments next to 1,
// and 1 + t for log1p's own cases +-t when 1 + t is exact.
inline std::vector<double> family_cases_for_log(const double* log_args, size_t n_log, const double* log10_args,
                                                size_t n_log10) {
  std::vector<double> h = near_one_cases();
  h.insert(h.end(), log_args, log_args + n_log);
  h.insert(h.end(), log10_args, log10_args + n_log10);
  for (double t : log1p_own_cases()) {
    for (double v : {1.0 + t, 1.0 - t}) {
      double d;
      if (exact_minus_one(v, &d) && (d == t || d == -t)) h.push_back(v);
    }
  }
  return h;
}

// The same arguments as arguments of log1p: x - 1 for each x above whose
// difference with 1 is exact (the argument of log1p with the same value),
// and log1p's own cases.
inline std::vector<double> family_cases_for_log1p(const double* log_args, size_t n_log, const double* log10_args,
                                                  size_t n_log10) {
  std::vector<double> h = log1p_own_cases();
  for (double x : family_cases_for_log(log_args, n_log, log10_args, n_log10)) {
    double d;
    if (exact_minus_one(x, &d)) h.push_back(d);
  }
  return h;
}

}  // namespace logt

#endif  // VL_TEST_LOG_CASES_H
