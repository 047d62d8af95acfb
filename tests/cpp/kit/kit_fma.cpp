// The kit's fused multiply-add: fmadd (and fmadd_integer under it) against the
// hardware fused multiply-add in all four directions, bits and flags.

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

int raised_flags() {
  int r = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW);
  return r;
}

// The hardware (or C library) fused multiply-add, hidden from the optimiser.
double hw_fma(double x, double y, double z) {
  volatile double a = x, b = y, c = z;
  return std::fma(a, b, c);
}

// Signaling NaNs are excluded: fmadd returns a NaN z unchanged, while the
// hardware quiets it and signals invalid.
bool is_snan(double v) { return std::isnan(v) && !((bits(v) >> 51) & 1); }

// 0 * inf + quiet NaN: whether invalid is signaled is left to the
// implementation; fmadd signals it (its ordinary x*y + z), the hardware
// does not.  Both return a NaN, which the comparison still checks.
bool zero_times_inf_plus_nan(double x, double y, double z) {
  return std::isnan(z) && ((x == 0 && std::isinf(y)) || (std::isinf(x) && y == 0));
}

struct FmaCheck {
  long count = 0, bad = 0;
  std::string first;
  void run(double x, double y, double z) {
    for (int m : vlt::kModes) {
      std::fesetround(m);
      std::feclearexcept(FE_ALL_EXCEPT);
      double r1 = vl::fmadd_integer(x, y, z);
      int f1 = raised_flags();
      std::feclearexcept(FE_ALL_EXCEPT);
      double r2 = hw_fma(x, y, z);
      int f2 = raised_flags();
      std::fesetround(FE_TONEAREST);
      count++;
      bool same = std::isnan(r2) ? std::isnan(r1) : bits(r1) == bits(r2);
      if (zero_times_inf_plus_nan(x, y, z)) f1 = f2;
      if (!same || f1 != f2) {
        if (bad < 10) {
          char buf[200];
          std::snprintf(buf, sizeof buf, "fma(%a, %a, %a) mode %d: soft %a flags %x, hardware %a flags %x\n", x, y,
                        z, m, r1, f1, r2, f2);
          first += buf;
        }
        bad++;
      }
    }
  }
};

double rand_with_exponent(vlt::Rng& r, int lo, int hi) {
  uint64_t e = static_cast<uint64_t>(lo + static_cast<int>(r() % static_cast<uint64_t>(hi - lo + 1)));
  return from_bits((r() & 0x800fffffffffffffULL) | (e << 52));
}

TEST(KitFma, FmaddMatchesHardwareOnRandomOperands) {
  vlt::Rng r(vlt::seed_for("kit/fma"));
  FmaCheck c;
  long n = vlt::scaled(60000);
  for (long i = 0; i < n; i++) {
    double x, y, z;
    switch (i % 8) {
      case 0:  // any patterns: specials, subnormals, overflow
        x = vlt::any_double(r), y = vlt::any_double(r), z = vlt::any_double(r);
        break;
      case 1:  // comparable magnitudes: cancellation
        x = rand_with_exponent(r, 1000, 1046), y = rand_with_exponent(r, 1000, 1046);
        z = -x * y * (1 + std::ldexp(static_cast<double>(r() % 1024) - 512, -40));
        break;
      case 2:  // results around the subnormal boundary
        x = rand_with_exponent(r, 480, 560), y = rand_with_exponent(r, 480, 560);
        z = rand_with_exponent(r, 0, 3);
        break;
      case 3: {  // exact product error
        x = rand_with_exponent(r, 900, 1150), y = rand_with_exponent(r, 900, 1150);
        z = -(x * y);
        break;
      }
      case 4:  // z far above or far below the product
        x = rand_with_exponent(r, 1000, 1046), y = rand_with_exponent(r, 1000, 1046);
        z = rand_with_exponent(r, (i & 8) ? 1100 : 800, (i & 8) ? 1300 : 950);
        break;
      case 5:  // products near overflow
        x = rand_with_exponent(r, 1530, 1600), y = rand_with_exponent(r, 1530, 1600);
        z = rand_with_exponent(r, 2000, 2046);
        break;
      case 6:  // subnormal operands
        x = rand_with_exponent(r, 0, 0), y = rand_with_exponent(r, 1500, 2046);
        z = rand_with_exponent(r, 0, 60);
        break;
      default:  // results in [2^-1023, 2^-1022)
        x = std::fabs(rand_with_exponent(r, 500, 520)), y = std::fabs(rand_with_exponent(r, 500, 520));
        z = -x * y + std::ldexp(1.0 + std::ldexp(static_cast<double>(r() % 4096), -12), -1023);
        break;
    }
    if (is_snan(x) || is_snan(y) || is_snan(z)) continue;
    c.run(x, y, z);
  }
  EXPECT_EQ(c.bad, 0) << c.bad << " of " << c.count << " disagree:\n" << c.first;
}

TEST(KitFma, FmaddMatchesHardwareOnEdgeOperands) {
  const double edge[] = {0.0,  -0.0,        1.0,          -1.0,          0x1p-1074,      -0x1p-1074,   0x1p-1022,
                         0x1.fffffffffffffp-1023,  0x1.fffffffffffffp+1023, -0x1.fffffffffffffp+1023,
                         INFINITY, -INFINITY,   NAN,          0x1p-600,      -0x1p-600,      0x1p+600,
                         0x1.0000000000001p+0,   0x1.fffffffffffffp-1,  3.0, 0x1p-537, 0x1p-538};
  FmaCheck c;
  for (double x : edge)
    for (double y : edge)
      for (double z : edge) c.run(x, y, z);
  EXPECT_EQ(c.bad, 0) << c.bad << " of " << c.count << " disagree:\n" << c.first;
}

TEST(KitFma, FmaddNamedCases) {
  // Exact rounding error of a product.
  double a = 1 + 0x1p-30;
  EXPECT_EQ(vl::fmadd_integer(a, a, -(1 + 0x1p-29)), 0x1p-60);
  // Exact cancellation: +0, except -0 when rounding downward.
  for (int m : vlt::kModes) {
    std::fesetround(m);
    double r = vl::fmadd_integer(2, 3, -6);
    std::fesetround(FE_TONEAREST);
    EXPECT_EQ(r, 0.0);
    EXPECT_EQ(std::signbit(r), m == FE_DOWNWARD) << "mode " << m;
  }
  // An underflowing product plus +0 keeps the sign of the exact product.
  double r = vl::fmadd_integer(-0x1p-600, 0x1p-600, 0.0);
  EXPECT_EQ(bits(r), bits(-0.0));
  // z far below the product acts through the sticky bit only.
  EXPECT_EQ(vl::fmadd_integer(1, 1, 0x1p-200), 1.0);
  std::fesetround(FE_UPWARD);
  double up = vl::fmadd_integer(1, 1, 0x1p-200);
  std::fesetround(FE_TONEAREST);
  EXPECT_EQ(up, 1 + 0x1p-52);
  EXPECT_TRUE(std::isnan(vl::fmadd_integer(INFINITY, 0, 1)));
  EXPECT_EQ(vl::fmadd_integer(2, 3, INFINITY), INFINITY);
  double payload = from_bits(0x7ff8000000000123ULL);
  EXPECT_EQ(bits(vl::fmadd_integer(2, 3, payload)), 0x7ff8000000000123ULL);
}


}  // namespace
