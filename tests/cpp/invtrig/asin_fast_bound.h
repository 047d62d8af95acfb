// Check of the error bound of the arcsine and arccosine fast paths: with the
// fast path's sum S + L and bound f (test hooks of the units), the exact value
// must lie within |f| of S + L (f alone: its second term covers the
// roundings of the constant terms), in every rounding direction.  The worst
// ratio |exact - (S + L)| / |f| seen is reported per branch, so that the
// margin of the error factors over the fitted polynomial rows stays visible.
// Where f falls below the rounding floor 2^-102 |S| (b next to zero), the
// tests also enumerate those arguments and compare each result with MPFR.
#ifndef VL_TEST_ASIN_FAST_BOUND_H
#define VL_TEST_ASIN_FAST_BOUND_H

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "harness.h"

namespace vlt_asin {

using FastParts = void (*)(double, double*, double*, double*);

struct Branch {
  std::string name;
  std::function<double(vlt::Rng&)> draw;
};

// For `count` inputs of each branch, in each direction: |exact - (S + L)| <=
// `margin` |f|.  Returns the worst ratio per branch.
inline std::vector<double> check_fast_bound(const std::string& fn_name, FastParts parts, vlt::MpfrFn exact_fn,
                                            const std::vector<Branch>& branches, long count, double margin) {
  mpfr_t x, v, t;
  mpfr_init2(x, 53);
  mpfr_init2(v, 300);
  mpfr_init2(t, 300);
  std::vector<double> worst;
  for (const Branch& br : branches) {
    vlt::Rng rng(vlt::seed_for(fn_name + "/fast bound/" + br.name));
    double w = 0, wx = 0;
    long bad = 0;
    std::string first;
    for (long n = 0; n < count; n++) {
      double xd = br.draw(rng);
      mpfr_set_d(x, xd, MPFR_RNDN);
      exact_fn(v, x, MPFR_RNDN);
      for (int mi = 0; mi < 4; mi++) {
        int m = vlt::kModes[mi];
        double S, L, f;
        std::fesetround(m);
        volatile FastParts p = parts;
        p(xd, &S, &L, &f);
        std::fesetround(FE_TONEAREST);
        mpfr_sub_d(t, v, S, MPFR_RNDN);
        mpfr_sub_d(t, t, L, MPFR_RNDN);
        double err = std::fabs(mpfr_get_d(t, MPFR_RNDU));
        double bound = std::fabs(f);
        double r = err / bound;
        if (r > w) {
          w = r;
          wx = xd;
        }
        if (!(err <= margin * bound)) {
          if (bad++ == 0) {
            char buf[200];
            std::snprintf(buf, sizeof buf, "x = %a (%s): error %a exceeds the bound %a (f = %a)", xd,
                          vlt::kModeNames[mi], err, bound, f);
            first = buf;
          }
        }
      }
    }
    EXPECT_EQ(bad, 0) << fn_name << ", " << br.name << ": " << bad << " inputs beyond the bound; first: " << first;
    std::printf("  %s, %s: worst |error|/|f| = %.4f (x = %a)\n", fn_name.c_str(), br.name.c_str(), w, wx);
    worst.push_back(w);
  }
  mpfr_clears(x, v, t, (mpfr_ptr)0);
  return worst;
}

// Every argument where the fast path's bound f may fall below the rounding
// floor: x = +-(1 - j 2^-53) for 1 <= j <= jmax (b = l/4 is tiny there), and
// the `ulps` neighbours on each side of every point where b vanishes.  Each is
// checked against MPFR in all four directions, with inexact raised exactly
// when the result is not exact and no other flag (the results are normal
// numbers).  One MPFR evaluation per argument gives all four roundings: with
// y the value rounded to nearest and t the sign of y - exact, the exact value
// lies strictly between y and its neighbour on the other side of t.
inline void check_small_b_arguments(const std::string& fn_name, vlt::Fn fn, vlt::MpfrFn oracle, long jmax,
                                    int ulps) {
  std::vector<double> xs;
  for (long j = 1; j <= jmax; j++) xs.push_back(1 - static_cast<double>(j) * 0x1p-53);
  std::vector<double> zeros;
  for (int i = 1; i <= 32; i++) zeros.push_back(std::sqrt(i / 128.0));
  for (int i = 1; i < 32; i++) zeros.push_back(1 - i / 64.0);
  for (double z : zeros) {
    double up = z, dn = z;
    xs.push_back(z);
    for (int k = 0; k < ulps; k++) {
      up = std::nextafter(up, 2.0);
      dn = std::nextafter(dn, 0.0);
      xs.push_back(up);
      xs.push_back(dn);
    }
  }
  mpfr_t mx, my;
  mpfr_init2(mx, 53);
  mpfr_init2(my, 53);
  long bad = 0, n = 0;
  std::string first;
  for (double x : xs)
    for (double sx : {x, -x}) {
      mpfr_set_d(mx, sx, MPFR_RNDN);
      int t = oracle(my, mx, MPFR_RNDN);
      double y = mpfr_get_d(my, MPFR_RNDN);
      double up = t < 0 ? std::nextafter(y, INFINITY) : y;
      double dn = t > 0 ? std::nextafter(y, -INFINITY) : y;
      double want[4] = {y, up, dn, y > 0 ? dn : up};
      int want_flags = t != 0 ? vlt::F_INEXACT : 0;
      for (int mi = 0; mi < 4; mi++) {
        int fl = 0;
        double got = vlt::run_in_mode(fn, sx, vlt::kModes[mi], &fl);
        n++;
        if (got != want[mi] || fl != want_flags) {
          if (bad++ == 0) {
            char buf[200];
            std::snprintf(buf, sizeof buf, "x = %a (%s): got %a, want %a, flags%s", sx, vlt::kModeNames[mi], got,
                          want[mi], vlt::flags_to_string(fl).c_str());
            first = buf;
          }
        }
      }
    }
  mpfr_clear(mx);
  mpfr_clear(my);
  EXPECT_EQ(bad, 0) << fn_name << ": " << bad << " of " << n << " checks disagree with MPFR; first: " << first;
}

}  // namespace vlt_asin

#endif  // VL_TEST_ASIN_FAST_BOUND_H
