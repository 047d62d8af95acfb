// The error bounds of the accurate paths of atan, asin and acos against
// MPFR: the unrounded double-double result (a test hook) on random arguments
// of the function's samplers and on the family's hard-case arguments, both
// signs, in all four rounding directions (the exact transformations of
// these paths must stay exact in directed rounding too).  The largest
// relative error seen must stay below the bound written in the unit's error
// budget, which the unit's rounding test relies on.
#ifndef VL_TEST_INVTRIG_BOUND_H
#define VL_TEST_INVTRIG_BOUND_H

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfenv>
#include <cmath>
#include <string>

#include "harness.h"

namespace vlt_invtrig {

using PartsFn = void (*)(double, double*);

// Relative error of hi + lo as an approximation of f(x).
inline double relative_error(vlt::MpfrFn f, double x, double hi, double lo) {
  mpfr_t v, s;
  mpfr_inits2(400, v, s, (mpfr_ptr)0);
  mpfr_set_d(v, x, MPFR_RNDN);
  f(v, v, MPFR_RNDN);
  mpfr_set_d(s, hi, MPFR_RNDN);
  mpfr_add_d(s, s, lo, MPFR_RNDN);  // exact at 400 bits
  mpfr_sub(s, s, v, MPFR_RNDN);
  mpfr_div(s, s, v, MPFR_RNDN);
  double e = std::fabs(mpfr_get_d(s, MPFR_RNDN));
  mpfr_clears(v, s, (mpfr_ptr)0);
  return e;
}

// Checks every relative error below `bound` (the unit's budget) and reports
// the largest one seen.
inline void check_accurate_bound(const std::string& name, PartsFn parts, double bound, long random_count) {
  const vlt::FunctionDesc* s = vlt::find_function(name);
  ASSERT_NE(s, nullptr);
  auto in_domain = [s](double x) { return std::isfinite(x) && (!s->accurate_domain || s->accurate_domain(x)); };
  double worst = 0, worst_x = 0;
  int worst_mode = 0;
  long n = 0;
  auto run = [&](double x) {
    for (int mi = 0; mi < 4; mi++) {
      double p[2];
      std::fesetround(vlt::kModes[mi]);
      parts(x, p);
      std::fesetround(FE_TONEAREST);
      double e = relative_error(s->oracle, x, p[0], p[1]);
      n++;
      if (!(e <= worst)) {
        worst = e;
        worst_x = x;
        worst_mode = mi;
      }
    }
  };
  for (double h : s->hard_cases)
    for (double x : {h, -h})
      if (in_domain(x)) run(x);
  for (const auto& sm : s->samplers) {
    vlt::Rng rng(vlt::seed_for(name + "/accurate bound/" + sm.name));
    long want = random_count / static_cast<long>(s->samplers.size()) + 1;
    for (long got = 0, tries = 0; got < want && tries < 20 * want; tries++) {
      double x = sm.draw(rng);
      if (!in_domain(x)) continue;
      got++;
      run(x);
    }
  }
  EXPECT_LE(worst, bound) << std::hexfloat << "x = " << worst_x << " (" << vlt::kModeNames[worst_mode]
                          << "): relative error 2^" << std::log2(worst);
  std::printf("  %s accurate path: largest relative error 2^%.2f (x = %a, %s) over %ld evaluations\n", name.c_str(),
              std::log2(worst), worst_x, vlt::kModeNames[worst_mode], n);
}

}  // namespace vlt_invtrig

#endif  // VL_TEST_INVTRIG_BOUND_H
