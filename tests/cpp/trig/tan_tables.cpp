// The tangent's own tables, re-derived from their rules with GMP and MPFR, and
// the integer reciprocal that vl::data::kTanRecipTable seeds.
#include <gmp.h>
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "kit/vl_kit.h"
#include "tools/trig/tan_recip_rule.h"
#include "trig/trig_core.h"

namespace {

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
    uint64_t dmax = tan_recip_bucket_max(k);
    EXPECT_EQ(vl::data::kTanRecipTable[k], tan_recip_seed(k)) << "k = " << k;
    vl::u128 two127 = static_cast<vl::u128>(1) << 127;
    EXPECT_LE(static_cast<vl::u128>(vl::data::kTanRecipTable[k]) * dmax, two127) << "k = " << k;
    EXPECT_GT(static_cast<vl::u128>(vl::data::kTanRecipTable[k] + 1) * dmax, two127) << "k = " << k;
  }
}

// The reciprocal never exceeds 2^127/d (so 1 - Y*V is tiny and the 128-bit
// Newton step starts from below) and is at most one unit short of it.
TEST(TanTables, IntegerReciprocalWithinOneUnitBelow) {
  std::mt19937_64 rng(0x7a4e);
  long checked = 0, off = 0;
  auto check = [&](uint64_t d) {
    uint64_t w = vl::tan_recip64(d);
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

}  // namespace
