// The trigonometric reductions (fast, accurate, accurate with the fold)
// against MPFR's exact reduction of |x|/(2 pi) modulo 1, and the accurate
// value built on them against MPFR's sine and cosine, at every branch border and on random arguments of every binade,
// in all four rounding directions (the small-argument branch rounds).
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "harness.h"
#include "kit/vl_kit.h"
#include "wide_mpfr.h"
#include "trig/trig_core.h"
#include "trig/trig_family_cases.h"

namespace {

using vlt::FullExponentRange;


const int kDirs[4] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};

// frac(a / (2 pi)) to about 200 bits beyond the leading bit of the fraction.
struct Exact {
  mpfr_t f;
  Exact() { mpfr_init2(f, 1500); }
  ~Exact() { mpfr_clear(f); }
  void set(double a) {
    mpfr_t p;
    mpfr_init2(p, 1500);
    mpfr_const_pi(p, MPFR_RNDN);
    mpfr_mul_2ui(p, p, 1, MPFR_RNDN);
    mpfr_set_d(f, a, MPFR_RNDN);
    mpfr_div(f, f, p, MPFR_RNDN);
    mpfr_frac(f, f, MPFR_RNDN);
    mpfr_clear(p);
  }
};

double ulp_of(double d) {
  if (d == 0) return 0;
  int e;
  std::frexp(d, &e);
  return std::ldexp(1.0, e - 53);
}

// The fast reduction of a, checked: index ranges, fold, and
// |theta - exact theta| <= eps + the truncation of the double-double.
std::string check_fast(double a, int dir) {
  std::fesetround(dir);
  vl::trig_fast_reduction r = vl::trig_reduce_fast(a);
  std::fesetround(FE_TONEAREST);
  char buf[300];
  if (r.e > 2047 || r.j > 255) {
    snprintf(buf, sizeof buf, "a=%a: index e=%lu j=%lu out of range", a, (unsigned long)r.e, (unsigned long)r.j);
    return buf;
  }
  uint64_t i = r.e & 511;
  uint64_t want_j = (r.e & 256) ? 511 - i : i;
  if (r.j != want_j) {
    snprintf(buf, sizeof buf, "a=%a: e=%lu gives row %lu, want %lu", a, (unsigned long)r.e, (unsigned long)r.j,
             (unsigned long)want_j);
    return buf;
  }
  // The remainder stays within 2^-24 of [0, 2^-11] (up to its low part).
  if (r.u < -0x1p-24 - 0x1p-60 || r.u > 0x1p-11 + 0x1p-24) {
    snprintf(buf, sizeof buf, "a=%a: remainder u=%a out of range", a, r.u);
    return buf;
  }
  Exact ex;
  ex.set(a);
  // theta from the pieces: frac - (e - i)/2048.
  mpfr_t th, d;
  mpfr_inits2(1500, th, d, (mpfr_ptr)0);
  mpfr_set_d(th, vl::data::kTrigSincosTable[r.j][0], MPFR_RNDN);
  mpfr_add_d(th, th, std::ldexp(static_cast<double>(r.j), -11), MPFR_RNDN);
  mpfr_add_d(th, th, r.u, MPFR_RNDN);
  mpfr_add_d(th, th, r.l, MPFR_RNDN);
  if (r.e & 256) mpfr_d_sub(th, 0.25, th, MPFR_RNDN);
  mpfr_add_d(th, th, std::ldexp(static_cast<double>(r.e - i), -11), MPFR_RNDN);
  mpfr_sub(d, th, ex.f, MPFR_RNDN);
  double err = std::fabs(mpfr_get_d(d, MPFR_RNDN));
  // Beyond eps, the double-double truncates the fraction: less than one unit
  // of its low part, and for the small branch nothing.
  double allowed = r.eps + 2 * ulp_of(r.l);
  mpfr_clears(th, d, (mpfr_ptr)0);
  if (!(err <= allowed)) {
    snprintf(buf, sizeof buf, "a=%a (dir %d): reduction error %a exceeds %a (eps %a)", a, dir, err, allowed, r.eps);
    return buf;
  }
  return {};
}

