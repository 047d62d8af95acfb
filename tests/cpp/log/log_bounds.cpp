// The accurate path of log and log10 against its error budget
// (src/log/log.cpp, log10.cpp): the 128-bit polynomial (the value next to 1
// that settles the few arguments 1 + k 2^-52 the double terms leave) against
// log(1 + z) on its interval, and the terms of the accurate paths of log and
// log10 against MPFR.
#include <gtest/gtest.h>
#include <gmp.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "fast_accurate_agreement.h"
#include "harness.h"
#include "kit/vl_wide.h"
#include "log/log_data.h"
#include "wide_mpfr.h"

extern "C" void vl_test_log_accurate_terms(double, double*);
extern "C" void vl_test_log10_accurate_terms(double, double*);
extern "C" void vl_test_log_value128_terms(double, double*);

namespace {

using namespace vl::data;
using namespace vlt;

// The 128-bit polynomial of the accurate path of log and log10 against
// log(1 + z) on its interval:
// the bound 2^-100.78 |z| of the error budget of log.cpp.
TEST(LogBounds, AccuratePolynomialWithinItsBound) {
  mpfr_t c[13], z, p, l, t;
  mpfr_set_default_prec(400);
  for (int n = 0; n < 13; n++) {
    const uint64_t* w = kLogAccuratePoly[n];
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
  for (int n = 0; n < 13; n++) mpfr_clear(c[n]);
  mpfr_clears(z, p, l, t, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_default_prec(53);
}

// The terms of log's accurate path against MPFR: within 2^-99.5 relative
// (log1p's factor reduction; the rounding test assumes 2^-97), and next to
// 1 (|x - 1| <= 2^-30, the series) within 2^-100.5 z^2 <= 2^-130.5 |log x|.
TEST(LogBounds, LogAccurateValueWithinItsBound) {
  const FunctionDesc* s = find_function("log");
  ASSERT_NE(s, nullptr);
  double wx = 0;
  double e = max_relative_error_of_terms(*s, vl_test_log_accurate_terms, scaled(3000),
                                         [](double x) { return x > 0 && x != 1.0 && std::isfinite(x); }, &wx);
  std::printf("log accurate value: worst relative error 2^%.2f at %a\n", std::log2(e), wx);
  EXPECT_LE(e, 0x1.6ap-100) << "at x = " << std::hexfloat << wx;  // 2^-99.5
  FunctionDesc near = *s;
  near.samplers = {make_sampler("1 + d, |d| log-uniform in [2^-53, 2^-30]",
                                [](Rng& r) { return 1.0 + signed_log_uniform(r, 0x1p-53, 0x1p-30); })};
  e = max_relative_error_of_terms(near, vl_test_log_accurate_terms, scaled(3000),
                                  [](double x) { return x != 1.0; }, &wx);
  std::printf("log accurate value next to 1: worst relative error 2^%.2f at %a\n", std::log2(e), wx);
  EXPECT_LE(e, 0x1.6ap-131) << "at x = " << std::hexfloat << wx;  // 2^-130.5
}

// log10's terms (log's times the double-double 1/log 10): within 2^-97.9
// relative (src/log/log10.cpp), the bound its rounding test assumes being
// 2^-97.
TEST(LogBounds, Log10AccurateValueWithinItsBound) {
  const FunctionDesc* s = find_function("log10");
  ASSERT_NE(s, nullptr);
  double wx = 0;
  double e = max_relative_error_of_terms(*s, vl_test_log10_accurate_terms, scaled(3000),
                                         [](double x) { return x > 0 && x != 1.0 && std::isfinite(x); }, &wx);
  std::printf("log10 accurate value: worst relative error 2^%.2f at %a\n", std::log2(e), wx);
  EXPECT_LE(e, 0x1.12p-98) << "at x = " << std::hexfloat << wx;  // 2^-97.9
}

// The 128-bit value of log (which settles the arguments next to 1 that the
// double terms leave) against MPFR: within 2^-98.6 relative over the whole
// range, and within 2^-121.9 next to 1 (|x - 1| <= 2^-30), where its test
// uses 2^-120 (log.cpp).
TEST(LogBounds, Log128ValueWithinItsBound) {
  const FunctionDesc* s = find_function("log");
  ASSERT_NE(s, nullptr);
  double wx = 0;
  double e = max_relative_error_of_terms(*s, vl_test_log_value128_terms, scaled(3000),
                                         [](double x) { return x > 0 && x != 1.0 && std::isfinite(x); }, &wx);
  std::printf("log 128-bit value: worst relative error 2^%.2f at %a\n", std::log2(e), wx);
  EXPECT_LE(e, 0x1.52p-99) << "at x = " << std::hexfloat << wx;  // 2^-98.6
  FunctionDesc near = *s;
  near.samplers = {make_sampler("1 + d, |d| log-uniform in [2^-53, 2^-30]",
                                [](Rng& r) { return 1.0 + signed_log_uniform(r, 0x1p-53, 0x1p-30); })};
  e = max_relative_error_of_terms(near, vl_test_log_value128_terms, scaled(3000),
                                  [](double x) { return x != 1.0; }, &wx);
  std::printf("log 128-bit value next to 1: worst relative error 2^%.2f at %a\n", std::log2(e), wx);
  EXPECT_LE(e, 0x1.12p-122) << "at x = " << std::hexfloat << wx;  // 2^-121.9
}

}  // namespace
