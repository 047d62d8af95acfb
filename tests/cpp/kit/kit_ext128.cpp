// ext128, the 128-bit-mantissa type of the accurate paths, against MPFR.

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

TEST(KitExt128, NamedCases) {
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

TEST(KitExt128, RoundTestAndConversionToDouble) {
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

TEST(KitExt128, MulAndAddAgainstMpfr) {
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


}  // namespace
