// The tangent's fast path alone: on the inputs it serves, in every rounding
// direction, the double-double quotient q + ql stays within the relative
// bound 0x1.1ap-66 that its rounding test assumes, and it does serve the bulk
// of ordinary arguments (a fast path that hands everything to the accurate
// one would pass every oracle test unnoticed).
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "harness.h"

extern "C" double vl_test_tan_fast_hi(double);
extern "C" double vl_test_tan_fast_lo(double);

namespace {

using namespace vlt;

constexpr double kBound = 0x1.1ap-66;

struct BoundCheck {
  long served = 0, total = 0, bad = 0;
  double worst = 0;  // largest relative error seen, in units of kBound
  std::string first;
};

// tan(x) in 1200-bit MPFR, and the relative error of hi + lo against it.
struct Exact {
  mpfr_t t, s;
  Exact() {
    mpfr_init2(t, 1200);
    mpfr_init2(s, 1200);
  }
  ~Exact() {
    mpfr_clear(t);
    mpfr_clear(s);
  }
  void set(double x) {
    mpfr_set_d(t, x, MPFR_RNDN);
    mpfr_tan(t, t, MPFR_RNDN);
  }
  double relative_error(double hi, double lo) {
    mpfr_set_d(s, hi, MPFR_RNDN);
    mpfr_add_d(s, s, lo, MPFR_RNDN);
    mpfr_sub(s, s, t, MPFR_RNDN);
    mpfr_div(s, s, t, MPFR_RNDN);
    return std::fabs(mpfr_get_d(s, MPFR_RNDN));
  }
};

void check_input(double x, BoundCheck& c) {
  static Exact exact;
  bool have_exact = false;
  for (int mi = 0; mi < 4; mi++) {
    c.total++;
    double hi = run_in_mode(vl_test_tan_fast_hi, x, kModes[mi], nullptr);
    double lo = run_in_mode(vl_test_tan_fast_lo, x, kModes[mi], nullptr);
    if (std::isnan(hi)) {
      EXPECT_TRUE(std::isnan(lo));
      continue;
    }
    c.served++;
    if (!have_exact) {
      exact.set(x);
      have_exact = true;
    }
    double e = exact.relative_error(hi, lo) / kBound;
    if (e > c.worst) c.worst = e;
    if (!(e <= 1.0)) {
      if (c.bad++ < 8) {
        char buf[200];
        std::snprintf(buf, sizeof buf, "  x=%a (%s): q=%a ql=%a, error %.3g times the bound\n", x, kModeNames[mi], hi,
                      lo, e);
        c.first += buf;
      }
    }
  }
}

TEST(TanPaths, ErrorWithinBoundOnEverySampler) {
  const FunctionDesc* s = find_function("tan");
  ASSERT_NE(s, nullptr);
  for (const Sampler& sm : s->samplers) {
    BoundCheck c;
    Rng rng(seed_for("tan/fast-bound/" + sm.name));
    long n = scaled(3000);
    for (long i = 0; i < n; i++) {
      double x = sm.draw(rng);
      if (std::isfinite(x)) check_input(x, c);
    }
    EXPECT_EQ(c.bad, 0) << "[" << sm.name << "] " << c.bad << " of " << c.served
                        << " fast results outside the bound; worst " << c.worst << " times it:\n"
                        << c.first;
  }
}

// Inputs chosen to strain the bound: the table rows' end points (largest
// remainders), the 2^-37 turn limit next to quarter turns (largest
// cotangents and smallest tangents the fast path serves), the reduction
// borders.
TEST(TanPaths, ErrorWithinBoundAtTheBorders) {
  const FunctionDesc* s = find_function("tan");
  ASSERT_NE(s, nullptr);
  BoundCheck c;
  for (double p : s->points) {
    if (!std::isfinite(p)) continue;
    double x = p;
    for (int k = 0; k < 8; k++) x = std::nextafter(x, -INFINITY);
    for (int k = 0; k < 17; k++, x = std::nextafter(x, INFINITY)) {
      check_input(x, c);
      check_input(-x, c);
    }
  }
  // Just outside 2^-37 turn from the first 4096 quarter turns: the fast path
  // serves these, the accurate path takes the ones just inside.
  mpfr_t v;
  mpfr_init2(v, 300);
  for (int k = 1; k <= 4096; k++) {
    for (double off : {-0x1.0000001p-37, 0x1.0000001p-37, -0x1.8p-37, 0x1.8p-37}) {
      mpfr_const_pi(v, MPFR_RNDN);
      mpfr_mul_d(v, v, 2.0 * (k / 4.0 + off), MPFR_RNDN);
      check_input(mpfr_get_d(v, MPFR_RNDN), c);
    }
  }
  mpfr_clear(v);
  EXPECT_EQ(c.bad, 0) << c.bad << " of " << c.served << " fast results outside the bound; worst " << c.worst
                      << " times it:\n"
                      << c.first;
}

// The fast path serves ordinary arguments: all but those within 2^-37 turn of
// a quarter turn.
TEST(TanPaths, ServesOrdinaryArguments) {
  Rng rng(seed_for("tan/fast-served"));
  long served = 0, n = scaled(2000);
  for (long i = 0; i < n; i++) {
    double x = uniform(rng, -100.0, 100.0);
    if (std::fabs(x) <= 0x1.d12ed0af1a27ep-27) continue;
    if (!std::isnan(vl_test_tan_fast_hi(x))) served++;
  }
  // About 2^-34 of uniform arguments lie that close to a quarter turn.
  EXPECT_GE(served, n - 2) << "of " << n;
}

}  // namespace
