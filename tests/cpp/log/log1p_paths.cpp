// log1p: the fast path against the accurate path, the fast value below 2^-12
// against its bound, the accurate path on the edge points, and the guarded
// final summation against an exact sum.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <string>

#include "fast_accurate_agreement.h"
#include "harness.h"
#include "log/log1p_eval.h"

extern "C" double vl_test_log1p_fast(double);
extern "C" void vl_test_log1p_accurate_terms(double, double*);
extern "C" void vl_test_log1p_terms_moved(double, double, double*);

namespace {

using namespace vlt;

// Finite arguments above -1 that do not take the |x| < 2^-53 shortcut.
bool fast_domain(double x) { return x > -1.0 && std::isfinite(x) && std::fabs(x) >= 0x1p-53; }

TEST(Log1pPaths, FastAndAccuratePathsAgreeWhereTheFastTestPasses) {
  const FunctionDesc* s = find_function("log1p");
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->accurate, nullptr);
  PathStats total;
  for (const Sampler& sm : s->samplers) {
    PathStats st = check_fast_against_accurate(*s, sm, vl_test_log1p_fast, scaled(2000), fast_domain);
    total.fast_passed += st.fast_passed;
    total.fast_failed += st.fast_failed;
    if (sm.name == "positive range" || sm.name == "(-1, 0)") {
      // The fast path settles nearly every argument.
      EXPECT_LT(st.fast_failed * 100, st.fast_passed) << sm.name << ": " << st.fast_failed << " fast failures";
    }
  }
  EXPECT_GT(total.fast_passed, 0);
  // Arguments whose value lies within the fast bound's 2^-100 relative of a
  // rounding boundary reach the accurate path: x = +-2^-52 (1 + j 2^-52), j
  // < 8, where x - x^2/2 is a midpoint of the doubles next to x and the rest
  // (x^3/3 and the terms in j) weighs less than 2^-101 of x (to nearest).
  Sampler near_hard = make_sampler("+-2^-52 (1 + j 2^-52), j < 8", [](Rng& r) {
    double x = 0x1p-52 * (1.0 + static_cast<double>(r() % 8) * 0x1p-52);
    return (r() & 1) ? -x : x;
  });
  PathStats hard = check_fast_against_accurate(*s, near_hard, vl_test_log1p_fast, scaled(200), fast_domain);
  EXPECT_GT(hard.fast_failed, 0);
  EXPECT_GT(hard.fast_passed, 0);  // the directed modes, where no boundary is near
}

// The fast value g + h for 2^-53 <= |x| < 2^-4 (one evaluation, both signs,
// every direction) within the derived total: 2.66 units of 2^-52 |x|^3 and
// 3.13 units of 2^-104 |x| (log's count next to 1, src/log/log1p.cpp,
// tools/log/log_err_budget.txt); no flag but inexact.
TEST(Log1pPaths, SmallFastValueWithinItsBound) {
  mpfr_t xm, y, v;
  mpfr_inits2(300, xm, y, v, (mpfr_ptr)0);
  Rng rng(seed_for("log1p small fast"));
  long n = 0, bad = 0;
  double worst = 0, worst_x = 0;
  auto check = [&](double x) {
    mpfr_set_d(xm, x, MPFR_RNDN);
    mpfr_log1p(y, xm, MPFR_RNDN);
    double a = std::fabs(x);
    double total = a * (2.66 * 0x1p-52 * a * a + 3.13 * 0x1p-104);
    for (int k = 0; k < 4; k++) {
      double g, h, l;
      std::fesetround(kModes[k]);
      std::feclearexcept(FE_ALL_EXCEPT);
      vl::log1p_fast_eval(x, g, h, l);
      int raised = std::fetestexcept(FE_ALL_EXCEPT) & ~FE_INEXACT;
      std::fesetround(FE_TONEAREST);
      mpfr_set_d(v, g, MPFR_RNDN);
      mpfr_add_d(v, v, h, MPFR_RNDN);
      mpfr_sub(v, v, y, MPFR_RNDN);
      double rel = std::fabs(mpfr_get_d(v, MPFR_RNDN)) / total;
      if (rel > worst) worst = rel, worst_x = x;
      n++;
      if ((rel > 1.0 || raised != 0) && bad++ == 0)
        ADD_FAILURE() << std::hexfloat << "x = " << x << " (" << kModeNames[k] << "): error " << rel
                      << " of the total, flags " << raised;
    }
  };
  for (long i = 0; i < scaled(8000); i++) check(signed_log_uniform(rng, 0x1p-53, 0x1.fffffffffffffp-5));
  for (long i = 0; i < scaled(4000); i++) check(signed_log_uniform(rng, 0x1p-12, 0x1.fffffffffffffp-5));
  for (double x : border_neighbours({0x1p-53, 0x1p-12, 0x1p-4}, 3, 0x1p-53, 0x1p-4)) check(x);
  mpfr_clears(xm, y, v, (mpfr_ptr)0);
  EXPECT_EQ(bad, 0) << bad << " of " << n;
  std::printf("  log1p small fast value: worst error %.3f of the derived total (x = %a)\n", worst, worst_x);
}

TEST(Log1pPaths, AccuratePathOnEdgePoints) {
  const FunctionDesc* s = find_function("log1p");
  ASSERT_NE(s, nullptr);
  check_accurate_on_points(*s, [](double x) { return x > -1.0 && std::isfinite(x); });
}

