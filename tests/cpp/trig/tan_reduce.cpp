// The tangent's argument reductions against MPFR: the double-double turn
// fraction of the fast path, the 192-bit fraction of the accurate path, and
// the folded remainder, whose error must stay small relative to itself even
// for the doubles closest to a multiple of a quarter turn.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "kit/vl_kit.h"
#include "trig/tan_points.h"
#include "trig/trig_core.h"

namespace {

using vlt_tan::doubles_near_quarter_turns;

// frac(x / (2 pi)) in an MPFR number of `prec` bits (enough for any double).
class TurnFraction {
 public:
  TurnFraction() {
    mpfr_init2(two_pi_, 1500);
    mpfr_const_pi(two_pi_, MPFR_RNDN);
    mpfr_mul_2ui(two_pi_, two_pi_, 1, MPFR_RNDN);
    mpfr_init2(f_, 1500);
  }
  ~TurnFraction() {
    mpfr_clear(two_pi_);
    mpfr_clear(f_);
  }
  mpfr_srcptr of(double x) {
    mpfr_set_d(f_, x, MPFR_RNDN);
    mpfr_div(f_, f_, two_pi_, MPFR_RNDN);
    mpfr_frac(f_, f_, MPFR_RNDN);
    return f_;
  }

 private:
  mpfr_t two_pi_, f_;
};

// Inputs: every binade above `lo`, the borders of the reductions, and the
// doubles closest to multiples of a quarter turn in every binade.
std::vector<double> inputs(double lo, long random_count) {
  std::vector<double> xs;
  std::mt19937_64 rng(0x7a11);
  std::uniform_real_distribution<double> u(std::log2(lo), 1024.0);
  for (long i = 0; i < random_count; i++) {
    double x = std::exp2(u(rng));
    if (std::isfinite(x) && x > lo) xs.push_back(vl::from_bits(vl::bits(x) ^ (rng() & 0xfffff)));
  }
  for (int e = 1; e <= 1023; e++)
    for (double m : {1.0, 1.5, 0x1.fffffffffffffp+0}) xs.push_back(std::ldexp(m, e));
  xs.push_back(DBL_MAX);
  for (double x : doubles_near_quarter_turns()) xs.push_back(x);
  std::vector<double> out;
  for (double x : xs)
    if (std::isfinite(x) && x > lo) out.push_back(x);
  return out;
}

// |a - b| taken on the circle of circumference 1 (a, b in [0, 1)).
void circular_diff(mpfr_ptr d, mpfr_srcptr a, mpfr_srcptr b) {
  mpfr_sub(d, a, b, MPFR_RNDN);
  mpfr_abs(d, d, MPFR_RNDN);
  if (mpfr_cmp_d(d, 0.5) > 0) mpfr_ui_sub(d, 1, d, MPFR_RNDN);
}

TEST(TanReduce, FastFractionWithinItsTruncation) {
  TurnFraction tf;
  mpfr_t s, d, bound;
  mpfr_inits2(1500, s, d, bound, (mpfr_ptr)0);
  long bad = 0, n = 0;
  for (double x : inputs(0x1.921fb54442d17p+2, 20000)) {
    double H = 0, I = 0;
    bool ok = vl::tan_reduce_long(x, H, I);
    mpfr_srcptr F = tf.of(x);
    n++;
    // The upper word of the 128-bit fraction is never zero for a double.
    bool good = ok && H >= 0.0 && H < 1.0 && I >= 0.0;
    if (good) {
      // H + I is F truncated twice: below 2^-104 F plus the 2^-128 of the
      // fraction's own truncation.
      mpfr_set_d(s, H, MPFR_RNDN);
      mpfr_add_d(s, s, I, MPFR_RNDN);
      circular_diff(d, s, F);
      mpfr_mul_2si(bound, F, -104, MPFR_RNDN);
      mpfr_add_d(bound, bound, 0x1p-127, MPFR_RNDN);
      good = mpfr_cmp(d, bound) <= 0;
    }
    if (!good && bad++ < 10)
      ADD_FAILURE() << "x = " << std::hexfloat << x << ": H = " << H << ", I = " << I << ", exact "
                    << mpfr_get_d(F, MPFR_RNDN);
  }
  EXPECT_EQ(bad, 0) << bad << " of " << n;
  mpfr_clears(s, d, bound, (mpfr_ptr)0);
}

TEST(TanReduce, AccurateFractionTo192Bits) {
  TurnFraction tf;
  mpfr_t g, d;
  mpfr_inits2(1500, g, d, (mpfr_ptr)0);
  long bad = 0, n = 0;
  // The accurate path serves every argument above the tiny bound.
  for (double x : inputs(0x1.d12ed0af1a27ep-27, 20000)) {
    uint64_t w[3];
    vl::tan_reduce_accurate(x, w);
    mpfr_set_ui(g, 0, MPFR_RNDN);
    for (int k = 0; k < 3; k++) {
      mpfr_mul_2ui(g, g, 64, MPFR_RNDN);
      mpfr_add_ui(g, g, w[k], MPFR_RNDN);
    }
    mpfr_mul_2si(g, g, -192, MPFR_RNDN);
    circular_diff(d, g, tf.of(x));
    mpfr_mul_2ui(d, d, 192, MPFR_RNDN);  // in units of 2^-192
    n++;
    if (!(mpfr_cmp_ui(d, 4) <= 0) && bad++ < 10)
      ADD_FAILURE() << "x = " << std::hexfloat << x << ": error " << std::defaultfloat << mpfr_get_d(d, MPFR_RNDN)
                    << " units of 2^-192";
  }
  EXPECT_EQ(bad, 0) << bad << " of " << n;
  mpfr_clears(g, d, (mpfr_ptr)0);
}

// The folded remainder q (2^-11 - r in the upper half of a quadrant) keeps a
// relative error below 2^-125, also where it is tiny.
TEST(TanReduce, FoldedRemainderRelativelyAccurate) {
  TurnFraction tf;
  mpfr_t r, qe, qv, d;
  mpfr_inits2(1500, r, qe, qv, d, (mpfr_ptr)0);
  long bad = 0, n = 0;
  for (double x : inputs(0x1.d12ed0af1a27ep-27, 20000)) {
    uint64_t b;
    vl::ext128 q;
    vl::tan_accurate_angle(x, b, q);
    mpfr_srcptr F = tf.of(x);
    // Exact index and remainder.
    mpfr_mul_2ui(r, F, 11, MPFR_RNDN);
    mpfr_floor(d, r);
    double be = mpfr_get_d(d, MPFR_RNDN);
    mpfr_sub(r, r, d, MPFR_RNDN);
    mpfr_mul_2si(r, r, -11, MPFR_RNDN);
    if (static_cast<uint64_t>(be) & 256)
      mpfr_d_sub(qe, 0x1p-11, r, MPFR_RNDN);
    else
      mpfr_set(qe, r, MPFR_RNDN);
    mpfr_set_ui(qv, q.hi, MPFR_RNDN);
    mpfr_mul_2ui(qv, qv, 64, MPFR_RNDN);
    mpfr_add_ui(qv, qv, q.lo, MPFR_RNDN);
    mpfr_mul_2si(qv, qv, q.expo - 128, MPFR_RNDN);
    mpfr_sub(d, qv, qe, MPFR_RNDN);
    mpfr_abs(d, d, MPFR_RNDN);
    mpfr_mul_2si(qe, qe, -125, MPFR_RNDN);
    n++;
    bool good = b == static_cast<uint64_t>(be) && q.sign == 0 && (q.hi >> 63) == 1 && mpfr_cmp(d, qe) <= 0;
    if (!good && bad++ < 10)
      ADD_FAILURE() << "x = " << std::hexfloat << x << ": index " << b << " (exact " << static_cast<uint64_t>(be) << "), relative error 2^"
                    << std::defaultfloat
                    << std::log2(mpfr_get_d(d, MPFR_RNDN) / mpfr_get_d(qe, MPFR_RNDN)) - 125;
  }
  EXPECT_EQ(bad, 0) << bad << " of " << n;
  mpfr_clears(r, qe, qv, d, (mpfr_ptr)0);
}

}  // namespace
