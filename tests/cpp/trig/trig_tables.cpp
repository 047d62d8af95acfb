// Tables of the trigonometric reduction, of sine and of cosine, re-derived
// from their rules with MPFR; the polynomial coefficients checked against the
// functions they approximate.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>

#include "kit/vl_kit.h"
#include "wide_mpfr.h"
#include "tools/trig/trig_poly_coeffs.h"
#include "tools/trig/trig_table_rules.h"
#include "trig/trig_core.h"

namespace {

using vlt::FullExponentRange;


// ulp of a finite non-zero double: 2^(floor(log2 |d|) - 52).
double ulp_of(double d) {
  int e;
  std::frexp(d, &e);
  return std::ldexp(1.0, e - 53);
}

// Sets v = 2 pi t at the precision of v.
void two_pi_times(mpfr_t v, mpfr_t t) {
  mpfr_t p;
  mpfr_init2(p, mpfr_get_prec(v) + 20);
  mpfr_const_pi(p, MPFR_RNDN);
  mpfr_mul_2ui(p, p, 1, MPFR_RNDN);
  mpfr_mul(v, p, t, MPFR_RNDN);
  mpfr_clear(p);
}

// The value of an ext128 as an MPFR number (exact at 200 bits).
void ext_to_mpfr(mpfr_t r, const vl::ext128& v) {
  mpfr_set_ui(r, 0, MPFR_RNDN);
  mpfr_t t;
  mpfr_init2(t, 200);
  mpfr_set_ui(t, v.hi, MPFR_RNDN);
  mpfr_mul_2ui(t, t, 64, MPFR_RNDN);
  mpfr_add_ui(t, t, v.lo, MPFR_RNDN);
  mpfr_mul_2si(r, t, v.expo - 128, MPFR_RNDN);
  if (v.sign) mpfr_neg(r, r, MPFR_RNDN);
  mpfr_clear(t);
}

TEST(TrigTables, InvTwoPiBitsAreTheTruncatedExpansion) {
  FullExponentRange range;
  mpfr_t v;
  mpfr_init2(v, 1500);
  mpfr_const_pi(v, MPFR_RNDN);
  mpfr_mul_2ui(v, v, 1, MPFR_RNDN);
  mpfr_ui_div(v, 1, v, MPFR_RNDN);
  mpfr_mul_2ui(v, v, 1280, MPFR_RNDN);
  mpz_t z, w;
  mpz_inits(z, w, (mpz_ptr)0);
  mpfr_get_z(z, v, MPFR_RNDZ);  // floor(2^1280 / (2 pi)); 1500 bits leave no doubt
  for (int k = 0; k < 20; k++) {
    mpz_fdiv_q_2exp(w, z, 64 * (19 - k));
    mpz_fdiv_r_2exp(w, w, 64);
    EXPECT_EQ(vl::data::kTrigInvTwoPiBits[k], static_cast<uint64_t>(mpz_get_ui(w))) << "word " << k;
  }
  mpz_clears(z, w, (mpz_ptr)0);
  mpfr_clear(v);
  // The frozen words, kept bit for bit so that results never change between releases.
  EXPECT_EQ(vl::data::kTrigInvTwoPiBits[0], 0x28be60db9391054aULL);
  EXPECT_EQ(vl::data::kTrigInvTwoPiBits[1], 0x7f09d5f47d4d3770ULL);
  EXPECT_EQ(vl::data::kTrigInvTwoPiBits[2], 0x36d8a5664f10e410ULL);
  EXPECT_EQ(vl::data::kTrigInvTwoPiBits[19], 0xfc33ef0826bd0d87ULL);
}

// Every row: c_j a multiple of 2^-62 below 2^-24 (c_0 = 0), s_j and co_j the
// doubles nearest to sin and cos of 2 pi (j/2048 + c_j), both within 2^-16 ulp.
TEST(TrigTables, SincosTableRowsMeetTheirConstraints) {
  FullExponentRange range;
  mpfr_t t, a, s, c, d;
  mpfr_inits2(300, t, a, s, c, d, (mpfr_ptr)0);
  double worst = 0;
  // The budget's bounds are those of the fast paths.
  EXPECT_EQ(kRowSineCombBound, vl::kTrigErrSineComb);
  EXPECT_EQ(kRowCosineCombBound, vl::kTrigErrCosineComb);
  for (int j = 0; j < 256; j++) {
    double cj = vl::data::kTrigSincosTable[j][0];
    double sj = vl::data::kTrigSincosTable[j][1];
    double coj = vl::data::kTrigSincosTable[j][2];
    EXPECT_LT(std::fabs(cj), 0x1p-24) << "row " << j;
    double k = std::ldexp(cj, 62);
    EXPECT_EQ(k, std::trunc(k)) << "row " << j << ": c_j is not a multiple of 2^-62";
    mpfr_set_d(t, cj, MPFR_RNDN);
    mpfr_add_d(t, t, std::ldexp(static_cast<double>(j), -11), MPFR_RNDN);  // exact
    two_pi_times(a, t);
    mpfr_sin_cos(s, c, a, MPFR_RNDN);
    if (j == 0) {
      EXPECT_EQ(cj, 0.0);
      EXPECT_EQ(sj, 0.0);
      EXPECT_EQ(coj, 1.0);
      continue;
    }
    EXPECT_EQ(sj, mpfr_get_d(s, MPFR_RNDN)) << "row " << j << ": s_j is not the nearest double";
    EXPECT_EQ(coj, mpfr_get_d(c, MPFR_RNDN)) << "row " << j << ": co_j is not the nearest double";
    mpfr_sub_d(d, s, sj, MPFR_RNDN);
    double ds = std::fabs(mpfr_get_d(d, MPFR_RNDN)) / ulp_of(sj);
    mpfr_sub_d(d, c, coj, MPFR_RNDN);
    double dc = std::fabs(mpfr_get_d(d, MPFR_RNDN)) / ulp_of(coj);
    EXPECT_LT(ds, 0x1p-16) << "row " << j << ": s_j is " << ds << " ulp from sin";
    EXPECT_LT(dc, 0x1p-16) << "row " << j << ": co_j is " << dc << " ulp from cos";
    // The fast-path combinations stay within their bounds with this row
    // (the budget of tools/trig/trig_table_rules.h).
    TrigRowBudget budget = trig_row_budget(sj, coj, ds * ulp_of(sj), dc * ulp_of(coj));
    EXPECT_LT(budget.sine_comb, 1.0) << "row " << j << ": sine combination over budget";
    EXPECT_LT(budget.cosine_comb, 1.0) << "row " << j << ": cosine combination over budget";
    worst = std::fmax(worst, std::fmax(ds, dc));
  }
  EXPECT_LT(worst, 0x1p-16);
  mpfr_clears(t, a, s, c, d, (mpfr_ptr)0);
}

TEST(TrigTables, SincosTableFrozenRows) {
  FullExponentRange range;
  // The first rows of the smallest |c_j| (searched over both signs), frozen
  // bit for bit so that results never change between releases.  (The frozen last row, c_255 =
  // -0x1.202f686p-28, also meets the constraints, but the search finds the
  // smaller 0x1.98aec4cp-34, which is the one kept; both are valid.)
  struct Row {
    int j;
    double c, s, co;
  } rows[] = {
      {1, -0x1.c0f6cp-35, 0x1.921f892b900fep-9, 0x1.ffff621623fa0p-1},
      {2, -0x1.9c7935ep-35, 0x1.921f0ea27ce01p-8, 0x1.fffd8858eca2ep-1},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(vl::data::kTrigSincosTable[r.j][0], r.c) << "row " << r.j;
    EXPECT_EQ(vl::data::kTrigSincosTable[r.j][1], r.s) << "row " << r.j;
    EXPECT_EQ(vl::data::kTrigSincosTable[r.j][2], r.co) << "row " << r.j;
  }
}

// cos and sin of 2 pi j/2048 rounded to the nearest 128-bit mantissa.
void check_ext_table(const vl::ext128* tab, bool is_sin) {
  FullExponentRange range;
  mpfr_t t, a, v, m, r;
  mpfr_inits2(600, t, a, v, m, r, (mpfr_ptr)0);
  for (int j = 0; j < 256; j++) {
    const vl::ext128& e = tab[j];
    EXPECT_EQ(e.sign, 0u) << "row " << j;
    if (is_sin && j == 0) {
      EXPECT_EQ(e.hi, 0u);
      EXPECT_EQ(e.lo, 0u);
      EXPECT_EQ(e.expo, 128);
      continue;
    }
    mpfr_set_ui(t, j, MPFR_RNDN);
    mpfr_div_2ui(t, t, 11, MPFR_RNDN);
    two_pi_times(a, t);
    if (is_sin)
      mpfr_sin(v, a, MPFR_RNDN);
    else
      mpfr_cos(v, a, MPFR_RNDN);
    // Normalised: bit 63 of hi set, v in [2^(expo-1), 2^expo).
    EXPECT_TRUE(e.hi >> 63) << "row " << j;
    EXPECT_EQ(e.expo, mpfr_get_exp(v)) << "row " << j;
    // |mantissa - v 2^(128 - expo)| <= 1/2.
    mpfr_mul_2si(m, v, 128 - e.expo, MPFR_RNDN);
    mpfr_set_ui(r, e.hi, MPFR_RNDN);
    mpfr_mul_2ui(r, r, 64, MPFR_RNDN);
    mpfr_add_ui(r, r, e.lo, MPFR_RNDN);
    mpfr_sub(r, r, m, MPFR_RNDN);
    EXPECT_LE(std::fabs(mpfr_get_d(r, MPFR_RNDN)), 0.5) << "row " << j << (is_sin ? " of sin" : " of cos");
  }
  mpfr_clears(t, a, v, m, r, (mpfr_ptr)0);
}

TEST(TrigTables, CosExtTableIsRoundedCosine) { check_ext_table(vl::data::kTrigCosExtTable, false); }
TEST(TrigTables, SinExtTableIsRoundedSine) { check_ext_table(vl::data::kTrigSinExtTable, true); }

TEST(TrigTables, ExtTableFrozenEntries) {
  FullExponentRange range;
  struct Row {
    const vl::ext128* t;
    int j;
    uint64_t hi, lo;
    int64_t expo;
  } rows[] = {
      {vl::data::kTrigCosExtTable, 1, 0xffffb10b10e80e95ULL, 0x3031437d7eccb9dfULL, 0},
      {vl::data::kTrigSinExtTable, 1, 0xc90fc5f66525d257ULL, 0x480f7956b6470765ULL, -8},
      {vl::data::kTrigCosExtTable, 255, 0xb592e7697f14dd4aULL, 0x737dd2824b608d13ULL, 0},
      {vl::data::kTrigSinExtTable, 255, 0xb4768f550ce389fdULL, 0x4a85350f69018c55ULL, 0},
      {vl::data::kTrigCosExtTable, 0, 0x8000000000000000ULL, 0, 1},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.t[r.j].hi, r.hi) << "row " << r.j;
    EXPECT_EQ(r.t[r.j].lo, r.lo) << "row " << r.j;
    EXPECT_EQ(r.t[r.j].expo, r.expo) << "row " << r.j;
  }
}

