// The kit's exact steps: error-free sums and products, double-double product
// and sum against their bounds, and roundeven_exact in every direction.

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "harness.h"
#include "kit/vl_kit.h"
#include <velloran.h>


namespace {

using vl::bits;
using vl::from_bits;

double rand_with_exponent(vlt::Rng& r, int lo, int hi) {
  uint64_t e = static_cast<uint64_t>(lo + static_cast<int>(r() % static_cast<uint64_t>(hi - lo + 1)));
  return from_bits((r() & 0x800fffffffffffffULL) | (e << 52));
}


TEST(KitFma, ErrorFreeSteps) {
  vl::dd s = vl::fast_two_sum(1, 0x1p-60);
  EXPECT_EQ(s.hi, 1.0);
  EXPECT_EQ(s.lo, 0x1p-60);
  s = vl::two_sum(0x1p-60, 1);
  EXPECT_EQ(s.hi, 1.0);
  EXPECT_EQ(s.lo, 0x1p-60);
  // two_mul is exact in every direction, two_sum and fast_two_sum in
  // round-to-nearest: check with MPFR.
  vlt::Rng r(vlt::seed_for("kit/eft"));
  mpfr_t u, v;
  mpfr_init2(u, 2200);
  mpfr_init2(v, 2200);
  long bad = 0;
  for (long i = 0; i < vlt::scaled(20000); i++) {
    double a = rand_with_exponent(r, 900, 1100), b = rand_with_exponent(r, 900, 1100);
    for (int m : vlt::kModes) {
      std::fesetround(m);
      vl::dd p = vl::two_mul(a, b);
      vl::dd q = vl::two_sum(a, b);
      vl::dd f = std::fabs(a) >= std::fabs(b) ? vl::fast_two_sum(a, b) : vl::fast_two_sum(b, a);
      std::fesetround(FE_TONEAREST);
      mpfr_set_d(u, a, MPFR_RNDN);
      mpfr_mul_d(u, u, b, MPFR_RNDN);
      mpfr_set_d(v, p.hi, MPFR_RNDN);
      mpfr_add_d(v, v, p.lo, MPFR_RNDN);
      bad += mpfr_cmp(u, v) != 0;
      mpfr_set_d(u, a, MPFR_RNDN);
      mpfr_add_d(u, u, b, MPFR_RNDN);
      mpfr_set_d(v, q.hi, MPFR_RNDN);
      mpfr_add_d(v, v, q.lo, MPFR_RNDN);
      if (m == FE_TONEAREST) bad += mpfr_cmp(u, v) != 0;
      mpfr_set_d(v, f.hi, MPFR_RNDN);
      mpfr_add_d(v, v, f.lo, MPFR_RNDN);
      if (m == FE_TONEAREST) bad += mpfr_cmp(u, v) != 0;
    }
  }
  EXPECT_EQ(bad, 0);
  mpfr_clear(u);
  mpfr_clear(v);
}

// mul_residual(a, b, p) = a*b - p exactly, with no flag, for p the product
// rounded in each direction: random operands over the exponents the
// precondition allows (|a b| from 2^-900 up), both signs, significands near
// powers of two (products that round up into the next binade, k = 54) and
// zero operands.  In a build without an FMA instruction this is the integer
// route, elsewhere the fmadd.
TEST(KitFma, MulResidualIsExactAndSilent) {
  vlt::Rng r(vlt::seed_for("kit/mul-residual"));
  mpfr_t u, v;
  mpfr_init2(u, 300);
  mpfr_init2(v, 300);
  long bad = 0;
  std::string first;
  std::vector<std::pair<double, double>> cases = {
      {0.0, 3.0}, {-0.0, 3.0}, {3.0, 0.0}, {0x1.fffffffffffffp+0, 0x1.fffffffffffffp+0},
      {-0x1.fffffffffffffp+0, 0x1.0000000000001p+0}, {0x1p-450, 0x1p-450}, {0x1.8p-451, 0x1.8p-450},
      {0x1.fffffffffffffp+511, 0x1.fffffffffffffp+510}, {0x1.6a09e667f3bcdp+0, 0x1.6a09e667f3bcdp+0}};
  for (long i = 0; i < vlt::scaled(20000); i++) {
    double a = rand_with_exponent(r, 600, 1500), b = rand_with_exponent(r, 600, 1500);
    if (i % 4 == 1) a = from_bits(bits(a) | 0x000ffffffffff000ULL);  // significands next to 2
    if (i % 4 == 2) b = from_bits(bits(b) | 0x000fffffffff0000ULL);
    cases.push_back({a, b});
  }
  for (auto [a, b] : cases) {
    double m = std::fabs(a * b);
    if (m != 0 && !(m >= 0x1p-900 && m < 0x1p+1023)) continue;
    for (int mode : vlt::kModes) {
      std::fesetround(mode);
      double p = a * b;
      std::feclearexcept(FE_ALL_EXCEPT);
      double e = vl::mul_residual(a, b, p);
      int raised = std::fetestexcept(FE_ALL_EXCEPT);
      std::fesetround(FE_TONEAREST);
      mpfr_set_d(u, a, MPFR_RNDN);
      mpfr_mul_d(u, u, b, MPFR_RNDN);  // exact at 300 bits
      mpfr_sub_d(u, u, p, MPFR_RNDN);
      mpfr_set_d(v, e, MPFR_RNDN);
      if (mpfr_cmp(u, v) != 0 || raised != 0) {
        if (bad++ < 6) {
          char buf[200];
          snprintf(buf, sizeof buf, "  a = %a, b = %a, mode %d: residual %a, flags %d\n", a, b, mode, e, raised);
          first += buf;
        }
      }
    }
  }
  EXPECT_EQ(bad, 0) << first;
  mpfr_clear(u);
  mpfr_clear(v);
}

// exact_mul_sub(a, b, c) = a*b - c exactly, with no flag, where the rounded
// product lies within a factor 2 of c and the difference is a double: the
// use in log (r t' - 1 with r t' within 2^-8 of 1, r on 10 bits) and
// products of random doubles near c, both signs of c, every direction.
TEST(KitFma, ExactMulSubIsExactAndSilent) {
  vlt::Rng r(vlt::seed_for("kit/exact-mul-sub"));
  mpfr_t u, v;
  mpfr_init2(u, 300);
  mpfr_init2(v, 300);
  long bad = 0, n = 0;
  std::string first;
  for (long i = 0; i < vlt::scaled(20000); i++) {
    // b in [1, 2) with 10 significant bits (as log's reciprocals), a next
    // to c/b, so that a*b - c needs at most 53 bits.
    double b = 1.0 + static_cast<double>(r() & 1023) * 0x1p-10;
    double c = (i % 2) ? 1.0 : -0x1.8p-3;
    double a = (c / b) * (1.0 + vlt::uniform(r, -0x1p-9, 0x1p-9));
    a = from_bits(bits(a) & ~0x3ffULL);  // 43 significant bits: a*b exact in 53
    for (int mode : vlt::kModes) {
      std::fesetround(mode);
      std::feclearexcept(FE_ALL_EXCEPT);
      double e = vl::exact_mul_sub(a, b, c);
      int raised = std::fetestexcept(FE_ALL_EXCEPT) & ~FE_INEXACT;
      std::fesetround(FE_TONEAREST);
      mpfr_set_d(u, a, MPFR_RNDN);
      mpfr_mul_d(u, u, b, MPFR_RNDN);  // exact at 300 bits
      mpfr_sub_d(u, u, c, MPFR_RNDN);
      mpfr_set_d(v, e, MPFR_RNDN);
      n++;
      if ((mpfr_cmp(u, v) != 0 || raised != 0) && bad++ < 6) {
        char buf[200];
        snprintf(buf, sizeof buf, "  a = %a, b = %a, c = %a, mode %d: %a, flags %d\n", a, b, c, mode, e, raised);
        first += buf;
      }
    }
  }
  EXPECT_EQ(bad, 0) << bad << " of " << n << "\n" << first;
  mpfr_clear(u);
  mpfr_clear(v);
}

// Where a*b - c is not a double (the rounded product still within a factor
// 2 of c), exact_mul_sub rounds it once in the current direction, as the
// fused instruction does (the tangent's quotient residual n - d q, q = n/d
// to within a few ulps): full-width products with c a few ulps from the
// rounded product, or the product times 1 + delta, |delta| <= 2^-50,
// rounded; both signs, every direction, compared bit for bit with MPFR.
TEST(KitFma, ExactMulSubRoundsOnceWhenInexact) {
  vlt::Rng r(vlt::seed_for("kit/exact-mul-sub-rounded"));
  mpfr_t u;
  mpfr_init2(u, 300);
  long bad = 0, n = 0, inexact = 0;
  std::string first;
  for (long i = 0; i < vlt::scaled(20000); i++) {
    double a = vlt::uniform(r, 0.5, 1.0) * ((i % 3 == 0) ? -1.0 : 1.0);
    double b = vlt::uniform(r, 1.0, 4.0) * std::ldexp(1.0, static_cast<int>(r() % 41) - 20);
    double c = a * b;
    if (i % 2)
      c = c * (1.0 + vlt::uniform(r, -0x1p-50, 0x1p-50));
    else
      c = from_bits(bits(c) + (r() % 9) - 4);
    mpfr_set_d(u, a, MPFR_RNDN);
    mpfr_mul_d(u, u, b, MPFR_RNDN);  // exact at 300 bits
    mpfr_sub_d(u, u, c, MPFR_RNDN);
    if (mpfr_zero_p(u)) continue;
    for (int mode : vlt::kModes) {
      std::fesetround(mode);
      double e = vl::exact_mul_sub(a, b, c);
      std::fesetround(FE_TONEAREST);
      mpfr_rnd_t rnd = mode == FE_UPWARD     ? MPFR_RNDU
                       : mode == FE_DOWNWARD ? MPFR_RNDD
                       : mode == FE_TOWARDZERO ? MPFR_RNDZ
                                               : MPFR_RNDN;
      double want = mpfr_get_d(u, rnd);
      n++;
      if (mpfr_cmp_d(u, want) != 0) inexact++;
      if (bits(e) != bits(want) && bad++ < 6) {
        char buf[240];
        snprintf(buf, sizeof buf, "  a = %a, b = %a, c = %a, mode %d: %a, want %a\n", a, b, c, mode, e, want);
        first += buf;
      }
    }
  }
  EXPECT_EQ(bad, 0) << bad << " of " << n << "\n" << first;
  EXPECT_GT(inexact, n / 10) << "too few inexact differences to test the rounding";
  mpfr_clear(u);
}

TEST(KitFma, DoubleDoubleProductAndSumAreAccurate) {
  vlt::Rng r(vlt::seed_for("kit/dd"));
  mpfr_t exact, got;
  mpfr_init2(exact, 400);
  mpfr_init2(got, 400);
  double worst_mul = 0, worst_add = 0;
  for (long i = 0; i < vlt::scaled(20000); i++) {
    double ah = vlt::uniform(r, 1, 2), bh = vlt::uniform(r, 1, 2);
    double al = vlt::uniform(r, -0.5, 0.5) * 0x1p-52 * ah, bl = vlt::uniform(r, -0.5, 0.5) * 0x1p-52 * bh;
    vl::dd p = vl::dd_mul({ah, al}, {bh, bl});
    mpfr_set_d(exact, ah, MPFR_RNDN);
    mpfr_add_d(exact, exact, al, MPFR_RNDN);
    mpfr_set_d(got, bh, MPFR_RNDN);
    mpfr_add_d(got, got, bl, MPFR_RNDN);
    mpfr_mul(exact, exact, got, MPFR_RNDN);
    mpfr_set_d(got, p.hi, MPFR_RNDN);
    mpfr_add_d(got, got, p.lo, MPFR_RNDN);
    mpfr_sub(got, got, exact, MPFR_RNDN);
    mpfr_div(got, got, exact, MPFR_RNDN);
    worst_mul = std::max(worst_mul, std::fabs(mpfr_get_d(got, MPFR_RNDN)));
    EXPECT_EQ(p.hi, ah * bh);
    vl::dd s = vl::dd_add({2 * ah, 2 * al}, {bh, bl});
    mpfr_set_d(exact, 2 * ah, MPFR_RNDN);
    mpfr_add_d(exact, exact, 2 * al, MPFR_RNDN);
    mpfr_add_d(exact, exact, bh, MPFR_RNDN);
    mpfr_add_d(exact, exact, bl, MPFR_RNDN);
    mpfr_set_d(got, s.hi, MPFR_RNDN);
    mpfr_add_d(got, got, s.lo, MPFR_RNDN);
    mpfr_sub(got, got, exact, MPFR_RNDN);
    mpfr_div(got, got, exact, MPFR_RNDN);
    worst_add = std::max(worst_add, std::fabs(mpfr_get_d(got, MPFR_RNDN)));
  }
  EXPECT_LT(worst_mul, 0x1p-102);
  EXPECT_LT(worst_add, 0x1p-103);
  mpfr_clear(exact);
  mpfr_clear(got);
}

// Where the processor has a rounding instruction (the native build) this
// tests that instruction's form, elsewhere the bit-pattern form.
TEST(KitFma, RoundevenExactIgnoresTheRoundingDirection) {
  vlt::Rng r(vlt::seed_for("kit/roundeven"));
  std::vector<double> xs = {0.5, -0.5, 1.5, 2.5, -2.5, 0.49999999999999994, 0x1p52, 0x1p52 + 1, 0x1p51 + 0.5,
                            -0x1p51 - 0.5, 0.0, -0.0, 1e300, 0.75, -0.75, 3.5};
  for (int i = 0; i < 20000; i++) xs.push_back(vlt::uniform(r, -1e6, 1e6) * std::ldexp(1.0, static_cast<int>(r() % 60) - 20));
  for (double x : xs) {
    double want = std::nearbyint(x);  // round-to-nearest-even in the default mode
    for (int m : vlt::kModes) {
      std::fesetround(m);
      std::feclearexcept(FE_ALL_EXCEPT);
      double got = vl::roundeven_exact(x);
      int raised = std::fetestexcept(FE_ALL_EXCEPT);
      std::fesetround(FE_TONEAREST);
      ASSERT_EQ(bits(got), bits(want)) << std::hexfloat << x << " mode " << m;
      ASSERT_EQ(raised, 0) << std::hexfloat << x << " mode " << m << ": a flag raised";
    }
  }
}


}  // namespace
