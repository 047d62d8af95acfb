// The pieces of sinpi, cospi and tanpi on their own: the exact reduction
// modulo 2 (value and flags), the relative error of the small paths against
// their budgets, and the share of ordinary arguments that the fast paths
// settle (a fast path that handed everything on would pass every oracle test
// unnoticed).
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include <velloran.h>

#include "harness.h"
#include "path_shares.h"
#include "odd_series_check.h"
#include "kit/vl_kit.h"
#include "trig/trig_core.h"
#include "wide_mpfr.h"

namespace {

using namespace vlt;

const char* mode_name(int m) {
  for (int i = 0; i < 4; i++)
    if (kModes[i] == m) return kModeNames[i];
  return "?";
}

// g = a/2 mod 1, e = floor(2048 g) and t = g - e/2048 exactly, in every
// direction, and no flag raised (an exact result of the routines must not
// raise inexact); below 2^52 trig_pi_index gives the same e and t, silently.
TEST(TrigPi, FractionExactAndSilent) {
  FullExponentRange range;
  mpfr_t m, fr;
  mpfr_init2(m, 2200);
  mpfr_init2(fr, 2200);
  Rng rng(seed_for("trigpi/fraction"));
  long n = 0, bad = 0;
  std::string first;
  auto check = [&](double a) {
    mpfr_set_d(m, a, MPFR_RNDN);
    mpfr_div_2ui(m, m, 1, MPFR_RNDN);
    mpfr_frac(fr, m, MPFR_RNDN);  // exact at 2200 bits
    for (int mode : kModes) {
      std::fesetround(mode);
      std::feclearexcept(FE_ALL_EXCEPT);
      uint64_t e;
      double t;
      double g = vl::trig_pi_fraction(a, e, t);
      uint64_t e2 = e;
      double t2 = t;
      if (a < 0x1p52) vl::trig_pi_index(a, e2, t2);
      int raised = std::fetestexcept(FE_ALL_EXCEPT);
      std::fesetround(FE_TONEAREST);
      n++;
      bool ok = mpfr_cmp_d(fr, g) == 0 && e < 2048 && t >= 0.0 && t < 0x1p-11 &&
                static_cast<double>(e) * 0x1p-11 + t == g && raised == 0 && e2 == e && t2 == t;
      if (!ok && bad++ == 0) {
        char buf[200];
        std::snprintf(buf, sizeof buf, "a=%a (%s): g=%a e=%llu t=%a flags %d", a, mode_name(mode), g,
                      static_cast<unsigned long long>(e), t, raised);
        first = buf;
      }
    }
  };
  for (long i = 0; i < scaled(20000); i++) check(log_uniform(rng, 0x1p-1021, 0x1.fffffffffffffp+1023));
  for (long i = 0; i < scaled(20000); i++) check(uniform(rng, 0.0, 4.0));
  for (long i = 0; i < scaled(20000); i++) check(log_uniform(rng, 0x1p-1021, 0x1p52));
  for (double a : {0x1p-1021, 0x1p-11, 0x1p-10, 0.25, 0.5, 1.0, 1.5, 2.0, 0x1.fffffffffffffp+0, 0x1p+51 + 0.5,
                   0x1.fffffffffffffp+51, 0x1.fffffffffffffp+42, 0x1p+43, 0x1p+52, 0x1p+52 + 1, 0x1p+53,
                   0x1.fffffffffffffp+1023})
    check(a);
  mpfr_clear(m);
  mpfr_clear(fr);
  EXPECT_EQ(bad, 0) << bad << " of " << n << " wrong; first: " << first;
}

// |hi + lo - f(r)| <= bound |f(r)| for pi_sin_short (2^-68.82 below
// 2^-10), pi_tan_short (2^-67.76 over 2^-900 <= |r| <= 2^-10) and
// pi_tan_small (2^-68.9, the pole path's series), the bounds derived in
// sinpi.cpp and tanpi.cpp (the rounding tests use more), in every direction,
// with the borders of each interval and 2^-300 where the polynomial starts;
// no flag but inexact raised.
// pi_cos_small is checked the same way over 2^-29 < |d| <= 2^-6 with its
// absolute bound 2^-71.07 (cospi.cpp; the value lies within 2^-9.7 of 1, so
// relative to it the bound is at most 1.0012 times that, 0x1.ebp-72).
enum class SmallPath { kSinShort, kTan, kTanShort, kCos };
void check_small(SmallPath path) {
  FullExponentRange range;
  const bool tangent = path == SmallPath::kTan || path == SmallPath::kTanShort;
  const bool cosine = path == SmallPath::kCos;
  const double bound = path == SmallPath::kTan        ? 0x1.12p-69
                       : path == SmallPath::kTanShort ? 0x1.30p-68
                       : path == SmallPath::kCos      ? 0x1.ebp-72
                                                      : 0x1.22p-69;
  const double limit = cosine ? 0x1p-6 : 0x1p-10;
  const double lowest = cosine ? 0x1.0000000000001p-29 : 0x1p-900;
  mpfr_t y, v, pr;
  mpfr_init2(y, 300);
  mpfr_init2(v, 300);
  mpfr_init2(pr, 300);
  Rng rng(seed_for(path == SmallPath::kTanShort ? "trigpi/short-tan"
                   : tangent ? "trigpi/small-tan"
                   : cosine ? "trigpi/small-cos"
                            : "trigpi/short-sin"));
  long n = 0, bad = 0;
  double worst = 0;
  std::string first;
  auto check = [&](double r) {
    mpfr_set_d(pr, r, MPFR_RNDN);
    if (tangent)
      mpfr_tanpi(y, pr, MPFR_RNDN);
    else if (cosine)
      mpfr_cospi(y, pr, MPFR_RNDN);
    else
      mpfr_sinpi(y, pr, MPFR_RNDN);
    for (int mode : kModes) {
      std::fesetround(mode);
      std::feclearexcept(FE_ALL_EXCEPT);
      vl::dd d = path == SmallPath::kTanShort ? vl::pi_tan_short(r)
                 : tangent ? vl::pi_tan_small(r)
                 : cosine ? vl::pi_cos_small(std::fabs(r))
                          : vl::pi_sin_short(r);
      int raised = std::fetestexcept(FE_ALL_EXCEPT) & ~FE_INEXACT;
      std::fesetround(FE_TONEAREST);
      mpfr_set_d(v, d.hi, MPFR_RNDN);
      mpfr_add_d(v, v, d.lo, MPFR_RNDN);
      mpfr_sub(v, v, y, MPFR_RNDN);
      mpfr_div(v, v, y, MPFR_RNDN);
      double rel = std::fabs(mpfr_get_d(v, MPFR_RNDN)) / bound;
      if (rel > worst) worst = rel;
      n++;
      if ((rel > 1.0 || raised != 0) && bad++ == 0) {
        char buf[200];
        std::snprintf(buf, sizeof buf, "r=%a (%s): error %.3g times the bound, flags %d", r, mode_name(mode), rel,
                      raised);
        first = buf;
      }
    }
  };
  for (long i = 0; i < scaled(20000); i++) check(signed_log_uniform(rng, lowest, limit));
  for (long i = 0; i < scaled(20000); i++) check(signed_log_uniform(rng, limit / 4, limit));
  for (double c : {limit, 0x1p-300, 0x1p-900, 0x1p-29})
    for (int k = -3; k <= 3; k++) {
      double r = c * (1.0 + k * 0x1p-52);
      if ((path == SmallPath::kSinShort ? r < limit : r <= limit) && r >= lowest) {
        check(r);
        check(-r);
      }
    }
  mpfr_clear(y);
  mpfr_clear(v);
  mpfr_clear(pr);
  EXPECT_EQ(bad, 0) << bad << " of " << n << " beyond the bound; first: " << first;
  std::printf("  worst error %.3f of the bound\n", worst);
}

TEST(TrigPi, SinShortPathWithinItsBudget) { check_small(SmallPath::kSinShort); }
TEST(TrigPi, TanSmallPathWithinItsBudget) { check_small(SmallPath::kTan); }
TEST(TrigPi, TanShortPathWithinItsBudget) { check_small(SmallPath::kTanShort); }
TEST(TrigPi, CosSmallPathWithinItsBudget) { check_small(SmallPath::kCos); }

// pi_sin_series and pi_tan_series over 2^-10 <= |r| < 0x1.ep-6: the
// shifted series' value hi + lo within total |a|^5 + 2^-100.45 |a| of sin(pi
// r) or tan(pi r), a = r pi rounded (total: the series' count plus the
// shift's truncation, derived in sinpi.cpp and tanpi.cpp; the rounding tests
// use kSinSeriesErr or kTanSeriesErr and 2^-99), in every direction, no flag
// but inexact raised, and the rounding test's result equal to MPFR's
// whenever it passes, at the borders of the range too.
void check_pi_series(bool tangent) {
  FullExponentRange range;
  const double total = tangent ? 1.429 * 0x1p-52 : 0.0885 * 0x1p-52;
  const double lin = 0x1.75p-101;  // 2^-100.46 rounded up, tanpi's count (sinpi's is smaller)
  const double limit = vl::kPiSeriesLimit;
  mpfr_t y, pr;
  mpfr_inits2(300, y, pr, (mpfr_ptr)0);
  Rng rng(seed_for(tangent ? "trigpi/series-tan" : "trigpi/series-sin"));
  const char* name = tangent ? "tanpi series" : "sinpi series";
  SeriesTally tally;
  auto check = [&](double r) {
    mpfr_set_d(pr, r, MPFR_RNDN);
    MpfrFn oracle = tangent ? mpfr_tanpi : mpfr_sinpi;
    oracle(y, pr, MPFR_RNDN);
    for (int k = 0; k < 4; k++) {
      std::fesetround(kModes[k]);
      std::feclearexcept(FE_ALL_EXCEPT);
      double shift, res;
      double a = tangent ? vl::pi_series_arg(r, vl::pi_tan_dtail, shift) : vl::pi_series_arg(r, vl::pi_sin_dtail, shift);
      vl::OddSeries e = vl::odd_series_eval_shifted(a, tangent ? vl::kTanSeries : vl::kSinSeries, shift);
      bool ok = tangent ? vl::pi_tan_series(r, res) : vl::pi_sin_series(r, res);
      int raised = std::fetestexcept(FE_ALL_EXCEPT) & ~FE_INEXACT;
      std::fesetround(FE_TONEAREST);
      tally.add(name, r, k, series_error_ratio(y, e, a, total, lin), ok, res, oracle, raised);
    }
  };
  for (long i = 0; i < scaled(10000); i++) check(signed_log_uniform(rng, 0x1p-10, limit));
  for (long i = 0; i < scaled(10000); i++) {
    double r = uniform(rng, limit / 2, limit);
    check((rng() & 1) ? -r : r);
  }
  for (double c : {0x1p-10, limit})
    for (int k = -3; k <= 3; k++) {
      double r = c * (1.0 + k * 0x1p-52);
      if (r >= 0x1p-10 && r < limit) {
        check(r);
        check(-r);
      }
    }
  mpfr_clears(y, pr, (mpfr_ptr)0);
  tally.expect_clean(name);
}

TEST(TrigPi, SinSeriesPathWithinItsBudget) { check_pi_series(false); }
TEST(TrigPi, TanSeriesPathWithinItsBudget) { check_pi_series(true); }

// trig_pi_fast (the fast value of sinpi and cospi away from their zeros) on
// its own: for every turn index e (every table row, both halves of the fold,
// both combinations) and remainders t at both ends of [0, 2^-11) and random
// within it, hi + lo lies within the bound err it returns, against
// sin(2 pi theta) (sine-like) or cos(2 pi theta) (cosine-like) of the folded
// angle theta = row/2048 + v in MPFR, in every direction.
TEST(TrigPi, FastValueWithinItsBound) {
  mpfr_t th, y;
  mpfr_init2(th, 300);
  mpfr_init2(y, 300);
  Rng rng(seed_for("trigpi/fast-bound"));
  long n = 0, bad = 0;
  double worst = 0;
  std::string first;
  auto check = [&](uint64_t e, double t) {
    double v;
    uint64_t row = vl::trig_pi_fold(e, t, v);
    for (uint64_t cosine = 0; cosine < 2; cosine++) {
      mpfr_set_ui(th, static_cast<unsigned long>(row), MPFR_RNDN);
      mpfr_div_2ui(th, th, 11, MPFR_RNDN);
      mpfr_add_d(th, th, v, MPFR_RNDN);  // exact
      mpfr_const_pi(y, MPFR_RNDN);
      mpfr_mul(th, th, y, MPFR_RNDN);
      mpfr_mul_2ui(th, th, 1, MPFR_RNDN);
      if (cosine)
        mpfr_cos(y, th, MPFR_RNDN);
      else
        mpfr_sin(y, th, MPFR_RNDN);
      for (int mode : kModes) {
        std::fesetround(mode);
        double err;
        vl::dd f = vl::trig_pi_fast(e, t, 0, cosine, err);
        std::fesetround(FE_TONEAREST);
        mpfr_sub_d(th, y, f.hi, MPFR_RNDN);
        mpfr_sub_d(th, th, f.lo, MPFR_RNDN);
        double d = std::fabs(mpfr_get_d(th, MPFR_RNDU)) / err;
        n++;
        if (d > worst) worst = d;
        if (!(d <= 1.0) && bad++ < 8) {
          char buf[200];
          std::snprintf(buf, sizeof buf, "  e=%llu t=%a cosine=%llu (%s): error %.3g times the bound %a\n",
                        static_cast<unsigned long long>(e), t, static_cast<unsigned long long>(cosine),
                        mode_name(mode), d, err);
          first += buf;
        }
      }
    }
  };
  for (uint64_t e = 0; e < 2048; e++) {
    // t a multiple of 2^-63 (as the remainders of arguments from 1/4 on).
    for (double t : {0.0, 0x1p-63, 0x1p-60 * 3, 0x1p-11 - 0x1p-63, 0x1p-11 - 0x1p-55, 0x1p-12})
      check(e, t);
    for (long k = 0; k < scaled(4); k++)
      check(e, static_cast<double>(rng() >> 12) * 0x1p-63);  // below 2^-11
  }
  mpfr_clear(th);
  mpfr_clear(y);
  EXPECT_EQ(bad, 0) << bad << " of " << n << " fast values outside their bound:\n" << first;
  std::printf("  trig_pi_fast: worst error %.3f of the bound over %ld evaluations\n", worst, n);
}

// The share of ordinary arguments that reach an accurate path (all four
// directions), or the last step directly: at most 1 in 1000 on [-10, 10],
// on [-1e6, 1e6], on |x| log-uniform in [2^-30, 2^-10] and in [2^-10, 2^-5]
// and on 1/2 plus such offsets (the small paths of sinpi and tanpi, of cospi,
// their borders with the fast paths, and the poles of tanpi, down to 2^-50),
// over every binade and below 2^-900 (pi_tiny).
TEST(TrigPi, FastPathsSettleOrdinaryArguments) {
  auto near_half = [](const char* name, double lo, double hi) {
    return make_sampler(name, [lo, hi](Rng& r) { return 0.5 + signed_log_uniform(r, lo, hi); });
  };
  const Sampler domains[] = {uniform_domain("[-10, 10]", -10.0, 10.0),
                             uniform_domain("[-1e6, 1e6]", -1e6, 1e6),
                             log_domain("2^-30 .. 2^-10", 0x1p-30, 0x1p-10),
                             log_domain("2^-10 .. 2^-5", 0x1p-10, 0x1p-5),
                             near_half("near 1/2: 1/2 + 2^-30 .. 1/2 + 2^-10", 0x1p-30, 0x1p-10),
                             near_half("near 1/2: 1/2 + 2^-10 .. 1/2 + 2^-5", 0x1p-10, 0x1p-5),
                             near_half("near 1/2: 1/2 + 2^-50 .. 1/2 + 2^-30", 0x1p-50, 0x1p-30),
                             log_domain("every binade", 0x1p-1074, 0x1.fffffffffffffp+1023),
                             log_domain("tiny: 2^-1074 .. 2^-900", 0x1p-1074, 0x1p-900)};
  for (const char* name : {"sinpi", "cospi", "tanpi"}) {
    const FunctionDesc* s = find_function(name);
    ASSERT_NE(s, nullptr);
    for (const Sampler& d : domains)
      expect_accurate_share_small(name, s->fn, d, std::string(name) + "/share/" + d.name, scaled(20000));
  }
}

}  // namespace
