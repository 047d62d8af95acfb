// The wide exponential of the family's last steps (exp_wide and expm1_wide,
// src/exp/exp_core.cpp) on its own: its constants re-derived with MPFR, and exp_wide and expm1_wide
// against MPFR within their stated relative bounds, on wide arguments with
// full 192-bit mantissas and on doubles, around the reduction's borders
// (x near (k + 1/2) ln 2), for tiny and large arguments of both signs.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "exp/exp_core.h"
#include "harness.h"
#include "wide_mpfr.h"
#include "tools/common/wide_const.h"

namespace {

using vlt::wide_to_mpfr;

using vl::wide;


void expect_const(const wide& w, mpfr_srcptr v, const char* what) {
  WideConst c = wide_const_of(v);
  EXPECT_EQ(w.m[0], c.m[0]) << what;
  EXPECT_EQ(w.m[1], c.m[1]) << what;
  EXPECT_EQ(w.m[2], c.m[2]) << what;
  EXPECT_EQ(w.e, c.e) << what;
  EXPECT_EQ(static_cast<int>(w.sign), c.sign) << what;
}

TEST(ExpLast, ConstantsAreRederived) {
  using namespace vl::data;
  mpfr_t ln2, hi, lo, v;
  mpfr_inits2(600, ln2, lo, v, (mpfr_ptr)0);
  mpfr_init2(hi, 180);
  mpfr_const_log2(ln2, MPFR_RNDN);
  mpfr_ui_div(v, 1, ln2, MPFR_RNDN);
  expect_const(kExpWideInvLn2, v, "1/ln 2");
  mpfr_set(hi, ln2, MPFR_RNDN);
  expect_const(kExpWideLn2Hi, hi, "ln 2 on 180 bits");
  // The low 12 bits of ln2hi are zero: k ln2hi is exact for |k| < 2^12.
  EXPECT_EQ(kExpWideLn2Hi.m[2] & 0xfff, 0u);
  mpfr_sub(lo, ln2, hi, MPFR_RNDN);
  expect_const(kExpWideLn2Lo, lo, "ln 2 - ln2hi");
  mpfr_set_ui(v, 1, MPFR_RNDN);
  for (int j = 0; j <= 16; j++) {
    if (j > 1) mpfr_div_ui(v, v, j, MPFR_RNDN);
    expect_const(kExpWideInvFact[j], v, ("1/j!, j = " + std::to_string(j)).c_str());
  }
  mpfr_clears(ln2, hi, lo, v, (mpfr_ptr)0);
}

// Relative error of f(x) against MPFR, as log2 (-inf for an exact result).
struct Checker {
  mpfr_t xm, ref, got;
  double worst_exp = -1000, worst_expm1 = -1000;
  Checker() { mpfr_inits2(320, xm, ref, got, (mpfr_ptr)0); }
  ~Checker() { mpfr_clears(xm, ref, got, (mpfr_ptr)0); }
  // Returns log2 |f(x) - exact| / |exact|.
  double rel_log2(const wide& x, const wide& v, bool minus_one) {
    wide_to_mpfr(xm, x);
    if (minus_one)
      mpfr_expm1(ref, xm, MPFR_RNDN);
    else
      mpfr_exp(ref, xm, MPFR_RNDN);
    wide_to_mpfr(got, v);
    if (mpfr_zero_p(ref)) return mpfr_zero_p(got) ? -1000 : 1000;
    mpfr_sub(got, got, ref, MPFR_RNDN);
    if (mpfr_zero_p(got)) return -1000;
    mpfr_div(got, got, ref, MPFR_RNDN);
    mpfr_abs(got, got, MPFR_RNDN);
    mpfr_log2(got, got, MPFR_RNDU);
    return mpfr_get_d(got, MPFR_RNDU);
  }
  void check(const wide& x) {
    double a = rel_log2(x, vl::exp_wide(x), false);
    double b = rel_log2(x, vl::expm1_wide(x), true);
    ASSERT_LT(a, -180.0) << "exp_wide at " << std::hexfloat << x_double(x);
    ASSERT_LT(b, -179.0) << "expm1_wide at " << std::hexfloat << x_double(x);
    worst_exp = std::max(worst_exp, a);
    worst_expm1 = std::max(worst_expm1, b);
  }
  static double x_double(const wide& x) {
    mpfr_t t;
    mpfr_init2(t, 192);
    wide_to_mpfr(t, x);
    double d = mpfr_get_d(t, MPFR_RNDN);
    mpfr_clear(t);
    return d;
  }
};

// A wide of full random 192-bit mantissa near the double d (same exponent).
wide random_wide_near(vlt::Rng& r, double d) {
  wide w = vl::wide_from_double(d);
  if (d == 0) return w;
  w.m[0] = (w.m[0] & ~0x7ffULL) | (r() & 0x7ff);
  w.m[1] = r();
  w.m[2] = r();
  return w;
}

TEST(ExpLast, WithinBoundsOnRandomArguments) {
  vlt::Rng r(vlt::seed_for("exp_wide random"));
  Checker c;
  long n = vlt::scaled(1500);
  for (long i = 0; i < n; i++) {
    double d;
    switch (i % 4) {
      case 0: d = vlt::uniform(r, -2047.0, 2047.0); break;
      case 1: d = vlt::uniform(r, -746.0, 710.0); break;
      case 2: d = vlt::signed_log_uniform(r, 0x1p-1074, 2.0); break;
      default: d = vlt::uniform(r, -0.5, 0.5); break;
    }
    c.check(vl::wide_from_double(d));
    c.check(random_wide_near(r, d));
    if (HasFatalFailure()) return;
  }
  // The bounds are proven; the measured error should be well inside them.
  RecordProperty("exp_wide_worst_log2_relative_error", std::to_string(c.worst_exp));
  RecordProperty("expm1_wide_worst_log2_relative_error", std::to_string(c.worst_expm1));
}

// Around the reduction's borders x = (k + 1/2) ln 2, where k flips and |r| is
// largest, and near k ln 2, where r cancels to tiny values.
TEST(ExpLast, WithinBoundsAtReductionBorders) {
  vlt::Rng r(vlt::seed_for("exp_wide borders"));
  Checker c;
  const double ln2 = 0x1.62e42fefa39efp-1;
  for (int k = -2950; k <= 2950; k += (k > -5 && k < 5) ? 1 : 37) {
    for (double off : {0.5, -0.5, 0.0}) {
      double d = (k + off) * ln2;
      if (std::fabs(d) >= 2047.0) continue;
      for (int u = -2; u <= 2; u++) c.check(vl::wide_from_double(d + u * std::ldexp(std::fabs(d) + 1e-300, -52)));
      c.check(random_wide_near(r, d));
      if (HasFatalFailure()) return;
    }
  }
}

TEST(ExpLast, TinyAndZeroArguments) {
  Checker c;
  for (int e = -1074; e <= -1; e += 7) {
    for (double s : {1.0, -1.0}) {
      c.check(vl::wide_from_double(s * std::ldexp(1.0, e)));
      c.check(vl::wide_from_double(s * std::ldexp(1.8125, e)));
      if (HasFatalFailure()) return;
    }
  }
  // e^0 = 1 exactly and e^0 - 1 = 0 (the wide zero).
  wide one = vl::exp_wide(vl::wide_zero());
  EXPECT_EQ(vl::wide_cmp_abs(one, vl::wide_from_int(1)), 0);
  EXPECT_EQ(one.sign, 0u);
  wide z = vl::expm1_wide(vl::wide_zero());
  EXPECT_EQ(z.m[0] | z.m[1] | z.m[2], 0u);
}

}  // namespace
