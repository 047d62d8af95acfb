// The arithmetic kit: fmadd against the hardware fused multiply-add in all
// four directions (bits and flags), the error-free steps, roundeven_exact, and
// ext128 against MPFR.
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

TEST(kit, FmaddMatchesHardwareOnRandomOperands) {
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

TEST(kit, FmaddMatchesHardwareOnEdgeOperands) {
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

TEST(kit, FmaddNamedCases) {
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

TEST(kit, ErrorFreeSteps) {
  vl::dd s = vl::fast_two_sum(1, 0x1p-60);
  EXPECT_EQ(s.hi, 1.0);
  EXPECT_EQ(s.lo, 0x1p-60);
  s = vl::two_sum(0x1p-60, 1);
  EXPECT_EQ(s.hi, 1.0);
  EXPECT_EQ(s.lo, 0x1p-60);
  // two_mul is exact in every direction, two_sum and fast_two_sum in
  // round-to-nearest: check with MPFR.
  vlt::Rng r(vlt::seed_for("kit/eft"));
  mpfr_t u, v;
  mpfr_init2(u, 2200);
  mpfr_init2(v, 2200);
  long bad = 0;
  for (long i = 0; i < vlt::scaled(20000); i++) {
    double a = rand_with_exponent(r, 900, 1100), b = rand_with_exponent(r, 900, 1100);
    for (int m : vlt::kModes) {
      std::fesetround(m);
      vl::dd p = vl::two_mul(a, b);
      vl::dd q = vl::two_sum(a, b);
      vl::dd f = std::fabs(a) >= std::fabs(b) ? vl::fast_two_sum(a, b) : vl::fast_two_sum(b, a);
      std::fesetround(FE_TONEAREST);
      mpfr_set_d(u, a, MPFR_RNDN);
      mpfr_mul_d(u, u, b, MPFR_RNDN);
      mpfr_set_d(v, p.hi, MPFR_RNDN);
      mpfr_add_d(v, v, p.lo, MPFR_RNDN);
      bad += mpfr_cmp(u, v) != 0;
      mpfr_set_d(u, a, MPFR_RNDN);
      mpfr_add_d(u, u, b, MPFR_RNDN);
      mpfr_set_d(v, q.hi, MPFR_RNDN);
      mpfr_add_d(v, v, q.lo, MPFR_RNDN);
      if (m == FE_TONEAREST) bad += mpfr_cmp(u, v) != 0;
      mpfr_set_d(v, f.hi, MPFR_RNDN);
      mpfr_add_d(v, v, f.lo, MPFR_RNDN);
      if (m == FE_TONEAREST) bad += mpfr_cmp(u, v) != 0;
    }
  }
  EXPECT_EQ(bad, 0);
  mpfr_clear(u);
  mpfr_clear(v);
}

TEST(kit, DoubleDoubleProductAndSumAreAccurate) {
  vlt::Rng r(vlt::seed_for("kit/dd"));
  mpfr_t exact, got;
  mpfr_init2(exact, 400);
  mpfr_init2(got, 400);
  double worst_mul = 0, worst_add = 0;
  for (long i = 0; i < vlt::scaled(20000); i++) {
    double ah = vlt::uniform(r, 1, 2), bh = vlt::uniform(r, 1, 2);
    double al = vlt::uniform(r, -0.5, 0.5) * 0x1p-52 * ah, bl = vlt::uniform(r, -0.5, 0.5) * 0x1p-52 * bh;
    vl::dd p = vl::dd_mul({ah, al}, {bh, bl});
    mpfr_set_d(exact, ah, MPFR_RNDN);
    mpfr_add_d(exact, exact, al, MPFR_RNDN);
    mpfr_set_d(got, bh, MPFR_RNDN);
    mpfr_add_d(got, got, bl, MPFR_RNDN);
    mpfr_mul(exact, exact, got, MPFR_RNDN);
    mpfr_set_d(got, p.hi, MPFR_RNDN);
    mpfr_add_d(got, got, p.lo, MPFR_RNDN);
    mpfr_sub(got, got, exact, MPFR_RNDN);
    mpfr_div(got, got, exact, MPFR_RNDN);
    worst_mul = std::max(worst_mul, std::fabs(mpfr_get_d(got, MPFR_RNDN)));
    EXPECT_EQ(p.hi, ah * bh);
    vl::dd s = vl::dd_add({2 * ah, 2 * al}, {bh, bl});
    mpfr_set_d(exact, 2 * ah, MPFR_RNDN);
    mpfr_add_d(exact, exact, 2 * al, MPFR_RNDN);
    mpfr_add_d(exact, exact, bh, MPFR_RNDN);
    mpfr_add_d(exact, exact, bl, MPFR_RNDN);
    mpfr_set_d(got, s.hi, MPFR_RNDN);
    mpfr_add_d(got, got, s.lo, MPFR_RNDN);
    mpfr_sub(got, got, exact, MPFR_RNDN);
    mpfr_div(got, got, exact, MPFR_RNDN);
    worst_add = std::max(worst_add, std::fabs(mpfr_get_d(got, MPFR_RNDN)));
  }
  EXPECT_LT(worst_mul, 0x1p-102);
  EXPECT_LT(worst_add, 0x1p-103);
  mpfr_clear(exact);
  mpfr_clear(got);
}

TEST(kit, RoundevenExactIgnoresTheRoundingDirection) {
  vlt::Rng r(vlt::seed_for("kit/roundeven"));
  std::vector<double> xs = {0.5, -0.5, 1.5, 2.5, -2.5, 0.49999999999999994, 0x1p52, 0x1p52 + 1, 0x1p51 + 0.5,
                            -0x1p51 - 0.5, 0.0, -0.0, 1e300, 0.75, -0.75, 3.5};
  for (int i = 0; i < 20000; i++) xs.push_back(vlt::uniform(r, -1e6, 1e6) * std::ldexp(1.0, static_cast<int>(r() % 60) - 20));
  for (double x : xs) {
    double want = std::nearbyint(x);  // round-to-nearest-even in the default mode
    for (int m : vlt::kModes) {
      std::fesetround(m);
      double got = vl::roundeven_exact(x);
      std::fesetround(FE_TONEAREST);
      ASSERT_EQ(bits(got), bits(want)) << std::hexfloat << x << " mode " << m;
    }
  }
}

// ---- ext128 ------------------------------------------------------------------

void to_mpfr(mpfr_t out, const vl::ext128& v) {
  mpfr_set_ui(out, 0, MPFR_RNDN);
  mpfr_t t;
  mpfr_init2(t, 200);
  mpfr_set_ui_2exp(t, v.hi >> 32, 96, MPFR_RNDN);
  mpfr_add(out, out, t, MPFR_RNDN);
  mpfr_set_ui_2exp(t, v.hi & 0xffffffffULL, 64, MPFR_RNDN);
  mpfr_add(out, out, t, MPFR_RNDN);
  mpfr_set_ui_2exp(t, v.lo >> 32, 32, MPFR_RNDN);
  mpfr_add(out, out, t, MPFR_RNDN);
  mpfr_set_ui_2exp(t, v.lo & 0xffffffffULL, 0, MPFR_RNDN);
  mpfr_add(out, out, t, MPFR_RNDN);
  mpfr_mul_2si(out, out, v.expo - 128, MPFR_RNDN);
  if (v.sign) mpfr_neg(out, out, MPFR_RNDN);
  mpfr_clear(t);
}

vl::ext128 random_ext(vlt::Rng& r, int emin, int emax) {
  vl::ext128 v{r(), r() | 0x8000000000000000ULL, emin + static_cast<int64_t>(r() % static_cast<uint64_t>(emax - emin + 1)),
               r() & 1};
  return v;
}

TEST(ext128, NamedCases) {
  vl::ext128 one{0, 0x8000000000000000ULL, 1, 0};
  vl::ext128 r;
  vl::ext128_mul(r, one, one);
  EXPECT_EQ(r.hi, 0x8000000000000000ULL);
  EXPECT_EQ(r.lo, 0u);
  EXPECT_EQ(r.expo, 1);
  vl::ext128 a{0, 0xC000000000000000ULL, 0, 0}, b{0, 0x8000000000000000ULL, 0, 0};
  vl::ext128_add(r, a, b);  // 0.75 + 0.5 = 1.25
  EXPECT_EQ(r.hi, 0xA000000000000000ULL);
  EXPECT_EQ(r.expo, 1);
  vl::ext128 zero{0, 0, 7, 1};
  vl::ext128_add(r, zero, a);
  EXPECT_EQ(r.hi, a.hi);
  EXPECT_EQ(r.expo, a.expo);
  EXPECT_EQ(r.sign, a.sign);
  vl::ext128_add(r, a, zero);
  EXPECT_EQ(r.hi, a.hi);
  EXPECT_EQ(r.expo, a.expo);
  vl::ext128 na = a;
  na.sign = 1;
  vl::ext128_add(r, a, na);
  EXPECT_EQ(r.hi, 0u);
  EXPECT_EQ(r.lo, 0u);
  EXPECT_EQ(r.expo, -1076);
  EXPECT_EQ(r.sign, 0u);
  vl::ext128_add(r, a, a);
  EXPECT_EQ(r.hi, a.hi);
  EXPECT_EQ(r.expo, a.expo + 1);
  // Exponent difference of 128 or more: ignored; 127: only the top bit counts.
  vl::ext128 tiny{0, 0xffffffffffffffffULL, -128, 0};
  vl::ext128_add(r, b, tiny);
  EXPECT_EQ(r.hi, b.hi);
  EXPECT_EQ(r.lo, 0u);
  tiny.expo = -127;
  vl::ext128_add(r, b, tiny);
  EXPECT_EQ(r.lo, 1u);
  // In place: the result may be an operand.
  vl::ext128 c = a;
  vl::ext128_add(c, c, c);
  EXPECT_EQ(c.expo, 1);
  vl::ext128_mul(c, c, c);
  EXPECT_EQ(c.hi, 0x9000000000000000ULL);  // 1.5^2 = 2.25
  EXPECT_EQ(c.expo, 2);
  // Conversions: 1.0 and 2^-11, a subnormal.
  vl::ext128 e1 = vl::ext128_from_double(1.0);
  EXPECT_EQ(e1.hi, 0x8000000000000000ULL);
  EXPECT_EQ(e1.expo, 1);
  vl::ext128 e2 = vl::ext128_from_double(0x1p-11);
  EXPECT_EQ(e2.expo, -10);
  vl::ext128 e3 = vl::ext128_from_double(-0x1p-1074);
  EXPECT_EQ(e3.hi, 0x8000000000000000ULL);
  EXPECT_EQ(e3.expo, -1073);
  EXPECT_EQ(e3.sign, 1u);
}

TEST(ext128, RoundTestAndConversionToDouble) {
  // A mantissa on a representable double with lo < 41: the interval straddles it.
  vl::ext128 v{5, 0x8000000000000000ULL, 1, 0};
  EXPECT_FALSE(vl::ext128_round_test(v, 41));
  v.lo = 1000;
  EXPECT_TRUE(vl::ext128_round_test(v, 41));
  // Exactly half-way between 1 and 1 + 2^-52.
  vl::ext128 half{0, 0x8000000000000400ULL, 1, 0};
  const double want[4] = {1.0, 1 + 0x1p-52, 1.0, 1.0};
  for (int i = 0; i < 4; i++) {
    std::fesetround(vlt::kModes[i]);
    double got = vl::ext128_to_double(half);
    std::fesetround(FE_TONEAREST);
    EXPECT_EQ(got, want[i]) << vlt::kModeNames[i];
  }
  // Random values against MPFR in every direction.
  vlt::Rng r(vlt::seed_for("ext128/to_double"));
  mpfr_t m;
  mpfr_init2(m, 200);
  long bad = 0;
  for (int i = 0; i < 20000; i++) {
    vl::ext128 x = random_ext(r, -1000, 1000);
    if (i % 3 == 0) x.lo = 0, x.hi &= ~0x3ffULL;  // on or near a rounding boundary
    if (i % 3 == 1) x.lo = 0, x.hi = (x.hi & ~0x7ffULL) | 0x400ULL;
    to_mpfr(m, x);
    for (int k = 0; k < 4; k++) {
      mpfr_rnd_t rnd = k == 0 ? MPFR_RNDN : k == 1 ? MPFR_RNDU : k == 2 ? MPFR_RNDD : MPFR_RNDZ;
      std::fesetround(vlt::kModes[k]);
      double got = vl::ext128_to_double(x);
      std::fesetround(FE_TONEAREST);
      bad += got != mpfr_get_d(m, rnd);
    }
  }
  EXPECT_EQ(bad, 0);
  mpfr_clear(m);
}

TEST(ext128, MulAndAddAgainstMpfr) {
  vlt::Rng r(vlt::seed_for("ext128/arith"));
  mpfr_t x, y, exact, got, err;
  mpfr_inits2(600, x, y, exact, got, err, (mpfr_ptr)0);
  long bad_mul = 0, bad_add = 0;
  for (long i = 0; i < vlt::scaled(40000); i++) {
    vl::ext128 a = random_ext(r, -20, 20), b = random_ext(r, -20, 20);
    if (i % 4 == 1) b.expo = a.expo + 1 - 2 * static_cast<int64_t>(r() & 1);  // exponents one apart
    if (i % 4 == 2) b.expo = a.expo, b.hi = a.hi, b.lo = a.lo ^ (r() & 0xffff);  // massive cancellation
    to_mpfr(x, a);
    to_mpfr(y, b);
    vl::ext128 p;
    vl::ext128_mul(p, a, b);
    mpfr_mul(exact, x, y, MPFR_RNDN);
    to_mpfr(got, p);
    // Truncated product: the two dropped cross-product halves and the missing
    // lo*lo product cost less than 3 units of the raw product, at most 6 units
    // of the result's last place after the normalising shift; never above.
    mpfr_sub(err, exact, got, MPFR_RNDN);
    if (p.sign) mpfr_neg(err, err, MPFR_RNDN);
    mpfr_mul_2si(err, err, 128 - p.expo, MPFR_RNDN);
    if (!(p.hi >> 63) || mpfr_cmp_si(err, 0) < 0 || mpfr_cmp_si(err, 6) >= 0) bad_mul++;
    vl::ext128 s;
    vl::ext128_add(s, a, b);
    mpfr_add(exact, x, y, MPFR_RNDN);
    to_mpfr(got, s);
    mpfr_sub(err, exact, got, MPFR_RNDN);
    if (mpfr_zero_p(exact)) {
      if (s.hi != 0 || s.lo != 0) bad_add++;
      continue;
    }
    if (!(s.hi >> 63)) {
      bad_add++;
      continue;
    }
    // A difference of operands of equal exponents is exact, and so is one of
    // exponents one apart that cancels a leading bit; otherwise the truncation
    // of the smaller operand (and the bit a carry shifts out) stays within a
    // couple of units of the last place.
    mpfr_mul_2si(err, err, 128 - s.expo, MPFR_RNDN);
    mpfr_abs(err, err, MPFR_RNDN);
    int64_t d = a.expo - b.expo;
    if (d < 0) d = -d;
    int64_t big = a.expo > b.expo ? a.expo : b.expo;
    bool exact_expected = a.sign != b.sign && (d == 0 || (d == 1 && s.expo < big));
    if (exact_expected ? !mpfr_zero_p(err) : mpfr_cmp_si(err, 2) > 0) {
      if (bad_add < 5)
        ADD_FAILURE() << "add: d=" << d << " a.expo=" << a.expo << " b.expo=" << b.expo << " err(units)="
                      << mpfr_get_d(err, MPFR_RNDN) << " signs " << a.sign << b.sign;
      bad_add++;
    }
  }
  EXPECT_EQ(bad_mul, 0);
  EXPECT_EQ(bad_add, 0);
  mpfr_clears(x, y, exact, got, err, (mpfr_ptr)0);
}

// ---- the build keeps every operation rounded on its own ------------------------

// These expressions are written in this file, compiled with the library's
// flags: a fused multiply-add or a compile-time evaluation in round-to-nearest
// would change their results.
double mul_add(double a, double b, double c) { return a * b + c; }

TEST(fp_discipline, NoContractionIntoFusedMultiplyAdd) {
  volatile double a = 1 + 0x1p-30, c = -(1 + 0x1p-29);
  // Rounded product then sum: (1 + 2^-29) - (1 + 2^-29) = 0; fused: 2^-60.
  EXPECT_EQ(mul_add(a, a, c), 0.0);
  double x = a, y = c;
  EXPECT_EQ(x * x + y, 0.0);
  // The kit's steps rely on it as well: the error of a product is exact.
  EXPECT_EQ(vl::two_mul(x, x).lo, 0x1p-60);
}

TEST(fp_discipline, ConstantExpressionsAreRoundedAtRunTime) {
  const double want_up[] = {1 + 0x1p-52, 1 + 0x1p-52};
  std::fesetround(FE_UPWARD);
  double s1 = 1.0 + 0x1p-60;  // inexact constant expression
  double s2 = vl_cr_exp(0x1p-60);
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
