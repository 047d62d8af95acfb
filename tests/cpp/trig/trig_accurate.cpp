// The double-double accurate evaluation shared by sin, cos, tan, sinpi, cospi
// and tanpi: its value on given rows and remainders against MPFR, in all
// four rounding directions, within the bounds derived in trig_core.h
// (kTrigAccBudget, kTanAccBudget); and the accurate paths alone, correctly
// rounded in all four directions, on arguments next to the borders of the
// table rows and next to multiples of pi/2 (tiny remainders), both signs.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "harness.h"
#include "kit/vl_kit.h"
#include "trig/trig_core.h"
#include "wide_mpfr.h"

namespace {

using vlt::FullExponentRange;

const int kDirs[4] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};

struct Remainder {
  double qh, ql;
};

// Remainders q = qh + ql in [0, 2^-11] as the reductions give them (ql in
// [0, ulp(qh)), the truncated next bits, or 0 as for the pi functions): the
// ends of the interval, the smallest values of either branch of the
// polynomials, and random ones, uniform and log-uniform.
std::vector<Remainder> remainders(vlt::Rng& rng, long n) {
  std::vector<Remainder> v = {
      {0.0, 0.0},           {0x1p-11, 0.0},     {0x1.fffffffffffffp-12, 0.0}, {0x1p-901, 0.0},
      {0x1p-120, 0.0},      {0x1.fffffffffffffp-121, 0.0}, {0x1p-64, 0.0},   {0x1.921fb54442d18p-60, 0.0},
      {0x1p-12, 0x1p-65},   {0x1.fffffffffffffp-12, 0x1.fffffffffffffp-65}};
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (long i = 0; i < n; i++) {
    double qh = (i % 2) ? vlt::log_uniform(rng, 0x1p-70, 0x1p-11) : unit(rng) * 0x1p-11;
    double ql = 0.0;
    if (i % 3 != 0 && qh < 0x1p-11) {
      int ex;
      std::frexp(qh, &ex);
      ql = std::floor(unit(rng) * 0x1p53) * std::ldexp(1.0, ex - 106);  // in [0, ulp(qh))
    }
    v.push_back({qh, ql});
  }
  return v;
}

// 2 pi (row + 2048 (qh + ql)) / 2048 at `prec` bits (the angle in radians).
void angle(mpfr_t t, double row, double qh, double ql) {
  mpfr_t p;
  mpfr_init2(p, mpfr_get_prec(t));
  mpfr_set_d(t, qh, MPFR_RNDN);
  mpfr_add_d(t, t, ql, MPFR_RNDN);
  mpfr_mul_2ui(t, t, 11, MPFR_RNDN);
  mpfr_add_d(t, t, row, MPFR_RNDN);  // exact: 2200 bits hold every such sum
  mpfr_const_pi(p, MPFR_RNDN);
  mpfr_mul(t, t, p, MPFR_RNDN);
  mpfr_div_2ui(t, t, 10, MPFR_RNDN);
  mpfr_clear(p);
}

// |(hi + lo) - y| / |y| in units of `budget`.
double share(vl::dd r, mpfr_srcptr y, double budget) {
  mpfr_t v;
  mpfr_init2(v, 300);
  mpfr_set_d(v, r.hi, MPFR_RNDN);
  mpfr_add_d(v, v, r.lo, MPFR_RNDN);  // exact
  mpfr_sub(v, v, y, MPFR_RNDN);
  mpfr_div(v, v, y, MPFR_RNDN);
  double s = std::fabs(mpfr_get_d(v, MPFR_RNDU)) / budget;
  mpfr_clear(v);
  return s;
}

// The double-double constants of the accurate evaluation against MPFR: the
// rows kTrigAccTable {s_hi, s_lo, c_hi, c_lo} are sin and cos of 2 pi j/2048
// and the coefficients kTrigAccCosPoly, kTrigAccSinPoly the Taylor
// coefficients (-1)^k (2 pi)^n/n! (n = 2k, resp. 2k + 1), each with hi the
// nearest double to the value and lo the nearest double to the rest, so
// within 2^-106 relative (the budget at kTrigAccBudget counts on that).
void check_dd(mpfr_srcptr v, double hi, double lo, const std::string& what, long& bad, std::string& first) {
  mpfr_t r;
  mpfr_init2(r, 700);
  bool ok = hi == mpfr_get_d(v, MPFR_RNDN);
  mpfr_sub_d(r, v, hi, MPFR_RNDN);  // exact at 700 bits
  ok = ok && lo == mpfr_get_d(r, MPFR_RNDN);
  mpfr_sub_d(r, r, lo, MPFR_RNDN);
  mpfr_div(r, r, v, MPFR_RNDN);
  mpfr_abs(r, r, MPFR_RNDN);
  ok = ok && mpfr_cmp_ui_2exp(r, 1, -106) <= 0;
  if (!ok && bad++ < 6) first += "  " + what + "\n";
  mpfr_clear(r);
}

