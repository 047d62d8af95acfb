// The tables of the natural and base-10 logarithm units against their rules,
// re-derived with integer arithmetic and MPFR, and the 128-bit operations of
// their accurate paths (log_f128, src/log/log_core.h) against exact MPFR
// results.
#include <gtest/gtest.h>
#include <gmp.h>
#include <mpfr.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "harness.h"
#include "kit/vl_kit.h"
#include "log/log_consts.h"
#include "log/log_core.h"
#include "log/log_data.h"
#include "tools/log/log_rules.h"

namespace {

using namespace vl::data;
using vl::log_f128;
using vl::u128;

constexpr double kLog2Hi = 0x1.62e42fefa38p-1;

struct FastTables {
  const char* name;
  const double* inverse;
  const double (*neglog)[2];
  bool forced_one;  // rows 149 and 150 hold 1
};

const FastTables kFast[1] = {
    {"log", kLogFastInverse, kLogFastNeglog, true},
};

struct WideTables {
  const char* name;
  const uint64_t (*inverse)[4];
  const uint64_t (*neglog)[4];
  const uint64_t (*coeff)[4];
  const uint64_t (*log2)[4];
};

// One set, shared by the accurate paths of log and log10.
const WideTables kWide[1] = {
    {"log and log10", kLogAccurateInverse, kLogAccurateNeglog, kLogAccuratePoly, &kLogAccurateLn2},
};

// Exact value of a {hi, lo, expo, sign} entry.
void set_wide(mpfr_ptr v, const uint64_t (&w)[4]) {
  mpz_t m;
  mpz_init_set_ui(m, w[0]);
  mpz_mul_2exp(m, m, 64);
  mpz_add_ui(m, m, w[1]);
  mpfr_set_z_2exp(v, m, static_cast<int64_t>(w[2]) - 127, MPFR_RNDN);
  if (w[3]) mpfr_neg(v, v, MPFR_RNDN);
  mpz_clear(m);
}

void set_ext(mpfr_ptr v, const log_f128& a) {
  uint64_t w[4] = {a.hi, a.lo, static_cast<uint64_t>(a.expo), a.sign};
  set_wide(v, w);
}

// The 128-bit value nearest-or-directed to v, in {hi, lo, expo, sign} form.
void round_wide(mpfr_srcptr v, mpfr_rnd_t rnd, uint64_t (&w)[4]) {
  mpfr_t t;
  mpfr_init2(t, 128);
  mpfr_set(t, v, rnd);
  mpz_t m;
  mpz_init(m);
  mpfr_exp_t e = mpfr_get_z_2exp(m, t);
  w[3] = mpz_sgn(m) < 0;
  mpz_abs(m, m);
  long nb = static_cast<long>(mpz_sizeinbase(m, 2));
  mpz_mul_2exp(m, m, 128 - nb);
  e -= 128 - nb;
  mpz_t q;
  mpz_init(q);
  mpz_tdiv_q_2exp(q, m, 64);
  w[0] = mpz_get_ui(q);
  mpz_tdiv_r_2exp(q, m, 64);
  w[1] = mpz_get_ui(q);
  w[2] = static_cast<uint64_t>(static_cast<int64_t>(e) + 127);
  mpz_clears(m, q, (mpz_ptr)0);
  mpfr_clear(t);
}

std::string hex(double x) {
  char b[40];
  std::snprintf(b, sizeof b, "%a", x);
  return b;
}

// ---- fast path tables ----------------------------------------------------------

using log_rules::fast_row;
using log_rules::FastRow;

// r_u by the rule of tools/log/log_rules.h (shared with the generator).
double rule_inverse(int u) {
  const char* why = "";
  double r = log_rules::fast_inverse(u, &why);
  EXPECT_NE(r, 0) << "row u = " << u << ": " << why;
  return r;
}

TEST(LogTables, InverseRowsFollowTheRule) {
  for (const FastTables& t : kFast)
    for (int j = 0; j < 363; j++) {
      double want = (t.forced_one && (j == 149 || j == 150)) ? 1.0 : rule_inverse(j + 362);
      EXPECT_EQ(t.inverse[j], want) << t.name << " row " << j << ": " << hex(t.inverse[j]) << " vs " << hex(want);
      // r 512 is an integer for t' < 1 (and r = 1), r 1024 from t' = 1 on.
      double scaled = std::ldexp(t.inverse[j], (j <= 149 || t.inverse[j] == 1.0) ? 9 : 10);
      EXPECT_EQ(scaled, std::floor(scaled)) << t.name << " row " << j;
    }
}

// kLogFastRows, read by the bit pattern of t' (vl::log_fast_sum): for every
// t' of every row (both ends and random doubles between them) the row k =
// (bits(t') >> 43) - kLogFastRowBase lies in 0 .. 512 and holds log's row j
// = floor(512 t') - 362 (r and both parts of -log r); the smallest t' is
// kLogFastTpMin and every k is reached.
TEST(LogTables, RowsByBitPatternHoldTheRowOfTheirMantissa) {
  std::mt19937_64 rng(0x10d);
  EXPECT_EQ(vl::bits(fast_row(362).lo), vl::kLogFastTpMin);
  EXPECT_EQ(vl::bits(fast_row(724).hi), (1023ULL << 52) | vl::kLogSqrt2Mant);
  std::vector<int> reached(513, 0);
  for (int j = 0; j < 363; j++) {
    FastRow rr = fast_row(j + 362);
    std::vector<double> ts{rr.lo, rr.hi};
    uint64_t blo = vl::bits(rr.lo), bhi = vl::bits(rr.hi);
    // Both halves of a row of t' < 1 (two k each): the doubles next to 2^-10 steps.
    for (double h = std::ldexp(std::floor(std::ldexp(rr.lo, 10)) + 1, -10); h < rr.hi; h += 0x1p-10) {
      ts.push_back(std::nextafter(h, 0.0));
      ts.push_back(h);
    }
    for (long i = 0; i < vlt::scaled(40); i++) ts.push_back(vl::from_bits(blo + rng() % (bhi - blo + 1)));
    for (double tp : ts) {
      uint64_t k = (vl::bits(tp) >> 43) - vl::kLogFastRowBase;
      ASSERT_LE(k, 512u) << "t'=" << hex(tp);
      ASSERT_EQ(static_cast<int>(std::floor(std::ldexp(tp, 9))) - 362, j) << "t'=" << hex(tp);
      reached[k] = 1;
      EXPECT_EQ(vl::bits(kLogFastRows[k][0]), vl::bits(kLogFastInverse[j])) << "k " << k << " t'=" << hex(tp);
      EXPECT_EQ(vl::bits(kLogFastRows[k][1]), vl::bits(kLogFastNeglog[j][0])) << "k " << k << " t'=" << hex(tp);
      EXPECT_EQ(vl::bits(kLogFastRows[k][2]), vl::bits(kLogFastNeglog[j][1])) << "k " << k << " t'=" << hex(tp);
    }
  }
  for (int k = 0; k <= 512; k++) EXPECT_TRUE(reached[k]) << "row k " << k << " is never read";
}

// z = r t' - 1 computed by fmadd is the exact value for every t' of the
// row (both ends and random doubles between them), in every direction, and
// lies in [-0x1.0ap-9, 0x1.16p-9).
TEST(LogTables, ReductionIsExactOnEveryRow) {
  std::mt19937_64 rng(0x10c);
  mpfr_t ex, zz;
  mpfr_init2(ex, 256);
  mpfr_init2(zz, 256);
  const int modes[4] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
  for (const FastTables& t : kFast)
    for (int j = 0; j < 363; j++) {
      FastRow rr = fast_row(j + 362);
      double r = t.inverse[j];
      std::vector<double> ts{rr.lo, rr.hi};
      uint64_t blo = vl::bits(rr.lo), bhi = vl::bits(rr.hi);
      for (long k = 0; k < vlt::scaled(40); k++) ts.push_back(vl::from_bits(blo + rng() % (bhi - blo + 1)));
      for (double tp : ts) {
        mpfr_set_d(ex, r, MPFR_RNDN);
        mpfr_mul_d(ex, ex, tp, MPFR_RNDN);
        mpfr_sub_ui(ex, ex, 1, MPFR_RNDN);
        for (int m : modes) {
          std::fesetround(m);
          double z = vl::fmadd(r, tp, -1.0);
          std::fesetround(FE_TONEAREST);
          mpfr_set_d(zz, z, MPFR_RNDN);
          ASSERT_TRUE(mpfr_equal_p(zz, ex)) << t.name << " row " << j << " t'=" << hex(tp) << " z=" << hex(z);
          EXPECT_GE(z, -0x1.0ap-9) << t.name << " row " << j;
          EXPECT_LT(z, 0x1.16p-9) << t.name << " row " << j;
        }
      }
    }
  mpfr_clears(ex, zz, (mpfr_ptr)0);
}

// hi is -log r rounded to the nearest multiple of 2^-42, lo the double
// nearest to the rest, and e*LOG2_HI + hi is exact for every exponent e.
TEST(LogTables, NeglogRowsAreSplitLogarithms) {
  mpfr_t v, h, rest;
  mpfr_inits2(400, v, h, rest, (mpfr_ptr)0);
  const int64_t L = static_cast<int64_t>(std::ldexp(kLog2Hi, 42));
  ASSERT_EQ(static_cast<double>(L), std::ldexp(kLog2Hi, 42));
  for (const FastTables& t : kFast)
    for (int j = 0; j < 363; j++) {
      double th = t.neglog[j][0], tl = t.neglog[j][1];
      mpfr_set_d(v, t.inverse[j], MPFR_RNDN);
      mpfr_log(v, v, MPFR_RNDN);
      mpfr_neg(v, v, MPFR_RNDN);
      // hi the nearest multiple of 2^-42, lo the nearest double to the rest
      // (log_rules::split2), so |hi - v| <= 2^-43.
      double sc = std::ldexp(th, 42);
      EXPECT_EQ(sc, std::floor(sc)) << t.name << " row " << j;
      log_rules::Split want = log_rules::split2(v, 42);
      EXPECT_TRUE(want.fits) << t.name << " row " << j;
      EXPECT_EQ(th, want.hi) << t.name << " row " << j;
      EXPECT_EQ(tl, want.lo) << t.name << " row " << j;
      mpfr_set_d(h, th, MPFR_RNDN);
      mpfr_sub(rest, v, h, MPFR_RNDN);
      mpfr_abs(h, rest, MPFR_RNDN);
      EXPECT_LT(mpfr_cmp_d(h, 0x1p-43), 0) << t.name << " row " << j;
      if (t.inverse[j] == 1.0) {
        EXPECT_EQ(vl::bits(th), 0u);
        EXPECT_EQ(vl::bits(tl), 0u);
      }
      EXPECT_LT(std::fabs(th), 0.35);
      // e*LOG2_HI + hi: a multiple of 2^-42 below 2^53 units.
      int64_t T = static_cast<int64_t>(sc);
      for (int64_t e = -1075; e <= 1025; e++) EXPECT_LT(std::llabs(e * L + T), int64_t{1} << 53) << e;
    }
  mpfr_clears(v, h, rest, (mpfr_ptr)0);
}

TEST(LogTables, FrozenFastRowsAreKept) {
  struct Row {
    const FastTables& t;
    int j;
    double r;
  } inv_rows[] = {
      {kFast[0], 0, 0x1.698p+0},   {kFast[0], 1, 0x1.688p+0},   {kFast[0], 2, 0x1.678p+0},
      {kFast[0], 7, 0x1.63p+0},    {kFast[0], 148, 0x1.01p+0},  {kFast[0], 149, 1.0},
      {kFast[0], 150, 1.0},        {kFast[0], 151, 0x1.fe8p-1}, {kFast[0], 361, 0x1.6a8p-1},
      {kFast[0], 362, 0x1.6ap-1},
  };
  for (const Row& r : inv_rows) EXPECT_EQ(r.t.inverse[r.j], r.r) << r.t.name << " row " << r.j;
  struct NRow {
    const FastTables& t;
    int j;
    double hi, lo;
  } nl_rows[] = {
      {kFast[0], 0, -0x1.615ddb4bec000p-2, -0x1.3c7ca90bc04b2p-46},
      {kFast[0], 1, -0x1.5e87b20c29000p-2, -0x1.527d18f7738fap-44},
      {kFast[0], 362, 0x1.630030b3ab000p-2, -0x1.db623e731ae00p-45},
      {kFast[0], 149, 0.0, 0.0},
      {kFast[0], 150, 0.0, 0.0},
  };
  for (const NRow& r : nl_rows) {
    EXPECT_EQ(r.t.neglog[r.j][0], r.hi) << r.t.name << " row " << r.j;
    EXPECT_EQ(r.t.neglog[r.j][1], r.lo) << r.t.name << " row " << r.j;
  }
}

// ---- accurate path tables ------------------------------------------------------

TEST(LogTables, WideInversesFollowTheRule) {
  for (const WideTables& t : kWide)
    for (int i = 181; i <= 362; i++) {
      const uint64_t(&w)[4] = t.inverse[i - 181];
      EXPECT_EQ(w[1], 0u) << i;
      EXPECT_EQ(w[3], 0u) << i;
      u128 hi = w[0];
      if (i == 255 || i == 256) {
        EXPECT_EQ(w[0], 1ULL << 63) << i;
        EXPECT_EQ(w[2], 0u) << i;
      } else if (i < 255) {
        // hi = ceil(2^71 / i): hi i >= 2^71 > (hi - 1) i.
        EXPECT_EQ(static_cast<int64_t>(w[2]), 0) << i;
        EXPECT_GE(hi * i, static_cast<u128>(1) << 71) << i;
        EXPECT_LT((hi - 1) * i, static_cast<u128>(1) << 71) << i;
      } else {
        // hi - 1 = n with |n i - 2^72| < i/2.
        EXPECT_EQ(static_cast<int64_t>(w[2]), -1) << i;
        u128 n = hi - 1, two72 = static_cast<u128>(1) << 72;
        u128 diff = n * i > two72 ? n * i - two72 : two72 - n * i;
        EXPECT_LT(2 * diff, static_cast<u128>(i)) << i;
      }
    }
}

// z = R_i x' - 1 stays in [-2^-8, 1/181 + 2^-60] over each row i of x'.
TEST(LogTables, WideInversesKeepTheReducedArgumentSmall) {
  mpfr_t R, x, z;
  mpfr_inits2(300, R, x, z, (mpfr_ptr)0);
  for (int i = 181; i <= 362; i++) {
    set_wide(R, kWide[0].inverse[i - 181]);
    double lo = std::fmax(i / 256.0, 0x1.6a09e667f3bcdp-1);
    double hi = std::fmin(std::nextafter((i + 1) / 256.0, 0.0), 0x1.6a09e667f3bccp+0);
    for (double xp : {lo, hi}) {
      mpfr_mul_d(z, R, xp, MPFR_RNDN);
      mpfr_sub_ui(z, z, 1, MPFR_RNDN);
      EXPECT_GE(mpfr_cmp_d(z, -0x1p-8), 0) << i;
      EXPECT_LE(mpfr_cmp_d(z, 1.0 / 181 + 0x1p-60), 0) << i;
    }
  }
  mpfr_clears(R, x, z, (mpfr_ptr)0);
}

// T_i is -log(R_i) of the stored R_i rounded toward +infinity to 128 bits.
TEST(LogTables, WideNeglogsAreRoundedUp) {
  mpfr_t R, v;
  mpfr_inits2(500, R, v, (mpfr_ptr)0);
  for (const WideTables& t : kWide)
    for (int i = 181; i <= 362; i++) {
      const uint64_t(&w)[4] = t.neglog[i - 181];
      if (i == 255 || i == 256) {
        EXPECT_EQ(w[0] | w[1] | w[2] | w[3], 0u) << i;
        continue;
      }
      set_wide(R, t.inverse[i - 181]);
      mpfr_log(v, R, MPFR_RNDN);
      mpfr_neg(v, v, MPFR_RNDN);
      uint64_t want[4];
      round_wide(v, MPFR_RNDU, want);
      for (int k = 0; k < 4; k++) EXPECT_EQ(w[k], want[k]) << t.name << " T_" << i << " word " << k;
      EXPECT_TRUE(w[0] >> 63) << i;
    }
  mpfr_clears(R, v, (mpfr_ptr)0);
}

TEST(LogTables, WideConstantsAreRoundedTo128Bits) {
  mpfr_t v, d;
  mpfr_inits2(500, v, d, (mpfr_ptr)0);
  uint64_t want[4], trunc[4];
  mpfr_const_log2(v, MPFR_RNDN);
  round_wide(v, MPFR_RNDN, want);
  round_wide(v, MPFR_RNDZ, trunc);
  for (const WideTables& t : kWide)
    for (int k = 0; k < 4; k++) {
      EXPECT_EQ(t.log2[0][k], want[k]) << t.name << " log 2 word " << k;
      EXPECT_EQ(t.log2[0][k], trunc[k]) << t.name << " log 2 word " << k;
    }
  mpfr_set_ui(v, 10, MPFR_RNDN);
  mpfr_log(v, v, MPFR_RNDN);
  mpfr_ui_div(v, 1, v, MPFR_RNDN);
  // The double-double 1/log 10: hi nearest, lo nearest to the rest.
  double hi = mpfr_get_d(v, MPFR_RNDN);
  mpfr_sub_d(d, v, hi, MPFR_RNDN);
  EXPECT_EQ(vl::kLog10InvLn10Hi, hi);
  EXPECT_EQ(vl::kLog10InvLn10Lo, mpfr_get_d(d, MPFR_RNDN));
  mpfr_clears(v, d, (mpfr_ptr)0);
}

TEST(LogTables, FrozenWideRowsAreKept) {
  const uint64_t M1 = static_cast<uint64_t>(-1), M2 = static_cast<uint64_t>(-2), M9 = static_cast<uint64_t>(-9);
  struct Row {
    const uint64_t (*table)[4];
    int i;
    uint64_t w[4];
  } rows[] = {
      {kLogAccurateInverse, 181, {0xb509e68a9b948220ULL, 0, 0, 0}},
      {kLogAccurateInverse, 182, {0xb40b40b40b40b40cULL, 0, 0, 0}},
      {kLogAccurateInverse, 254, {0x8102040810204082ULL, 0, 0, 0}},
      {kLogAccurateInverse, 255, {0x8000000000000000ULL, 0, 0, 0}},
      {kLogAccurateInverse, 256, {0x8000000000000000ULL, 0, 0, 0}},
      {kLogAccurateInverse, 257, {0xff00ff00ff00ff02ULL, 0, M1, 0}},
      {kLogAccurateInverse, 362, {0xb509e68a9b948220ULL, 0, M1, 0}},
      {kLogAccurateNeglog, 181, {0xb1801859d56249deULL, 0x98ce51fff99479cbULL, M2, 1}},
      {kLogAccurateNeglog, 182, {0xaeadeefacaf97d37ULL, 0x9dd6e688ebb13b01ULL, M2, 1}},
      {kLogAccurateNeglog, 255, {0, 0, 0, 0}},
      {kLogAccurateNeglog, 256, {0, 0, 0, 0}},
      {kLogAccurateNeglog, 257, {0xff805515885e014eULL, 0x435ab4da6a5bb50fULL, M9, 0}},
      {kLogAccurateNeglog, 362, {0xb1641795ce3ca978ULL, 0xfaf915300e517393ULL, M2, 0}},
      {&kLogAccurateLn2, 0, {0xb17217f7d1cf79abULL, 0xc9e3b39803f2f6afULL, M1, 0}},
  };
  for (const Row& r : rows) {
    int idx = r.i >= 181 ? r.i - 181 : r.i;
    for (int k = 0; k < 4; k++) EXPECT_EQ(r.table[idx][k], r.w[k]) << "row " << r.i << " word " << k;
  }
  EXPECT_EQ(vl::kLog10InvLn10Hi, 0x1.bcb7b1526e50ep-2);
  EXPECT_EQ(vl::kLog10InvLn10Lo, 0x1.95355baaafad3p-57);
}

// The frozen coefficients, and their approximation of log(1 + z) on
// [-2^-8, 1/181] on a dense grid.
TEST(LogTables, CoefficientsApproximateLog1p) {
  const uint64_t M2 = static_cast<uint64_t>(-2), M3 = static_cast<uint64_t>(-3), M4 = static_cast<uint64_t>(-4);
  const uint64_t frozen[13][4] = {
      {0x8000000000000000ULL, 0x0000000000000000ULL, 0, 0},
      {0xffffffffffffffffULL, 0xffffffffffffebd8ULL, M2, 1},
      {0xaaaaaaaaaaaaaaaaULL, 0xaaaaaaaaa5c48b54ULL, M2, 0},
      {0xffffffffffffffffULL, 0xffffff2245823ae0ULL, M3, 1},
      {0xccccccccccccccccULL, 0xccc2ca18b08fe343ULL, M3, 0},
      {0xaaaaaaaaaaaaaaaaULL, 0x6637fd4b19743eecULL, M3, 1},
      {0x924924924924911dULL, 0x862bc3d33abb3649ULL, M3, 0},
      {0xfffffffffff924ccULL, 0x05b308e39fa7dfb5ULL, M4, 1},
      {0xe38e38e3807cfa4bULL, 0xc976e6cbd22e203fULL, M4, 0},
      {0xccccccb9ec017492ULL, 0xf934e28d924e76d4ULL, M4, 1},
      {0xba2e7a1eaf856174ULL, 0x70e5c5a5ebbe0226ULL, M4, 0},
      {0xaaa02d43f696c3e4ULL, 0x4dbe754667b6bc48ULL, M4, 1},
      {0x99df88a0430813caULL, 0xa1cffb6e966a70f6ULL, M4, 0},
  };
  for (const WideTables& t : kWide)
    for (int n = 0; n < 13; n++)
      for (int k = 0; k < 4; k++) EXPECT_EQ(t.coeff[n][k], frozen[n][k]) << t.name << " C" << n + 1;

  mpfr_t c[13], z, p, f, err;
  for (auto& ci : c) mpfr_init2(ci, 200);
  mpfr_inits2(400, z, p, f, err, (mpfr_ptr)0);
  for (int n = 0; n < 13; n++) set_wide(c[n], kWide[0].coeff[n]);
  // Each coefficient is near (-1)^(n+1)/n.
  for (int n = 0; n < 13; n++) {
    double want = ((n % 2) ? -1.0 : 1.0) / (n + 1);
    EXPECT_NEAR(mpfr_get_d(c[n], MPFR_RNDN), want, 0.03 * std::fabs(want)) << "C" << n + 1;
  }
  // Absolute error of the polynomial, region by region: the fit is tight on
  // [0, 2^-8] and looser towards 1/181 and on the negative side (row 255,
  // x' just below 1).
  struct Region {
    double lo, hi, bound;
  } regions[] = {
      {-0x1p-8, 0.0, std::exp2(-108.7)},
      {0.0, 0x1p-8, std::exp2(-140.5)},
      {0x1p-8, 1.0 / 181, std::exp2(-118.5)},
  };
  for (const Region& rg : regions) {
    double worst = 0;
    const int steps = 4000;
    for (int s = 0; s <= steps; s++) {
      double zd = rg.lo + (rg.hi - rg.lo) * s / steps;
      mpfr_set_d(z, zd, MPFR_RNDN);
      mpfr_set(p, c[12], MPFR_RNDN);
      for (int n = 11; n >= 0; n--) {
        mpfr_mul(p, p, z, MPFR_RNDN);
        mpfr_add(p, p, c[n], MPFR_RNDN);
      }
      mpfr_mul(p, p, z, MPFR_RNDN);
      mpfr_log1p(f, z, MPFR_RNDN);
      mpfr_sub(err, p, f, MPFR_RNDN);
      worst = std::fmax(worst, std::fabs(mpfr_get_d(err, MPFR_RNDN)));
    }
    EXPECT_LT(worst, rg.bound) << "on [" << rg.lo << ", " << rg.hi << "]: 2^" << std::log2(worst);
  }
  for (auto& ci : c) mpfr_clear(ci);
  mpfr_clears(z, p, f, err, (mpfr_ptr)0);
}

// ---- base-10 powers ------------------------------------------------------------

TEST(LogTables, PowerTableHoldsTheExactPowersOfTen) {
  mpfr_t v;
  mpfr_init2(v, 200);
  for (int k = 0; k < 32; k++) {
    uint64_t got = kLog10Powers[k];
    if (k > 22) {
      EXPECT_EQ(got, 0u) << k;
      continue;
    }
    mpfr_ui_pow_ui(v, 10, k, MPFR_RNDN);  // exact
    double d = mpfr_get_d(v, MPFR_RNDN);
    EXPECT_EQ(mpfr_cmp_d(v, d), 0) << "10^" << k << " is not a double";
    EXPECT_EQ(got, vl::bits(d)) << k;
  }
  // 10^23 is not a double, so no further row could hold an exact power.
  mpfr_ui_pow_ui(v, 10, 23, MPFR_RNDN);
  EXPECT_NE(mpfr_cmp_d(v, mpfr_get_d(v, MPFR_RNDN)), 0);
  mpfr_clear(v);
  // The exponent of 10^k leads to row k.
  for (int k = 0; k <= 22; k++) {
    double p = vl::from_bits(kLog10Powers[k]);
    int e = std::ilogb(p);
    uint32_t row = (static_cast<uint32_t>(e + 1) * 40357794u) >> 27;
    EXPECT_EQ(row, static_cast<uint32_t>(k)) << "10^" << k;
  }
}

// ---- 128-bit operations ----------------------------------------------------------

log_f128 random_ext(std::mt19937_64& r, int64_t expo_lo, int64_t expo_hi) {
  log_f128 a;
  a.hi = r() | (1ULL << 63);
  a.lo = r();
  // Some mantissas with long runs of ones or zeros, where carries and
  // rounding propagate.
  switch (r() % 8) {
    case 0: a.lo = ~0ULL; break;
    case 1: a.lo = 0; break;
    case 2: a.hi = ~0ULL; a.lo = ~0ULL - (r() % 4); break;
    case 3: a.hi = 1ULL << 63; a.lo = r() % 4; break;
    default: break;
  }
  a.expo = expo_lo + static_cast<int64_t>(r() % static_cast<uint64_t>(expo_hi - expo_lo + 1));
  a.sign = r() & 1;
  return a;
}

// |got - exact| in units of 2^(expo - 127) of the result's exponent, the
// result being normalised.
double error_units(const log_f128& got, mpfr_srcptr exact) {
  EXPECT_TRUE(got.hi >> 63) << "not normalised";
  mpfr_t g, d;
  mpfr_inits2(600, g, d, (mpfr_ptr)0);
  set_ext(g, got);
  mpfr_sub(d, g, exact, MPFR_RNDN);
  mpfr_mul_2si(d, d, 127 - got.expo, MPFR_RNDN);
  double u = std::fabs(mpfr_get_d(d, MPFR_RNDN));
  mpfr_clears(g, d, (mpfr_ptr)0);
  return u;
}

// The product keeps 128 bits of hi*hi + the high words of the cross
// products, rounded on the first dropped bit; the unformed lo*lo and the
// low words add less than one unit of the unnormalised product, so the error
// is below 3 units of the result (1.5 when no normalising shift is needed).
TEST(LogArith, MultiplicationIsWithinThreeUnits) {
  std::mt19937_64 rng(0x5eed);
  mpfr_t a, b, p;
  mpfr_inits2(600, a, b, p, (mpfr_ptr)0);
  for (long it = 0; it < vlt::scaled(200000); it++) {
    log_f128 x = random_ext(rng, -60, 12), y = random_ext(rng, -60, 12);
    log_f128 r = vl::log_f128_mul(x, y);
    set_ext(a, x);
    set_ext(b, y);
    mpfr_mul(p, a, b, MPFR_RNDN);
    ASSERT_LE(error_units(r, p), 3.0) << it;
    ASSERT_EQ(r.sign, x.sign ^ y.sign);
  }
  // 1 * 1 = 1 with the exponent of the leading bit.
  log_f128 one{0, 1ULL << 63, 0, 0};
  log_f128 r = vl::log_f128_mul(one, one);
  EXPECT_EQ(r.hi, 1ULL << 63);
  EXPECT_EQ(r.lo, 0u);
  EXPECT_EQ(r.expo, 0);
  mpfr_clears(a, b, p, (mpfr_ptr)0);
}

// The smaller operand is aligned with rounding half up and a carry is
// halved rounding half up: the error is at most half a unit of the larger
// operand plus half a unit of the result (only the alignment error remains
// after a cancellation, so it can be large relative to a tiny result).
TEST(LogArith, AdditionIsWithinHalfUnitOfEachScale) {
  std::mt19937_64 rng(0xadd);
  mpfr_t a, b, s;
  mpfr_inits2(1200, a, b, s, (mpfr_ptr)0);
  for (long it = 0; it < vlt::scaled(300000); it++) {
    log_f128 x = random_ext(rng, -20, 12);
    log_f128 y = random_ext(rng, -20, 12);
    if (it % 4 == 0) y.expo = x.expo + static_cast<int64_t>(rng() % 5) - 2;  // cancellations, carries
    if (it % 16 == 1) y.expo = x.expo + 127 + static_cast<int64_t>(rng() % 3) - 1;  // alignment limits
    log_f128 r = vl::log_f128_add(x, y);
    set_ext(a, x);
    set_ext(b, y);
    mpfr_add(s, a, b, MPFR_RNDN);
    if (mpfr_zero_p(s)) {
      ASSERT_EQ(r.hi | r.lo, 0u);
      continue;
    }
    bool a_larger = mpfr_cmpabs(a, b) >= 0;
    int64_t big = a_larger ? x.expo : y.expo;
    if ((r.hi | r.lo) != 0) {
      ASSERT_EQ(r.sign, mpfr_signbit(s) ? 1u : 0u) << it;
    }
    double bound = 0.5 * std::ldexp(1.0, static_cast<int>(big - r.expo)) + 0.5;
    if ((r.hi | r.lo) == 0) {
      // The aligned operand rounded up onto the larger one: the exact sum is
      // within that rounding, half a unit of the larger operand.
      mpfr_mul_2si(s, s, 127 - big + 1, MPFR_RNDN);
      ASSERT_LE(mpfr_cmpabs_ui(s, 1), 0) << it;
      continue;
    }
    ASSERT_LE(error_units(r, s), bound) << it;
  }
  mpfr_clears(a, b, s, (mpfr_ptr)0);
}

TEST(LogArith, AdditionSpecialCases) {
  log_f128 a{0x123, 0xc000000000000000ULL, 3, 1};
  log_f128 zero{0, 0, 77, 1};
  log_f128 r = vl::log_f128_add(zero, a);
  EXPECT_TRUE(r.hi == a.hi && r.lo == a.lo && r.expo == a.expo && r.sign == a.sign);
  r = vl::log_f128_add(a, zero);
  EXPECT_TRUE(r.hi == a.hi && r.lo == a.lo && r.expo == a.expo && r.sign == a.sign);
  r = vl::log_f128_add(a, a);  // doubled
  EXPECT_TRUE(r.hi == a.hi && r.lo == a.lo && r.expo == a.expo + 1 && r.sign == a.sign);
  log_f128 na = a;
  na.sign ^= 1;
  r = vl::log_f128_add(a, na);  // exact cancellation: all four fields zero
  EXPECT_TRUE(r.hi == 0 && r.lo == 0 && r.expo == 0 && r.sign == 0);
  // -1 + (1 - 2^-127): the bit shifted out on alignment is zero, the
  // difference is exact and renormalised.
  log_f128 m1{0, 1ULL << 63, 0, 1};
  log_f128 below{~0ULL - 1, ~0ULL, -1, 0};
  r = vl::log_f128_add(m1, below);
  EXPECT_TRUE(r.hi == 1ULL << 63 && r.lo == 0 && r.expo == -127 && r.sign == 1);
  // -1 + (1 - 2^-128): the shifted-out bit rounds the aligned operand up to
  // 1, and the sum is the zero of all four fields.
  log_f128 below2{~0ULL, ~0ULL, -1, 0};
  r = vl::log_f128_add(m1, below2);
  EXPECT_TRUE(r.hi == 0 && r.lo == 0 && r.expo == 0 && r.sign == 0);
  // 0.75 + 0.5 = 1.25 with a carry.
  log_f128 a75{0, 0xc000000000000000ULL, -1, 0}, a5{0, 1ULL << 63, -1, 0};
  r = vl::log_f128_add(a75, a5);
  EXPECT_TRUE(r.hi == 0xa000000000000000ULL && r.lo == 0 && r.expo == 0 && r.sign == 0);
}

TEST(LogArith, ExponentTimesLog2IsWithinTwoUnits) {
  mpfr_t l2, ex;
  mpfr_inits2(600, l2, ex, (mpfr_ptr)0);
  set_wide(l2, kLogAccurateLn2);
  log_f128 L = vl::log_f128_row(kLogAccurateLn2);
  for (int64_t E = -1100; E <= 1100; E++) {
    log_f128 r = vl::log_f128_e_log2(E, L);
    if (E == 0) {
      EXPECT_EQ(r.hi | r.lo, 0u);
      continue;
    }
    mpfr_mul_si(ex, l2, E, MPFR_RNDN);  // exact
    ASSERT_LE(error_units(r, ex), 2.0) << E;
    ASSERT_EQ(r.sign, E < 0 ? 1u : 0u);
  }
  mpfr_clears(l2, ex, (mpfr_ptr)0);
}

// Rounding of a 128-bit value to a double in every direction, midpoints and
// values just off them included.
TEST(LogArith, ConversionRoundsOnceInEveryDirection) {
  std::mt19937_64 rng(0xd0);
  mpfr_t v;
  mpfr_init2(v, 200);
  const int modes[4] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
  const mpfr_rnd_t rnds[4] = {MPFR_RNDN, MPFR_RNDU, MPFR_RNDD, MPFR_RNDZ};
  for (long it = 0; it < vlt::scaled(100000); it++) {
    log_f128 a = random_ext(rng, -53, 9);
    switch (it % 5) {
      case 0: a.hi = (a.hi & ~0x7ffULL) | 0x400; a.lo = 0; break;   // midpoint
      case 1: a.hi = (a.hi & ~0x7ffULL) | 0x400; a.lo = 1; break;   // just above
      case 2: a.hi = (a.hi & ~0x7ffULL) | 0x3ff; a.lo = ~0ULL; break;  // just below
      case 3: a.hi &= ~0x7ffULL; a.lo = 0; break;                   // exact
      default: break;
    }
    set_ext(v, a);
    for (int m = 0; m < 4; m++) {
      std::fesetround(modes[m]);
      double got = vl::log_f128_to_double(a);
      std::fesetround(FE_TONEAREST);
      ASSERT_EQ(vl::bits(got), vl::bits(mpfr_get_d(v, rnds[m]))) << it << " mode " << m;
    }
  }
  mpfr_clear(v);
}

}  // namespace
