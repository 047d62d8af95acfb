// atan next to the stored points t_h of the medium branch, swept argument by
// argument.
//
// There the reduced argument e = (x - t_h)/(1 + t_h x) is nearly zero, so the
// margin of the fast rounding test, proportional to |e|, no longer covers
// the absolute error of the correction term (below 2^-98); the fast result
// is then trusted only because these arguments are checked.  The soak run
// sweeps every argument with |e| < 2^-44 (about 300000 per sign); the CI run
// the nearest few dozen on each side of every point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include <velloran.h>

#include "harness.h"
#include "src/invtrig/invtrig_data.h"

namespace {

using vl::data::kAtanPointTable;

TEST(AtanPoints, EveryArgumentNextToAPoint) {
  const bool soak = vlt::scaled(1) > 1;
  long checked = 0, failures = 0;
  std::string first;
  for (int h = 1; h < 128; h++) {
    double t = kAtanPointTable[h][0];
    double ulp = std::nextafter(t, INFINITY) - t;
    // Arguments within this many units of t_h have |e| < 2^-44.
    long reach = static_cast<long>(std::ceil(0x1p-44 * (1 + t * t) / ulp));
    long n = soak ? reach : std::min(reach, 40L);
    for (double dir : {INFINITY, -INFINITY}) {
      double x = t;
      for (long i = 0; i <= n; i++, x = std::nextafter(x, dir)) {
        if (i == 0 && dir < 0) continue;  // t_h itself once
        for (double s : {x, -x})
          for (int m : vlt::kModes) {
            std::string msg = vlt::check_one(vl_cr_atan, mpfr_atan, s, m);
            checked++;
            if (!msg.empty() && failures++ < 10) first += "  h=" + std::to_string(h) + ": " + msg + "\n";
          }
      }
    }
  }
  EXPECT_EQ(failures, 0) << failures << " of " << checked << " checks disagree with MPFR:\n" << first;
  EXPECT_GT(checked, 127L * 2 * 40 * 8);
}

}  // namespace
