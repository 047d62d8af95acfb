// Checks shared by the path tests of units that export their fast path alone
// (a hook returning the fast result when its rounding test passes, else a
// NaN) and their accurate path alone.
#ifndef VL_TEST_FAST_ACCURATE_AGREEMENT_H
#define VL_TEST_FAST_ACCURATE_AGREEMENT_H

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "harness.h"

namespace vlt {

struct PathStats {
  long fast_passed = 0;  // (input, direction) pairs settled by the fast path
  long fast_failed = 0;  // pairs handed to the accurate path
};

inline uint64_t path_bits(double x) {
  uint64_t u;
  std::memcpy(&u, &x, 8);
  return u;
}

// For `n` inputs of one sampler of the described function (inputs outside
// `domain` skipped), in all four directions: where the fast test passes, the
// fast result, the accurate path alone and the oracle agree bit for bit.
inline PathStats check_fast_against_accurate(const FunctionDesc& s, const Sampler& sm, Fn fast, long n,
                                             const std::function<bool(double)>& domain) {
  PathStats st;
  Rng rng(seed_for(s.name + "/fast-vs-accurate/" + sm.name));
  long bad = 0;
  std::string first;
  for (long got = 0, tries = 0; got < n && tries < 20 * n; tries++) {
    double x = sm.draw(rng);
    if (!domain(x)) continue;
    got++;
    for (int m : kModes) {
      double f = run_in_mode(fast, x, m, nullptr);
      if (std::isnan(f)) {
        st.fast_failed++;
        continue;
      }
      st.fast_passed++;
      double a = run_in_mode(s.accurate, x, m, nullptr);
      Expected e = oracle_eval(s.oracle, x, m);
      if (path_bits(f) != path_bits(a) || path_bits(f) != path_bits(e.y)) {
        if (bad++ < 8) {
          char buf[200];
          std::snprintf(buf, sizeof buf, "  [%s] x=%a mode %d: fast %a, accurate %a, oracle %a\n", sm.name.c_str(), x,
                        m, f, a, e.y);
          first += buf;
        }
      }
    }
  }
  EXPECT_EQ(bad, 0) << first;
  return st;
}

// The accurate path alone on the edge points of the description (and their
// neighbours) that lie in its domain, in all four directions.
inline void check_accurate_on_points(const FunctionDesc& s, const std::function<bool(double)>& domain) {
  long n = 0, bad = 0;
  std::string first;
  for (double p : s.points)
    for (double x : {p, -p, std::nextafter(p, INFINITY), std::nextafter(p, -INFINITY),
                     -std::nextafter(p, INFINITY), -std::nextafter(p, -INFINITY)}) {
      if (!domain(x)) continue;
      for (int m : kModes) {
        std::string msg = check_one(s.accurate, s.oracle, x, m, false);
        n++;
        if (!msg.empty() && bad++ < 8) first += "  " + msg + "\n";
      }
    }
  EXPECT_GT(n, 0);
  EXPECT_EQ(bad, 0) << bad << " of " << n << " checks disagree:\n" << first;
}

// Largest relative error, over `n` inputs of each sampler in `domain`, of an
// unevaluated sum of three doubles that `terms` produces for log-type
// function `f` (an MPFR function) at x.  The sum is formed exactly.
using TermsFn = void (*)(double, double*);
inline double max_relative_error_of_terms(const FunctionDesc& s, TermsFn terms, long n,
                                          const std::function<bool(double)>& domain, double* worst_x) {
  mpfr_t v, w;
  mpfr_init2(v, 2200);
  mpfr_init2(w, 400);
  double worst = 0;
  for (const Sampler& sm : s.samplers) {
    Rng rng(seed_for(s.name + "/accurate-terms/" + sm.name));
    for (long got = 0, tries = 0; got < n && tries < 20 * n; tries++) {
      double x = sm.draw(rng);
      if (!domain(x)) continue;
      got++;
      double t[3];
      terms(x, t);
      mpfr_set_d(v, t[0], MPFR_RNDN);
      mpfr_add_d(v, v, t[1], MPFR_RNDN);  // exact at 2200 bits
      mpfr_add_d(v, v, t[2], MPFR_RNDN);
      mpfr_set_d(w, x, MPFR_RNDN);
      s.oracle(w, w, MPFR_RNDN);
      if (mpfr_zero_p(w)) continue;
      mpfr_sub(v, v, w, MPFR_RNDN);
      mpfr_div(v, v, w, MPFR_RNDN);
      double e = std::fabs(mpfr_get_d(v, MPFR_RNDU));
      if (!(e <= worst)) {
        worst = e;
        if (worst_x) *worst_x = x;
      }
    }
  }
  mpfr_clear(v);
  mpfr_clear(w);
  return worst;
}

}  // namespace vlt

#endif  // VL_TEST_FAST_ACCURATE_AGREEMENT_H
