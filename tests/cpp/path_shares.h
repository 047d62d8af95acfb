// The share of calls that reach the accurate path and the last step
// (counted by VL_COUNT_PATH through take_path_counts), for the tests that
// check it on the benchmark's domains and around the paths' borders.
#ifndef VL_TESTS_PATH_SHARES_H
#define VL_TESTS_PATH_SHARES_H

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "harness.h"

namespace vlt {

// The calls of fn on n arguments drawn by draw (seeded by tag), each in the
// four directions, that reached the accurate path and the last step,
// printed under name; expects at most 1 in 1000 of the 4 n calls to reach
// either.
inline void expect_accurate_share_small(const char* name, Fn fn, const Sampler& draw, const std::string& tag,
                                        long n) {
  Rng rng(seed_for(tag));
  take_path_counts();
  for (long i = 0; i < n; i++) {
    double x = draw.draw(rng);
    for (int m : kModes) run_in_mode(fn, x, m, nullptr);
  }
  PathCounts c = take_path_counts();
  std::printf("  %s on %s: %ld of %ld calls took the accurate path, %ld the last step\n", name, draw.name.c_str(),
              c.accurate, 4 * n, c.last);
  EXPECT_LE((c.accurate + c.last) * 1000, 4 * n)
      << name << " on " << draw.name << ": " << c.accurate << " and " << c.last << " of " << 4 * n
      << " calls took the accurate path and the last step";
}

}  // namespace vlt

#endif  // VL_TESTS_PATH_SHARES_H
