// The arcsine tables (shared by the arccosine) against their rules,
// re-derived with MPFR.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace asin_tables {
#include "invtrig/asin_tables.inc"
}  // namespace asin_tables

namespace {

using asin_tables::asin_pio64;
using asin_tables::asin_poly_table;
using asin_tables::asin_series_a4;
using asin_tables::asin_series_pairs;
using asin_tables::asin_series_tail;
using asin_tables::sin_pi64_table;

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

// F(s) = arcsin(sqrt(s))/sqrt(s), continued analytically below 0 by
// arsinh(sqrt(-s))/sqrt(-s), with F(0) = 1.
void F(mpfr_ptr r, mpfr_srcptr s) {
  Mp q(mpfr_get_prec(r) + 30);
  int sg = mpfr_sgn(s);
  if (sg == 0) {
    mpfr_set_ui(r, 1, MPFR_RNDN);
    return;
  }
  if (sg > 0) {
    mpfr_sqrt(q, s, MPFR_RNDN);
    mpfr_asin(r, q, MPFR_RNDN);
  } else {
    mpfr_neg(q, s, MPFR_RNDN);
    mpfr_sqrt(q, q, MPFR_RNDN);
    mpfr_asinh(r, q, MPFR_RNDN);
  }
  mpfr_div(r, r, q, MPFR_RNDN);
}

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
// the whole row P0 + P1 + b q(b).  The fast path's error factors 0x1.79p-52,
// 0x1.99p-52 (arcsine) and 0x1.81p-52, 0x1.8cp-52 (arccosine) times |z b|
// leave about 2^-54 |z b| for the polynomial beyond the rounding errors of
// its evaluation.  The fitted rows 1 to 31 stay below 2^-55.4; the fixed
// rows 0 and 32 reach 2^-56.6 and 2^-54.5 on the side of b they serve.
constexpr double kCBound = 0x1p-54;
constexpr double kRelBound = 0x1p-62;

TEST(asin_tables, PolynomialRowsStartAtTheNearestDoubleDoubleOfF) {
  Mp c, v;
  for (int i = 0; i <= 32; i++) {
    mpfr_set_ui(c, i, MPFR_RNDN);
    mpfr_div_ui(c, c, 128, MPFR_RNDN);
    F(v, c);
    expect_nearest_dd(v, asin_poly_table[i][0], asin_poly_table[i][1], "asin_poly_table", i);
  }
}

TEST(asin_tables, PolynomialRowsApproximateFOnTheirInterval) {
  Mp c, b, s, f, fc, q, t;
  const int n = 1200;
  for (int i = 0; i <= 32; i++) {
    const double* P = asin_poly_table[i];
    mpfr_set_ui(c, i, MPFR_RNDN);
    mpfr_div_ui(c, c, 128, MPFR_RNDN);
    F(fc, c);
    double cmax = 0, rmax = 0;
    for (int j = 0; j <= n; j++) {
      // Row 0 serves b >= 0 only (b = x^2 or l/4), row 32 b <= 0 only (s never
      // exceeds 1/4); the others serve both signs.
      long num = i == 0 ? j : (i == 32 ? -j : 2 * j - n);
      if (num == 0) continue;
      mpfr_set_si(b, num, MPFR_RNDN);
      mpfr_div_ui(b, b, n, MPFR_RNDN);
      mpfr_mul_d(b, b, 0x1p-8 * (1 + 0x1p-40), MPFR_RNDN);
      mpfr_add(s, c, b, MPFR_RNDN);
      F(f, s);
      // b q(b), q(b) = P2 + P3 b + ... + P7 b^5, exactly.
      mpfr_set_d(q, P[7], MPFR_RNDN);
      for (int k = 6; k >= 2; k--) {
        mpfr_mul(q, q, b, MPFR_RNDN);
        mpfr_add_d(q, q, P[k], MPFR_RNDN);
      }
      mpfr_mul(q, q, b, MPFR_RNDN);
      mpfr_sub(t, f, fc, MPFR_RNDN);
      mpfr_sub(t, t, q, MPFR_RNDN);
      mpfr_div(t, t, b, MPFR_RNDN);
      cmax = std::fmax(cmax, std::fabs(mpfr_get_d(t, MPFR_RNDN)));
      mpfr_sub_d(t, f, P[0], MPFR_RNDN);
      mpfr_sub_d(t, t, P[1], MPFR_RNDN);
      mpfr_sub(t, t, q, MPFR_RNDN);
      mpfr_div(t, t, f, MPFR_RNDN);
      rmax = std::fmax(rmax, std::fabs(mpfr_get_d(t, MPFR_RNDN)));
    }
    EXPECT_LE(cmax, kCBound) << "row " << i << ": C = 2^" << std::log2(cmax);
    EXPECT_LE(rmax, kRelBound) << "row " << i << ": relative error 2^" << std::log2(rmax);
  }
}

TEST(asin_tables, FixedPolynomialRowsAreKept) {
  const double rows[3][9] = {
      {0, 0x1p+0, 0, 0x1.5555555555555p-3, 0x1.33333333333e4p-4, 0x1.6db6db6d31f82p-5, 0x1.f1c71f6889397p-6,
       0x1.6e874b7045b46p-6, 0x1.1f753132271e2p-6},
      {1, 0x1.0055a27e0d033p+0, -0x1.d9ba10494c062p-54, 0x1.57c00cb5d6c4dp-3, 0x1.37881f5649a75p-4,
       0x1.759af49d494ddp-5, 0x1.002e1864dda2ep-5, 0x1.7c2d5d468cdd9p-6, 0x1.292834c025357p-6},
      {32, 0x1.0c152382d7366p+0, -0x1.ee6913347c2a6p-54, 0x1.b8550d62bfb6ep-3, 0x1.ff1bde0fa3cadp-4,
       0x1.8e5f3ab550989p-4, 0x1.656be8b38ebafp-4, 0x1.5c3c13008a099p-4, 0x1.662225a1b4f77p-4},
  };
  for (const auto& r : rows)
    for (int k = 0; k < 8; k++)
      EXPECT_EQ(pattern(asin_poly_table[static_cast<int>(r[0])][k]), pattern(r[k + 1]))
          << "row " << r[0] << " P" << k;
}

TEST(asin_tables, SinePi64IsTheNearestDoubleDouble) {
  Mp v;
  for (int k = 0; k <= 32; k++) {
    mpfr_const_pi(v, MPFR_RNDN);
    mpfr_mul_ui(v, v, k, MPFR_RNDN);
    mpfr_div_ui(v, v, 64, MPFR_RNDN);
    mpfr_sin(v, v, MPFR_RNDN);
    if (k == 0) {
      EXPECT_EQ(pattern(sin_pi64_table[0][0]), 0u);
      EXPECT_EQ(pattern(sin_pi64_table[0][1]), 0u);
      continue;
    }
    // Stored low word first.
    expect_nearest_dd(v, sin_pi64_table[k][1], sin_pi64_table[k][0], "sin_pi64_table", k);
  }
  EXPECT_EQ(sin_pi64_table[32][1], 1.0);
  EXPECT_EQ(sin_pi64_table[32][0], 0.0);
  EXPECT_EQ(sin_pi64_table[1][1], 0x1.91f65f10dd814p-5);
  EXPECT_EQ(sin_pi64_table[1][0], -0x1.912bd0d569a90p-61);
}

// The series A (a0 + a1 B + ... + a7 B^7), B = A^2, must give arcsin(A) with a
// relative error below 2^-106 wherever the accurate path uses it (the final
// test of the arcsine trusts the sum to about one unit of a low word near
// 2^-53 of the high word): |A| is at most pi/128 (half a step of k pi/64)
// plus the slack of k being chosen from a rounded value.
TEST(asin_tables, SeriesApproximatesArcsine) {
  const double pairs[5][2] = {
      {0x1p+0, -0x1.fc2c76456515bp-108},
      {0x1.5555555555555p-3, 0x1.5555555623513p-57},
      {0x1.3333333333333p-4, 0x1.9997e3427441bp-59},
      {0x1.6db6db6db6db7p-5, -0x1.cb95ff08658e6p-62},
      {0x1.f1c71c71c6d5bp-6, 0x1.b125bccdcc89ep-60},
  };
  for (int k = 0; k < 4; k++) {
    EXPECT_EQ(pattern(asin_series_pairs[3 - k][0]), pattern(pairs[k][0])) << "a" << k;
    EXPECT_EQ(pattern(asin_series_pairs[3 - k][1]), pattern(pairs[k][1])) << "a" << k;
  }
  EXPECT_EQ(pattern(asin_series_a4[0]), pattern(pairs[4][0]));
  EXPECT_EQ(pattern(asin_series_a4[1]), pattern(pairs[4][1]));
  EXPECT_EQ(asin_series_tail[0], 0x1.6e8ba2ec8cb69p-6);
  EXPECT_EQ(asin_series_tail[1], 0x1.1c4ea7a15c997p-6);
  EXPECT_EQ(asin_series_tail[2], 0x1.ca8355d39bb67p-7);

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
    mpfr_set_d(p, asin_series_tail[2], MPFR_RNDN);
    mpfr_mul(p, p, bb, MPFR_RNDN);
    mpfr_add_d(p, p, asin_series_tail[1], MPFR_RNDN);
    mpfr_mul(p, p, bb, MPFR_RNDN);
    mpfr_add_d(p, p, asin_series_tail[0], MPFR_RNDN);
    mpfr_mul(p, p, bb, MPFR_RNDN);
    mpfr_add_d(p, p, asin_series_a4[0], MPFR_RNDN);
    mpfr_add_d(p, p, asin_series_a4[1], MPFR_RNDN);
    for (int k = 0; k < 4; k++) {
      mpfr_mul(p, p, bb, MPFR_RNDN);
      mpfr_add_d(p, p, asin_series_pairs[k][0], MPFR_RNDN);
      mpfr_add_d(p, p, asin_series_pairs[k][1], MPFR_RNDN);
    }
    mpfr_mul(p, p, a, MPFR_RNDN);
    mpfr_asin(w, a, MPFR_RNDN);
    mpfr_sub(t, p, w, MPFR_RNDN);
    mpfr_div(t, t, w, MPFR_RNDN);
    worst = std::fmax(worst, std::fabs(mpfr_get_d(t, MPFR_RNDN)));
  }
  EXPECT_LT(worst, 0x1p-106) << "relative error 2^" << std::log2(worst);
}

