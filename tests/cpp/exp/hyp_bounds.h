// The error bounds that the decisions of sinh, cosh and tanh rest on, checked
// against MPFR: the accurate path's unrounded double-double result must lie
// within the relative bound eps that its rounding test assumes (each unit's
// error budget), and the last step's wide value within the relative bound
// that its err_units assumes.  Arguments: the function's samplers restricted
// to the domain of each piece, and every exp-family hard-case argument with
// both signs.  A derivation that understates an error shows up here long
// before it makes a result wrong.
#ifndef VL_TEST_HYP_BOUNDS_H
#define VL_TEST_HYP_BOUNDS_H

#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "tools/exp/exp_family_hard_args.h"
#include "harness.h"
#include "kit/vl_wide.h"
#include "wide_mpfr.h"

namespace vlt_hyp {

using AccValueFn = void (*)(double, double*, double*, double*, int64_t*);
using LastValueFn = void (*)(double, vl::wide*);


// Runs `one` (which returns log2 of the relative error divided by its bound,
// or reports a failure) on the samplers' arguments in `domain` and on the
// hard-case arguments in `domain`; prints the largest ratio found.
inline void over_arguments(const std::string& fname, const std::string& what, long n,
                           const std::function<bool(double)>& domain, const std::function<double(double)>& one) {
  const vlt::FunctionDesc* d = vlt::find_function(fname);
  ASSERT_NE(d, nullptr);
  double worst = -1e9, worst_x = 0;
  auto take = [&](double x) {
    double r = one(x);
    if (r > worst) worst = r, worst_x = x;
  };
  for (double h : kExpFamilyHardArgs)
    for (double x : {h, -h})
      if (domain(x)) take(x);
  long per = n / static_cast<long>(d->samplers.size()) + 1;
  for (const auto& sm : d->samplers) {
    vlt::Rng rng(vlt::seed_for(fname + "/" + what + "/" + sm.name));
    long got = 0;
    for (long tries = 0; got < per && tries < 20 * per; tries++) {
      double x = sm.draw(rng);
      if (!std::isfinite(x) || !domain(x)) continue;
      got++;
      take(x);
    }
  }
  std::printf("[ %s ] %s: largest error 2^%.2f of its bound (x = %a)\n", fname.c_str(), what.c_str(), worst, worst_x);
}

// |(hi + lo) 2^scale - f(x)| <= eps |f(x)| for the accurate path's value.
inline void check_accurate_value(const std::string& fname, AccValueFn fn, vlt::MpfrFn f,
                                 const std::function<bool(double)>& domain, long n) {
  mpfr_t a, y, v, t;
  mpfr_inits2(400, y, v, t, (mpfr_ptr)0);
  mpfr_init2(a, 53);
  mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
  mpfr_set_emin(mpfr_get_emin_min());
  mpfr_set_emax(mpfr_get_emax_max());
  // The bound holds in every rounding direction: the value is computed in
  // each of the four.
  over_arguments(fname, "accurate value", n, domain, [&](double x) {
    mpfr_set_d(a, x, MPFR_RNDN);
    f(y, a, MPFR_RNDN);
    double worst = -1e9;
    for (int mi = 0; mi < 4; mi++) {
      double hi = 0, lo = 0, eps = 0;
      int64_t scale = 0;
      std::fesetround(vlt::kModes[mi]);
      fn(x, &hi, &lo, &eps, &scale);
      std::fesetround(FE_TONEAREST);
      mpfr_set_d(v, hi, MPFR_RNDN);
      mpfr_add_d(v, v, lo, MPFR_RNDN);  // exact at 400 bits
      mpfr_mul_2si(v, v, scale, MPFR_RNDN);
      mpfr_sub(t, v, y, MPFR_RNDN);
      mpfr_div(t, t, y, MPFR_RNDN);
      mpfr_abs(t, t, MPFR_RNDN);
      double rel = mpfr_get_d(t, MPFR_RNDU);
      EXPECT_GT(eps, 0.0) << std::hexfloat << x;
      EXPECT_LE(rel, eps) << std::hexfloat << "x = " << x << " rounding " << vlt::kModeNames[mi] << ": accurate value "
                          << hi << " + " << lo << " * 2^" << scale << " off by a relative " << rel << ", bound " << eps;
      if (rel > 0) worst = std::max(worst, std::log2(rel / eps));
    }
    return worst;
  });
  mpfr_set_emin(emin);
  mpfr_set_emax(emax);
  mpfr_clears(a, y, v, t, (mpfr_ptr)0);
}

// |v - f(x)| <= eps |f(x)| for the last step's wide value v.
inline void check_last_value(const std::string& fname, LastValueFn fn, vlt::MpfrFn f, double eps,
                             const std::function<bool(double)>& domain, long n) {
  mpfr_t a, y, v, t;
  mpfr_inits2(600, y, v, t, (mpfr_ptr)0);
  mpfr_init2(a, 53);
  mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
  mpfr_set_emin(mpfr_get_emin_min());
  mpfr_set_emax(mpfr_get_emax_max());
  over_arguments(fname, "last-step value", n, domain, [&](double x) {
    vl::wide w;
    fn(x, &w);
    mpfr_set_d(a, x, MPFR_RNDN);
    f(y, a, MPFR_RNDN);
    vlt::wide_to_mpfr(v, w);
    mpfr_sub(t, v, y, MPFR_RNDN);
    mpfr_div(t, t, y, MPFR_RNDN);
    mpfr_abs(t, t, MPFR_RNDN);
    double rel = mpfr_get_d(t, MPFR_RNDU);
    EXPECT_LE(rel, eps) << std::hexfloat << "x = " << x << ": last-step value off by a relative " << rel;
    return rel == 0 ? -1e9 : std::log2(rel / eps);
  });
  mpfr_set_emin(emin);
  mpfr_set_emax(emax);
  mpfr_clears(a, y, v, t, (mpfr_ptr)0);
}

}  // namespace vlt_hyp

#endif  // VL_TEST_HYP_BOUNDS_H
