// The arctangent tables and constants against their rules, re-derived with
// MPFR (the rules of the tables are in tools/invtrig/atan_rules.h, shared
// with their generator).
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <bit>
#include <string>

#include "src/invtrig/invtrig_core.h"
#include "tools/invtrig/atan_rules.h"

namespace {

using vl::data::kAtanIndexTable;
using vl::data::kAtanPointTable;

uint64_t pattern(double x) {
  uint64_t u;
  std::memcpy(&u, &x, 8);
  return u;
}

// t_h is the double nearest to tan(h pi/256); d_h the double nearest to
// atan(t_h) - h pi/256, which is exactly zero for h = 0 and h = 64 only.
TEST(AtanTables, PointTableMatchesItsRule) {
  for (int h = 0; h < 128; h++) {
    double t, d;
    atan_rules::point(h, &t, &d);
    EXPECT_EQ(pattern(kAtanPointTable[h][0]), pattern(t)) << "t_" << h;
    EXPECT_EQ(pattern(kAtanPointTable[h][1]), pattern(d)) << "d_" << h;
    if (h == 0 || h == 64)
      EXPECT_EQ(kAtanPointTable[h][1], 0.0) << "d_" << h;
    else
      EXPECT_NE(kAtanPointTable[h][1], 0.0) << "d_" << h;
  }
}

TEST(AtanTables, FixedPointRowsAreKept) {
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
    EXPECT_EQ(kAtanPointTable[r.h][0], r.t) << r.h;
    EXPECT_EQ(kAtanPointTable[r.h][1], r.d) << r.h;
  }
}

// For every argument of the medium branch, 0x1.b21c475e63629p-8 < |x| <=
// 0x1.2ded8e34a9035p+7, the index h of the integer quadratic lies in 1..127
// and within 0.55 of atan(|x|) 256/pi (atan_rules::check_index_rows checks
// the ends of every run of arguments sent to one index, which covers every
// argument).
TEST(AtanTables, IndexMapStaysNextToTheArctangent) {
  atan_rules::IndexCheck c = atan_rules::check_index_rows(kAtanIndexTable);
  EXPECT_EQ(c.out_of_range, 0);
  EXPECT_EQ(c.too_far, 0) << std::hexfloat << "worst at " << std::bit_cast<double>(c.worst_bits);
  // Each of the indices 1..127 serves at least one run.
  EXPECT_GE(c.runs, 127);
  RecordProperty("worst_deviation", std::to_string(c.worst));
}

TEST(AtanTables, IndexTableRowsAsFixed) {
  for (int r = 0; r < 30; r++)
    for (int c = 0; c < 3; c++) EXPECT_EQ(kAtanIndexTable[r][c], atan_rules::kIndexRows[r][c]) << "row " << r + 1;
}

// pi/256 = kPio256Hi + kPio256Mid + kPio256Lo within 2^-150, with kPio256Hi
// short enough that k kPio256Hi is exact for k <= 128; kPio256Hi +
// kPio256FastLo within 2^-110; 256/pi and pi/2 = kPio2Hi + kPio2Lo rounded to
// nearest.
TEST(AtanTables, PiSplitsMatchMpfr) {
  mpfr_t v, w;
  mpfr_inits2(400, v, w, (mpfr_ptr)0);
  mpfr_const_pi(v, MPFR_RNDN);
  mpfr_div_ui(v, v, 256, MPFR_RNDN);
  mpfr_sub_d(w, v, vl::kPio256Hi, MPFR_RNDN);
  mpfr_sub_d(w, w, vl::kPio256FastLo, MPFR_RNDN);
  EXPECT_LE(mpfr_get_exp(w), -110) << "pi/256 - (Hi + FastLo)";
  mpfr_sub_d(w, v, vl::kPio256Hi, MPFR_RNDN);
  mpfr_sub_d(w, w, vl::kPio256Mid, MPFR_RNDN);
  mpfr_sub_d(w, w, vl::kPio256Lo, MPFR_RNDN);
  EXPECT_LT(mpfr_get_exp(w), -150) << "pi/256 - (Hi + Mid + Lo)";
  EXPECT_EQ(pattern(vl::kPio256Hi) & ((1ULL << 7) - 1), 0u) << "k kPio256Hi must be exact for k <= 128";
  mpfr_ui_div(w, 1, v, MPFR_RNDN);
  EXPECT_EQ(vl::k256OverPi, mpfr_get_d(w, MPFR_RNDN));
  mpfr_const_pi(v, MPFR_RNDN);
  mpfr_div_2ui(v, v, 1, MPFR_RNDN);
  EXPECT_EQ(vl::kPio2Hi, mpfr_get_d(v, MPFR_RNDN));
  mpfr_sub_d(v, v, vl::kPio2Hi, MPFR_RNDN);
  EXPECT_EQ(vl::kPio2Lo, mpfr_get_d(v, MPFR_RNDN));
  mpfr_clears(v, w, (mpfr_ptr)0);
}

}  // namespace
