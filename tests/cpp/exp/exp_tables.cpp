// The exponential tables against their rules, re-derived with MPFR.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "exp/exp_data.h"

namespace {

// |hi + lo - 2^(i/denom)| <= 2^-106 2^(i/denom) and hi is the nearest double.
void check_power_table(const vl::dd* t, int denom) {
  mpfr_t v, s, h;
  mpfr_inits2(400, v, s, (mpfr_ptr)0);
  // At 53 bits, storing v in h rounds once to double precision, so the later mpfr_get_d is exact.
  mpfr_init2(h, 53);
  for (int i = 0; i < 64; i++) {
    mpfr_set_si(v, i, MPFR_RNDN);
    // Both denominators are powers of two, so this quotient is exact and the first rounding comes
    // in mpfr_exp2.
    mpfr_div_si(v, v, denom, MPFR_RNDN);
    mpfr_exp2(v, v, MPFR_RNDN);
    mpfr_set(h, v, MPFR_RNDN);
    EXPECT_EQ(t[i].hi, mpfr_get_d(h, MPFR_RNDN)) << "row " << i << " of 2^(i/" << denom << ")";
    mpfr_set_d(s, t[i].hi, MPFR_RNDN);
    mpfr_add_d(s, s, t[i].lo, MPFR_RNDN);  // exact at 400 bits
    mpfr_sub(s, s, v, MPFR_RNDN);
    mpfr_div(s, s, v, MPFR_RNDN);
    mpfr_abs(s, s, MPFR_RNDN);
    // Rounding the error upward keeps the conversion to double from hiding an excess over the
    // bound.
    EXPECT_LE(mpfr_get_d(s, MPFR_RNDU), 0x1p-106) << "row " << i << " of 2^(i/" << denom << ")";
  }
  mpfr_clears(v, s, h, (mpfr_ptr)0);
}

TEST(ExpTables, FineTableIsTwoToTheIOver4096) { check_power_table(vl::data::kExpFineTable, 4096); }
// The two tables' steps interlock: 64 fine steps of 1/4096 make one coarse step of 1/64. For
// example, coarse row 1 times fine row 2 stands for 2^(66/4096).
TEST(ExpTables, CoarseTableIsTwoToTheIOver64) { check_power_table(vl::data::kExpCoarseTable, 64); }

// The rule above leaves lo some freedom within 2^-106, so sample rows, the first and last among
// them, are also compared for exact equality.
TEST(ExpTables, FrozenRowsAreKept) {
  using vl::data::kExpCoarseTable;
  using vl::data::kExpFineTable;
  struct Row {
    const vl::dd* t;
    int i;
    double hi, lo;
  } rows[] = {
      {kExpFineTable, 0, 1.0, 0.0},
      {kExpFineTable, 1, 0x1.000b175effdc7p+0, 0x1.ae8e38c59c72ap-54},
      {kExpFineTable, 2, 0x1.00162f3904052p+0, -0x1.7b5d0d58ea8f4p-58},
      {kExpFineTable, 63, 0x1.02be6e199c811p+0, 0x1.e471202234680p-54},
      {kExpCoarseTable, 0, 1.0, 0.0},
      {kExpCoarseTable, 1, 0x1.02c9a3e778061p+0, -0x1.19083535b085ep-56},
      {kExpCoarseTable, 2, 0x1.059b0d3158574p+0, 0x1.d73e2a475b466p-55},
      {kExpCoarseTable, 63, 0x1.fa7c1819e90d8p+0, 0x1.74853f3a5931ep-55},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.t[r.i].hi, r.hi) << r.i;
    EXPECT_EQ(r.t[r.i].lo, r.lo) << r.i;
  }
}

}  // namespace
