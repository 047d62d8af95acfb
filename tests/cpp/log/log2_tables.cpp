// The tables of the base-2 logarithm against their rules (those of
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

constexpr double kCentre = 0x1.71548p+0;

// MPFR scratch numbers of 400 bits.
struct Mp {
  mpfr_t v;
  Mp() { mpfr_init2(v, kWork); }
  ~Mp() { mpfr_clear(v); }
  operator mpfr_ptr() { return v; }
};

// Number of significant bits of a finite double (0 for zero).
int significant_bits(double d) {
  if (d == 0) return 0;
  int e;
  double m = std::frexp(std::fabs(d), &e);
  int n = 0;
  while (m != 0) {
    m = m * 2;
    m -= std::floor(m);
    n++;
  }
  return n;
}

// Checks a (hi, lo) split of v: hi the nearest multiple of 2^-q, lo the
// nearest double to v - hi.
void expect_split2(mpfr_srcptr v, int q, double hi, double lo, const char* what, int row) {
  Split want = split2(v, q);
  EXPECT_TRUE(want.fits) << what << " row " << row;
  EXPECT_EQ(hi, want.hi) << what << " row " << row;
  EXPECT_EQ(lo, want.lo) << what << " row " << row;
}

// Checks a (hi, mid, lo) split of v on the 2^-40 and 2^-91 grids.
void expect_split3(mpfr_srcptr v, const double* t, const char* what, int level, int row) {
  Split want = split3(v);
  EXPECT_TRUE(want.fits) << what << " level " << level << " row " << row;
  EXPECT_EQ(t[0], want.hi) << what << " level " << level << " row " << row;
  EXPECT_EQ(t[1], want.mid) << what << " level " << level << " row " << row;
  EXPECT_EQ(t[2], want.lo) << what << " level " << level << " row " << row;
}

TEST(Log2Tables, IndexMapRowsAreFrozen) {
  static const int a[32] = {301,   7189,  13383, 18923, 23845, 28184, 31969, 35231, 37996, 40288, 42129,
                            43542, 44546, 45160, 45399, 45281, 44821, 44032, 42929, 41522, 39825, 37848,
                            35602, 33097, 30341, 27345, 24115, 20661, 16989, 13107, 9022,  4740};
  static const int b[32] = {27565,  24786,  22167,  19696,  17361,  15150,  13054,  11064,  9173,   7372,  5657,
                            4020,   2457,   962,    -468,   -1838,  -3151,  -4412,  -5622,  -6786,  -7905, -8982,
                            -10020, -11020, -11985, -12916, -13816, -14685, -15526, -16339, -17126, -17889};
  for (int p = 0; p < 32; p++) {
    EXPECT_EQ(kLog2IndexA[p], a[p]) << p;
    EXPECT_EQ(kLog2IndexB[p], b[p]) << p;
  }
}

