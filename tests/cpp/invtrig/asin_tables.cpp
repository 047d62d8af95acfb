// The arcsine tables (read by asin and acos) and constants against their
// rules, re-derived with MPFR (the rules of the tables are in
// tools/invtrig/asin_rules.h, shared with their generator).
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "src/invtrig/invtrig_core.h"
#include "tools/invtrig/asin_rules.h"

namespace {

using vl::data::kAsinPio64;
using vl::data::kAsinPolyTable;
using vl::data::kAsinSeriesA4;
using vl::data::kAsinSeriesPairs;
using vl::data::kAsinSeriesTail;
using vl::data::kSinPi64Table;

constexpr int kPrec = 500;

uint64_t pattern(double x) {
  uint64_t u;
  std::memcpy(&u, &x, 8);
  return u;
}

struct Mp {
  mpfr_t v;
  explicit Mp(int prec = kPrec) { mpfr_init2(v, prec); }
  ~Mp() { mpfr_clear(v); }
  operator mpfr_ptr() { return v; }
};

// hi is v rounded to nearest and lo is v - hi rounded to nearest.
void expect_nearest_dd(mpfr_srcptr v, double hi, double lo, const char* what, int row) {
  Mp t;
  EXPECT_EQ(hi, mpfr_get_d(v, MPFR_RNDN)) << what << " row " << row;
  mpfr_sub_d(t, v, hi, MPFR_RNDN);
  EXPECT_EQ(lo, mpfr_get_d(t, MPFR_RNDN)) << what << " row " << row;
}

// Largest accepted values of the errors of a polynomial row over |b| <=
// 2^-8 (1 + 2^-40): C bounds |F(c + b) - F(c) - b q(b)| / |b|, the part of the
// fast path's error that grows with b, and kRelBound the relative error of
// the whole row P0 + P1 + b q(b).  The fast path's error factors (asin.cpp,
// acos.cpp) count 2^-54 |z b| for the polynomial beyond the rounding errors
// of its evaluation (tools/invtrig/invtrig_err_budget.cpp).  The fitted rows 1 to 31 stay below 2^-55.4; the fixed
// rows 0 and 32 reach 2^-56.6 and 2^-54.5 on the side of b they serve.
constexpr double kCBound = 0x1p-54;
constexpr double kRelBound = 0x1p-62;

TEST(AsinTables, PolynomialRowsStartAtTheNearestDoubleDoubleOfF) {
  Mp c, v;
  for (int i = 0; i <= 32; i++) {
    mpfr_set_ui(c, i, MPFR_RNDN);
    mpfr_div_ui(c, c, 128, MPFR_RNDN);
    asin_rules::F(v, c);
    expect_nearest_dd(v, kAsinPolyTable[i][0], kAsinPolyTable[i][1], "kAsinPolyTable", i);
  }
}

// Row 0 serves b >= 0 only (b = x^2 or l/4), row 32 b <= 0 only (s never
// exceeds 1/4); the others serve both signs (asin_rules::row_error).
TEST(AsinTables, PolynomialRowsApproximateFOnTheirInterval) {
  for (int i = 0; i <= 32; i++) {
    double cmax, rmax;
    asin_rules::row_error(i, kAsinPolyTable[i], 1200, &cmax, &rmax);
    EXPECT_LE(cmax, kCBound) << "row " << i << ": C = 2^" << std::log2(cmax);
    EXPECT_LE(rmax, kRelBound) << "row " << i << ": relative error 2^" << std::log2(rmax);
  }
}

TEST(AsinTables, FixedPolynomialRowsAreKept) {
  for (const auto& r : asin_rules::kFixedRows)
    for (int k = 0; k < 8; k++)
      EXPECT_EQ(pattern(kAsinPolyTable[static_cast<int>(r[0])][k]), pattern(r[k + 1])) << "row " << r[0] << " P" << k;
}

TEST(AsinTables, SinePi64IsTheNearestDoubleDouble) {
  for (int k = 0; k <= 32; k++) {
    double hi, lo;
    asin_rules::sin_pi64(k, &hi, &lo);
    // Stored low word first.
    EXPECT_EQ(pattern(kSinPi64Table[k][1]), pattern(hi)) << "kSinPi64Table row " << k;
    EXPECT_EQ(pattern(kSinPi64Table[k][0]), pattern(lo)) << "kSinPi64Table row " << k;
  }
  EXPECT_EQ(pattern(kSinPi64Table[0][0]), 0u);
  EXPECT_EQ(pattern(kSinPi64Table[0][1]), 0u);
  EXPECT_EQ(kSinPi64Table[32][1], 1.0);
  EXPECT_EQ(kSinPi64Table[32][0], 0.0);
  EXPECT_EQ(kSinPi64Table[1][1], 0x1.91f65f10dd814p-5);
  EXPECT_EQ(kSinPi64Table[1][0], -0x1.912bd0d569a90p-61);
}

// The series A (a0 + a1 B + ... + a7 B^7), B = A^2, must give arcsin(A) with a
// relative error below 2^-106 wherever the accurate path uses it (the final
// test of the arcsine trusts the sum to about one unit of a low word near
// 2^-53 of the high word): |A| is at most pi/128 (half a step of k pi/64)
// plus the slack of k being chosen from a rounded value.
TEST(AsinTables, SeriesApproximatesArcsine) {
  const double pairs[5][2] = {
      {0x1p+0, -0x1.fc2c76456515bp-108},
      {0x1.5555555555555p-3, 0x1.5555555623513p-57},
      {0x1.3333333333333p-4, 0x1.9997e3427441bp-59},
      {0x1.6db6db6db6db7p-5, -0x1.cb95ff08658e6p-62},
      {0x1.f1c71c71c6d5bp-6, 0x1.b125bccdcc89ep-60},
  };
  for (int k = 0; k < 4; k++) {
    EXPECT_EQ(pattern(kAsinSeriesPairs[3 - k][0]), pattern(pairs[k][0])) << "a" << k;
    EXPECT_EQ(pattern(kAsinSeriesPairs[3 - k][1]), pattern(pairs[k][1])) << "a" << k;
  }
  EXPECT_EQ(pattern(kAsinSeriesA4[0]), pattern(pairs[4][0]));
  EXPECT_EQ(pattern(kAsinSeriesA4[1]), pattern(pairs[4][1]));
  EXPECT_EQ(kAsinSeriesTail[0], 0x1.6e8ba2ec8cb69p-6);
  EXPECT_EQ(kAsinSeriesTail[1], 0x1.1c4ea7a15c997p-6);
  EXPECT_EQ(kAsinSeriesTail[2], 0x1.ca8355d39bb67p-7);

  Mp a, bb, p, w, t;
  double worst = 0;
  const int n = 2000;
  for (int j = 1; j <= n; j++) {
    // A = (pi/128) (1 + 2^-20) j/n.
    mpfr_const_pi(a, MPFR_RNDN);
    mpfr_mul_ui(a, a, j, MPFR_RNDN);
    mpfr_div_ui(a, a, n, MPFR_RNDN);
    mpfr_div_ui(a, a, 128, MPFR_RNDN);
    mpfr_mul_d(a, a, 1 + 0x1p-20, MPFR_RNDN);
    mpfr_sqr(bb, a, MPFR_RNDN);
    mpfr_set_d(p, kAsinSeriesTail[2], MPFR_RNDN);
    mpfr_mul(p, p, bb, MPFR_RNDN);
    mpfr_add_d(p, p, kAsinSeriesTail[1], MPFR_RNDN);
    mpfr_mul(p, p, bb, MPFR_RNDN);
    mpfr_add_d(p, p, kAsinSeriesTail[0], MPFR_RNDN);
    mpfr_mul(p, p, bb, MPFR_RNDN);
    mpfr_add_d(p, p, kAsinSeriesA4[0], MPFR_RNDN);
    mpfr_add_d(p, p, kAsinSeriesA4[1], MPFR_RNDN);
    for (int k = 0; k < 4; k++) {
      mpfr_mul(p, p, bb, MPFR_RNDN);
      mpfr_add_d(p, p, kAsinSeriesPairs[k][0], MPFR_RNDN);
      mpfr_add_d(p, p, kAsinSeriesPairs[k][1], MPFR_RNDN);
    }
    mpfr_mul(p, p, a, MPFR_RNDN);
    mpfr_asin(w, a, MPFR_RNDN);
    mpfr_sub(t, p, w, MPFR_RNDN);
    mpfr_div(t, t, w, MPFR_RNDN);
    worst = std::fmax(worst, std::fabs(mpfr_get_d(t, MPFR_RNDN)));
  }
  EXPECT_LT(worst, 0x1p-106) << "relative error 2^" << std::log2(worst);
}

TEST(AsinTables, PiOver64SplitsExactly) {
  for (int k = 0; k < 3; k++) EXPECT_EQ(pattern(kAsinPio64[k]), pattern(asin_rules::kPio64[k])) << "p" << k + 1;
  Mp v;
  mpfr_const_pi(v, MPFR_RNDN);
  mpfr_div_ui(v, v, 64, MPFR_RNDN);
  for (int k = 0; k < 3; k++) mpfr_sub_d(v, v, kAsinPio64[k], MPFR_RNDN);
  EXPECT_LT(mpfr_get_exp(v), -150) << "pi/64 - (p1 + p2 + p3) is too large";
  // k p1 and k p2 exact for |k| <= 64: at most 46 significant bits each.
  for (int k = 0; k < 2; k++) {
    for (int m = -64; m <= 64; m++) {
      Mp exact(200), rounded(53);
      mpfr_set_d(exact, kAsinPio64[k], MPFR_RNDN);
      mpfr_mul_si(exact, exact, m, MPFR_RNDN);
      mpfr_set(rounded, exact, MPFR_RNDN);
      EXPECT_TRUE(mpfr_equal_p(exact, rounded)) << "p" << k + 1 << " times " << m;
    }
  }
}

// 64/pi, which picks k pi/64 in the accurate paths, rounded to nearest.
TEST(AsinTables, SixtyFourOverPiIsTheNearestDouble) {
  Mp v;
  mpfr_const_pi(v, MPFR_RNDN);
  mpfr_ui_div(v, 64, v, MPFR_RNDN);
  EXPECT_EQ(vl::k64OverPi, mpfr_get_d(v, MPFR_RNDN));
}

}  // namespace
