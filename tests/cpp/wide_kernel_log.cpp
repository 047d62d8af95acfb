// The logarithms' last step and accurate bounds, piece by piece:
//   - the constants of src/log/log_wide_consts.inc, re-derived with MPFR;
//   - the series 2 atanh(s) and the wide log, log2, log10 and log1p of
//     log_wide.h against MPFR at 400 bits, each within its stated bound;
//   - the polynomial of the 128-bit accurate path of log and log10 against
//     log(1 + z), and the accurate path of log within its stated bound;
//   - the share of arguments that reach the accurate path and the last step.
#include <gtest/gtest.h>
#include <gmp.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "tools/common/wide_const.h"
#include "fast_accurate_agreement.h"
#include "harness.h"
#include "kit/vl_wide.h"
#include "wide_mpfr.h"
#include "log/log_wide.h"

extern "C" void vl_test_log_accurate_terms(double, double*);

namespace log_accurate_tables {
#include "log/log_tables.inc"
}
namespace log10_accurate_tables {
#include "log/log10_tables.inc"
}

namespace {

using vlt::wide_to_mpfr;

using namespace vlt;


bool same_wide(const vl::wide& a, const WideConst& b) {
  return a.m[0] == b.m[0] && a.m[1] == b.m[1] && a.m[2] == b.m[2] && a.e == b.e &&
         a.sign == static_cast<uint64_t>(b.sign);
}

// log2 of |got - want|/|want| (want non-zero), -inf for an exact result.
double rel_error_log2(mpfr_srcptr got, mpfr_srcptr want) {
  mpfr_t d;
  mpfr_init2(d, 600);
  mpfr_sub(d, got, want, MPFR_RNDN);
  mpfr_div(d, d, want, MPFR_RNDN);
  mpfr_abs(d, d, MPFR_RNDN);
  double e = mpfr_zero_p(d) ? -INFINITY : std::log2(mpfr_get_d(d, MPFR_RNDU));
  mpfr_clear(d);
  return e;
}

TEST(log_wide, ConstantsAreRederived) {
  mpfr_t v;
  mpfr_init2(v, 512);
  mpfr_const_log2(v, MPFR_RNDN);
  EXPECT_TRUE(same_wide(kLogWideLn2, wide_const_of(v))) << wide_const_text(wide_const_of(v));
  mpfr_ui_div(v, 1, v, MPFR_RNDN);
  EXPECT_TRUE(same_wide(kLogWideInvLn2, wide_const_of(v))) << wide_const_text(wide_const_of(v));
  mpfr_set_ui(v, 10, MPFR_RNDN);
  mpfr_log(v, v, MPFR_RNDN);
  mpfr_ui_div(v, 1, v, MPFR_RNDN);
  EXPECT_TRUE(same_wide(kLogWideInvLn10, wide_const_of(v))) << wide_const_text(wide_const_of(v));
  EXPECT_EQ(kLogWideTermCount, 40);
  for (int k = 0; k < kLogWideTermCount; k++) {
    mpfr_set_ui(v, 1, MPFR_RNDN);
    mpfr_div_ui(v, v, 2 * k + 1, MPFR_RNDN);
    EXPECT_TRUE(same_wide(kLogWideAtanhCoef[k], wide_const_of(v))) << "1/" << 2 * k + 1;
  }
  mpfr_clear(v);
}

// A random wide in [-a, a] with all 192 bits random (a = 0.18 2^-j for a
// random j, so that tiny arguments are covered too).
vl::wide random_s(Rng& r) {
  vl::wide w{{r() | (1ULL << 63), r(), r()}, 0, r() & 1};
  w = vl::wide_mul(w, vl::wide_from_double(0.18));
  return vl::wide_ldexp(w, -static_cast<int64_t>(r() % 4 == 0 ? r() % 200 : 0));
}

TEST(log_wide, SeriesAgainstMpfr) {
  Rng rng(seed_for("log_wide/atanh"));
  mpfr_t s, got, want;
  mpfr_inits2(400, s, got, want, static_cast<mpfr_ptr>(nullptr));
  double worst = -INFINITY;
  for (long i = 0; i < scaled(3000); i++) {
    vl::wide w = random_s(rng);
    wide_to_mpfr(s, w);
    wide_to_mpfr(got, logw_atanh2(w));
    mpfr_atanh(want, s, MPFR_RNDN);
    mpfr_mul_2ui(want, want, 1, MPFR_RNDN);
    worst = std::max(worst, rel_error_log2(got, want));
  }
  // The edges |s| = 0.18 exactly.
  for (double e : {0.18, -0.18}) {
    vl::wide w = vl::wide_from_double(e);
    wide_to_mpfr(s, w);
    wide_to_mpfr(got, logw_atanh2(w));
    mpfr_atanh(want, s, MPFR_RNDN);
    mpfr_mul_2ui(want, want, 1, MPFR_RNDN);
    worst = std::max(worst, rel_error_log2(got, want));
  }
  std::printf("2 atanh(s): worst relative error 2^%.1f\n", worst);
  EXPECT_LE(worst, -185.6);
  mpfr_clears(s, got, want, static_cast<mpfr_ptr>(nullptr));
}

using WideFn = vl::wide (*)(double);

struct KernelCase {
  const char* name;
  WideFn fn;
  MpfrFn oracle;
  double bound_log2;  // the relative bound stated in log_wide.h
  bool log1p;
};

double random_argument(Rng& r, bool log1p) {
  switch (r() % 6) {
    case 0:
      return log_uniform(r, 0x1p-1074, 0x1.fffffffffffffp+1023);
    case 1:
      return 1.0 + signed_log_uniform(r, 0x1p-53, 0.5);
    case 2:
      return uniform(r, 0.5, 2.0);
    case 3:
      return log1p ? signed_log_uniform(r, 0x1p-1074, 0.3) : log_uniform(r, 0x1p-1074, 0x1p-1022);
    case 4:
      return log1p ? -1.0 + log_uniform(r, 0x1p-53, 0.75) : std::ldexp(uniform(r, 0.70, 0.72), (int)(r() % 200) - 100);
    default:
      return log1p ? uniform(r, -0.3, 0.42) : std::ldexp(uniform(r, 1.40, 1.42), (int)(r() % 200) - 100);
  }
}

TEST(log_wide, FunctionsAgainstMpfr) {
  const KernelCase cases[] = {
      {"log", logw_log, mpfr_log, -185.4, false},
      {"log2", logw_log2, mpfr_log2, -185.0, false},
      {"log10", logw_log10, mpfr_log10, -185.2, false},
      {"log1p", logw_log1p, mpfr_log1p, -184.8, true},
  };
  mpfr_t x, got, want;
  mpfr_inits2(400, x, got, want, static_cast<mpfr_ptr>(nullptr));
  for (const KernelCase& c : cases) {
    Rng rng(seed_for(std::string("log_wide/") + c.name));
    double worst = -INFINITY, worst_x = 0;
    auto check = [&](double a) {
      mpfr_set_d(x, a, MPFR_RNDN);
      c.oracle(want, x, MPFR_RNDN);
      if (mpfr_zero_p(want)) return;
      wide_to_mpfr(got, c.fn(a));
      double e = rel_error_log2(got, want);
      if (e > worst) {
        worst = e;
        worst_x = a;
      }
    };
    for (long i = 0; i < scaled(2000); i++) check(random_argument(rng, c.log1p));
    // Borders: the split at sqrt 2, the series' range for log1p, the ends of
    // the range, and arguments whose 1 + x is not exact.
    for (double a : {0x1.6a09e667f3bccp-1, 0x1.6a09e667f3bcdp-1, 0x1.6a09e667f3bccp+0, 0x1.6a09e667f3bcdp+0,
                     0x1p-1074, 0x1.fffffffffffffp+1023, 3.0, 0x1.fffffffffffffp-1, 0x1.0000000000001p+0})
      check(a);
    if (c.log1p)
      for (double a : {-0.29, 0.41, -0x1.2a3d70a3d70a4p-2, 0x1.a3d70a3d70a3ep-2, 0x1p-70, -0x1p-70, 0x1p+70,
                       0x1p-1074, -0x1.fffffffffffffp-1})
        check(a);
    std::printf("%s: worst relative error 2^%.1f at %a\n", c.name, worst, worst_x);
    EXPECT_LE(worst, c.bound_log2) << c.name << " at " << std::hexfloat << worst_x;
  }
  mpfr_clears(x, got, want, static_cast<mpfr_ptr>(nullptr));
}

// The exact cases give exact wide values (which wide_round declines, so the
// units answer them first): log 1 = 0, log2 2^k = k, log1p 0 = 0.
TEST(log_wide, ExactCasesAreExact) {
  double r;
  EXPECT_FALSE(vl::wide_round(logw_log(1.0), kLogWideErrUnits, &r));
  EXPECT_EQ(r, 0.0);
  for (int k : {-1074, -1, 1, 7, 1023}) {
    vl::wide v = logw_log2(std::ldexp(1.0, k));
    vl::wide want = vl::wide_from_int(k);
    EXPECT_EQ(vl::wide_cmp_abs(v, want), 0) << k;
    EXPECT_EQ(v.sign, want.sign) << k;
  }
  EXPECT_FALSE(vl::wide_round(logw_log1p(0.0), kLogWideErrUnits, &r));
}

// The 128-bit polynomial of the accurate path of log (and of log10, whose
// table carries the same coefficients) against log(1 + z) on its interval:
// the bound 2^-100.78 |z| of the error budget of log.cpp.
TEST(log_wide, AccuratePolynomialWithinItsBound) {
  mpfr_t c[13], z, p, l, t;
  mpfr_set_default_prec(400);
  for (int n = 0; n < 13; n++) {
    const uint64_t* w = log_accurate_tables::log_wide_coefficients[n];
    mpfr_init(c[n]);
    vl::wide v{{w[0], w[1], 0}, static_cast<int64_t>(w[2]) + 1, w[3]};  // (hi 2^64 + lo) 2^(expo - 127)
    wide_to_mpfr(c[n], v);
  }
  mpfr_inits(z, p, l, t, static_cast<mpfr_ptr>(nullptr));
  double worst = 0, worst2 = 0;
  const long N = scaled(20000);
  for (long k = 0; k <= N; k++) {
    double a = -0x1p-8, b = 1.0 / 181;
    mpfr_set_d(z, a + (b - a) * static_cast<double>(k) / static_cast<double>(N), MPFR_RNDN);
    if (mpfr_zero_p(z)) continue;
    mpfr_set(p, c[12], MPFR_RNDN);
    for (int n = 11; n >= 0; n--) {
      mpfr_mul(p, p, z, MPFR_RNDN);
      mpfr_add(p, p, c[n], MPFR_RNDN);
    }
    mpfr_mul(p, p, z, MPFR_RNDN);
    mpfr_log1p(l, z, MPFR_RNDN);
    mpfr_sub(t, p, l, MPFR_RNDN);
    mpfr_div(t, t, z, MPFR_RNDN);
    worst = std::max(worst, std::fabs(mpfr_get_d(t, MPFR_RNDU)));
    mpfr_div(t, t, z, MPFR_RNDN);
    worst2 = std::max(worst2, std::fabs(mpfr_get_d(t, MPFR_RNDU)));
  }
  std::printf("accurate polynomial: worst |P(z) - log(1 + z)|/|z| = 2^%.2f, /z^2 = 2^%.2f\n", std::log2(worst),
              std::log2(worst2));
  EXPECT_LE(worst, 0x1.30p-101);   // 2^-100.75
  EXPECT_GE(worst, 0x1p-102);      // the bound is not loose by more than a bit either
  EXPECT_LE(worst2, 0x1.6ap-93);   // 2^-92.5
  // log10's accurate path uses the same polynomial.
  for (int n = 0; n < 13; n++)
    for (int w = 0; w < 4; w++)
      EXPECT_EQ(log_accurate_tables::log_wide_coefficients[n][w], log10_accurate_tables::log10_wide_coefficients[n][w]);
  for (int n = 0; n < 13; n++) mpfr_clear(c[n]);
  mpfr_clears(z, p, l, t, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_default_prec(53);
}

// The 128-bit value of log's accurate path against MPFR: within 2^-98.7
// relative, the bound of its rounding test (log.cpp).
TEST(log_wide, LogAccurateValueWithinItsBound) {
  const FunctionDesc* s = find_function("log");
  ASSERT_NE(s, nullptr);
  double wx = 0;
  double e = max_relative_error_of_terms(*s, vl_test_log_accurate_terms, scaled(3000),
                                         [](double x) { return x > 0 && x != 1.0 && std::isfinite(x); }, &wx);
  std::printf("log accurate value: worst relative error 2^%.2f at %a\n", std::log2(e), wx);
  EXPECT_LE(e, 0x1.52p-99) << "at x = " << std::hexfloat << wx;  // 2^-98.6
  // Next to 1 (|x - 1| <= 2^-30) the bound is 2^-121.9.
  FunctionDesc near = *s;
  near.samplers = {make_sampler("1 + d, |d| log-uniform in [2^-53, 2^-30]",
                                [](Rng& r) { return 1.0 + signed_log_uniform(r, 0x1p-53, 0x1p-30); })};
  e = max_relative_error_of_terms(near, vl_test_log_accurate_terms, scaled(3000),
                                  [](double x) { return x != 1.0; }, &wx);
  std::printf("log accurate value next to 1: worst relative error 2^%.2f at %a\n", std::log2(e), wx);
  EXPECT_LE(e, 0x1.12p-122) << "at x = " << std::hexfloat << wx;  // 2^-121.9
}

// The share of arguments of each benchmark domain (typical and accurate) and
// sampler that reach the accurate path and the last step (counted by
// VL_COUNT_PATH).  Below one in
// a million for the last step; none at all in the CI sizes, as the accurate
// bounds leave about 2^-40 of the accurate calls to it.
TEST(log_wide, PathShares) {
  for (const char* name : {"log", "log2", "log10", "log1p"}) {
    const FunctionDesc* s = find_function(name);
    if (!s) continue;
    std::vector<Sampler> domains = s->samplers;
    domains.insert(domains.begin(), {s->bench_typical, s->bench_accurate});
    for (const Sampler& sm : domains) {
      Rng rng(seed_for(std::string(name) + "/path-shares/" + sm.name));
      long n = sm.name == s->bench_typical.name ? scaled(200000) : scaled(20000);
      take_path_counts();
      volatile double sink = 0;
      for (long i = 0; i < n; i++) sink = sink + s->fn(sm.draw(rng));
      PathCounts pc = take_path_counts();
      std::printf("%-6s %-48s n=%ld accurate %.3g last %.3g\n", name, sm.name.c_str(), n,
                  static_cast<double>(pc.accurate) / n, static_cast<double>(pc.last) / n);
      EXPECT_LE(pc.last * 1000000, n) << name << " / " << sm.name;
    }
  }
}

}  // namespace