// The accurate reduction of a: N and q with frac = N/2048 + q, 0 <= q < 2^-11,
// q normalised and accurate to 2^-124 relative (plus 2^-190 absolute, the
// reach of the bits of 1/(2 pi) that are used).
std::string check_accurate(double a) {
  uint64_t N;
  vl::ext128 q;
  vl::trig_reduce_accurate(a, N, q);
  char buf[300];
  if (N > 2047) {
    snprintf(buf, sizeof buf, "a=%a: N=%lu out of range", a, (unsigned long)N);
    return buf;
  }
  if (q.sign != 0 || !(q.hi >> 63) || q.expo > -10) {
    snprintf(buf, sizeof buf, "a=%a: q not a normalised value below 2^-11 (hi %016lx expo %ld)", a,
             (unsigned long)q.hi, (long)q.expo);
    return buf;
  }
  Exact ex;
  ex.set(a);
  mpfr_t v, d;
  mpfr_inits2(1500, v, d, (mpfr_ptr)0);
  mpfr_set_ui(v, q.hi, MPFR_RNDN);
  mpfr_mul_2ui(v, v, 64, MPFR_RNDN);
  mpfr_add_ui(v, v, q.lo, MPFR_RNDN);
  mpfr_mul_2si(v, v, q.expo - 128, MPFR_RNDN);
  mpfr_set_ui(d, N, MPFR_RNDN);
  mpfr_div_2ui(d, d, 11, MPFR_RNDN);
  mpfr_sub(d, ex.f, d, MPFR_RNDN);  // exact q
  double qd = mpfr_get_d(d, MPFR_RNDZ);  // below 2^-11 exactly when the exact q is
  mpfr_sub(d, v, d, MPFR_RNDN);
  double err = std::fabs(mpfr_get_d(d, MPFR_RNDN));
  double allowed = 0x1p-124 * qd + 0x1p-190;
  mpfr_clears(v, d, (mpfr_ptr)0);
  if (!(qd >= 0 && qd < 0x1p-11) || !(err <= allowed)) {
    snprintf(buf, sizeof buf, "a=%a: N=%lu, q error %a (exact q %a, allowed %a)", a, (unsigned long)N, err, qd,
             allowed);
    return buf;
  }
  return {};
}

// The folded accurate reduction of a: row and q with frac = (N - N mod 512)/2048
// + theta, theta = row/2048 + q (bit 8 of N clear) or 1/4 - (row/2048 + q)
// (bit 8 set), 0 <= q <= 2^-11 accurate to 2^-124 relative (plus 2^-190
// absolute); N the same index as the unfolded reduction's.
std::string check_folded(double a) {
  uint64_t N, row, N0;
  vl::ext128 q, q0;
  vl::trig_reduce_accurate_folded(a, N, row, q);
  vl::trig_reduce_accurate(a, N0, q0);
  char buf[300];
  uint64_t want_row = (N & 256) ? 511 - (N & 511) : (N & 511);
  if (N != N0 || row != want_row || row > 255) {
    snprintf(buf, sizeof buf, "a=%a: folded N=%lu row=%lu, unfolded N=%lu", a, (unsigned long)N, (unsigned long)row,
             (unsigned long)N0);
    return buf;
  }
  if (q.sign != 0 || !(q.hi >> 63) || q.expo > -10) {
    snprintf(buf, sizeof buf, "a=%a: folded q not a normalised value up to 2^-11", a);
    return buf;
  }
  Exact ex;
  ex.set(a);
  mpfr_t v, d;
  mpfr_inits2(1500, v, d, (mpfr_ptr)0);
  // exact q: frac - (N - i)/2048 = theta; q = theta - row/2048 or 1/4 - theta - row/2048.
  mpfr_set_ui(d, N - (N & 511), MPFR_RNDN);
  mpfr_div_2ui(d, d, 11, MPFR_RNDN);
  mpfr_sub(d, ex.f, d, MPFR_RNDN);  // theta
  if (N & 256) mpfr_d_sub(d, 0.25, d, MPFR_RNDN);
  mpfr_sub_d(d, d, std::ldexp(static_cast<double>(row), -11), MPFR_RNDN);  // exact q
  double qd = mpfr_get_d(d, MPFR_RNDZ);
  mpfr_set_ui(v, q.hi, MPFR_RNDN);
  mpfr_mul_2ui(v, v, 64, MPFR_RNDN);
  mpfr_add_ui(v, v, q.lo, MPFR_RNDN);
  mpfr_mul_2si(v, v, q.expo - 128, MPFR_RNDN);
  mpfr_sub(d, v, d, MPFR_RNDN);
  double err = std::fabs(mpfr_get_d(d, MPFR_RNDN));
  double allowed = 0x1p-124 * qd + 0x1p-190;
  mpfr_clears(v, d, (mpfr_ptr)0);
  if (!(qd >= 0 && qd <= 0x1p-11) || !(err <= allowed)) {
    snprintf(buf, sizeof buf, "a=%a: N=%lu row=%lu, folded q error %a (exact q %a, allowed %a)", a, (unsigned long)N,
             (unsigned long)row, err, qd, allowed);
    return buf;
  }
  return {};
}