TEST(TrigAccurate, DoubleDoubleRowsAndCoefficients) {
  FullExponentRange range;
  mpfr_t t, s, c;
  mpfr_inits2(700, t, s, c, (mpfr_ptr)0);
  long bad = 0;
  std::string first;
  EXPECT_EQ(vl::data::kTrigAccTable[0][0], 0.0);
  EXPECT_EQ(vl::data::kTrigAccTable[0][1], 0.0);
  EXPECT_EQ(vl::data::kTrigAccTable[0][2], 1.0);
  EXPECT_EQ(vl::data::kTrigAccTable[0][3], 0.0);
  for (int j = 1; j < 256; j++) {
    mpfr_const_pi(t, MPFR_RNDN);
    mpfr_mul_ui(t, t, j, MPFR_RNDN);
    mpfr_div_2ui(t, t, 10, MPFR_RNDN);
    mpfr_sin_cos(s, c, t, MPFR_RNDN);
    const double* r = vl::data::kTrigAccTable[j];
    check_dd(s, r[0], r[1], "sin row " + std::to_string(j), bad, first);
    check_dd(c, r[2], r[3], "cos row " + std::to_string(j), bad, first);
  }
  for (int k = 0; k < 5; k++) {
    for (int odd = 0; odd < 2; odd++) {
      unsigned n = 2 * k + odd;
      mpfr_const_pi(t, MPFR_RNDN);
      mpfr_mul_2ui(t, t, 1, MPFR_RNDN);
      mpfr_pow_ui(t, t, n, MPFR_RNDN);
      mpfr_fac_ui(s, n, MPFR_RNDN);
      mpfr_div(t, t, s, MPFR_RNDN);
      if (k & 1) mpfr_neg(t, t, MPFR_RNDN);
      const double* e = odd ? vl::data::kTrigAccSinPoly[k] : vl::data::kTrigAccCosPoly[k];
      check_dd(t, e[0], e[1], std::string(odd ? "sine" : "cosine") + " coefficient " + std::to_string(n), bad, first);
    }
  }
  mpfr_clears(t, s, c, (mpfr_ptr)0);
  EXPECT_EQ(bad, 0) << first;
}

// trig_accurate_value on every row and on the remainders above: sin and cos
// of the angle row/2048 + q turns within kTrigAccBudget relative, as a
// renormalised pair (|lo| <= 2^-52 |hi|).
TEST(TrigAccurate, ValueWithinItsBudgetOnEveryRow) {
  FullExponentRange range;
  vlt::Rng rng(vlt::seed_for("trig_accurate/value"));
  std::vector<Remainder> qs = remainders(rng, vlt::scaled(24));
  mpfr_t t, y;
  mpfr_init2(t, 2200);
  mpfr_init2(y, 300);
  double worst = 0;
  long bad = 0, count = 0;
  std::string first;
  for (int row = 0; row < 256; row++) {
    for (const Remainder& q : qs) {
      angle(t, row, q.qh, q.ql);
      for (int sine = 0; sine < 2; sine++) {
        if (sine) {
          mpfr_sin(y, t, MPFR_RNDN);
        } else {
          mpfr_cos(y, t, MPFR_RNDN);
        }
        if (mpfr_zero_p(y)) continue;  // sin of the angle 0 (row 0, q = 0)
        for (int dir : kDirs) {
          std::fesetround(dir);
          vl::dd r = vl::trig_accurate_value(q.qh, q.ql, row, sine);
          std::fesetround(FE_TONEAREST);
          double s = share(r, y, vl::kTrigAccBudget);
          count++;
          if (!(s <= 1.0) || !(std::fabs(r.lo) <= 0x1p-52 * std::fabs(r.hi))) {
            if (bad++ < 8) {
              char buf[240];
              snprintf(buf, sizeof buf, "  row %d, q = %a + %a, %s, direction %d: %.3g of the budget, lo/hi = %a\n",
                       row, q.qh, q.ql, sine ? "sin" : "cos", dir, s, r.lo / r.hi);
              first += buf;
            }
          }
          if (s > worst) worst = s;
        }
      }
    }
  }
  mpfr_clears(t, y, (mpfr_ptr)0);
  EXPECT_EQ(bad, 0) << first;
  std::printf("  accurate sin, cos: worst error %.3f of the budget 2^%.2f over %ld evaluations\n", worst,
              std::log2(vl::kTrigAccBudget), count);
}