// The accurate path's unevaluated sum, before its final rounding, against
// MPFR: the relative error stays far below a unit in the last place.
TEST(Log1pPaths, AccurateApproximationIsWithinItsBound) {
  const FunctionDesc* s = find_function("log1p");
  ASSERT_NE(s, nullptr);
  double wx = 0;
  double e = max_relative_error_of_terms(*s, vl_test_log1p_accurate_terms, scaled(3000),
                                         [](double x) { return x > -1.0 && std::fabs(x) >= 0x1p-53 && std::isfinite(x); }, &wx);
  // Measured: about 2^-112.  Dropping one of the small error terms of
  // the evaluation, such as the exact error of a product, pushes it past.
  EXPECT_LE(e, 0x1p-106) << "at x = " << std::hexfloat << wx;
}

// The factor choice may come from a value up to 2^-18.5 away from the
// logarithm (asinh, acosh and atanh pass the fast path's high part): the
// terms keep the bound of an exact choice on both sides.
constexpr double kFactorChoiceSlack = 0x1.6a09e667f3bccp-19;  // 2^-18.5 rounded down

template <int Sign>
void terms_moved(double x, double* t) {
  vl_test_log1p_terms_moved(x, Sign * kFactorChoiceSlack, t);
}

double max_error_moved(const FunctionDesc& s, TermsFn fn, double* wx) {
  return max_relative_error_of_terms(s, fn, scaled(3000),
                                     [](double x) { return x > -1.0 && std::fabs(x) >= 0x1p-10 && std::isfinite(x); }, wx);
}

TEST(Log1pPaths, FactorChoiceWithinItsSlackKeepsTheBound) {
  const FunctionDesc* s = find_function("log1p");
  ASSERT_NE(s, nullptr);
  for (TermsFn fn : {TermsFn(terms_moved<1>), TermsFn(terms_moved<-1>)}) {
    double wx = 0;
    double e = max_error_moved(*s, fn, &wx);
    std::printf("log1p terms, factors chosen %s2^-18.5 away: max relative error 2^%.1f\n",
                fn == TermsFn(terms_moved<1>) ? "+" : "-", std::log2(e));
    EXPECT_LE(e, 0x1p-106) << "at x = " << std::hexfloat << wx;
  }
}

// The accurate terms in all four directions (their roundings follow the
// direction) against the bounds derived in src/log/log1p.cpp: the series
// branch (|x| < 2^-10) within 2^-102.6 x^2 (derived 2^-102.67 x^2; its
// rounding test, log_series_round, assumes 2^-100.9 x^2), the factor branch
// within 2^-105.8 of the value (derived; the rounding test assumes 2^-99.5).
// Measured: about 2^-105 x^2 and 2^-110.
double terms_error(double x, const double* t, bool per_x2) {
  mpfr_t v, w;
  mpfr_init2(v, 2200);
  mpfr_init2(w, 400);
  mpfr_set_d(v, t[0], MPFR_RNDN);
  mpfr_add_d(v, v, t[1], MPFR_RNDN);  // exact at 2200 bits
  mpfr_add_d(v, v, t[2], MPFR_RNDN);
  mpfr_set_d(w, x, MPFR_RNDN);
  mpfr_log1p(w, w, MPFR_RNDN);
  mpfr_sub(v, v, w, MPFR_RNDN);
  if (per_x2) {
    mpfr_div_d(v, v, x, MPFR_RNDN);
    mpfr_div_d(v, v, x, MPFR_RNDN);
  } else {
    mpfr_div(v, v, w, MPFR_RNDN);
  }
  double e = std::fabs(mpfr_get_d(v, MPFR_RNDU));
  mpfr_clears(v, w, static_cast<mpfr_ptr>(nullptr));
  return e;
}

TEST(Log1pPaths, AccurateTermsWithinTheirBoundsInEveryDirection) {
  struct Branch {
    const char* name;
    bool per_x2;
    double bound;
    double (*draw)(Rng&);
  };
  const Branch branches[] = {
      {"series, |x| in [2^-53, 2^-10), per x^2", true, 0x1.5p-103,  // 2^-102.61
       [](Rng& r) { return signed_log_uniform(r, 0x1p-53, 0x1.fffffffffffffp-11); }},
      {"factors, |x| in [2^-10, 2^30] and (-1, -2^-10], relative", false, 0x1.26p-106,  // 2^-105.8
       [](Rng& r) {
         double x = log_uniform(r, 0x1p-10, 0x1p30);
         return (r() & 1) ? x : -std::fmin(x, 0x1.fffffffffffffp-1);
       }},
  };
  for (const Branch& b : branches) {
    Rng rng(seed_for(std::string("log1p/terms-directions/") + b.name));
    double worst = 0, wx = 0;
    for (long n = 0; n < scaled(2000); n++) {
      double x = b.draw(rng);
      for (int m : kModes) {
        double t[3];
        std::fesetround(m);
        vl_test_log1p_accurate_terms(x, t);
        std::fesetround(FE_TONEAREST);
        double e = terms_error(x, t, b.per_x2);
        if (e > worst) {
          worst = e;
          wx = x;
        }
      }
    }
    std::printf("log1p terms, %s: worst error 2^%.2f at %a\n", b.name, std::log2(worst), wx);
    EXPECT_LE(worst, b.bound) << b.name << " at x = " << std::hexfloat << wx;
  }
}

}  // namespace