// The polynomials of the code are those whose approximation errors
// tools/trig/trig_poly_bounds.sollya bounds (its output,
// tools/trig/trig_poly_coeffs.h), and those bounds are within the figures
// the error budgets use: 2^-85 and 2^-75 absolute for the fast sine and
// cosine (tools/trig/trig_table_rules.h), 1.19 and 0.002 units of 2^-128
// relative for the accurate ones (kTrigAccurateBound in trig_core.h).
TEST(TrigTables, PolynomialsAreTheBoundedOnes) {
  FullExponentRange range;
  EXPECT_EQ(vl::kTrigFastSin3, kPolyFastSin3);
  EXPECT_EQ(vl::kTrigFastSin5, kPolyFastSin5);
  EXPECT_EQ(vl::kTrigFastSin7, kPolyFastSin7);
  EXPECT_EQ(vl::kTrigTwoPiHi, kPolyTwoPiHi);
  EXPECT_EQ(vl::kTrigTwoPiLo, kPolyTwoPiLo);
  EXPECT_EQ(vl::kTrigFastCos2, kPolyFastCos2);
  EXPECT_EQ(vl::kTrigFastCos4, kPolyFastCos4);
  EXPECT_EQ(vl::kTrigFastCos6, kPolyFastCos6);
  EXPECT_EQ(vl::kTrigFastCosOffset, kPolyFastCosOffset);
  mpfr_t want, have;
  mpfr_inits2(200, want, have, (mpfr_ptr)0);
  for (int k = 0; k < 6; k++) {
    ASSERT_EQ(mpfr_set_str(want, kPolyExtCos[k], 0, MPFR_RNDN), 0) << kPolyExtCos[k];
    ext_to_mpfr(have, vl::data::kTrigExtCosPoly[k]);
    EXPECT_TRUE(mpfr_equal_p(want, have)) << "c" << 2 * k;
    EXPECT_TRUE(vl::data::kTrigExtCosPoly[k].hi >> 63) << "c" << 2 * k << " is not normalised";
    ASSERT_EQ(mpfr_set_str(want, kPolyExtSin[k], 0, MPFR_RNDN), 0) << kPolyExtSin[k];
    ext_to_mpfr(have, vl::data::kTrigExtSinPoly[k]);
    EXPECT_TRUE(mpfr_equal_p(want, have)) << "s" << 2 * k + 1;
    EXPECT_TRUE(vl::data::kTrigExtSinPoly[k].hi >> 63) << "s" << 2 * k + 1 << " is not normalised";
  }
  mpfr_clears(want, have, (mpfr_ptr)0);
  EXPECT_LE(kPolyFastSinErrLog2, -85.0);
  EXPECT_LE(kPolyFastCosErrLog2, -75.0);
  EXPECT_LE(kPolyExtSinErrLog2, std::log2(1.19) - 128);
  EXPECT_LE(kPolyExtCosErrLog2, std::log2(0.002) - 128);
}