// tan_accurate_quotient for every turn index b (reflection and quarter-turn
// branches) and the remainders above: the signed quotient within
// kTanAccBudget of tan(2 pi (b/2048 + r)), r = q, or 2^-11 - q when bit 8
// of b is set.
TEST(TrigAccurate, TanQuotientWithinItsBudget) {
  FullExponentRange range;
  vlt::Rng rng(vlt::seed_for("trig_accurate/tan"));
  std::vector<Remainder> qs = remainders(rng, vlt::scaled(3));
  mpfr_t t, y, w;
  mpfr_init2(t, 2200);
  mpfr_init2(w, 2200);
  mpfr_init2(y, 300);
  double worst = 0;
  long bad = 0, count = 0;
  std::string first;
  for (int b = 0; b < 2048; b++) {
    for (const Remainder& q : qs) {
      if (q.qh == 0.0) continue;  // a zero or a pole of the tangent
      // r = q or 2^-11 - q, exact at 2200 bits; the angle b/2048 + r.
      mpfr_set_d(w, q.qh, MPFR_RNDN);
      mpfr_add_d(w, w, q.ql, MPFR_RNDN);
      if (b & 256) mpfr_d_sub(w, 0x1p-11, w, MPFR_RNDN);
      if (mpfr_zero_p(w)) continue;
      angle(t, b, mpfr_get_d(w, MPFR_RNDZ), 0.0);
      {
        // The rest of r beyond its leading double, added exactly.
        mpfr_t rest, p;
        mpfr_inits2(2200, rest, p, (mpfr_ptr)0);
        mpfr_sub_d(rest, w, mpfr_get_d(w, MPFR_RNDZ), MPFR_RNDN);
        mpfr_const_pi(p, MPFR_RNDN);
        mpfr_mul(rest, rest, p, MPFR_RNDN);
        mpfr_mul_2ui(rest, rest, 1, MPFR_RNDN);
        mpfr_add(t, t, rest, MPFR_RNDN);
        mpfr_clears(rest, p, (mpfr_ptr)0);
      }
      mpfr_tan(y, t, MPFR_RNDN);
      for (int dir : kDirs) {
        std::fesetround(dir);
        uint64_t neg = 0;
        vl::dd r = vl::tan_accurate_quotient(b, q.qh, q.ql, neg);
        std::fesetround(FE_TONEAREST);
        if (neg) r = vl::dd{-r.hi, -r.lo};
        double s = share(r, y, vl::kTanAccBudget);
        count++;
        if (!(s <= 1.0)) {
          if (bad++ < 8) {
            char buf[200];
            snprintf(buf, sizeof buf, "  b = %d, q = %a + %a, direction %d: %.3g of the budget\n", b, q.qh, q.ql,
                     dir, s);
            first += buf;
          }
        }
        if (s > worst) worst = s;
      }
    }
  }
  mpfr_clears(t, y, w, (mpfr_ptr)0);
  EXPECT_EQ(bad, 0) << first;
  std::printf("  accurate tan: worst error %.3f of the budget 2^%.2f over %ld evaluations\n", worst,
              std::log2(vl::kTanAccBudget), count);
}

// Arguments next to the borders of the table rows (angles j/2048 turn) and
// next to multiples of pi/2 (for the pi functions: next to multiples of
// 1/1024 and of 1/2), with their neighbours, for the accurate path alone of
// each function (its own rounding test, the last step behind it): correctly
// rounded in all four directions with both signs.  Next to a row border
// that is not a multiple of a quarter turn the value lies nowhere near a
// rounding boundary, and the rounding test (2^-98 relative) must decide it:
// there the last step may take a negligible share only.  (Next to a
// multiple of a quarter turn the sine or cosine is +-1 minus a square below
// 2^-98, and the last step decides, as it must.)
struct BorderCount {
  long count = 0, last = 0;
};

