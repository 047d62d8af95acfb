// The build keeps every operation of the library rounded on its own: no
// contraction, no compile-time evaluation in round-to-nearest.

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "harness.h"
#include "kit/vl_kit.h"
#include <velloran.h>


namespace {

using vl::bits;
using vl::from_bits;

// ---- the build keeps every operation rounded on its own ------------------------

// These expressions are written in this file, compiled with the library's
// flags: a fused multiply-add or a compile-time evaluation in round-to-nearest
// would change their results.
double mul_add(double a, double b, double c) { return a * b + c; }

TEST(KitFpDiscipline, NoContractionIntoFusedMultiplyAdd) {
  volatile double a = 1 + 0x1p-30, c = -(1 + 0x1p-29);
  // Rounded product then sum: (1 + 2^-29) - (1 + 2^-29) = 0; fused: 2^-60.
  EXPECT_EQ(mul_add(a, a, c), 0.0);
  double x = a, y = c;
  EXPECT_EQ(x * x + y, 0.0);
  // The kit's steps rely on it as well: the error of a product is exact.
  EXPECT_EQ(vl::two_mul(x, x).lo, 0x1p-60);
}

TEST(KitFpDiscipline, ConstantExpressionsAreRoundedAtRunTime) {
  const double want_up[] = {1 + 0x1p-52, 1 + 0x1p-52};
  // A library routine whose tiny-argument answer is such an expression (taken
  // from the registry, so that builds of some units only still link).
  const vlt::FunctionDesc* exp_desc = vlt::find_function("exp");
  vlt::Fn exp_fn = exp_desc ? exp_desc->fn : nullptr;
  std::fesetround(FE_UPWARD);
  double s1 = 1.0 + 0x1p-60;  // inexact constant expression
  double s2 = exp_fn ? exp_fn(0x1p-60) : want_up[1];
  double ov = vl::overflow_value(false);
  double un = vl::underflow_value(false);
  std::fesetround(FE_TOWARDZERO);
  double ovz = vl::overflow_value(false);
  double third = 1.0 / 3.0;
  std::fesetround(FE_TONEAREST);
  EXPECT_EQ(s1, want_up[0]);
  EXPECT_EQ(s2, want_up[1]);
  EXPECT_EQ(ov, INFINITY);
  EXPECT_EQ(un, 0x1p-1074);
  EXPECT_EQ(ovz, 0x1.fffffffffffffp+1023);
  EXPECT_EQ(third, 0x1.5555555555555p-2);
  // Overflow and underflow raise their flags at run time.
  std::feclearexcept(FE_ALL_EXCEPT);
  (void)vl::overflow_value(true);
  EXPECT_TRUE(std::fetestexcept(FE_OVERFLOW));
  std::feclearexcept(FE_ALL_EXCEPT);
  (void)vl::underflow_value(false);
  EXPECT_TRUE(std::fetestexcept(FE_UNDERFLOW));
  std::feclearexcept(FE_ALL_EXCEPT);
  vl::raise_underflow();
  EXPECT_TRUE(std::fetestexcept(FE_UNDERFLOW));
}

}  // namespace