// The ext128 polynomials on [0, 2^-11] turns: the relative error of the
// polynomial itself (evaluated exactly in MPFR) and of its evaluation by the
// truncating ext128 steps, at points spread over the interval.
TEST(TrigTables, AccuratePolynomialsApproximateSinCos) {
  FullExponentRange range;
  mpfr_t q, a, s, c, z, pc, ps, coef, d;
  mpfr_inits2(400, q, a, s, c, z, pc, ps, coef, d, (mpfr_ptr)0);
  double worst_poly_c = 0, worst_poly_s = 0, worst_eval_c = 0, worst_eval_s = 0;
  const int n = 2000;
  for (int i = 1; i <= n; i++) {
    // q = i/n 2^-11, rounded to 120 bits so that it is an ext128 exactly.
    mpfr_set_ui(q, i, MPFR_RNDN);
    mpfr_div_ui(q, q, n, MPFR_RNDN);
    mpfr_div_2ui(q, q, 11, MPFR_RNDN);
    mpfr_prec_round(q, 120, MPFR_RNDN);
    mpfr_prec_round(q, 400, MPFR_RNDN);
    two_pi_times(a, q);
    mpfr_sin_cos(s, c, a, MPFR_RNDN);
    mpfr_sqr(z, q, MPFR_RNDN);
    mpfr_set_ui(pc, 0, MPFR_RNDN);
    mpfr_set_ui(ps, 0, MPFR_RNDN);
    for (int k = 5; k >= 0; k--) {
      mpfr_mul(pc, pc, z, MPFR_RNDN);
      ext_to_mpfr(coef, vl::data::kTrigExtCosPoly[k]);
      mpfr_add(pc, pc, coef, MPFR_RNDN);
      mpfr_mul(ps, ps, z, MPFR_RNDN);
      ext_to_mpfr(coef, vl::data::kTrigExtSinPoly[k]);
      mpfr_add(ps, ps, coef, MPFR_RNDN);
    }
    mpfr_mul(ps, ps, q, MPFR_RNDN);
    auto rel = [&](mpfr_t approx, mpfr_t exact) {
      mpfr_sub(d, approx, exact, MPFR_RNDN);
      mpfr_div(d, d, exact, MPFR_RNDN);
      return std::fabs(mpfr_get_d(d, MPFR_RNDN));
    };
    worst_poly_c = std::fmax(worst_poly_c, rel(pc, c));
    worst_poly_s = std::fmax(worst_poly_s, rel(ps, s));
    // The same through the ext128 Horner steps.
    vl::ext128 qe;
    {
      mpfr_exp_t e = mpfr_get_exp(q);
      mpfr_mul_2si(d, q, 128 - e, MPFR_RNDN);
      mpz_t m;
      mpz_init(m);
      mpfr_get_z(m, d, MPFR_RNDN);
      mpz_t w;
      mpz_init(w);
      mpz_fdiv_r_2exp(w, m, 64);
      qe.lo = mpz_get_ui(w);
      mpz_fdiv_q_2exp(w, m, 64);
      qe.hi = mpz_get_ui(w);
      qe.expo = e;
      qe.sign = 0;
      mpz_clears(m, w, (mpz_ptr)0);
    }
    vl::ext128 cp, sp;
    vl::trig_accurate_polys(qe, cp, sp);
    ext_to_mpfr(pc, cp);
    ext_to_mpfr(ps, sp);
    worst_eval_c = std::fmax(worst_eval_c, rel(pc, c));
    worst_eval_s = std::fmax(worst_eval_s, rel(ps, s));
  }
  EXPECT_LT(worst_poly_c, 0x1p-126) << "cosine polynomial";
  EXPECT_LT(worst_poly_s, 0x1p-126) << "sine polynomial";
  EXPECT_LT(worst_eval_c, 0x1p-124) << "cosine polynomial evaluated in ext128";
  EXPECT_LT(worst_eval_s, 0x1p-124) << "sine polynomial evaluated in ext128";
  mpfr_clears(q, a, s, c, z, pc, ps, coef, d, (mpfr_ptr)0);
}

