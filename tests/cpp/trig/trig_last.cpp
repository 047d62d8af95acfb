// The last step of sin, cos and tan (trig_wide_reduce, trig_wide_series,
// trig_wide_sin, trig_wide_cos and trig_wide_tan in src/trig/trig_core.cpp)
// piece by piece: its constants re-derived with MPFR, the distance of doubles
// to multiples of pi/2 that its reduction (and the accurate paths' budgets)
// assume, the reduction and the series against MPFR.
#include <gmp.h>
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/wide_const.h"
#include "harness.h"
#include "kit/vl_kit.h"
#include "kit/vl_wide.h"
#include "wide_mpfr.h"
#include "trig/tan_points.h"
#include "trig/trig_family_cases.h"
#include "trig/trig_core.h"

namespace {

using vlt::FullExponentRange;

using vlt::wide_to_mpfr;



// |a/b - 1| as a double (rounded up), b non-zero.
double rel_err(mpfr_t a, mpfr_t b) {
  mpfr_t d;
  mpfr_init2(d, 600);
  mpfr_sub(d, a, b, MPFR_RNDN);
  mpfr_div(d, d, b, MPFR_RNDN);
  double r = std::fabs(mpfr_get_d(d, MPFR_RNDU));
  mpfr_clear(d);
  return r;
}

TEST(TrigLast, ConstantsAreTheirMpfrValues) {
  FullExponentRange range;
  mpfr_t v;
  mpfr_init2(v, 64 * 24 + 256);
  mpfr_const_pi(v, MPFR_RNDN);
  mpfr_ui_div(v, 2, v, MPFR_RNDN);
  mpfr_mul_2ui(v, v, 64 * 24, MPFR_RNDN);
  mpz_t z, w;
  mpz_inits(z, w, nullptr);
  mpfr_get_z(z, v, MPFR_RNDD);
  for (int i = 23; i >= 0; i--) {
    mpz_fdiv_r_2exp(w, z, 64);
    uint64_t word = 0;
    mpz_export(&word, nullptr, -1, sizeof word, 0, 0, w);
    EXPECT_EQ(vl::data::kTrigWideTwoOverPi[i], word) << "word " << i;
    mpz_fdiv_q_2exp(z, z, 64);
  }
  mpz_clears(z, w, nullptr);
  mpfr_const_pi(v, MPFR_RNDN);
  mpfr_div_2ui(v, v, 1, MPFR_RNDN);
  WideConst c = wide_const_of(v);
  for (int i = 0; i < 3; i++) EXPECT_EQ(vl::data::kTrigWidePiOverTwo.m[i], c.m[i]);
  EXPECT_EQ(vl::data::kTrigWidePiOverTwo.e, c.e);
  EXPECT_EQ(vl::data::kTrigWidePiOverTwo.sign, static_cast<uint64_t>(c.sign));
  mpfr_t f;
  mpfr_init2(f, 1000);
  for (int n = 0; n < 48; n++) {
    mpfr_fac_ui(f, n, MPFR_RNDN);  // exact
    EXPECT_EQ(vl::data::kTrigWideLog2Fact[n], mpfr_get_exp(f) - 1) << n << "!";
    mpfr_ui_div(v, 1, f, MPFR_RNDN);
    WideConst w = wide_const_of(v);
    for (int i = 0; i < 3; i++) EXPECT_EQ(vl::data::kTrigWideInvFact[n].m[i], w.m[i]) << "1/" << n << "!";
    EXPECT_EQ(vl::data::kTrigWideInvFact[n].e, w.e) << "1/" << n << "!";
    EXPECT_EQ(vl::data::kTrigWideInvFact[n].sign, 0u);
  }
  mpfr_clears(v, f, (mpfr_ptr)0);
}

// For every binade [2^E, 2^(E+1)), E = 0 ... 1023, a lower bound of the
// distance of its doubles m 2^(E-52) to a multiple of pi/2: with c =
// 2^(E-52) 2/pi and q the largest denominator below 2^53 of a convergent of
// frac(c), ||m c|| >= ||q c|| for every m < 2^53 (best approximation), and
// the distance is ||m c|| pi/2.  The budgets of the accurate paths (q of at
// least 2^-63.6 turn) and of the last step (|f| > 2^-62) rest on the minimum,
// 2^-60.9 radians, reached at 0x1.6ac5b262ca1ffp+849.
TEST(TrigLast, NoDoubleCloserToAMultipleOfPiOverTwoThan2PowMinus60_9) {
  FullExponentRange range;
  const long kFrac = 1400;  // bits of frac(c) kept: far beyond q^2 < 2^106
  mpfr_t c, t, best;
  mpfr_inits2(kFrac + 1100, c, t, (mpfr_ptr)0);
  mpfr_init2(best, 64);
  mpfr_set_inf(best, 1);
  mpz_t B, D, num, den, a, r, k1, k2, kn;
  mpz_inits(B, D, num, den, a, r, k1, k2, kn, nullptr);
  long worst_E = -1;
  for (long E = 0; E <= 1023; E++) {
    mpfr_const_pi(c, MPFR_RNDN);
    mpfr_ui_div(c, 2, c, MPFR_RNDN);
    mpfr_mul_2si(c, c, E - 52 + kFrac, MPFR_RNDN);
    mpfr_get_z(B, c, MPFR_RNDZ);
    mpz_ui_pow_ui(D, 2, kFrac);
    mpz_fdiv_r(B, B, D);  // frac(c) ~ B / D
    mpz_set(num, D);
    mpz_set(den, B);
    mpz_set_ui(k1, 1);
    mpz_set_ui(k2, 0);
    uint64_t qbest = 1;
    while (mpz_sgn(den) != 0) {
      mpz_fdiv_qr(a, r, num, den);
      mpz_set(num, den);
      mpz_set(den, r);
      mpz_mul(kn, a, k1);
      mpz_add(kn, kn, k2);
      if (mpz_sizeinbase(kn, 2) > 53) break;
      mpz_set(k2, k1);
      mpz_set(k1, kn);
      qbest = mpz_get_ui(k1);
    }
    // ||q c|| from the full-precision c (recomputed exactly at this precision).
    mpfr_const_pi(c, MPFR_RNDN);
    mpfr_ui_div(c, 2, c, MPFR_RNDN);
    mpfr_mul_2si(c, c, E - 52, MPFR_RNDN);
    mpfr_mul_ui(t, c, qbest, MPFR_RNDN);
    mpfr_frac(t, t, MPFR_RNDN);
    if (mpfr_cmp_d(t, 0.5) > 0) mpfr_ui_sub(t, 1, t, MPFR_RNDN);
    mpfr_abs(t, t, MPFR_RNDN);
    if (mpfr_cmp(t, best) < 0) {
      mpfr_set(best, t, MPFR_RNDD);
      worst_E = E;
    }
  }
  // In radians: times pi/2.
  mpfr_const_pi(t, MPFR_RNDN);
  mpfr_mul(t, t, best, MPFR_RNDD);
  mpfr_div_2ui(t, t, 1, MPFR_RNDD);
  double d = mpfr_get_d(t, MPFR_RNDD);
  EXPECT_GT(d, 0x1.1p-61) << "closest approach 2^" << std::log2(d);
  EXPECT_EQ(worst_E, 849);
  std::printf("  closest double to a multiple of pi/2: 2^%.3f radians (binade 2^%ld)\n", std::log2(d), worst_E);
  mpz_clears(B, D, num, den, a, r, k1, k2, kn, nullptr);
  mpfr_clears(c, t, best, (mpfr_ptr)0);
}

// The reduction: k mod 4 and r = |x| - k pi/2 against MPFR, within 2^-189.5
// relative (2^-189.5 = 0x1.6a09e667f3bcdp-190), on the family's hard cases (the doubles closest to multiples of
// pi/2 among them), the borders and random arguments of every binade.
TEST(TrigLast, ReductionWithinItsBound) {
  FullExponentRange range;
  std::vector<double> xs = vlt::trig_family_hard_cases();
  for (double x : {0x1.921fb54442d17p-1, 0x1.921fb54442d18p-1, 0x1.921fb54442d19p-1, 1.0, 0x1.921fb54442d18p+0,
                   0x1.fffffffffffffp+1023, 0x1p+1023, 0x1p+63, 0x1p+64, 0x1p+65, 0x1p+66, 0x1p+67, 0x1p+129,
                   0x1p+130, 0x1.2d97c7f3321d2p+1, 0x1.2d97c7f3321d3p+1})
    xs.push_back(x);
  vlt::Rng rng(vlt::seed_for("trig_wide/reduction"));
  for (long i = 0; i < vlt::scaled(3000); i++) xs.push_back(vlt::log_uniform(rng, 0x1p-30, 0x1.fffffffffffffp+1023));
  mpfr_t y, p, r, w;
  mpfr_inits2(2600, y, p, r, w, (mpfr_ptr)0);
  mpfr_const_pi(p, MPFR_RNDN);
  mpfr_div_2ui(p, p, 1, MPFR_RNDN);
  double worst = 0;
  int bad = 0;
  for (double x : xs) {
    x = std::fabs(x);
    vl::trig_wide_arg a = vl::trig_wide_reduce(x);
    // k = nearest integer to x/(pi/2), r = x - k pi/2 (k = 0 below pi/4).
    mpfr_set_d(y, x, MPFR_RNDN);
    mpfr_div(y, y, p, MPFR_RNDN);
    mpfr_rint(y, y, MPFR_RNDN);
    if (x < 0x1.921fb54442d18p-1) mpfr_set_ui(y, 0, MPFR_RNDN);
    mpz_t k;
    mpz_init(k);
    mpfr_get_z(k, y, MPFR_RNDN);
    uint64_t k4 = mpz_fdiv_ui(k, 4);
    mpz_clear(k);
    mpfr_mul(r, y, p, MPFR_RNDN);
    mpfr_set_d(w, x, MPFR_RNDN);
    mpfr_sub(r, w, r, MPFR_RNDN);
    wide_to_mpfr(w, a.r);
    double e = rel_err(w, r);
    if (a.k != k4 || !(e < 0x1.6a09e667f3bcdp-190)) {
      if (bad++ < 5) ADD_FAILURE() << "x=" << std::hexfloat << x << ": k " << a.k << " (want " << k4 << "), error 2^"
                                   << std::log2(e);
    }
    worst = std::fmax(worst, e);
  }
  std::printf("  reduction: worst relative error 2^%.2f over %zu arguments\n", std::log2(worst), xs.size());
  mpfr_clears(y, p, r, w, (mpfr_ptr)0);
}

// The series for sin r and cos r, |r| <= pi/4, on wide arguments with 192
// random bits: within 2^-187 = 16 u relative of MPFR (the budget of
// trig_core.cpp gives 3.6 u and 5.5 u, u = 2^-191, for an exact r).
TEST(TrigLast, SeriesWithinTheirBounds) {
  FullExponentRange range;
  vlt::Rng rng(vlt::seed_for("trig_wide/series"));
  mpfr_t r, s, c, v;
  mpfr_inits2(800, r, s, c, v, (mpfr_ptr)0);
  double worst_s = 0, worst_c = 0;
  long n = vlt::scaled(1500);
  for (long i = 0; i < n; i++) {
    vl::wide a;
    a.m[0] = rng() | (1ULL << 63);
    a.m[1] = rng();
    a.m[2] = rng();
    a.sign = rng() & 1;
    // |r| log-uniform from 2^-70 to pi/4 (the top binade [1/2, pi/4]).
    a.e = -static_cast<int64_t>(rng() % 70);
    if (a.e == 0) a.m[0] = (a.m[0] & ((1ULL << 61) - 1)) | (1ULL << 63);  // |r| < 5/8 < pi/4
    wide_to_mpfr(r, a);
    mpfr_sin(s, r, MPFR_RNDN);
    mpfr_cos(c, r, MPFR_RNDN);
    wide_to_mpfr(v, vl::trig_wide_series(a, false));
    worst_s = std::fmax(worst_s, rel_err(v, s));
    wide_to_mpfr(v, vl::trig_wide_series(a, true));
    worst_c = std::fmax(worst_c, rel_err(v, c));
  }
  // pi/4 itself (as a wide), the largest |r| the reduction gives.
  {
    vl::wide q = vl::wide_ldexp(vl::data::kTrigWidePiOverTwo, -1);
    wide_to_mpfr(r, q);
    mpfr_sin(s, r, MPFR_RNDN);
    mpfr_cos(c, r, MPFR_RNDN);
    wide_to_mpfr(v, vl::trig_wide_series(q, false));
    worst_s = std::fmax(worst_s, rel_err(v, s));
    wide_to_mpfr(v, vl::trig_wide_series(q, true));
    worst_c = std::fmax(worst_c, rel_err(v, c));
  }
  EXPECT_LT(worst_s, 0x1p-187);
  EXPECT_LT(worst_c, 0x1p-187);
  std::printf("  series: worst relative error 2^%.2f (sine), 2^%.2f (cosine)\n", std::log2(worst_s),
              std::log2(worst_c));
  mpfr_clears(r, s, c, v, (mpfr_ptr)0);
}

// The whole last-step values before rounding: sin, cos and tan of the family's
// hard cases and random arguments within 2^-187 (sin, cos: budgets 6.1 u and
// 5.5 u, u = 2^-191) and 2^-185 (tan: 43.6 u) relative of MPFR; wide_round is
// told 2^-180.
TEST(TrigLast, ValuesWithinTheDeclaredBound) {
  FullExponentRange range;
  std::vector<double> xs = vlt::trig_family_hard_cases();
  vlt::Rng rng(vlt::seed_for("trig_wide/values"));
  for (long i = 0; i < vlt::scaled(500); i++) xs.push_back(vlt::log_uniform(rng, 0x1p-30, 0x1.fffffffffffffp+1023));
  mpfr_t a, y, v;
  mpfr_inits2(400, a, y, v, (mpfr_ptr)0);
  double worst[3] = {0, 0, 0};
  for (double x0 : xs) {
    for (double x : {x0, -x0}) {
      mpfr_set_d(a, x, MPFR_RNDN);
      for (int f = 0; f < 3; f++) {
        vl::wide w = f == 0 ? vl::trig_wide_sin(x) : f == 1 ? vl::trig_wide_cos(x) : vl::trig_wide_tan(x);
        if (f == 0) mpfr_sin(y, a, MPFR_RNDN);
        if (f == 1) mpfr_cos(y, a, MPFR_RNDN);
        if (f == 2) mpfr_tan(y, a, MPFR_RNDN);
        wide_to_mpfr(v, w);
        double e = rel_err(v, y);
        if (!(e < (f == 2 ? 0x1p-185 : 0x1p-187))) ADD_FAILURE() << "f" << f << "(" << std::hexfloat << x << "): 2^" << std::log2(e);
        worst[f] = std::fmax(worst[f], e);
      }
    }
  }
  std::printf("  last-step values: worst 2^%.2f (sin), 2^%.2f (cos), 2^%.2f (tan)\n", std::log2(worst[0]),
              std::log2(worst[1]), std::log2(worst[2]));
  mpfr_clears(a, y, v, (mpfr_ptr)0);
}

}  // namespace
