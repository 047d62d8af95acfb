// The arctangent tables against their rules, re-derived with MPFR.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace atan_tables {
#include "invtrig/atan_tables.inc"
}  // namespace atan_tables

namespace {

using atan_tables::atan_index_table;
using atan_tables::atan_point_table;

constexpr int kPrec = 1000;

double from_pattern(uint64_t u) {
  double x;
  std::memcpy(&x, &u, 8);
  return x;
}

// t_h is the double nearest to tan(h pi/256); d_h the double nearest to
// atan(t_h) - h pi/256, which is exactly zero for h = 0 and h = 64 only.
TEST(atan_tables, PointTableMatchesItsRule) {
  mpfr_t a, v, w;
  mpfr_inits2(kPrec, a, v, w, (mpfr_ptr)0);
  for (int h = 0; h < 128; h++) {
    mpfr_const_pi(a, MPFR_RNDN);
    mpfr_mul_ui(a, a, h, MPFR_RNDN);
    mpfr_div_ui(a, a, 256, MPFR_RNDN);
    mpfr_tan(v, a, MPFR_RNDN);
    double t = mpfr_get_d(v, MPFR_RNDN);
    EXPECT_EQ(atan_point_table[h][0], t) << "t_" << h;
    mpfr_set_d(w, atan_point_table[h][0], MPFR_RNDN);
    mpfr_atan(w, w, MPFR_RNDN);
    mpfr_sub(w, w, a, MPFR_RNDN);
    if (h == 0 || h == 64) {
      EXPECT_EQ(atan_point_table[h][1], 0.0) << "d_" << h;
      EXPECT_LT(mpfr_get_exp(w), -kPrec + 100) << "h = " << h << ": atan(t_h) should be h pi/256";
    } else {
      EXPECT_EQ(atan_point_table[h][1], mpfr_get_d(w, MPFR_RNDN)) << "d_" << h;
      EXPECT_NE(atan_point_table[h][1], 0.0) << "d_" << h;
    }
  }
  mpfr_clears(a, v, w, (mpfr_ptr)0);
}

TEST(atan_tables, FixedPointRowsAreKept) {
  struct Row {
    int h;
    double t, d;
  } rows[] = {
      {0, 0.0, 0.0},
      {1, 0x1.9224e047e368ep-7, 0x1.a3ca6c727c59dp-62},
      {2, 0x1.92346247a91fp-6, 0x1.138b0ef96a186p-64},
      {64, 1.0, 0.0},
      {127, 0x1.45eed6854ce99p+6, 0x1.2db53886013cap-63},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(atan_point_table[r.h][0], r.t) << r.h;
    EXPECT_EQ(atan_point_table[r.h][1], r.d) << r.h;
  }
}

// For every argument of the medium branch, 0x1.b21c475e63629p-8 < |x| <=
// 0x1.2ded8e34a9035p+7, the index h of the integer quadratic lies in 1..127
// and within 0.55 of atan(|x|) 256/pi.  h is constant on runs of arguments
// and atan is increasing, so the deviation is largest at the ends of each
// run: those are checked, which covers every argument.
TEST(atan_tables, IndexMapStaysNextToTheArctangent) {
  const uint64_t first = 0x3f7b21c475e6362aULL, last = 0x4062ded8e34a9035ULL;
  mpfr_t v, scale;
  mpfr_init2(v, 128);
  mpfr_init2(scale, 128);
  mpfr_const_pi(scale, MPFR_RNDN);
  mpfr_ui_div(scale, 256, scale, MPFR_RNDN);
  auto index = [](uint64_t r, uint64_t f) {
    const uint16_t* c = atan_index_table[r - 1];
    return ((uint64_t(c[0]) << 16) + c[1] * f - ((f * f) >> 16) * c[2]) >> 25;
  };
  auto deviation = [&](uint64_t pattern, uint64_t h) {
    mpfr_set_d(v, from_pattern(pattern), MPFR_RNDN);
    mpfr_atan(v, v, MPFR_RNDN);
    mpfr_mul(v, v, scale, MPFR_RNDN);
    mpfr_sub_ui(v, v, h, MPFR_RNDN);
    return std::fabs(mpfr_get_d(v, MPFR_RNDN));
  };
  double worst = 0;
  long runs = 0;
  for (uint64_t r = 1; r <= 30; r++) {
    uint64_t f = 0;
    while (f < 65536) {
      uint64_t h = index(r, f), g = f;
      while (g + 1 < 65536 && index(r, g + 1) == h) g++;
      uint64_t lo = ((2030 + r) << 51) | (f << 35), hi = ((2030 + r) << 51) | (g << 35) | ((1ULL << 35) - 1);
      if (lo < first) lo = first;
      if (hi > last) hi = last;
      if (lo <= hi) {
        runs++;
        EXPECT_GE(h, 1u) << "row " << r << " f " << f;
        EXPECT_LE(h, 127u) << "row " << r << " f " << f;
        for (uint64_t p : {lo, hi}) {
          double d = deviation(p, h);
          worst = std::fmax(worst, d);
          EXPECT_LE(d, 0.55) << std::hexfloat << from_pattern(p) << " gets h = " << h;
        }
      }
      f = g + 1;
    }
  }
  // Each of the indices 1..127 serves at least one run.
  EXPECT_GE(runs, 127);
  RecordProperty("worst_deviation", std::to_string(worst));
}

TEST(atan_tables, IndexTableRowsAsFixed) {
  static const uint16_t fixed[30][3] = {
      {500, 81, 0},         {582, 163, 0},       {745, 163, 0},       {908, 326, 0},       {1234, 326, 0},
      {1559, 651, 0},       {2210, 650, 1},      {2860, 1299, 3},     {4156, 1293, 4},     {5444, 2569, 24},
      {7989, 2520, 32},     {10476, 4917, 168},  {15224, 4576, 200},  {19601, 8341, 838},  {27105, 6648, 731},
      {33036, 10210, 1998}, {41266, 6292, 1117}, {46469, 7926, 2048}, {52375, 4038, 849},  {55587, 4591, 1291},
      {58906, 2172, 479},   {60612, 2390, 688},  {62325, 1107, 247},  {63192, 1207, 349},  {64056, 556, 124},
      {64491, 605, 175},    {64923, 278, 62},    {65141, 303, 88},    {65358, 139, 31},    {65467, 151, 44},
  };
  for (int r = 0; r < 30; r++)
    for (int c = 0; c < 3; c++) EXPECT_EQ(atan_index_table[r][c], fixed[r][c]) << "row " << r + 1;
}

}  // namespace
