// The small-argument series of asin (and acos) and atan (kAsinSeries,
// kAtanSeries of src/invtrig/invtrig_core.h; tests/cpp/log/invhyp_series.cpp
// checks their coefficients against the rationals): the series' value
// against MPFR over 2^-27 <= a < 0x1.8p-4 in every direction, within the
// derived totals (0.803 and 2.13 units of 2^-52 a^5,
// tools/invtrig/invtrig_err_budget.txt) plus 2^-100 a, and the rounding
// test's result equal to MPFR's whenever it passes.  (acos's use of the asin
// series is checked through its fast path's bound by
// tests/cpp/invtrig/acos_bounds.cpp.)
#include <gtest/gtest.h>
#include <mpfr.h>

#include "harness.h"
#include "invtrig/invtrig_core.h"
#include "odd_series_check.h"

namespace {

using namespace vlt;

TEST(InvtrigSeries, AsinWithinItsBudget) {
  check_odd_series("asin", vl::kAsinSeries.c, vl::kAsinSeriesErr, 0.803 * 0x1p-52, mpfr_asin,
                   vl::kInvtrigSeriesLimit);
}

TEST(InvtrigSeries, AtanWithinItsBudget) {
  check_odd_series("atan", vl::kAtanSeries.c, vl::kAtanSeriesErr, 2.13 * 0x1p-52, mpfr_atan,
                   vl::kInvtrigSeriesLimit);
}

}  // namespace
