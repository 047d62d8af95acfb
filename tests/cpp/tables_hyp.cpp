// The hard-case tables of sinh, cosh and tanh against their rule, re-derived
// with MPFR: for every row (x, hi, lo), hi + lo lies strictly between the two
// doubles that enclose f(x) and on the same side of their midpoint as f(x)
// (or on the midpoint itself when ties-to-even picks the correct nearest
// double), hi is the nearest double (one of the two when hi + lo is the
// midpoint), lo has the sign of f(x) - hi, and one rounded addition of the
// row, with either sign of x, gives the oracle's result in all four
// directions.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfenv>
#include <cstdint>
#include <string>

#include "harness.h"
#include "kit/vl_kit.h"

namespace hyp_tables {
#include "exp/cosh_tables.inc"
#include "exp/sinh_tables.inc"
#include "exp/tanh_tables.inc"
}  // namespace hyp_tables

namespace {

using vlt::MpfrFn;

// s*hi + s*lo (or hi + lo for an even function) rounded in `mode`, the way
// the hard-case lookups form it.
double row_sum(double hi, double lo, double s, bool odd, int mode) {
  volatile double vh = hi, vl = lo, vs = s;
  std::fesetround(mode);
  double r = odd ? vs * vh + vs * vl : vh + vl;
  std::fesetround(FE_TONEAREST);
  return r;
}

void check_table(const char* name, const double (*t)[3], size_t n, MpfrFn f, bool odd) {
  mpfr_t y, v, d, u, mid;
  mpfr_inits2(400, y, v, mid, (mpfr_ptr)0);
  mpfr_inits2(53, d, u, (mpfr_ptr)0);
  mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
  mpfr_set_emin(mpfr_get_emin_min());
  mpfr_set_emax(mpfr_get_emax_max());
  for (size_t i = 0; i < n; i++) {
    double x = t[i][0], hi = t[i][1], lo = t[i][2];
    std::string where = std::string(name) + " row " + std::to_string(i);
    EXPECT_GT(x, 0.0) << where;
    if (i > 0) EXPECT_LT(t[i - 1][0], x) << where << ": rows not sorted";
    mpfr_set_d(v, x, MPFR_RNDN);
    f(y, v, MPFR_RNDN);  // 400 bits: far closer than any row needs
    mpfr_set(d, y, MPFR_RNDD);
    mpfr_set(u, y, MPFR_RNDU);
    ASSERT_NE(mpfr_cmp(d, u), 0) << where << ": f(x) is a double";
    mpfr_add(mid, d, u, MPFR_RNDN);  // exact
    mpfr_div_2ui(mid, mid, 1, MPFR_RNDN);
    mpfr_set_d(v, hi, MPFR_RNDN);
    mpfr_add_d(v, v, lo, MPFR_RNDN);  // exact at 400 bits
    // Strictly between the enclosing doubles.
    EXPECT_GT(mpfr_cmp(v, d), 0) << where << ": hi + lo not above the double below f(x)";
    EXPECT_LT(mpfr_cmp(v, u), 0) << where << ": hi + lo not below the double above f(x)";
    // Same side of the midpoint, or the midpoint with the even neighbour
    // being the nearest double.
    int side_v = mpfr_cmp(v, mid), side_y = mpfr_cmp(y, mid);
    double nearest = mpfr_get_d(y, MPFR_RNDN);
    if (side_v == 0) {
      bool even_is_nearest = (vl::bits(nearest) & 1) == 0;
      EXPECT_TRUE(even_is_nearest) << where << ": hi + lo is the midpoint but ties-to-even misses";
      EXPECT_TRUE(hi == mpfr_get_d(d, MPFR_RNDN) || hi == mpfr_get_d(u, MPFR_RNDN)) << where;
    } else {
      EXPECT_EQ(side_v, side_y) << where << ": hi + lo on the wrong side of the midpoint";
      EXPECT_EQ(hi, nearest) << where << ": hi is not the nearest double";
    }
    // lo has the sign of f(x) - hi.
    EXPECT_NE(lo, 0.0) << where;
    int side_hi = mpfr_cmp_d(y, hi);
    EXPECT_EQ(side_hi > 0, lo > 0) << where << ": lo does not have the sign of f(x) - hi";
    // One rounded addition, both signs, every direction.
    for (double s : {1.0, -1.0})
      for (int m : vlt::kModes) {
        double want = vlt::oracle_eval(f, s * x, m).y;
        double got = row_sum(hi, lo, s, odd, m);
        EXPECT_EQ(vl::bits(got), vl::bits(want))
            << where << " sign " << s << " mode " << m << std::hexfloat << ": got " << got << ", want " << want;
      }
  }
  mpfr_set_emin(emin);
  mpfr_set_emax(emax);
  mpfr_clears(y, v, mid, d, u, (mpfr_ptr)0);
}

TEST(hyp_tables, SinhHardCasesMatchTheirRule) {
  ASSERT_EQ(std::size(hyp_tables::sinh_hard_cases), 51u);  // the lookup searches 51 rows
  check_table("sinh", hyp_tables::sinh_hard_cases, std::size(hyp_tables::sinh_hard_cases), mpfr_sinh, true);
}

TEST(hyp_tables, CoshHardCasesMatchTheirRule) {
  ASSERT_EQ(std::size(hyp_tables::cosh_hard_cases), 21u);  // the lookup searches 21 rows
  check_table("cosh", hyp_tables::cosh_hard_cases, std::size(hyp_tables::cosh_hard_cases), mpfr_cosh, false);
  // The corrections of this table are powers of two.
  for (const auto& row : hyp_tables::cosh_hard_cases)
    EXPECT_EQ(vl::bits(row[2]) & 0x000fffffffffffffULL, 0u) << std::hexfloat << row[0];
}

TEST(hyp_tables, TanhHardCasesMatchTheirRule) {
  ASSERT_EQ(std::size(hyp_tables::tanh_hard_cases), 12u);  // the lookup searches 12 rows
  check_table("tanh", hyp_tables::tanh_hard_cases, std::size(hyp_tables::tanh_hard_cases), mpfr_tanh, true);
}

}  // namespace
