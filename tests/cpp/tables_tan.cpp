// The tangent's own tables, re-derived from their rules with GMP and MPFR, and
// the integer reciprocal that tan_recip_table seeds.
#include <gmp.h>
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "kit/vl_kit.h"

namespace {
#include "trig/tan_tables.inc"
#include "trig/tan_recip.h"

// floor(2^num_pow2 / den), through GMP (at most 128 bits here).
vl::u128 gmp_floor_div(unsigned num_pow2, uint64_t den) {
  mpz_t n, d, q;
  mpz_inits(n, d, q, (mpz_ptr)0);
  mpz_ui_pow_ui(n, 2, num_pow2);
  mpz_import(d, 1, -1, sizeof den, 0, 0, &den);
  mpz_fdiv_q(q, n, d);
  EXPECT_LE(mpz_sizeinbase(q, 2), 128u);
  uint64_t w[2] = {0, 0};
  mpz_export(w, nullptr, -1, sizeof w[0], 0, 0, q);
  mpz_clears(n, d, q, (mpz_ptr)0);
  return (static_cast<vl::u128>(w[1]) << 64) | w[0];
}

TEST(TanTables, RecipTableIsLargestSafeSeedOfEachBucket) {
  for (unsigned k = 0; k < 256; k++) {
    // The largest divisor of bucket k; r*d <= 2^127 for it implies the same
    // for every smaller divisor of the bucket.
    uint64_t dmax = (1ULL << 63) + ((static_cast<uint64_t>(k) + 1) << 55) - 1;
    vl::u128 want = gmp_floor_div(127, dmax);
    EXPECT_TRUE(tan_recip_table[k] == want) << "k = " << k;
    vl::u128 two127 = static_cast<vl::u128>(1) << 127;
    EXPECT_LE(static_cast<vl::u128>(tan_recip_table[k]) * dmax, two127) << "k = " << k;
    EXPECT_GT(static_cast<vl::u128>(tan_recip_table[k] + 1) * dmax, two127) << "k = " << k;
  }
}

// The reciprocal never exceeds 2^127/d (so 1 - Y*V is tiny and the 128-bit
// Newton step starts from below) and is at most one unit short of it.
TEST(TanTables, IntegerReciprocalWithinOneUnitBelow) {
  std::mt19937_64 rng(0x7a4e);
  long checked = 0, off = 0;
  auto check = [&](uint64_t d) {
    uint64_t w = tan_recip64(d);
    vl::u128 exact = gmp_floor_div(127, d);  // 2^64 for d = 2^63
    checked++;
    if (!(w <= exact && exact - w <= 1)) {
      if (off++ < 10)
        ADD_FAILURE() << std::hex << "d = 0x" << d << ": w = 0x" << w << ", floor(2^127/d) - w = 0x"
                      << static_cast<uint64_t>(exact - w);
    }
  };
  for (uint64_t k = 0; k < 256; k++) {
    uint64_t lo = (1ULL << 63) + (k << 55), hi = lo + (1ULL << 55) - 1;
    for (uint64_t t = 0; t < 64; t++) {
      check(lo + t);
      check(hi - t);
    }
    for (int i = 0; i < 400; i++) check(lo + (rng() >> 9));
  }
  check(~0ULL);
  EXPECT_EQ(off, 0) << off << " of " << checked << " divisors";
}

// Each hard-case row rounds, in one addition, to the correctly rounded
// tangent in all four directions and for both signs, and its parts follow
// the rule of the generator.
TEST(TanTables, HardCaseRowsFollowTheirRule) {
  const mpfr_rnd_t rnd[4] = {MPFR_RNDN, MPFR_RNDU, MPFR_RNDD, MPFR_RNDZ};
  size_t rows = sizeof tan_hard_cases / sizeof tan_hard_cases[0];
  ASSERT_GE(rows, 1u);
  mpfr_t t, d, s, w;
  mpfr_inits2(1000, t, d, s, (mpfr_ptr)0);
  mpfr_init2(w, 53);
  for (size_t i = 0; i < rows; i++) {
    double x = tan_hard_cases[i][0], y = tan_hard_cases[i][1], e = tan_hard_cases[i][2];
    EXPECT_GT(x, 0.0);
    if (i > 0) {
      EXPECT_LT(tan_hard_cases[i - 1][0], x) << "rows sorted by x";
    }
    mpfr_set_d(t, x, MPFR_RNDN);
    mpfr_tan(t, t, MPFR_RNDN);
    EXPECT_EQ(y, mpfr_get_d(t, MPFR_RNDN)) << "row " << i << ": y is the nearest double";
    mpfr_sub_d(d, t, y, MPFR_RNDN);
    double en = mpfr_get_d(d, MPFR_RNDN);
    EXPECT_TRUE(e == en || e == std::nextafter(en, e)) << "row " << i << ": e is within one step of tan(x) - y";
    EXPECT_EQ(mpfr_cmp_d(d, 0.0) > 0, e > 0) << "row " << i;
    for (int sign : {1, -1}) {
      for (int m = 0; m < 4; m++) {
        // sign * tan(x) rounded in direction m, against (sign*y) + (sign*e).
        mpfr_set_d(s, sign * x, MPFR_RNDN);
        mpfr_tan(w, s, rnd[m]);
        double want = mpfr_get_d(w, MPFR_RNDN);
        mpfr_set_d(s, sign * y, MPFR_RNDN);
        mpfr_add_d(s, s, sign * e, MPFR_RNDN);  // exact at 1000 bits
        mpfr_set(w, s, rnd[m]);
        EXPECT_EQ(mpfr_get_d(w, MPFR_RNDN), want) << "row " << i << " sign " << sign << " direction " << m;
      }
    }
  }
  mpfr_clears(t, d, s, w, (mpfr_ptr)0);
}

}  // namespace
