// The logarithms' last step, piece by piece:
//   - the constants of src/log/log_wide_consts.inc, re-derived with MPFR;
//   - the series 2 atanh(s) and the wide log, log2, log10 and log1p of
//     src/log/log_core.cpp against MPFR at 400 bits, each within its stated
//     bound;
//   - the exact cases, which the units settle before any path.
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
#include "log/log_core.h"
#include "log/log_data.h"

namespace {

using namespace vl::data;
using vl::kLogWideErrUnits;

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

TEST(LogLast, ConstantsAreRederived) {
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

TEST(LogLast, SeriesAgainstMpfr) {
  Rng rng(seed_for("log_wide/atanh"));
  mpfr_t s, got, want;
  mpfr_inits2(400, s, got, want, static_cast<mpfr_ptr>(nullptr));
  double worst = -INFINITY;
  for (long i = 0; i < scaled(3000); i++) {
    vl::wide w = random_s(rng);
    wide_to_mpfr(s, w);
    wide_to_mpfr(got, vl::log_wide_atanh2(w));
    mpfr_atanh(want, s, MPFR_RNDN);
    mpfr_mul_2ui(want, want, 1, MPFR_RNDN);
    worst = std::max(worst, rel_error_log2(got, want));
  }
  // The edges |s| = 0.18 exactly.
  for (double e : {0.18, -0.18}) {
    vl::wide w = vl::wide_from_double(e);
    wide_to_mpfr(s, w);
    wide_to_mpfr(got, vl::log_wide_atanh2(w));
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
  double bound_log2;  // the relative bound stated in log_core.cpp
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

TEST(LogLast, FunctionsAgainstMpfr) {
  const KernelCase cases[] = {
      {"log", vl::log_wide_log, mpfr_log, -185.4, false},
      {"log2", vl::log_wide_log2, mpfr_log2, -185.0, false},
      {"log10", vl::log_wide_log10, mpfr_log10, -185.2, false},
      {"log1p", vl::log_wide_log1p, mpfr_log1p, -184.8, true},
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
TEST(LogLast, ExactCasesAreExact) {
  double r;
  EXPECT_FALSE(vl::wide_round(vl::log_wide_log(1.0), kLogWideErrUnits, &r));
  EXPECT_EQ(r, 0.0);
  for (int k : {-1074, -1, 1, 7, 1023}) {
    vl::wide v = vl::log_wide_log2(std::ldexp(1.0, k));
    vl::wide want = vl::wide_from_int(k);
    EXPECT_EQ(vl::wide_cmp_abs(v, want), 0) << k;
    EXPECT_EQ(v.sign, want.sign) << k;
  }
  EXPECT_FALSE(vl::wide_round(vl::log_wide_log1p(0.0), kLogWideErrUnits, &r));
}

}  // namespace