// The fold: 2^-11 - q exactly for q of either kind, and N -> 511 - N.
TEST(TrigReduce, AccurateFoldIsTheComplementInTheQuarter) {
  FullExponentRange range;
  for (double a : {1.0, 0x1.41b2f769cf0e0p+1, 0x1.921fb54442d18p+0, 1e10, 0x1.fffffffffffffp+1023}) {
    uint64_t N;
    vl::ext128 q;
    vl::trig_reduce_accurate(a, N, q);
    uint64_t N0 = N & 511;
    vl::ext128 q0 = q;
    vl::trig_accurate_fold(N, q);
    if (!(N0 & 256)) {
      EXPECT_EQ(N, N0) << a;
      EXPECT_EQ(q.hi, q0.hi) << a;
      EXPECT_EQ(q.lo, q0.lo) << a;
      continue;
    }
    EXPECT_EQ(N, 511 - N0) << a;
    mpfr_t x, y;
    mpfr_inits2(300, x, y, (mpfr_ptr)0);
    mpfr_set_ui(x, q0.hi, MPFR_RNDN);
    mpfr_mul_2ui(x, x, 64, MPFR_RNDN);
    mpfr_add_ui(x, x, q0.lo, MPFR_RNDN);
    mpfr_mul_2si(x, x, q0.expo - 128, MPFR_RNDN);
    mpfr_set_ui_2exp(y, 1, -11, MPFR_RNDN);
    mpfr_sub(x, y, x, MPFR_RNDN);  // 2^-11 - q0, exact
    mpfr_set_ui(y, q.hi, MPFR_RNDN);
    mpfr_mul_2ui(y, y, 64, MPFR_RNDN);
    mpfr_add_ui(y, y, q.lo, MPFR_RNDN);
    mpfr_mul_2si(y, y, q.expo - 128, MPFR_RNDN);
    mpfr_sub(x, x, y, MPFR_RNDN);
    mpfr_div(x, x, y, MPFR_RNDN);
    EXPECT_LE(std::fabs(mpfr_get_d(x, MPFR_RNDN)), 0x1p-126) << a;
    EXPECT_EQ(q.sign, 0u) << a;
    mpfr_clears(x, y, (mpfr_ptr)0);
  }
}

