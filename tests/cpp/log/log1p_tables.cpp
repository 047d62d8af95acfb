// The tables of log(1 + x) against their rules (those of
// tools/log/log_rules.h, shared with the generator), re-derived with MPFR,
// and the rows frozen bit for bit (so that results never change between
// releases).
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>

#include "kit/vl_kit.h"

#include "log/log_data.h"
#include "tools/log/log_rules.h"

namespace {

using namespace vl::data;

using namespace log_rules;

struct Mp {
  mpfr_t v;
  Mp() { mpfr_init2(v, kWork); }
  ~Mp() { mpfr_clear(v); }
  operator mpfr_ptr() { return v; }
};

// Lower end of the reduced values f' served by row i, and the row's centre.
double row_start(int i) { return i <= 37 ? (90.5 + i) / 128.0 : (26.5 + i) / 64.0; }
double row_end(int i) { return i <= 36 ? (91.5 + i) / 128.0 : (27.5 + i) / 64.0; }

TEST(Log1pTables, InverseTableIsReciprocalOfCentresIn26Bits) {
  for (int i = 0; i < 64; i++) EXPECT_EQ(kLog1pInverse[i], log1p_inverse(i)) << i;
  EXPECT_EQ(kLog1pInverse[37], 1.0);
  struct Row {
    int i;
    double r;
  } rows[] = {{0, 0x1.6816818p+0},  {1, 0x1.642c858p+0},  {36, 0x1.020408p+0},
              {37, 1.0},            {38, 0x1.f81f82p-1},  {63, 0x1.6c16c18p-1}};
  for (const Row& r : rows) EXPECT_EQ(kLog1pInverse[r.i], r.r) << r.i;
}

// The row of f' is read from its pattern: (bits(f') - bits(0x1.6ap-1)) >> 46
// modulo 64.  Every row starts where that index changes, and r_i*f' - 1 stays
// within 2^-7 over the row.
TEST(Log1pTables, RowsMatchTheirIndexAndKeepTheReductionSmall) {
  Mp v;
  for (int i = 0; i < 64; i++) {
    double a = row_start(i), b = std::nextafter(row_end(i), 0.0);
    for (double f : {a, b}) {
      int64_t e = static_cast<int64_t>(vl::bits(f) - 0x3fe6a00000000000ULL);
      EXPECT_EQ((e >> 46) & 63, i) << std::hexfloat << f;
      EXPECT_EQ(e >> 52, 0) << std::hexfloat << f;
      mpfr_set_d(v, f, MPFR_RNDN);
      mpfr_mul_d(v, v, kLog1pInverse[i], MPFR_RNDN);
      mpfr_sub_ui(v, v, 1, MPFR_RNDN);
      EXPECT_LE(std::fabs(mpfr_get_d(v, MPFR_RNDU)), 0x1p-7) << "row " << i;
    }
    double below = std::nextafter(a, 0.0);
    int64_t e = static_cast<int64_t>(vl::bits(below) - 0x3fe6a00000000000ULL);
    EXPECT_EQ((e >> 46) & 63, (i + 63) % 64) << i;
  }
}

TEST(Log1pTables, NeglogTableIsMinusLogWithBiasedLowPart) {
  Mp v;
  for (int i = 0; i < 64; i++) {
    neglog_of(v, kLog1pInverse[i]);
    double hi = kLog1pNeglog[i].hi, lo = kLog1pNeglog[i].lo;
    Split want = split2(v, 40, kLog1pNeglogBias);
    EXPECT_TRUE(want.fits) << i;
    EXPECT_EQ(hi, want.hi) << i;
    // k*L2HI + hi is exact for |k| <= 1024: both on the 2^-40 grid, below 2^11.
    EXPECT_EQ(std::ldexp(hi, 40), std::trunc(std::ldexp(hi, 40))) << i;
    double nearest = want.lo;
    bool is_frozen = false;
    for (const FrozenNeglog& p : kLog1pFrozenNeglog)
      if (p.i == i) {
        is_frozen = true;
        EXPECT_EQ(vl::bits(hi), vl::bits(p.hi)) << i;
        EXPECT_EQ(vl::bits(lo), vl::bits(p.lo)) << i;
        // A frozen low word lies within one unit of the nearest one.
        EXPECT_TRUE(lo == nearest || lo == std::nextafter(nearest, 1.0) || lo == std::nextafter(nearest, -1.0)) << i;
      }
    if (!is_frozen) EXPECT_EQ(lo, nearest) << i;
  }
  // Row 37 (r = 1): hi zero, lo the bias alone.
  EXPECT_EQ(vl::bits(kLog1pNeglog[37].hi), 0u);
  EXPECT_EQ(kLog1pNeglog[37].lo, 0x1.cp-67);
}

TEST(Log1pTables, FactorTableIs26BitPowersOfTwo) {
  Mp v;
  for (int j = 0; j < 4; j++) {
    for (int d = 0; d < 16; d++)
      EXPECT_EQ(kLog1pFactor[j][d], log1p_factor(j, d)) << "level " << j + 1 << " digit " << d;
    EXPECT_EQ(kLog1pFactor[j][8], 1.0);
  }
  struct Row {
    int level, d;
    double f;
  } rows[] = {{1, 0, 0x1.6a09e68p+0}, {1, 15, 0x1.7a11470p-1}, {2, 0, 0x1.059b0d0p+0}, {2, 15, 0x1.f663278p-1},
              {3, 0, 0x1.0058c88p+0}, {3, 15, 0x1.ff64d38p-1}, {4, 0, 0x1.00058b8p+0}, {4, 15, 0x1.fff64c0p-1}};
  for (const Row& r : rows) EXPECT_EQ(kLog1pFactor[r.level - 1][r.d], r.f) << r.level << " " << r.d;
  for (int a = 0; a < 16; a++)
    for (int b = 0; b < 16; b++)
      for (int lv : {0, 2}) {
        double x = kLog1pFactor[lv][a], y = kLog1pFactor[lv + 1][b];
        mpfr_set_d(v, x, MPFR_RNDN);
        mpfr_mul_d(v, v, y, MPFR_RNDN);
        EXPECT_EQ(mpfr_cmp_d(v, x * y), 0) << "level " << lv + 1 << " digits " << a << ", " << b;
      }
}

TEST(Log1pTables, FactorLogTableIsTripleDoubleOfMinusLog) {
  Mp v;
  for (int j = 0; j < 4; j++)
    for (int d = 0; d < 16; d++) {
      const double* t = kLog1pFactorLog[j][d];
      neglog_of(v, kLog1pFactor[j][d]);
      Split want = split3(v);
      EXPECT_TRUE(want.fits) << "level " << j + 1 << " digit " << d;
      EXPECT_EQ(t[0], want.hi) << "level " << j + 1 << " digit " << d;
      EXPECT_EQ(t[1], want.mid) << "level " << j + 1 << " digit " << d;
      EXPECT_EQ(t[2], want.lo) << "level " << j + 1 << " digit " << d;
    }
  struct Row {
    int level, d;
    double hi, mid, lo;
  } rows[] = {
      {1, 0, -0x1.62e43033a8p-2, -0x1.497697cb3134p-45, 0x1.61fa45b636ea2p-95},
      {1, 8, 0.0, 0.0, 0.0},
      {1, 15, 0x1.3687aa9b78p-2, 0x1.9cec9a50db228p-42, -0x1.96b1f2f60e3e4p-93},
      {4, 0, -0x1.62dc284p-14, 0x1.25337681fa9p-42, 0x1.40676dea39b19p-94},
  };
  for (const Row& r : rows) {
    const double* t = kLog1pFactorLog[r.level - 1][r.d];
    EXPECT_EQ(vl::bits(t[0]), vl::bits(r.hi)) << r.level << " " << r.d;
    EXPECT_EQ(vl::bits(t[1]), vl::bits(r.mid)) << r.level << " " << r.d;
    EXPECT_EQ(vl::bits(t[2]), vl::bits(r.lo)) << r.level << " " << r.d;
  }
}

}  // namespace
