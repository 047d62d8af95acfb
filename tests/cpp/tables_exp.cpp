// The exponential tables against their rules, re-derived with MPFR.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "kit/vl_kit.h"

namespace exp_tables {
#include "exp/exp_tables.inc"
#include "exp/exp_hard_cases.inc"
}  // namespace exp_tables
#include "../../tools/exp_hard_case_args.h"

namespace {

// |hi + lo - 2^(i/denom)| <= 2^-106 2^(i/denom) and hi is the nearest double.
void check_power_table(const vl::dd* t, int denom) {
  mpfr_t v, s, h;
  mpfr_inits2(400, v, s, (mpfr_ptr)0);
  // At 53 bits, h takes the one rounding from 400 bits to double precision, so the conversion to
  // double that follows is exact.
  mpfr_init2(h, 53);
  // With denom 4096 the 64 rows span exponents 0 to 63/4096, just short of one step of the table
  // with denom 64.
  for (int i = 0; i < 64; i++) {
    mpfr_set_si(v, i, MPFR_RNDN);
    mpfr_div_si(v, v, denom, MPFR_RNDN);
    mpfr_exp2(v, v, MPFR_RNDN);
    mpfr_set(h, v, MPFR_RNDN);
    EXPECT_EQ(t[i].hi, mpfr_get_d(h, MPFR_RNDN)) << "row " << i << " of 2^(i/" << denom << ")";
    mpfr_set_d(s, t[i].hi, MPFR_RNDN);
    mpfr_add_d(s, s, t[i].lo, MPFR_RNDN);  // exact at 400 bits
    mpfr_sub(s, s, v, MPFR_RNDN);
    mpfr_div(s, s, v, MPFR_RNDN);
    mpfr_abs(s, s, MPFR_RNDN);
    // Rounding the error up keeps an excess over the bound from being rounded away.
    EXPECT_LE(mpfr_get_d(s, MPFR_RNDU), 0x1p-106) << "row " << i << " of 2^(i/" << denom << ")";
  }
  mpfr_clears(v, s, h, (mpfr_ptr)0);
}

TEST(exp_tables, FineTableIsTwoToTheIOver4096) { check_power_table(exp_tables::exp_fine_table, 4096); }
TEST(exp_tables, CoarseTableIsTwoToTheIOver64) { check_power_table(exp_tables::exp_coarse_table, 64); }

TEST(exp_tables, PublishedRowsAreKept) {
  using exp_tables::exp_coarse_table;
  using exp_tables::exp_fine_table;
  // The bound above leaves the last bits of lo some freedom; these rows pin both words exactly.
  struct Row {
    const vl::dd* t;
    int i;
    double hi, lo;
  } rows[] = {
      {exp_fine_table, 0, 1.0, 0.0},
      {exp_fine_table, 1, 0x1.000b175effdc7p+0, 0x1.ae8e38c59c72ap-54},
      {exp_fine_table, 2, 0x1.00162f3904052p+0, -0x1.7b5d0d58ea8f4p-58},
      {exp_fine_table, 63, 0x1.02be6e199c811p+0, 0x1.e471202234680p-54},
      {exp_coarse_table, 0, 1.0, 0.0},
      {exp_coarse_table, 1, 0x1.02c9a3e778061p+0, -0x1.19083535b085ep-56},
      {exp_coarse_table, 2, 0x1.059b0d3158574p+0, 0x1.d73e2a475b466p-55},
      {exp_coarse_table, 63, 0x1.fa7c1819e90d8p+0, 0x1.74853f3a5931ep-55},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.t[r.i].hi, r.hi) << r.i;
    EXPECT_EQ(r.t[r.i].lo, r.lo) << r.i;
  }
}

// Each hard case: sorted patterns, and the parity code and side re-derived
// from e^x 2^-e with MPFR.
TEST(exp_tables, HardCasesMatchTheirRule) {
  using namespace exp_tables;
  ASSERT_EQ(kExpHardCount, 51);
  ASSERT_EQ(sizeof(kExpHardArgs) / sizeof(double), 51u);
  mpfr_t v, w;
  mpfr_init2(v, 300);
  mpfr_init2(w, 53);
  for (int i = 0; i < kExpHardCount; i++) {
    // Strict, so a repeated case fails as well.
    if (i > 0) EXPECT_LT(exp_hard_cases[i - 1], exp_hard_cases[i]);
    double x = vl::from_bits(exp_hard_cases[i]);
    bool listed = false;
    for (double a : kExpHardArgs) listed |= (vl::bits(a) == exp_hard_cases[i]);
    EXPECT_TRUE(listed) << std::hexfloat << x;
    // The factor is 4096/ln 2, and the shift floors. For x = -0.001 the product is about -5.9, so
    // k = -6 and e = -1.
    int64_t k = static_cast<int64_t>(std::nearbyint(x * 0x1.71547652b82fep+12));
    int64_t e = k >> 12;
    mpfr_set_d(v, x, MPFR_RNDN);
    mpfr_exp(v, v, MPFR_RNDN);
    // Scaling by a power of two is exact and brings the value to about [1, 2), so w keeps 53
    // significant bits even where e^x itself would be subnormal. For x = -0.001 it is about 1.998.
    mpfr_mul_2si(v, v, -e, MPFR_RNDN);
    mpfr_set(w, v, MPFR_RNDN);
    uint64_t code = vl::bits(mpfr_get_d(w, MPFR_RNDN)) & 3;
    // True when rounding to nearest went up, leaving the exact value below w.
    bool minus = mpfr_cmp(v, w) < 0;
    // Two bits per case, 32 cases per word: case 40 sits in word 1 at bit 16.
    EXPECT_EQ((exp_hard_codes[i >> 5] >> (2 * (i & 31))) & 3, code) << std::hexfloat << x;
    EXPECT_EQ(((exp_hard_sides >> i) & 1) != 0, minus) << std::hexfloat << x;
  }
  // The packed words as published.
  EXPECT_EQ(exp_hard_codes[0], 0x57f5fe2e5bde4075ULL);
  // The 51 codes fill 102 bits, so this word uses its low 38. Comparing whole words also covers
  // the upper bits, which the loop never reads.
  EXPECT_EQ(exp_hard_codes[1], 0x0000003c1f16b8edULL);
  EXPECT_EQ(exp_hard_sides, 0x12f998d359c9bULL);
  mpfr_clear(v);
  mpfr_clear(w);
}

}  // namespace