// The fast-path polynomials evaluated exactly (no rounding) on the remainder
// range [0, 2^-11 + 2^-24] (both are even or odd): the approximation errors
// that the row budget of SincosTableRowsMeetTheirConstraints assumes.
TEST(TrigTables, FastPolynomialApproximationErrors) {
  FullExponentRange range;
  mpfr_t u, z, p, e, a;
  mpfr_inits2(300, u, z, p, e, a, (mpfr_ptr)0);
  double worst_s = 0, worst_c = 0;
  const int n = 20000;
  for (int i = 0; i <= n; i++) {
    mpfr_set_d(u, (0x1p-11 + 0x1p-24) * i / n, MPFR_RNDN);
    mpfr_sqr(z, u, MPFR_RNDN);
    two_pi_times(a, u);
    // u (2 pi + z (a3 + z (a5 + z a7)))
    mpfr_mul_d(p, z, vl::kTrigFastSin7, MPFR_RNDN);
    mpfr_add_d(p, p, vl::kTrigFastSin5, MPFR_RNDN);
    mpfr_mul(p, p, z, MPFR_RNDN);
    mpfr_add_d(p, p, vl::kTrigFastSin3, MPFR_RNDN);
    mpfr_mul(p, p, z, MPFR_RNDN);
    mpfr_add_d(p, p, vl::kTrigTwoPiHi, MPFR_RNDN);
    mpfr_add_d(p, p, vl::kTrigTwoPiLo, MPFR_RNDN);
    mpfr_mul(p, p, u, MPFR_RNDN);
    mpfr_sin(e, a, MPFR_RNDN);
    mpfr_sub(e, p, e, MPFR_RNDN);
    worst_s = std::fmax(worst_s, std::fabs(mpfr_get_d(e, MPFR_RNDN)));
    // (1 - k0) + z (b2 + z (b4 + z b6))
    mpfr_mul_d(p, z, vl::kTrigFastCos6, MPFR_RNDN);
    mpfr_add_d(p, p, vl::kTrigFastCos4, MPFR_RNDN);
    mpfr_mul(p, p, z, MPFR_RNDN);
    mpfr_add_d(p, p, vl::kTrigFastCos2, MPFR_RNDN);
    mpfr_mul(p, p, z, MPFR_RNDN);
    mpfr_add_ui(p, p, 1, MPFR_RNDN);
    mpfr_sub_d(p, p, vl::kTrigFastCosOffset, MPFR_RNDN);
    mpfr_cos(e, a, MPFR_RNDN);
    mpfr_sub(e, p, e, MPFR_RNDN);
    worst_c = std::fmax(worst_c, std::fabs(mpfr_get_d(e, MPFR_RNDN)));
  }
  EXPECT_LT(worst_s, 0x1p-85) << "sine polynomial";
  EXPECT_LT(worst_c, 0x1p-75) << "cosine polynomial";
  mpfr_clears(u, z, p, e, a, (mpfr_ptr)0);
}

