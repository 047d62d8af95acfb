// The tables of the base-2 logarithm's accurate path against their rules (those of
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

// MPFR scratch numbers of 400 bits.
struct Mp {
  mpfr_t v;
  Mp() { mpfr_init2(v, kWork); }
  ~Mp() { mpfr_clear(v); }
  operator mpfr_ptr() { return v; }
};

// Checks a (hi, mid, lo) split of v on the 2^-40 and 2^-91 grids.
void expect_split3(mpfr_srcptr v, const double* t, const char* what, int level, int row) {
  Split want = split3(v);
  EXPECT_TRUE(want.fits) << what << " level " << level << " row " << row;
  EXPECT_EQ(t[0], want.hi) << what << " level " << level << " row " << row;
  EXPECT_EQ(t[1], want.mid) << what << " level " << level << " row " << row;
  EXPECT_EQ(t[2], want.lo) << what << " level " << level << " row " << row;
}

TEST(Log2Tables, FactorTableIs26BitPowersOfTwo) {
  Mp v;
  for (int j = 0; j < 4; j++) {
    for (int d = 0; d < 16; d++)
      EXPECT_EQ(kLog2Factor[j][d], log2_factor(j, d)) << "level " << j + 1 << " row " << d;
    // Row 16 (reached by the first level only): row 1 of the level above.
    EXPECT_EQ(kLog2Factor[j][16], j == 0 ? 0.5 : kLog2Factor[j - 1][1]) << "level " << j + 1;
  }
  EXPECT_EQ(kLog2Factor[0][1], 0x1.ea4afap-1);
  EXPECT_EQ(kLog2Factor[0][15], 0x1.0b5587p-1);
  EXPECT_EQ(kLog2Factor[1][1], 0x1.fe9d968p-1);
  EXPECT_EQ(kLog2Factor[2][1], 0x1.ffe9d2p-1);
  EXPECT_EQ(kLog2Factor[3][1], 0x1.fffe9dp-1);
  // F1*F2 and F3*F4 are exact for every pair of digits.
  for (int a = 0; a <= 16; a++)
    for (int b = 0; b < 16; b++)
      for (int lv : {0, 2}) {
        if (lv == 2 && a == 16) continue;
        double x = kLog2Factor[lv][a], y = kLog2Factor[lv + 1][b];
        mpfr_set_d(v, x, MPFR_RNDN);
        mpfr_mul_d(v, v, y, MPFR_RNDN);
        EXPECT_EQ(mpfr_cmp_d(v, x * y), 0) << "level " << lv + 1 << " digits " << a << ", " << b;
      }
}

TEST(Log2Tables, FactorLogTableIsTripleDoubleOfMinusLog2) {
  Mp v;
  for (int j = 0; j < 4; j++)
    for (int d = 0; d <= 16; d++) {
      log2_of(v, kLog2Factor[j][d]);
      mpfr_neg(v, v, MPFR_RNDN);
      expect_split3(v, kLog2FactorLog[j][d], "-log2(F)", j + 1, d);
    }
  struct Row {
    int level, d;
    double hi, mid, lo;
  } rows[] = {
      {1, 0, 0.0, 0.0, 0.0},
      {1, 1, 0x1.000001fdap-4, 0x1.5ed58a7ff2c4p-42, 0x1.512acbb219717p-96},
      {1, 15, 0x1.dfffff7a42p-1, -0x1.0cbf3e62fa86p-43, 0x1.1cfaf84227211p-93},
      {1, 16, 1.0, 0.0, 0.0},
      {4, 1, 0x1.001469p-16, -0x1.743d8ea40a4d0p-43, -0x1.75086a21c12abp-97},
  };
  for (const Row& r : rows) {
    const double* t = kLog2FactorLog[r.level - 1][r.d];
    EXPECT_EQ(vl::bits(t[0]), vl::bits(r.hi)) << r.level << " " << r.d;
    EXPECT_EQ(vl::bits(t[1]), vl::bits(r.mid)) << r.level << " " << r.d;
    EXPECT_EQ(vl::bits(t[2]), vl::bits(r.lo)) << r.level << " " << r.d;
  }
}

}  // namespace