// Arguments at the borders of the branches of both reductions.
std::vector<double> border_arguments() {
  std::vector<double> v = {
      0x1.921fb54442d17p+2,     // last argument of the double-double product
      0x1.921fb54442d18p+2,     // first of the integer product (E = 1025, s = 50)
      0x1.fffffffffffffp+51,    // largest below 2^52 (s = 1)
      0x1p+52,                  // three-word product, k = 0, s = 64
      0x1.0000000000001p+52,
      0x1.fffffffffffffp+52,
      0x1p+53,                  // s = 63
      0x1.fffffffffffffp+115,   // k = 0, s = 1
      0x1p+116,                 // k = 1, s = 64
      0x1.fffffffffffffp+1023,  // k = 15, s = 53; accurate: expo 1024, i = 15, sh = 64
      0x1p+1023,
      0x1.fffffffffffffp+1022,  // accurate: expo 1023, i = 14, sh = 127
      0x1.fffffffffffffp+0,     // accurate: expo 1, the 192-bit branch
      0x1p+1,                   // accurate: expo 2, i = 0, sh = 2
      0x1.fffffffffffffp+62,    // accurate: sh = 63
      0x1p+63,                  // accurate: sh = 64, i = 0
      0x1.fffffffffffffp+125,   // accurate: expo 126, i = 0, sh = 126
      0x1p+126,                 // accurate: expo 127, i = 0, sh = 127 (uses W4)
      0x1p+127,                 // accurate: expo 128, i = 1, sh = 64
      0x1.fffffffffffffp+190,   // accurate: expo 191, i = 1, sh = 127
      0x1p+191,                 // accurate: expo 192, i = 2, sh = 64
      0x1.7137449123ef6p-26,    // around the tiny limits of the callers
      0x1.6a09e667f3bccp-27,
      0x1p-20,
      0x1.921fb54442d18p-9,     // 2 pi / 2048: the first turn index
      0x1.921fb54442d17p-9,
      0x1.921fb54442d18p+0,     // pi/2: 2048 g_hi exact 512 in some directions
      0x1.921fb54442d18p+1,     // pi
      0x1.2d97c7f3321d2p+2,     // 3 pi / 2
      0x1.41b2f769cf0e0p+1,     // 0.4 x 2 pi: e = 819, bit 8 set
      1.0,                      // e = 325, folded row 186
      100.0,                    // e = 1874, row 173
      0x1.6ac5b262ca1ffp+849,   // the double closest to a multiple of pi/2
      0x1.5bcd67b1b9f7dp+970,
  };
  return v;
}

TEST(TrigReduce, FastReductionAtBordersAllDirections) {
  FullExponentRange range;
  std::vector<std::string> bad;
  for (double a : border_arguments()) {
    for (double b : {std::nextafter(a, 0.0), a, std::nextafter(a, INFINITY)}) {
      if (!std::isfinite(b)) continue;
      for (int dir : kDirs) {
        std::string s = check_fast(b, dir);
        if (!s.empty()) bad.push_back(s);
      }
    }
  }
  EXPECT_TRUE(bad.empty()) << bad.size() << " failures, first: " << bad.front();
}

TEST(TrigReduce, AccurateReductionsAtBorders) {
  FullExponentRange range;
  std::vector<std::string> bad;
  for (double a : border_arguments()) {
    for (double b : {std::nextafter(a, 0.0), a, std::nextafter(a, INFINITY)}) {
      if (!std::isfinite(b)) continue;
      std::string s = check_accurate(b);
      if (!s.empty()) bad.push_back(s);
      s = check_folded(b);
      if (!s.empty()) bad.push_back(s);
    }
  }
  EXPECT_TRUE(bad.empty()) << bad.size() << " failures, first: " << bad.front();
}