TEST(asin_tables, PiOver64SplitsExactly) {
  EXPECT_EQ(asin_pio64[0], 0x1.921fb54442d00p-5);
  EXPECT_EQ(asin_pio64[1], 0x1.8469898cc5180p-53);
  EXPECT_EQ(asin_pio64[2], -0x1.fc8f8cbb5bf6cp-102);
  Mp v;
  mpfr_const_pi(v, MPFR_RNDN);
  mpfr_div_ui(v, v, 64, MPFR_RNDN);
  for (int k = 0; k < 3; k++) mpfr_sub_d(v, v, asin_pio64[k], MPFR_RNDN);
  EXPECT_LT(mpfr_get_exp(v), -150) << "pi/64 - (p1 + p2 + p3) is too large";
  // k p1 and k p2 exact for |k| <= 64: at most 46 significant bits each.
  for (int k = 0; k < 2; k++) {
    for (int m = -64; m <= 64; m++) {
      Mp exact(200), rounded(53);
      mpfr_set_d(exact, asin_pio64[k], MPFR_RNDN);
      mpfr_mul_si(exact, exact, m, MPFR_RNDN);
      mpfr_set(rounded, exact, MPFR_RNDN);
      EXPECT_TRUE(mpfr_equal_p(exact, rounded)) << "p" << k + 1 << " times " << m;
    }
  }
}

}  // namespace