// The index map must send every mantissa field m to a cell (i, j) whose
// factor r = T1[i]*T2[j] keeps |1.m * r - CENTRE| below 0x1.31p-11, and i to
// at most 32.  Within a block p of the top five bits, m = q*2^16 + s has the
// image z = q*(2^16 + B) + s + c, so the runs of 2^16 consecutive m start at
// increasing z; the smallest m of a cell (first reaching its lower threshold)
// and the largest one (last below its upper threshold) are found exactly,
// and since 1.m*r grows with m, these two ends bound every member.
TEST(Log2Tables, IndexMapKeepsEveryMantissaCloseToCentre) {
  const double bound = 0x1.31p-11;
  Mp w;
  double worst = 0;
  long cells = 0;
  for (int64_t p = 0; p < 32; p++) {
    int64_t A = kLog2IndexA[p], B = kLog2IndexB[p];
    int64_t c = (A << 33) - B * (p << 31);
    int64_t step = 65536 + B;
    int64_t q0 = p << 31, q1 = ((p + 1) << 31) - 1;
    int64_t m0 = p << 47, m1 = ((p + 1) << 47) - 1;
    auto z_of = [&](int64_t m) { return m + (A << 33) + B * ((m >> 16) & 0x7fffffff); };
    // First m of the block with z >= T (m1 + 1 if none).
    auto first_at_least = [&](int64_t T) -> int64_t {
      int64_t num = T - c - 65535;
      int64_t q = num <= 0 ? q0 : std::max(q0, (num + step - 1) / step);
      if (q > q1) return m1 + 1;
      int64_t s = std::max<int64_t>(0, T - (q * step + c));
      return q * 65536 + s;
    };
    // Last m of the block with z < T (m0 - 1 if none).
    auto last_below = [&](int64_t T) -> int64_t {
      int64_t num = T - 1 - c;  // largest q with run start <= T - 1
      if (num < q0 * step) return m0 - 1;
      int64_t q = std::min(q1, num / step);
      int64_t s = std::min<int64_t>(65535, T - 1 - (q * step + c));
      return q * 65536 + s;
    };
    int64_t zmin = INT64_MAX, zmax = INT64_MIN;
    for (int64_t m : {m0, m1}) {
      zmin = std::min(zmin, z_of(m));
      zmax = std::max(zmax, z_of(m));
    }
    // Each run can start below the previous end by at most -B: widen.
    zmin -= 65536;
    zmax += 65536;
    for (int64_t cell = zmin >> 42; cell <= (zmax >> 42); cell++) {
      int64_t lo = std::max(m0, first_at_least(cell << 42));
      int64_t hi = std::min(m1, last_below((cell + 1) << 42));
      if (lo > hi) continue;
      ASSERT_EQ(z_of(lo) >> 42, cell);
      ASSERT_EQ(z_of(hi) >> 42, cell);
      int64_t i = cell >> 5, j = cell & 31;
      ASSERT_GE(i, 0);
      ASSERT_LE(i, 32);
      double r = kLog2Inverse[i] * kLog2FineInverse[j];
      for (int64_t m : {lo, hi}) {
        double M = vl::from_bits(0x3ff0000000000000ULL | static_cast<uint64_t>(m));
        mpfr_set_d(w, M, MPFR_RNDN);
        mpfr_mul_d(w, w, r, MPFR_RNDN);  // exact at 400 bits
        mpfr_sub_d(w, w, kCentre, MPFR_RNDN);
        double d = std::fabs(mpfr_get_d(w, MPFR_RNDU));
        worst = std::max(worst, d);
        EXPECT_LE(d, bound) << "p " << p << " cell (" << i << ", " << j << ") m " << m;
      }
      cells++;
    }
  }
  EXPECT_GT(cells, 32 * 32);
  EXPECT_GT(worst, bound / 2);  // the bound is reached in part: the scan looked at real cells
}

TEST(Log2Tables, InverseTableIsShortAndCloseToCentreTimesPowers) {
  static const double frozen[33] = {
      0x1.71548p+0,     0x1.696af492p+0,  0x1.61ab3fb68p+0, 0x1.5a1844168p+0, 0x1.52adadb48p+0, 0x1.4b6b7c908p+0,
      0x1.4451b0aa8p+0, 0x1.3d5ed8aep+0,  0x1.369183468p+0, 0x1.2fe9b074p+0,  0x1.296760368p+0, 0x1.2307afe5p+0,
      0x1.1cca9f7f8p+0, 0x1.16b02f06p+0,  0x1.10b85e788p+0, 0x1.0ae04b2ep+0,  0x1.0527f5268p+0, 0x1.ff1eb8c4p-1,
      0x1.f42a1f18p-1,  0x1.e9721d49p-1,  0x1.def6b357p-1,  0x1.d4b21bfp-1,   0x1.caa739bdp-1,  0x1.c0d32a15p-1,
      0x1.b735ecf8p-1,  0x1.adcc9fbdp-1,  0x1.a4974264p-1,  0x1.9b92f244p-1,  0x1.92c29206p-1,  0x1.8a205c58p-1,
      0x1.81af33e3p-1,  0x1.796c35fep-1,  0x1.71548p-1};
  EXPECT_EQ(kLog2Inverse[0], kCentre);
  EXPECT_EQ(kLog2Inverse[32], kCentre / 2);
  Mp v;
  for (int i = 0; i <= 32; i++) {
    EXPECT_EQ(kLog2Inverse[i], frozen[i]) << i;
    EXPECT_LE(significant_bits(kLog2Inverse[i]), 34) << i;
    // |T1[i] / (CENTRE 2^(-i/32)) - 1| <= 2^-16
    mpfr_set_si(v, -i, MPFR_RNDN);
    mpfr_div_ui(v, v, 32, MPFR_RNDN);
    mpfr_exp2(v, v, MPFR_RNDN);
    mpfr_mul_d(v, v, kCentre, MPFR_RNDN);
    mpfr_d_div(v, kLog2Inverse[i], v, MPFR_RNDN);
    mpfr_sub_ui(v, v, 1, MPFR_RNDN);
    EXPECT_LE(std::fabs(mpfr_get_d(v, MPFR_RNDN)), 0x1p-16) << i;
  }
}