// The examples that pin down the index and the fold.
TEST(TrigReduce, KnownIndices) {
  FullExponentRange range;
  vl::trig_fast_reduction r = vl::trig_reduce_fast(1.0);
  EXPECT_EQ(r.e, 325u);
  EXPECT_EQ(r.j, 186u);
  EXPECT_EQ(r.l, 0x1.6b01ec5417056p-57);  // -R_lo: g_hi = R_hi, g_lo = R_lo
  r = vl::trig_reduce_fast(100.0);
  EXPECT_EQ(r.e, 1874u);
  EXPECT_EQ(r.j, 173u);
  r = vl::trig_reduce_fast(0x1.fffffffffffffp+1023);
  EXPECT_EQ(r.e, 1022u);
  EXPECT_EQ(r.j, 1u);
  EXPECT_EQ(r.eps, 0x1.01p-76);
  r = vl::trig_reduce_fast(0x1.41b2f769cf0e0p+1);  // 0.4 turn
  EXPECT_EQ(r.e, 819u);
  EXPECT_EQ(r.j, 511u - (819u % 512u));
  r = vl::trig_reduce_fast(0x1.921fb54442d17p-9);
  EXPECT_EQ(r.e, 0u);
  EXPECT_EQ(r.j, 0u);
  // The accurate index agrees with the fast one away from index borders.
  for (double a : {1.0, 100.0, 0x1.fffffffffffffp+1023, 0x1.41b2f769cf0e0p+1}) {
    uint64_t N;
    vl::ext128 q;
    vl::trig_reduce_accurate(a, N, q);
    EXPECT_EQ(N, vl::trig_reduce_fast(a).e) << a;
  }
  uint64_t N;
  vl::ext128 q;
  vl::trig_reduce_accurate(0x1p-20, N, q);  // q < 2^-11: no index extracted
  EXPECT_EQ(N, 0u);
}

// Random arguments, log-uniform over every binade above the tiny limits, and
// arguments next to the doubles nearest to multiples of pi/4.
TEST(TrigReduce, RandomArgumentsAllReductions) {
  FullExponentRange range;
  vlt::Rng rng(vlt::seed_for("trig_reduce/random"));
  long n = vlt::scaled(3000);
  std::vector<std::string> bad;
  mpfr_t t, p;
  mpfr_inits2(1200, t, p, (mpfr_ptr)0);
  mpfr_const_pi(p, MPFR_RNDN);
  mpfr_div_2ui(p, p, 2, MPFR_RNDN);
  for (long i = 0; i < n; i++) {
    double a;
    if (i % 4 >= 2) {
      // Near k pi/4 for a log-uniform k (up to 2^30: the remainder or its
      // complement in the quarter turn is tiny; up to 2^1020: every window of
      // the bits of 1/(2 pi)).
      double k = std::floor(vlt::log_uniform(rng, 1.0, (i % 4 == 2) ? 0x1p+30 : 0x1p+1020));
      mpfr_mul_d(t, p, k, MPFR_RNDN);
      a = mpfr_get_d(t, MPFR_RNDN);
      if (!std::isfinite(a)) continue;
      a = vlt::near(rng, a, 2);
    } else {
      a = vlt::log_uniform(rng, 0x1.7137449123ef6p-27, 0x1.fffffffffffffp+1023);
    }
    std::string s = check_fast(a, kDirs[i % 4]);
    if (!s.empty()) bad.push_back(s);
    s = check_accurate(a);
    if (!s.empty()) bad.push_back(s);
    s = check_folded(a);
    if (!s.empty()) bad.push_back(s);
  }
  mpfr_clears(t, p, (mpfr_ptr)0);
  EXPECT_TRUE(bad.empty()) << bad.size() << " failures, first: " << bad.front();
}