BorderCount check_borders(const char* name, const std::vector<double>& xs) {
  BorderCount c;
  const vlt::FunctionDesc* f = vlt::find_function(name);
  EXPECT_NE(f, nullptr) << name;
  if (!f || !f->accurate) return c;
  long bad = 0;
  std::string first;
  vlt::take_path_counts();
  for (double x0 : xs) {
    for (double x : {std::nextafter(x0, 0.0), x0, std::nextafter(x0, INFINITY)}) {
      for (double s : {x, -x}) {
        if (!std::isfinite(s) || (f->accurate_domain && !f->accurate_domain(s))) continue;
        for (int m = 0; m < 4; m++) {
          c.count++;
          std::string e = vlt::check_one(f->accurate, f->oracle, s, vlt::kModes[m]);
          if (!e.empty() && bad++ < 8) first += "  " + e + "\n";
        }
      }
    }
  }
  c.last = vlt::take_path_counts().last;
  EXPECT_EQ(bad, 0) << name << ": " << bad << " of " << c.count << "\n" << first;
  return c;
}

// The doubles nearest 2 pi (k + j/2048) for turn indices j that are not
// multiples of 512 (all of them at k = 0, random ones at k up to 2^40), and
// (quarter) those nearest k pi/2 for k up to 2^30 and 2^1000 and 2 pi j/2048
// for the multiples j of 512.
void radian_borders(vlt::Rng& rng, std::vector<double>& rows, std::vector<double>& quarter) {
  mpfr_t v, p;
  mpfr_init2(v, 300);
  mpfr_init2(p, 300);
  mpfr_const_pi(p, MPFR_RNDN);
  std::uniform_int_distribution<int> row(0, 2047);
  for (int j = 1; j < 2048; j++) {
    double x = 0x1.921fb54442d18p+2 * j / 2048;  // within an ulp or two of the border
    (j % 512 ? rows : quarter).push_back(x);
  }
  long n = vlt::scaled(200);
  for (long i = 0; i < n; i++) {
    double k = std::floor(vlt::log_uniform(rng, 1.0, 0x1p+40));
    int j = row(rng);
    mpfr_set_d(v, k, MPFR_RNDN);
    mpfr_mul_2ui(v, v, 11, MPFR_RNDN);
    mpfr_add_ui(v, v, j, MPFR_RNDN);
    mpfr_mul(v, v, p, MPFR_RNDN);
    mpfr_div_2ui(v, v, 10, MPFR_RNDN);
    (j % 512 ? rows : quarter).push_back(mpfr_get_d(v, MPFR_RNDN));
    // k pi/2: the remainder next to a quarter turn, as small as the binade allows.
    double kk = std::floor(vlt::log_uniform(rng, 1.0, (i % 2) ? 0x1p+30 : 0x1p+1000));
    mpfr_mul_d(v, p, kk, MPFR_RNDN);
    mpfr_div_2ui(v, v, 1, MPFR_RNDN);
    quarter.push_back(mpfr_get_d(v, MPFR_RNDN));
  }
  mpfr_clears(v, p, (mpfr_ptr)0);
}

// For the pi functions: the multiples j/1024 below 2 and shifted by random
// integers up to 2^40, split likewise (j a multiple of 512 or not), and the
// half-integers k + 1/2 (their neighbours come with check_borders).
void pi_borders(vlt::Rng& rng, std::vector<double>& rows, std::vector<double>& quarter) {
  for (int j = 1; j < 2048; j++) (j % 512 ? rows : quarter).push_back(j / 1024.0);
  long n = vlt::scaled(200);
  std::uniform_int_distribution<int> row(0, 2047);
  for (long i = 0; i < n; i++) {
    double k = std::floor(vlt::log_uniform(rng, 1.0, 0x1p+40));
    int j = row(rng);
    (j % 512 ? rows : quarter).push_back(k + j / 1024.0);
    quarter.push_back(k + 0.5);
  }
}

TEST(TrigAccurate, AccuratePathsAtRowBordersAndNearQuarterTurns) {
  vlt::Rng rng(vlt::seed_for("trig_accurate/borders"));
  std::vector<double> rad_rows, rad_quarter, pi_rows, pi_quarter;
  radian_borders(rng, rad_rows, rad_quarter);
  pi_borders(rng, pi_rows, pi_quarter);
  for (const char* name : {"sin", "cos", "tan", "sinpi", "cospi", "tanpi"}) {
    bool pi = std::string(name).size() > 3;
    BorderCount r = check_borders(name, pi ? pi_rows : rad_rows);
    BorderCount q = check_borders(name, pi ? pi_quarter : rad_quarter);
    EXPECT_LE(r.last * 1000, r.count) << name << ": the last step decided " << r.last << " of " << r.count
                                      << " values next to row borders";
    std::printf("  %s accurate path: %ld evaluations next to row borders (%ld by the last step), %ld next to "
                "quarter turns (%ld by the last step)\n",
                name, r.count, r.last, q.count, q.last);
  }
}

}  // namespace
