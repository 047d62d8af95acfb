// The error bounds of the fast paths, of the accurate path and of the last
// step of tanh against MPFR (see hyp_bounds.h and odd_series_check.h), and the
// share of arguments that the fast paths hand to the accurate path.
#include <mpfr.h>

#include "exp/exp_core.h"
#include "exp/hyp_bounds.h"
#include "odd_series_check.h"
#include "path_shares.h"

extern "C" void vl_test_tanh_accurate_value(double x, double* hi, double* lo, double* eps, int64_t* scale);
extern "C" void vl_test_tanh_last_value(double x, vl::wide* v);
extern "C" void vl_test_tanh_short_value(double x, double* t);
extern "C" void vl_test_tanh_diff_value(double x, double* t);

namespace {

using namespace vlt;

constexpr double kTinyBorder = 0x1.d12ed0af1a27fp-27;
constexpr double kQuotientBorder = 0x1.d76c8b439580fp+1;

// The arguments that reach the accurate path's evaluation and the last step.
bool served(double x) { return std::fabs(x) > kTinyBorder && std::fabs(x) <= 0x1.30fc1931f09c9p+4; }

// kTanhSeries' c1: the nearest double-double to -1/3.
TEST(TanhBounds, SeriesC1IsTheNearestDoubleDouble) {
  mpfr_t v, hi;
  mpfr_inits2(400, v, hi, (mpfr_ptr)0);
  mpfr_set_si(v, -1, MPFR_RNDN);
  mpfr_div_ui(v, v, 3, MPFR_RNDN);
  double h = mpfr_get_d(v, MPFR_RNDN);
  EXPECT_EQ(vl::kTanhSeries[0], h);
  mpfr_set_d(hi, h, MPFR_RNDN);
  mpfr_sub(v, v, hi, MPFR_RNDN);
  EXPECT_EQ(vl::kTanhSeries[1], mpfr_get_d(v, MPFR_RNDN));
  mpfr_clears(v, hi, (mpfr_ptr)0);
}

// The pair form over 2^-27 <= |x| < 1/4 within its derived total, 0.0500
// units of 2^-52 |x|^5 plus 2^-100 |x| (tools/exp/exp_err_budget.txt).
TEST(TanhBounds, PairSeriesWithinItsBudget) {
  check_odd_series("tanh", vl::kTanhSeries, vl::kTanhSeriesErr, 0.0500 * 0x1p-52, mpfr_tanh, 0.25, true);
}

// log2 of the largest |hi + lo - tanh x| / bound(x, t) over the four
// directions, for a fast value t[0] + t[1] with its test's bound t[2].
double fast_ratio(void (*value)(double, double*), double (*bound)(double, const double*), double x) {
  mpfr_t a, y, v;
  mpfr_inits2(300, y, v, (mpfr_ptr)0);
  mpfr_init2(a, 53);
  mpfr_set_d(a, x, MPFR_RNDN);
  mpfr_tanh(y, a, MPFR_RNDN);
  double worst = -1e9;
  for (int mi = 0; mi < 4; mi++) {
    double t[3];
    std::fesetround(kModes[mi]);
    value(x, t);
    std::fesetround(FE_TONEAREST);
    mpfr_set_d(v, t[0], MPFR_RNDN);
    mpfr_add_d(v, v, t[1], MPFR_RNDN);
    mpfr_sub(v, v, y, MPFR_RNDN);
    double e = std::fabs(mpfr_get_d(v, MPFR_RNDU));
    double b = bound(x, t);
    EXPECT_LE(e, b) << std::hexfloat << "x = " << x << " rounding " << kModeNames[mi] << ": fast value " << t[0]
                    << " + " << t[1] << " off by " << e << ", derived bound " << b;
    if (e > 0) worst = std::max(worst, std::log2(e / b));
  }
  mpfr_clears(a, y, v, (mpfr_ptr)0);
  return worst;
}

// Random arguments of [lo, hi) (log-uniform and uniform, both signs) and the
// borders on both sides, plus the samplers' and hard cases' arguments in it.
void over_path(const char* what, double lo, double hi, void (*value)(double, double*),
               double (*bound)(double, const double*)) {
  auto in = [lo, hi](double x) { return std::fabs(x) >= lo && std::fabs(x) < hi; };
  vlt_hyp::over_arguments("tanh", what, scaled(4000), in, [&](double x) { return fast_ratio(value, bound, x); });
  Rng rng(seed_for(std::string("tanh/") + what));
  double worst = -1e9;
  for (long i = 0; i < scaled(4000); i++) {
    double x = (i & 2) ? log_uniform(rng, lo, hi) : uniform(rng, lo, hi);
    if (!in(x)) continue;
    worst = std::max(worst, fast_ratio(value, bound, (i & 1) ? -x : x));
  }
  for (double e : {lo, hi})
    for (int k = -8; k <= 8; k++) {
      double x = e * (1.0 + k * 0x1p-52);
      if (in(x)) worst = std::max({worst, fast_ratio(value, bound, x), fast_ratio(value, bound, -x)});
    }
  std::printf("[ tanh ] %s, random and borders: largest error 2^%.2f of its derived bound\n", what, worst);
}

// The short series below 2^-5 within its derived total, 1.4325 units of
// 2^-52 |x|^3 plus 2^-100 |x| (tools/exp/exp_err_budget.txt).
TEST(TanhBounds, ShortSeriesWithinItsBudget) {
  over_path("short series", std::nextafter(kTinyBorder, 1.0), 0x1p-5, vl_test_tanh_short_value,
            [](double x, const double*) {
              double a = std::fabs(x);
              return 1.4325 * 0x1p-52 * (a * a * a) + 0x1p-100 * a;
            });
}

// From 1/4 to 0x1.d76c8b439580fp+1 within its derived total, 2.3915 units of
// 2^-64 A2 (tools/exp/exp_err_budget.txt); t[2] = kFastDiffBound A2 with
// kFastDiffBound = 2.5 units.
TEST(TanhBounds, DifferenceWithinItsBudget) {
  over_path("difference", 0.25, std::nextafter(kQuotientBorder, 4.0), vl_test_tanh_diff_value,
            [](double, const double* t) { return t[2] * (2.3915 / 2.5); });
}

// The fast paths hand at most 1 argument in 1000 to the accurate path on the
// usual domain and on each domain of the benchmark ([2^-30, 2^-5] and [1/8,
// 1/4)), in every direction (measured: about 0.09%, 0.013% and 0.031%).
TEST(TanhBounds, AccuratePathShares) {
  const FunctionDesc* s = find_function("tanh");
  ASSERT_NE(s, nullptr);
  std::vector<Sampler> domains = {s->bench_typical};
  for (const Sampler& d : s->bench_domains) domains.push_back(d);
  for (const Sampler& d : domains)
    expect_accurate_share_small("tanh", s->fn, d, "tanh/share/" + d.name, std::max(scaled(50000), 200000L));
}

TEST(TanhBounds, AccurateValueWithinItsBound) {
  vlt_hyp::check_accurate_value("tanh", vl_test_tanh_accurate_value, mpfr_tanh, served, vlt::scaled(6000));
}

TEST(TanhBounds, LastStepValueWithinItsBound) {
  vlt_hyp::check_last_value("tanh", vl_test_tanh_last_value, mpfr_tanh, 0x1p-177, served, vlt::scaled(1500));
}

}  // namespace
