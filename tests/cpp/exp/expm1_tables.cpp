// The tables of e^x - 1 against their rules, re-derived with MPFR.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "exp/exp_data.h"
#include "tools/exp/expm1_table_rule.h"

namespace {

using vl::data::kExpm1SmallTable;

// Entry j + 32: hi is the multiple of 2^-53 nearest to e^(j/128) - 1, lo the
// double nearest to the remainder; hi within 28 units of its last place and
// hi + lo within a relative 2^-101.89 of e^(j/128) - 1 (the worst row, j = 1, is at 2^-101.899).
TEST(Expm1Tables, SmallTableFollowsItsRule) {
  mpfr_t v, s;
  mpfr_inits2(400, v, s, (mpfr_ptr)0);
  for (int j = -32; j <= 32; j++) {
    const vl::dd& t = kExpm1SmallTable[j + 32];
    expm1_row rule = expm1_small_row(j);
    EXPECT_TRUE(rule.hi_exact) << "row " << j;
    EXPECT_EQ(vl::bits(t.hi), vl::bits(rule.hi)) << "hi of row " << j;
    EXPECT_EQ(vl::bits(t.lo), vl::bits(rule.lo)) << "lo of row " << j;
    if (j == 0) {
      EXPECT_EQ(vl::bits(t.hi), 0u);
      EXPECT_EQ(vl::bits(t.lo), 0u);
      continue;
    }
    mpfr_set_si(v, j, MPFR_RNDN);
    mpfr_div_2ui(v, v, 7, MPFR_RNDN);
    mpfr_expm1(v, v, MPFR_RNDN);
    // |hi - exact| in units of the last place of hi.
    mpfr_sub_d(s, v, t.hi, MPFR_RNDN);
    mpfr_abs(s, s, MPFR_RNDN);
    mpfr_div_d(s, s, std::ldexp(1.0, std::ilogb(t.hi) - 52), MPFR_RNDN);
    EXPECT_LE(mpfr_get_d(s, MPFR_RNDU), 28.0) << "row " << j;
    // relative error of hi + lo
    mpfr_set_d(s, t.hi, MPFR_RNDN);
    mpfr_add_d(s, s, t.lo, MPFR_RNDN);
    mpfr_sub(s, s, v, MPFR_RNDN);
    mpfr_div(s, s, v, MPFR_RNDN);
    mpfr_abs(s, s, MPFR_RNDN);
    EXPECT_LT(mpfr_get_d(s, MPFR_RNDU), std::exp2(-101.89)) << "row " << j;
  }
  mpfr_clears(v, s, (mpfr_ptr)0);
}

// For j < 0 the rule gives the double nearest to e^(j/128), minus 1.
TEST(Expm1Tables, NegativeRowsAreTheNearestExpMinusOne) {
  mpfr_t v;
  mpfr_init2(v, 53);
  for (int j = -32; j < 0; j++) {
    mpfr_set_si(v, j, MPFR_RNDN);
    mpfr_div_2ui(v, v, 7, MPFR_RNDN);
    mpfr_exp(v, v, MPFR_RNDN);
    EXPECT_EQ(kExpm1SmallTable[j + 32].hi, mpfr_get_d(v, MPFR_RNDN) - 1.0) << "row " << j;
  }
  mpfr_clear(v);
}

TEST(Expm1Tables, FrozenRowsAreKept) {
  struct Row {
    int j;
    double hi, lo;
  } rows[] = {
      {-32, -0x1.c5041854df7d4p-3, -0x1.797d4686c5393p-57}, {-31, -0x1.b881a23aebb48p-3, -0x1.ea1cb9d163339p-55},
      {-1, -0x1.fe0154aaeed80p-8, -0x1.a00d03b3359dep-59},  {0, 0.0, 0.0},
      {1, 0x1.0100ab00222c0p-7, 0x1.861931c15e39bp-55},     {32, 0x1.22d78f0fa061ap-2, -0x1.89843c4964554p-56},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(vl::bits(kExpm1SmallTable[r.j + 32].hi), vl::bits(r.hi)) << "row " << r.j;
    EXPECT_EQ(vl::bits(kExpm1SmallTable[r.j + 32].lo), vl::bits(r.lo)) << "row " << r.j;
  }
}

// The polynomial coefficients frozen bit for bit (an independent copy of the rows).
TEST(Expm1Tables, CoefficientsAsFrozen) {
  using namespace vl::data;
  static const double kExp[7][2] = {
      {0x1p+0, 0},
      {0x1p-1, 0x1.712f72ecec2cfp-99},
      {0x1.5555555555555p-3, 0x1.5555555554d07p-57},
      {0x1.5555555555555p-5, 0x1.55194d28275dap-59},
      {0x1.1111111111111p-7, 0x1.12faa0e1c0f7bp-63},
      {0x1.6c16c16da6973p-10, -0x1.4ba45ab25d2a3p-64},
      {0x1.a01a019eb7f31p-13, -0x1.9091d845ecd36p-67},
  };
  static const double kSmall[17][2] = {
      {0x1.5555555555555p-3, 0x1.5555555555554p-57},  {0x1.5555555555555p-5, 0x1.5555555555123p-59},
      {0x1.1111111111111p-7, 0x1.1111111118167p-63},  {0x1.6c16c16c16c17p-10, -0x1.f49f49e220ceap-65},
      {0x1.a01a01a01a01ap-13, 0x1.a019eff6f919cp-73}, {0x1.a01a01a01a01ap-16, 0x1.9fcff48a75b41p-76},
      {0x1.71de3a556c734p-19, -0x1.c14f73758cd7fp-73}, {0x1.27e4fb7789f5cp-22, 0x1.dfce97931018fp-76},
      {0x1.ae64567f544e3p-26, 0x1.c513da9e4c9c5p-80}, {0x1.1eed8eff8d831p-29, 0x1.ca00af84f2b60p-83},
      {0x1.6124613a86e8fp-33, 0x1.f27ac6000898fp-87}, {0x1.93974a8ca5354p-37, 0},
      {0x1.ae7f3e71e4908p-41, 0},                     {0x1.ae7f357341648p-45, 0},
      {0x1.952c7f96664cbp-49, 0},                     {0x1.686f8ce633aaep-53, 0},
      {0x1.2f49b2fbfb5b6p-57, 0},
  };
  for (int i = 0; i < 7; i++) {
    EXPECT_EQ(vl::bits(kExpAccPoly[i].hi), vl::bits(kExp[i][0])) << "c" << i + 1;
    EXPECT_EQ(vl::bits(kExpAccPoly[i].lo), vl::bits(kExp[i][1])) << "c" << i + 1;
  }
  for (int n = 3; n <= 13; n++) {
    EXPECT_EQ(vl::bits(kExpm1SmallPolyDd[n - 3].hi), vl::bits(kSmall[n - 3][0])) << "d" << n;
    EXPECT_EQ(vl::bits(kExpm1SmallPolyDd[n - 3].lo), vl::bits(kSmall[n - 3][1])) << "d" << n;
  }
  for (int n = 14; n <= 19; n++) EXPECT_EQ(vl::bits(kExpm1SmallPolyD[n - 14]), vl::bits(kSmall[n - 3][0])) << "d" << n;
}

// log2 of the largest relative error of `poly` (evaluated exactly) against
// `target`, over a grid of 40000 points of [-r, r].
template <class Poly, class Target>
double worst_relative_error(double r, Poly poly, Target target) {
  mpfr_t x, p, f;
  mpfr_inits2(600, x, p, f, (mpfr_ptr)0);
  double worst = -10000;
  for (int i = -20000; i <= 20000; i++) {
    if (i == 0) continue;
    mpfr_set_d(x, r * i / 20000, MPFR_RNDN);
    poly(p, x);
    target(f, x);
    mpfr_sub(p, p, f, MPFR_RNDN);
    mpfr_div(p, p, f, MPFR_RNDN);
    mpfr_abs(p, p, MPFR_RNDN);
    worst = std::max(worst, std::log2(mpfr_get_d(p, MPFR_RNDU)));
  }
  mpfr_clears(x, p, f, (mpfr_ptr)0);
  return worst;
}

// z (c1 + ... + c7 z^6) against e^z - 1 on |z| <= ln2/8192 (with a margin for
// the rounding of the reduction): relative error 2^-114.4.
TEST(Expm1Tables, ExpPolynomialApproximatesExpMinusOne) {
  using namespace vl::data;
  double worst = worst_relative_error(
      0x1.62e42fefa39efp-1 / 8192 * 1.001,
      [](mpfr_t p, mpfr_t x) {
        mpfr_set_ui(p, 0, MPFR_RNDN);
        for (int i = 6; i >= 0; i--) {
          mpfr_mul(p, p, x, MPFR_RNDN);
          mpfr_add_d(p, p, kExpAccPoly[i].hi, MPFR_RNDN);
          mpfr_add_d(p, p, kExpAccPoly[i].lo, MPFR_RNDN);
        }
        mpfr_mul(p, p, x, MPFR_RNDN);
      },
      [](mpfr_t f, mpfr_t x) { mpfr_expm1(f, x, MPFR_RNDN); });
  EXPECT_LT(worst, -114.0);
}

// x^3 (d3 + ... + d19 x^16) against e^x - 1 - x - x^2/2 on |x| <= 1/4:
// relative error 2^-103.5.
TEST(Expm1Tables, SmallPolynomialApproximatesItsTarget) {
  using namespace vl::data;
  double worst = worst_relative_error(
      0.25,
      [](mpfr_t p, mpfr_t x) {
        mpfr_set_ui(p, 0, MPFR_RNDN);
        for (int n = 19; n >= 3; n--) {
          mpfr_mul(p, p, x, MPFR_RNDN);
          if (n >= 14) {
            mpfr_add_d(p, p, kExpm1SmallPolyD[n - 14], MPFR_RNDN);
          } else {
            mpfr_add_d(p, p, kExpm1SmallPolyDd[n - 3].hi, MPFR_RNDN);
            mpfr_add_d(p, p, kExpm1SmallPolyDd[n - 3].lo, MPFR_RNDN);
          }
        }
        mpfr_t c;
        mpfr_init2(c, 600);
        mpfr_pow_ui(c, x, 3, MPFR_RNDN);
        mpfr_mul(p, p, c, MPFR_RNDN);
        mpfr_clear(c);
      },
      [](mpfr_t f, mpfr_t x) {
        mpfr_t q;
        mpfr_init2(q, 600);
        mpfr_expm1(f, x, MPFR_RNDN);
        mpfr_sub(f, f, x, MPFR_RNDN);
        mpfr_sqr(q, x, MPFR_RNDN);
        mpfr_div_2ui(q, q, 1, MPFR_RNDN);
        mpfr_sub(f, f, q, MPFR_RNDN);
        mpfr_clear(q);
      });
  EXPECT_LT(worst, -103.0);
}

}  // namespace
