// asinh, acosh, atanh: the fast path against the accurate path and MPFR, the
// share of arguments the fast path settles, the accurate path on the edge
// points, and the error of the argument y of the shared log(1 + y) paths
// against the bound of each unit's budget.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfenv>
#include <cmath>
#include <string>
#include <vector>

#include "fast_accurate_agreement.h"
#include "harness.h"
#include "log/log_consts.h"

extern "C" double vl_test_asinh_fast(double);
extern "C" double vl_test_acosh_fast(double);
extern "C" double vl_test_atanh_fast(double);
extern "C" void vl_test_asinh_arg(double, double*);
extern "C" void vl_test_acosh_arg(double, double*);
extern "C" void vl_test_atanh_arg(double, double*);
extern "C" void vl_test_asinh_log_fast(double, double*);
extern "C" void vl_test_acosh_log_fast(double, double*);
extern "C" void vl_test_acosh_near1_value(double, double*);

namespace {

using namespace vlt;

struct Unit {
  const char* name;
  Fn fast;
  void (*arg)(double, double*);
  std::function<bool(double)> fast_domain;  // arguments that reach the fast path
  double arg_bound;                         // the argument's cost in the unit's budget
  double scale;                             // the value is scale * (log(1 + y) + kextra log 2)
};

const Unit kUnits[] = {
    {"asinh", vl_test_asinh_fast, vl_test_asinh_arg,
     [](double x) { return std::isfinite(x) && std::fabs(x) >= 0x1p-26; }, std::exp2(-98.64), 1.0},
    {"acosh", vl_test_acosh_fast, vl_test_acosh_arg, [](double x) { return x > 1.0 && std::isfinite(x); },
     std::exp2(-100.1), 1.0},
    {"atanh", vl_test_atanh_fast, vl_test_atanh_arg,
     [](double x) { return std::fabs(x) >= 0x1p-27 && std::fabs(x) < 1.0; }, std::exp2(-100.8), 0.5},
};

TEST(InvHypPaths, FastAndAccuratePathsAgreeWhereTheFastTestPasses) {
  for (const Unit& u : kUnits) {
    const FunctionDesc* s = find_function(u.name);
    ASSERT_NE(s, nullptr);
    long passed = 0;
    for (const Sampler& sm : s->samplers)
      passed += check_fast_against_accurate(*s, sm, u.fast, scaled(400), u.fast_domain).fast_passed;
    EXPECT_GT(passed, 0) << u.name;
    check_fast_against_accurate(*s, s->bench_typical, u.fast, scaled(1000), u.fast_domain);
    // On the usual domain and on each domain of the benchmark the fast path
    // hands at most 1 argument in 1000 to the accurate path (to nearest):
    // measured 1 in 12000 (asinh), 1 in 50000 (acosh), 1 in 11000 (atanh) on
    // the usual one, 1 in 17000 for acosh next to 1.
    std::vector<Sampler> domains = {s->bench_typical};
    for (const Sampler& d : s->bench_domains) domains.push_back(d);
    for (const Sampler& d : domains) {
      Rng rng(seed_for(s->name + "/fast-rate/" + d.name));
      long n = 0, failed = 0;
      while (n < scaled(100000)) {
        double x = d.draw(rng);
        if (!u.fast_domain(x)) continue;
        n++;
        if (std::isnan(u.fast(x))) failed++;
      }
      EXPECT_LT(failed * 1000, n) << u.name << " (" << d.name << "): " << failed << " fast failures in " << n;
      std::printf("%s: the fast path declines %ld of %ld arguments (%s, to nearest)\n", u.name, failed, n,
                  d.name.c_str());
    }
    // The accurate path's timing inputs (midpoint cases) reach it to nearest.
    PathStats mid = check_fast_against_accurate(*s, s->bench_accurate, u.fast, scaled(100), u.fast_domain);
    EXPECT_GT(mid.fast_failed, 0) << u.name;
  }
}

TEST(InvHypPaths, AccuratePathOnEdgePoints) {
  for (const Unit& u : kUnits) {
    const FunctionDesc* s = find_function(u.name);
    ASSERT_NE(s, nullptr);
    check_accurate_on_points(*s, u.fast_domain);
  }
}

// |scale (log(1 + yh) + c + kextra log 2) - f(x)| / |f(x)| on 250 bits.
double argument_error(const Unit& u, MpfrFn f, double x) {
  double t[3];
  u.arg(x, t);
  mpfr_t X, V, W, L;
  mpfr_inits2(250, V, W, L, (mpfr_ptr)0);
  mpfr_init2(X, 53);
  mpfr_set_d(X, std::fabs(x), MPFR_RNDN);
  f(V, X, MPFR_RNDN);
  mpfr_set_d(W, t[0], MPFR_RNDN);
  mpfr_log1p(W, W, MPFR_RNDN);
  mpfr_add_d(W, W, t[1], MPFR_RNDN);
  mpfr_const_log2(L, MPFR_RNDN);
  mpfr_mul_d(L, L, t[2], MPFR_RNDN);
  mpfr_add(W, W, L, MPFR_RNDN);
  mpfr_mul_d(W, W, u.scale, MPFR_RNDN);
  mpfr_sub(W, W, V, MPFR_RNDN);
  mpfr_div(W, W, V, MPFR_RNDN);
  double e = std::fabs(mpfr_get_d(W, MPFR_RNDU));
  mpfr_clears(X, V, W, L, (mpfr_ptr)0);
  return e;
}

// The argument of the shared paths, in all four directions (its roundings
// follow the direction), within the bound its unit's budget gives it.
TEST(InvHypPaths, ArgumentWithinItsBound) {
  for (const Unit& u : kUnits) {
    const FunctionDesc* s = find_function(u.name);
    ASSERT_NE(s, nullptr);
    double worst = 0, wx = 0;
    for (const Sampler& sm : s->samplers) {
      Rng rng(seed_for(s->name + "/argument/" + sm.name));
      for (long got = 0, tries = 0; got < scaled(250) && tries < 20 * scaled(250); tries++) {
        double x = sm.draw(rng);
        if (!u.fast_domain(x)) continue;
        got++;
        for (int m : kModes) {
          int old = fegetround();
          fesetround(m);
          double e = argument_error(u, s->oracle, x);
          fesetround(old);
          if (e > worst) {
            worst = e;
            wx = x;
          }
        }
      }
    }
    EXPECT_LE(worst, u.arg_bound) << u.name << " at x = " << std::hexfloat << wx;
    std::printf("%s: argument error up to 2^%.2f (bound 2^%.2f) at %a\n", u.name, std::log2(worst),
                std::log2(u.arg_bound), wx);
  }
}

// The fast paths' logarithm hi + lo (log's fast evaluation of a
// double-double, or of x with log 2 and a correction) against MPFR on 250
// bits, in all four directions: within kLogDdFastErr less the 2 units of
// 2^-72 that the budget gives the rounding test's own ends
// (tools/log/log_err_budget.cpp).  Arguments from the first one the path
// takes (where the low part of the argument is largest, relative to it) to
// the largest double, log-uniform, more of them next to the first one, and
// the borders 2^26 and 2^500 of the corrected form.
TEST(InvHypPaths, LogFastValueWithinItsBudget) {
  struct LogUnit {
    const char* name;
    void (*value)(double, double*);
    MpfrFn f;
    double from;
  };
  const LogUnit units[] = {{"asinh", vl_test_asinh_log_fast, mpfr_asinh, 0x1.8p-4},
                           {"acosh", vl_test_acosh_log_fast, mpfr_acosh, 0x1.0078p+0}};
  const double bound = vl::kLogDdFastErr - 0x1p-71;
  for (const LogUnit& u : units) {
    std::vector<double> xs = {u.from, std::nextafter(u.from, 2.0), 0x1p+26, 0x1p+500, 0x1.fffffffffffffp+1023};
    for (double b : {0x1p+26, 0x1p+500}) xs.push_back(std::nextafter(b, 0.0));
    Rng rng(seed_for(std::string(u.name) + "/log-fast-value"));
    for (long i = 0; i < scaled(400); i++) {
      xs.push_back(log_uniform(rng, u.from, 0x1.fffffffffffffp+1023));
      xs.push_back(u.from * (1.0 + log_uniform(rng, 0x1p-40, 0x1p+2)));
      xs.push_back(log_uniform(rng, 0x1p+20, 0x1p+32));
    }
    double wx;
    double worst = worst_parts_error(u.value, u.f, xs, false, &wx);
    EXPECT_LE(worst, bound) << u.name << " at x = " << std::hexfloat << wx;
    std::printf("%s: fast logarithm error up to %.2f units of 2^-72 (bound %.2f) at %a\n", u.name,
                std::ldexp(worst, 72), std::ldexp(bound, 72), wx);
  }
}

// acosh's fast value next to 1 (the series, 1 < x < 0x1.0078p+0) against
// MPFR on 250 bits, in all four directions, relative to the value: within
// kAcoshNear1Err less the rounding of the test's own ends (2^-52 of values
// below 2^-23.8 of it: 2^-75 taken off).  t = x - 1 log-uniform from 2^-52
// to the border, and the border's neighbours.
TEST(InvHypPaths, AcoshNear1ValueWithinItsBudget) {
  const double last = std::nextafter(0x1.0078p+0, 0.0);
  std::vector<double> xs = {1.0 + 0x1p-52, 1.0 + 0x1p-51, last, std::nextafter(last, 0.0)};
  Rng rng(seed_for("acosh/near1-value"));
  for (long i = 0; i < scaled(600); i++) xs.push_back(1.0 + log_uniform(rng, 0x1p-52, last - 1.0));
  double wx;
  double worst = worst_parts_error(vl_test_acosh_near1_value, mpfr_acosh, xs, true, &wx);
  const double bound = vl::kAcoshNear1Err - 0x1p-75;
  EXPECT_LE(worst, bound) << "at x = " << std::hexfloat << wx;
  std::printf("acosh next to 1: relative error up to %.3f units of 2^-72 (bound %.3f) at %a\n",
              std::ldexp(worst, 72), std::ldexp(bound, 72), wx);
}

}  // namespace