// The double-double polynomials of the fast path on [-2^-11 - 2^-24,
// 2^-11 + 2^-24] turns: absolute error of sin and cos of 2 pi v well below
// the 2^-68.6 budget of the combinations (which also covers the table
// values and the roundings of the combination).
TEST(TrigTables, FastPolynomialsApproximateSinCos) {
  FullExponentRange range;
  mpfr_t v, a, s, c, d;
  mpfr_inits2(300, v, a, s, c, d, (mpfr_ptr)0);
  double worst_s = 0, worst_c = 0;
  const double lim = 0x1p-11 + 0x1p-24;
  const int n = 4000;
  for (int i = -n; i <= n; i++) {
    double u = lim * i / n;
    double l = u * 0x1.3p-60;  // a low part of the size the reduction leaves
    mpfr_set_d(v, u, MPFR_RNDN);
    mpfr_add_d(v, v, l, MPFR_RNDN);
    two_pi_times(a, v);
    mpfr_sin_cos(s, c, a, MPFR_RNDN);
    vl::dd S, C;
    vl::trig_fast_sincos(u, l, S, C);
    mpfr_sub_d(d, s, S.hi, MPFR_RNDN);
    mpfr_sub_d(d, d, S.lo, MPFR_RNDN);
    worst_s = std::fmax(worst_s, std::fabs(mpfr_get_d(d, MPFR_RNDN)));
    mpfr_sub_d(d, c, C.hi, MPFR_RNDN);
    mpfr_sub_d(d, d, C.lo, MPFR_RNDN);
    worst_c = std::fmax(worst_c, std::fabs(mpfr_get_d(d, MPFR_RNDN)));
  }
  EXPECT_LT(worst_s, 0x1p-70) << "sine of the remainder";
  EXPECT_LT(worst_c, 0x1p-70) << "cosine of the remainder";
  mpfr_clears(v, a, s, c, d, (mpfr_ptr)0);
}

}  // namespace
