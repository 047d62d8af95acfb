// log1p: the fast path against the accurate path, the accurate path on the
// edge points, and the guarded final summation against an exact sum.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfenv>
#include <cmath>

#include "fast_accurate_agreement.h"
#include "harness.h"

extern "C" double vl_test_log1p_fast(double);
extern "C" void vl_test_log1p_accurate_terms(double, double*);
extern "C" double vl_test_log1p_final_sum(double, double, double);

namespace {

using namespace vlt;

// Finite arguments above -1 that do not take the |x| < 2^-53 shortcut.
bool fast_domain(double x) { return x > -1.0 && std::isfinite(x) && std::fabs(x) >= 0x1p-53; }

TEST(log1p_paths, FastAndAccuratePathsAgreeWhereTheFastTestPasses) {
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
  // Arguments near the hard cases +-2^-k reach the accurate path: their
  // values lie next to a double (k < 52) or a midpoint (k = 52, 53).
  Sampler near_hard = make_sampler("+-2^-k (1 + j 2^-52), 33 <= k <= 53, j < 1000", [](Rng& r) {
    int k = 33 + static_cast<int>(r() % 21);
    double x = std::ldexp(1.0 + static_cast<double>(r() % 1000) * 0x1p-52, -k);
    return (r() & 1) ? -x : x;
  });
  PathStats hard = check_fast_against_accurate(*s, near_hard, vl_test_log1p_fast, scaled(500), fast_domain);
  EXPECT_GT(hard.fast_failed * 2, hard.fast_passed);
  PathStats mid = check_fast_against_accurate(*s, s->bench_accurate, vl_test_log1p_fast, scaled(200), fast_domain);
  EXPECT_GT(mid.fast_failed, 0);
}

TEST(log1p_paths, AccuratePathOnEdgePoints) {
  const FunctionDesc* s = find_function("log1p");
  ASSERT_NE(s, nullptr);
  check_accurate_on_points(*s, [](double x) { return x > -1.0 && std::isfinite(x); });
}

// a + s + s_lo rounded once in `mode`, by MPFR.
double exact_sum(double a, double s, double s_lo, int mode) {
  mpfr_t t, u;
  mpfr_init2(t, 2200);
  mpfr_init2(u, 53);
  mpfr_set_d(t, a, MPFR_RNDN);
  mpfr_add_d(t, t, s, MPFR_RNDN);     // exact at 2200 bits
  mpfr_add_d(t, t, s_lo, MPFR_RNDN);  // exact
  mpfr_rnd_t r = mode == FE_UPWARD ? MPFR_RNDU : mode == FE_DOWNWARD ? MPFR_RNDD
                 : mode == FE_TOWARDZERO ? MPFR_RNDZ : MPFR_RNDN;
  mpfr_set(u, t, r);
  double d = mpfr_get_d(u, r);
  mpfr_clear(t);
  mpfr_clear(u);
  return d;
}

// Triples whose sum lies just off a double or a midpoint between doubles:
// the low part (s rounded with s_lo) lands exactly on the boundary, and only
// the part of s_lo lost in that addition decides the direction.
TEST(log1p_paths, FinalSumDecidesBoundariesByTheLostPart) {
  Rng rng(seed_for("log1p/final-sum"));
  long n = 0, bad = 0, boundary = 0;
  std::string first;
  for (long i = 0; i < scaled(20000); i++) {
    int ea = static_cast<int>(rng() % 40) - 20;
    double a = std::ldexp(1.0 + static_cast<double>(rng() >> 12) * 0x1p-52, ea);
    if (rng() & 1) a = -a;
    double ulp = std::ldexp(1.0, ea - 52);
    // s: a whole number of quarter units of a, below two units; s_lo far
    // below the unit of s.
    double s = static_cast<double>(static_cast<int>(rng() % 17) - 8) * (ulp / 4);
    if (rng() % 4 == 0) s = static_cast<double>(static_cast<int>(rng() % 9) - 4) * (ulp / 2);
    int gap = 2 + static_cast<int>(rng() % 200);
    double s_lo = std::ldexp(1.0 + static_cast<double>(rng() >> 12) * 0x1p-52, ea - 52 - gap);
    if (rng() & 1) s_lo = -s_lo;
    if (s == 0) continue;
    double R = a + s;
    if (R == a + s && std::fmod(s, ulp) == 0) boundary++;
    for (int m : kModes) {
      std::fesetround(m);
      double got = vl_test_log1p_final_sum(a, s, s_lo);
      std::fesetround(FE_TONEAREST);
      double want = exact_sum(a, s, s_lo, m);
      n++;
      if (path_bits(got) != path_bits(want) && bad++ < 8) {
        char buf[200];
        std::snprintf(buf, sizeof buf, "  a=%a s=%a s_lo=%a mode %d: got %a want %a\n", a, s, s_lo, m, got, want);
        first += buf;
      }
    }
  }
  EXPECT_GT(boundary, 0);
  EXPECT_EQ(bad, 0) << bad << " of " << n << " sums disagree:\n" << first;
}

// A zero low part (Rm + s_lo = 0 exactly) leaves the sum at R.
TEST(log1p_paths, FinalSumWithExactZeroLowPart) {
  for (int m : kModes) {
    std::fesetround(m);
    double got = vl_test_log1p_final_sum(1.0, 0x1p-60, -0x1p-60);
    std::fesetround(FE_TONEAREST);
    EXPECT_EQ(path_bits(got), path_bits(exact_sum(1.0, 0x1p-60, -0x1p-60, m))) << m;
  }
}

// The accurate path's unevaluated sum, before its final rounding, against
// MPFR: the relative error stays far below a unit in the last place.
TEST(log1p_paths, AccurateApproximationIsWithinItsBound) {
  const FunctionDesc* s = find_function("log1p");
  ASSERT_NE(s, nullptr);
  double wx = 0;
  double e = max_relative_error_of_terms(*s, vl_test_log1p_accurate_terms, scaled(3000),
                                         [](double x) { return x > -1.0 && std::fabs(x) >= 0x1p-53 && std::isfinite(x); }, &wx);
  // Measured: about 2^-112.  Dropping one of the small error terms of
  // the evaluation, such as the exact error of a product, pushes it past.
  EXPECT_LE(e, 0x1p-106) << "at x = " << std::hexfloat << wx;
}

}  // namespace
