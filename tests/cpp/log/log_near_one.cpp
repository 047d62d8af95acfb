// The near-1 fast path of log, log2 and log10 (|x - 1| < kLogNearWindow:
// log1p's approximation of log(1 + z) at z = x - 1, scaled by 1/log 2 or
// 1/log 10 as a double-double, with a bound relative to the value): its
// error against MPFR never exceeds its bound, in all four directions, on both
// sides of 1, next to the window's borders and to the borders of the
// regimes inside it; where its test passes its result is MPFR's; the whole
// function agrees with MPFR (result bits and flags) there; and the family's
// hard cases next to 1 go through it correctly.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "fast_accurate_agreement.h"
#include "harness.h"
#include "log/log_cases.h"
#include "log/log_consts.h"
#include "tools/log/log_hard_case_args.h"

extern "C" void vl_test_log_near_parts(double, double*);
extern "C" void vl_test_log2_near_parts(double, double*);
extern "C" void vl_test_log10_near_parts(double, double*);
extern "C" double vl_test_log_fast(double);
extern "C" double vl_test_log2_fast(double);
extern "C" double vl_test_log10_fast(double);

namespace {

using namespace vlt;

using PartsFn = void (*)(double, double*);

struct NearFn {
  const char* name;
  PartsFn parts;
  Fn fast;
};

const NearFn kNearFns[] = {
    {"log", vl_test_log_near_parts, vl_test_log_fast},
    {"log2", vl_test_log2_near_parts, vl_test_log2_fast},
    {"log10", vl_test_log10_near_parts, vl_test_log10_fast},
};

bool in_window(double x) { return x != 1.0 && std::fabs(x - 1.0) < vl::kLogNearWindow; }

// Arguments next to the borders of the window and of the regimes inside it
// (|z| = 0x1.19bp-21 and 2^-12), both sides of 1, at 1 +- 2^-k for every k
// from 5 to 53, and their neighbours up to 24 ulps away on each side.
std::vector<double> border_arguments() {
  std::vector<double> c;
  std::vector<double> d = {vl::kLogNearWindow, 0x1.19bp-21, 0x1p-12};
  for (int k = 5; k <= 53; k++) d.push_back(std::ldexp(1.0, -k));
  for (double di : d) {
    for (double base : {1.0 + di, 1.0 - di}) {
      double up = base, down = base;
      c.push_back(base);
      for (int j = 0; j < 24; j++) {
        up = std::nextafter(up, 2.0);
        down = std::nextafter(down, 0.0);
        c.push_back(up);
        c.push_back(down);
      }
    }
  }
  return c;
}

// The near-1 arguments of the family's hard cases.
std::vector<double> near_one_hard_cases() {
  std::vector<double> c;
  for (double x : logt::family_cases_for_log(kLogHardArgs, std::size(kLogHardArgs), kLog10HardArgs,
                                             std::size(kLog10HardArgs)))
    if (in_window(x)) c.push_back(x);
  return c;
}

// The largest ratio of the error of hi + lo (against MPFR) to the bound
// |err|, over `xs` in the window, each evaluated in all four directions; the
// count of arguments above the bound goes to *over.
double worst_ratio(const NearFn& f, const std::vector<double>& xs, long* over, std::string* where) {
  const FunctionDesc* s = find_function(f.name);
  mpfr_t v, w;
  mpfr_init2(v, 400);
  mpfr_init2(w, 400);
  double worst = 0;
  for (double x : xs) {
    if (!in_window(x)) continue;
    for (int m : kModes) {
      double t[3];
      std::fesetround(m);
      f.parts(x, t);
      std::fesetround(FE_TONEAREST);
      mpfr_set_d(w, x, MPFR_RNDN);
      s->oracle(w, w, MPFR_RNDN);
      mpfr_set_d(v, t[0], MPFR_RNDN);
      mpfr_add_d(v, v, t[1], MPFR_RNDN);  // exact at 400 bits
      mpfr_sub(v, v, w, MPFR_RNDN);
      double ratio = std::fabs(mpfr_get_d(v, MPFR_RNDU)) / std::fabs(t[2]);
      if (!(ratio <= 1.0)) {
        if ((*over)++ < 5) {
          char buf[160];
          std::snprintf(buf, sizeof buf, "  %s x=%a mode %d: error/bound %.3g\n", f.name, x, m, ratio);
          *where += buf;
        }
      }
      if (ratio > worst) worst = ratio;
    }
  }
  mpfr_clear(v);
  mpfr_clear(w);
  return worst;
}

// The approximation never leaves its bound: at the borders, on random
// arguments of every binade of the window (both sides), and at the hard
// cases.  A bound constant below the errors the evaluation makes fails here.
TEST(LogNearOne, ErrorWithinItsBound) {
  Rng rng(seed_for("log-near-one/bound"));
  std::vector<double> xs = border_arguments();
  for (long n = 0; n < scaled(4000); n++) xs.push_back(1.0 + signed_log_uniform(rng, 0x1p-53, vl::kLogNearWindow));
  std::vector<double> hard = near_one_hard_cases();
  xs.insert(xs.end(), hard.begin(), hard.end());
  for (const NearFn& f : kNearFns) {
    long over = 0;
    std::string where;
    double worst = worst_ratio(f, xs, &over, &where);
    std::printf("%-5s near 1: worst error/bound %.3f over %zu arguments x 4 directions\n", f.name, worst, xs.size());
    EXPECT_EQ(over, 0) << where;
    // The bound is a bound on errors that do occur: not loose by more than a
    // factor 64 either.
    EXPECT_GT(worst, 1.0 / 64) << f.name;
  }
}

// Where the near-1 test passes (at the borders and the hard cases), its
// result is MPFR's; the whole function matches MPFR in bits and flags.
TEST(LogNearOne, BordersAndHardCasesThroughThePath) {
  std::vector<double> xs = border_arguments();
  std::vector<double> hard = near_one_hard_cases();
  ASSERT_GT(hard.size(), 10u);
  xs.insert(xs.end(), hard.begin(), hard.end());
  for (const NearFn& f : kNearFns) {
    const FunctionDesc* s = find_function(f.name);
    ASSERT_NE(s, nullptr);
    long passed = 0, failed = 0, bad = 0;
    std::string first;
    for (double x : xs) {
      for (int m : kModes) {
        std::string msg = check_one(s->fn, s->oracle, x, m, true);
        if (!msg.empty() && bad++ < 8) first += "  " + msg + "\n";
        if (!in_window(x)) continue;
        double r = run_in_mode(f.fast, x, m, nullptr);
        if (std::isnan(r)) {
          failed++;
          continue;
        }
        passed++;
        Expected e = oracle_eval(s->oracle, x, m);
        if (path_bits(r) != path_bits(e.y) && bad++ < 8) {
          char buf[160];
          std::snprintf(buf, sizeof buf, "  %s fast x=%a mode %d: %a, MPFR %a\n", f.name, x, m, r, e.y);
          first += buf;
        }
      }
    }
    std::printf("%-5s near 1: fast test passed %ld, failed %ld\n", f.name, passed, failed);
    EXPECT_EQ(bad, 0) << first;
    // The path settles most border arguments and hands the hard cases on.
    EXPECT_GT(passed, 4 * failed) << f.name;
    EXPECT_GT(failed, 0) << f.name;
  }
}

}  // namespace
