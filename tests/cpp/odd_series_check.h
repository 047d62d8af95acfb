// The check of a small odd series through vl::odd_series_fast
// (src/kit/vl_series.h), shared by the series tests of sin and tan
// (tests/cpp/trig/trig_series.cpp) and of asin and atan
// (tests/cpp/invtrig/invtrig_series.cpp), and of the pair form
// (vl::odd_series_fast_pair, pair = true; tanh): over 2^-27 <= |a| < limit,
// both signs, in every direction, the value hi + lo within total |a|^5 +
// 2^-100 |a| of f(a) (total:
// the budget derived for the series, per a^5), no flag but inexact, and the
// rounding test's result equal to MPFR's whenever it passes.
#ifndef VL_TESTS_ODD_SERIES_CHECK_H
#define VL_TESTS_ODD_SERIES_CHECK_H

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <string>

#include "harness.h"
#include "kit/vl_kit.h"
#include "kit/vl_series.h"

namespace vlt {

// |hi + lo - y| / (total a^5 + lin a) for a series value e at a.
inline double series_error_ratio(const mpfr_t y, const vl::OddSeries& e, double a, double total, double lin) {
  mpfr_t v, b, l;
  mpfr_inits2(300, v, b, l, (mpfr_ptr)0);
  mpfr_set_d(v, e.hi, MPFR_RNDN);
  mpfr_add_d(v, v, e.lo, MPFR_RNDN);
  mpfr_sub(v, v, y, MPFR_RNDN);
  mpfr_abs(v, v, MPFR_RNDN);
  mpfr_set_d(b, std::fabs(a), MPFR_RNDN);
  mpfr_pow_ui(b, b, 5, MPFR_RNDN);
  mpfr_mul_d(b, b, total, MPFR_RNDN);
  mpfr_set_d(l, std::fabs(a), MPFR_RNDN);
  mpfr_mul_d(l, l, lin, MPFR_RNDN);
  mpfr_add(b, b, l, MPFR_RNDN);
  double rel = mpfr_get_d(v, MPFR_RNDN) / mpfr_get_d(b, MPFR_RNDN);
  mpfr_clears(v, b, l, (mpfr_ptr)0);
  return rel;
}

// The tally of a path's check over points and directions: the worst ratio
// of an error to its derived total, the calls beyond it, misrounded (a
// passing rounding test whose result differs from MPFR's) or raising a flag
// besides inexact, and the first of them.
struct SeriesTally {
  long n = 0, bad = 0, wrong = 0;
  double worst = 0;
  std::string first;
  // One call: x in direction kModes[k], its error ratio rel, the rounding
  // test's outcome (ok, res) against f's, the flags raised besides inexact.
  void add(const char* what, double x, int k, double rel, bool ok, double res, MpfrFn f, int raised) {
    if (rel > worst) worst = rel;
    n++;
    bool off = ok && vl::bits(oracle_eval(f, x, kModes[k]).y) != vl::bits(res);
    if (off) wrong++;
    if ((rel > 1.0 || off || raised != 0) && bad++ == 0) {
      char buf[200];
      std::snprintf(buf, sizeof buf, "%s, x=%a (%s): error %.3g of the derived total, result %s, flags %d", what, x,
                    kModeNames[k], rel, off ? "wrong" : "right", raised);
      first = buf;
    }
  }
  void expect_clean(const char* what) const {
    EXPECT_EQ(bad, 0) << bad << " of " << n << " beyond the derived total, misrounded or flagged (" << wrong
                      << " misrounded); first: " << first;
    std::printf("  %s: worst error %.3f of the derived total\n", what, worst);
  }
};

inline void check_odd_series(const char* name, const double (&c)[10], double err, double total, MpfrFn f,
                             double limit, bool pair = false) {
  mpfr_t xm, y;
  mpfr_inits2(300, xm, y, nullptr);
  Rng rng(seed_for(std::string("series/") + name));
  SeriesTally tally;
  auto check = [&](double a0) {
    for (double a : {a0, -a0}) {
      mpfr_set_d(xm, a, MPFR_RNDN);
      f(y, xm, MPFR_RNDN);
      for (int k = 0; k < 4; k++) {
        std::fesetround(kModes[k]);
        std::feclearexcept(FE_ALL_EXCEPT);
        double approx, res;
        bool ok = pair ? vl::odd_series_fast_pair(a, c, err, &res) : vl::odd_series_fast(a, c, err, &approx, &res);
        vl::OddSeries e = pair ? vl::odd_series_eval_pair(a, c) : vl::odd_series_eval(a, c);
        int raised = std::fetestexcept(FE_ALL_EXCEPT) & ~FE_INEXACT;
        std::fesetround(FE_TONEAREST);
        tally.add(name, a, k, series_error_ratio(y, e, a, total, 0x1p-100), ok, res, f, raised);
      }
    }
  };
  for (long i = 0; i < scaled(8000); i++) check(log_uniform(rng, 0x1p-27, limit));
  for (long i = 0; i < scaled(8000); i++) check(uniform(rng, limit / 3, limit));
  for (double e : {0x1p-27, limit})
    for (int k = -4; k <= 4; k++) {
      double a = e * (1.0 + k * 0x1p-52);
      if (a >= 0x1p-27 && a < limit) check(a);
    }
  mpfr_clears(xm, y, nullptr);
  tally.expect_clean(name);
}

}  // namespace vlt

#endif  // VL_TESTS_ODD_SERIES_CHECK_H
