// The last-step arithmetic of atan, asin and acos (src/invtrig/invtrig_core.cpp)
// against MPFR: its constants re-derived (tools/invtrig/invtrig_wide_rules.h), the wide arctangent on random
// 192-bit arguments (each branch: reciprocal, halvings, series alone) and the
// arguments of the arcsine and arccosine, all within the budget of 300 units
// of 2^-191 relative stated in that file.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "harness.h"
#include "src/invtrig/invtrig_core.h"
#include "tools/invtrig/invtrig_wide_rules.h"
#include "wide_mpfr.h"

namespace {

using vlt::wide_to_mpfr;

using vl::invtrig_wide_acos_of;
using vl::invtrig_wide_asin_of;
using vl::invtrig_wide_atan;
using vl::wide;
using vl::data::kInvtrigWidePio2;
using vl::data::kInvtrigWideSeries;
using vl::data::kInvtrigWideTerms;

bool same(const wide& a, const WideConst& b) {
  return a.m[0] == b.m[0] && a.m[1] == b.m[1] && a.m[2] == b.m[2] && a.e == b.e &&
         a.sign == static_cast<uint64_t>(b.sign);
}

// |got - want| / |want| in units of 2^-191.
double rel_units(const wide& got, mpfr_srcptr want) {
  mpfr_t g, d;
  mpfr_inits2(600, g, d, (mpfr_ptr)0);
  wide_to_mpfr(g, got);
  mpfr_sub(d, g, want, MPFR_RNDN);
  mpfr_div(d, d, want, MPFR_RNDN);
  mpfr_mul_2si(d, d, 191, MPFR_RNDN);
  double r = std::fabs(mpfr_get_d(d, MPFR_RNDN));
  mpfr_clears(g, d, (mpfr_ptr)0);
  return r;
}

constexpr double kBudget = 300;  // units of 2^-191, the header's bound

TEST(InvtrigLast, ConstantsRederivedWithMpfr) {
  EXPECT_TRUE(same(kInvtrigWidePio2, invtrig_wide_rules::pio2())) << "pi/2";
  ASSERT_EQ(kInvtrigWideTerms, invtrig_wide_rules::kTerms);
  for (int k = 0; k < kInvtrigWideTerms; k++)
    EXPECT_TRUE(same(kInvtrigWideSeries[k], invtrig_wide_rules::series_coefficient(k))) << "1/" << 2 * k + 1;
}

// A random wide with a full 192-bit mantissa and exponent e.
wide random_wide(vlt::Rng& r, int64_t e) {
  return wide{{r() | (1ULL << 63), r(), r()}, e, 0};
}

TEST(InvtrigLast, ArctangentOfRandomWideArgumentsWithinBudget) {
  vlt::Rng rng(vlt::seed_for("invtrig_wide/atan"));
  mpfr_t a, want;
  mpfr_inits2(600, a, want, (mpfr_ptr)0);
  double worst = 0;
  long n = vlt::scaled(600);
  // Exponents: series alone (below 2^-3), the halvings (2^-3 .. 1), the
  // reciprocal (above 1), including the edges of each.
  const int64_t exps[] = {-1000, -60, -20, -9, -4, -3, -2, -1, 0, 1, 2, 5, 30, 100, 1000};
  for (long i = 0; i < n; i++) {
    wide x = random_wide(rng, exps[i % (sizeof exps / sizeof exps[0])]);
    wide_to_mpfr(a, x);
    mpfr_atan(want, a, MPFR_RNDN);
    double u = rel_units(invtrig_wide_atan(x), want);
    worst = std::fmax(worst, u);
    EXPECT_LE(u, kBudget) << std::hexfloat << "x = " << mpfr_get_d(a, MPFR_RNDN);
  }
  // 1 and its wide neighbours (the border of the reciprocal), 2^-3 and its
  // lower neighbour (the border of the halvings).
  const wide edges[] = {
      wide{{1ULL << 63, 0, 0}, 1, 0},    wide{{1ULL << 63, 0, 1}, 1, 0}, wide{{~0ULL, ~0ULL, ~0ULL}, 0, 0},
      wide{{1ULL << 63, 0, 0}, -2, 0},   wide{{~0ULL, ~0ULL, ~0ULL}, -3, 0},
  };
  for (const wide& x : edges) {
    wide_to_mpfr(a, x);
    mpfr_atan(want, a, MPFR_RNDN);
    double u = rel_units(invtrig_wide_atan(x), want);
    worst = std::fmax(worst, u);
    EXPECT_LE(u, kBudget) << std::hexfloat << "x = " << mpfr_get_d(a, MPFR_RNDN);
  }
  std::printf("  wide atan: largest error %.1f units of 2^-191\n", worst);
  mpfr_clears(a, want, (mpfr_ptr)0);
}

// Arguments of asin and acos: log-uniform |x| down to the subnormals, and
// next to +-1, where 1 - x and 1 + x must be formed without cancellation.
TEST(InvtrigLast, ArcsineAndArccosineWithinBudget) {
  vlt::Rng rng(vlt::seed_for("invtrig_wide/asin acos"));
  mpfr_t a, want;
  mpfr_inits2(600, a, want, (mpfr_ptr)0);
  double worst_s = 0, worst_c = 0;
  long n = vlt::scaled(400);
  for (long i = 0; i < n; i++) {
    double x;
    switch (i % 3) {
      case 0: x = vlt::uniform(rng, -1.0, 1.0); break;
      case 1: x = vlt::signed_log_uniform(rng, 0x1p-1074, 0.99); break;
      default: x = (rng() & 1 ? 1 : -1) * (1 - vlt::log_uniform(rng, 0x1p-53, 0x1p-3)); break;
    }
    if (x == 0 || std::fabs(x) >= 1) continue;
    mpfr_set_d(a, x, MPFR_RNDN);
    mpfr_asin(want, a, MPFR_RNDN);
    double us = rel_units(invtrig_wide_asin_of(x), want);
    mpfr_acos(want, a, MPFR_RNDN);
    double uc = rel_units(invtrig_wide_acos_of(x), want);
    worst_s = std::fmax(worst_s, us);
    worst_c = std::fmax(worst_c, uc);
    EXPECT_LE(us, kBudget) << std::hexfloat << "asin x = " << x;
    EXPECT_LE(uc, kBudget) << std::hexfloat << "acos x = " << x;
  }
  std::printf("  wide asin, acos: largest errors %.1f, %.1f units of 2^-191\n", worst_s, worst_c);
  mpfr_clears(a, want, (mpfr_ptr)0);
}

}  // namespace