TEST(Log2Tables, FineInverseTableIsTwoToTheMinusJOver1024In17Bits) {
  for (int j = 0; j <= 32; j++) EXPECT_EQ(kLog2FineInverse[j], log2_fine_inverse(j)) << j;
  EXPECT_EQ(kLog2FineInverse[0], 1.0);
  EXPECT_EQ(kLog2FineInverse[1], 0x1.ffa7p-1);
  EXPECT_EQ(kLog2FineInverse[2], 0x1.ff4fp-1);
  EXPECT_EQ(kLog2FineInverse[31], 0x1.f55ep-1);
  EXPECT_EQ(kLog2FineInverse[32], 0x1.f507p-1);
}

TEST(Log2Tables, FactorProductsOfTheFastPathAreExact) {
  Mp v;
  for (int i = 0; i <= 32; i++)
    for (int j = 0; j <= 32; j++) {
      double r = kLog2Inverse[i] * kLog2FineInverse[j];
      mpfr_set_d(v, kLog2Inverse[i], MPFR_RNDN);
      mpfr_mul_d(v, v, kLog2FineInverse[j], MPFR_RNDN);
      EXPECT_EQ(mpfr_cmp_d(v, r), 0) << i << " " << j;
    }
}

TEST(Log2Tables, LogTablesFollowTheirRule) {
  Mp v, c;
  mpfr_set_d(c, kCentre, MPFR_RNDN);
  mpfr_log2(c, c, MPFR_RNDN);
  for (int i = 0; i <= 32; i++) {
    log2_of(v, kLog2Inverse[i]);
    mpfr_sub(v, c, v, MPFR_RNDN);
    expect_split2(v, 24, kLog2Log[i].hi, kLog2Log[i].lo, "log2(CENTRE/T1)", i);
  }
  for (int j = 0; j <= 32; j++) {
    log2_of(v, kLog2FineInverse[j]);
    mpfr_neg(v, v, MPFR_RNDN);
    expect_split2(v, 24, kLog2FineLog[j].hi, kLog2FineLog[j].lo, "-log2(T2)", j);
  }
  struct Row {
    const vl::dd* t;
    int i;
    double hi, lo;
  } rows[] = {
      {kLog2Log, 0, 0.0, 0.0},
      {kLog2Log, 1, 0x1.ffe38p-6, 0x1.1435edc775b51p-26},
      {kLog2Log, 2, 0x1.000bcp-4, 0x1.c8f1cbf9e4073p-26},
      {kLog2Log, 32, 1.0, 0.0},
      {kLog2FineLog, 0, 0.0, 0.0},
      {kLog2FineLog, 1, 0x1.00e4p-10, -0x1.e2b19f9c7b84p-27},
      {kLog2FineLog, 32, 0x1.00096p-5, -0x1.6560f19fc3f41p-30},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(vl::bits(r.t[r.i].hi), vl::bits(r.hi)) << r.i;
    EXPECT_EQ(vl::bits(r.t[r.i].lo), vl::bits(r.lo)) << r.i;
  }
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