// The accurate value of sin and cos (reduction with the fold, remainder as a
// double-double, polynomials and table row), before the final rounding,
// stays within vl::kTrigAccBudget (28 units of 2^-104) relative, the bound
// derived at that constant in trig_core.h (the rounding test of the accurate
// paths is given 64 units): in all four rounding directions, on random
// arguments of every binade, next to multiples of pi/4 (results near zero,
// where a remainder and its complement must keep their relative accuracy)
// and at the borders.
TEST(TrigReduce, AccurateValueWithinItsBudget) {
  FullExponentRange range;
  vlt::Rng rng(vlt::seed_for("trig_reduce/accurate-value"));
  long n = vlt::scaled(3000);
  mpfr_t y, v, p;
  mpfr_inits2(300, y, v, (mpfr_ptr)0);
  mpfr_init2(p, 1200);
  mpfr_const_pi(p, MPFR_RNDN);
  mpfr_div_2ui(p, p, 2, MPFR_RNDN);
  double worst = 0, worst_x = 0;
  long bad = 0;
  std::string first;
  std::vector<double> xs = border_arguments();
  // The family's hard cases, among them the doubles closest to multiples of
  // pi/2 (the smallest remainders the budget allows for).
  for (double h : vlt::trig_family_hard_cases()) xs.push_back(h);
  for (long i = 0; i < n; i++) {
    double a;
    if (i % 3 == 0) {
      a = vlt::log_uniform(rng, 0x1.6a09e667f3bccp-27, 0x1.fffffffffffffp+1023);
    } else {
      double k = std::floor(vlt::log_uniform(rng, 1.0, (i % 3 == 1) ? 0x1p+30 : 0x1p+1020));
      mpfr_mul_d(v, p, k, MPFR_RNDN);
      a = vlt::near(rng, mpfr_get_d(v, MPFR_RNDN), 3);
    }
    if (std::isfinite(a)) xs.push_back(a);
  }
  for (double a : xs) {
    for (int dir : kDirs) {
      for (int cosine = 0; cosine < 2; cosine++) {
        std::fesetround(dir);
        uint64_t e, row;
        double qh, ql;
        vl::trig_reduce_accurate_dd(a, e, row, qh, ql);
        // sin(2 pi theta) of the angle within the quadrant, or its cosine: for
        // sin(a) the combination is sine-like when bits 9 and 8 of e agree, for
        // cos(a) when they differ; the sign follows bits 10 (and 9 for cos).
        bool b9 = (e >> 9) & 1, b8 = (e >> 8) & 1;
        bool sine_comb = cosine ? (b9 != b8) : (b9 == b8);
        bool neg = cosine ? (((e >> 10) ^ (e >> 9)) & 1) : ((e >> 10) & 1);
        vl::dd r = vl::trig_accurate_value(qh, ql, row, sine_comb);
        std::fesetround(FE_TONEAREST);
        mpfr_set_d(v, a, MPFR_RNDN);
        if (cosine)
          mpfr_cos(y, v, MPFR_RNDN);
        else
          mpfr_sin(y, v, MPFR_RNDN);
        if (neg) mpfr_neg(y, y, MPFR_RNDN);
        mpfr_set_d(v, r.hi, MPFR_RNDN);
        mpfr_add_d(v, v, r.lo, MPFR_RNDN);  // exact at 300 bits
        mpfr_sub(v, v, y, MPFR_RNDN);
        mpfr_div(v, v, y, MPFR_RNDN);
        double rel = std::fabs(mpfr_get_d(v, MPFR_RNDU)) / vl::kTrigAccBudget;  // share of the budget
        // The rounding test relies on a renormalised pair as well.
        bool normalised = std::fabs(r.lo) <= 0x1p-52 * std::fabs(r.hi);
        if (!(rel <= 1.0) || !normalised) {
          if (bad++ < 8) {
            char buf[200];
            snprintf(buf, sizeof buf, "  %s(%a), direction %d: %.3g of the budget, lo/hi = %a\n",
                     cosine ? "cos" : "sin", a, dir, rel, r.lo / r.hi);
            first += buf;
          }
        }
        if (rel > worst) {
          worst = rel;
          worst_x = a;
        }
      }
    }
  }
  mpfr_clears(y, v, p, (mpfr_ptr)0);
  EXPECT_EQ(bad, 0) << first;
  std::printf("  accurate value: worst error %.3f of the budget 2^%.2f (x = %a) over %zu arguments\n", worst,
              std::log2(vl::kTrigAccBudget), worst_x, xs.size());
}

}  // namespace
