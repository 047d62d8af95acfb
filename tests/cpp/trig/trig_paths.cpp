// The fast paths of sin and cos alone: on the inputs they serve, in every
// rounding direction, hi + lo lies within the bound err that the rounding test
// uses; where the test passes, the fast result, the accurate path alone and
// MPFR agree; and the fast paths do settle the bulk of ordinary arguments (a
// fast path that handed everything to the accurate one would pass every oracle
// test unnoticed).
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "fast_accurate_agreement.h"
#include "harness.h"
#include "path_shares.h"

extern "C" double vl_test_sin_fast(double);
extern "C" double vl_test_sin_fast_hi(double);
extern "C" double vl_test_sin_fast_lo(double);
extern "C" double vl_test_sin_fast_err(double);
extern "C" double vl_test_cos_fast(double);
extern "C" double vl_test_cos_fast_hi(double);
extern "C" double vl_test_cos_fast_lo(double);
extern "C" double vl_test_cos_fast_err(double);

namespace {

using namespace vlt;

struct FastHooks {
  Fn result, hi, lo, err;
  double tiny;  // the fast path serves |x| above this
};

const char* mode_name(int m) {
  for (int i = 0; i < 4; i++)
    if (kModes[i] == m) return kModeNames[i];
  return "?";
}

FastHooks hooks_for(const std::string& name) {
  if (name == "sin")
    return {vl_test_sin_fast, vl_test_sin_fast_hi, vl_test_sin_fast_lo, vl_test_sin_fast_err,
            0x1.7137449123ef6p-26};
  return {vl_test_cos_fast, vl_test_cos_fast_hi, vl_test_cos_fast_lo, vl_test_cos_fast_err, 0x1.6a09e667f3bccp-27};
}

// |hi + lo - f(x)| <= err for every input of every sampler, all directions.
void check_bound(const std::string& name) {
  const FunctionDesc* s = find_function(name);
  ASSERT_NE(s, nullptr);
  FastHooks h = hooks_for(name);
  mpfr_t y, v;
  mpfr_init2(y, 250);
  mpfr_init2(v, 250);
  long n = 0, bad = 0;
  double worst = 0, worst_x = 0;  // largest error in units of err, and where
  std::string first;
  for (const Sampler& sm : s->samplers) {
    Rng rng(seed_for(name + "/fast-bound/" + sm.name));
    for (long got = 0, tries = 0, want = scaled(2000); got < want && tries < 20 * want; tries++) {
      double x = sm.draw(rng);
      if (!std::isfinite(x) || std::fabs(x) <= h.tiny) continue;
      got++;
      mpfr_set_d(v, x, MPFR_RNDN);
      s->oracle(y, v, MPFR_RNDN);
      for (int m : kModes) {
        double hi = run_in_mode(h.hi, x, m, nullptr);
        double lo = run_in_mode(h.lo, x, m, nullptr);
        double err = run_in_mode(h.err, x, m, nullptr);
        mpfr_set_d(v, hi, MPFR_RNDN);
        mpfr_add_d(v, v, lo, MPFR_RNDN);
        mpfr_sub(v, v, y, MPFR_RNDN);
        double e = std::fabs(mpfr_get_d(v, MPFR_RNDU)) / err;
        n++;
        if (e > worst) {
          worst = e;
          worst_x = x;
        }
        if (!(e <= 1.0) && bad++ < 8) {
          char buf[200];
          std::snprintf(buf, sizeof buf, "  [%s] x=%a (%s): error %.3g times the bound %a\n", sm.name.c_str(), x,
                        mode_name(m), e, err);
          first += buf;
        }
      }
    }
  }
  mpfr_clear(y);
  mpfr_clear(v);
  EXPECT_EQ(bad, 0) << bad << " of " << n << " fast results outside their bound:\n" << first;
  std::printf("  %s fast path: worst error %.3f of the bound (x = %a) over %ld evaluations\n", name.c_str(), worst,
              worst_x, n);
}

// Where the fast test passes, fast = accurate = MPFR; and on ordinary
// arguments the fast path serves nearly every (input, direction) pair.
void check_agreement(const std::string& name) {
  const FunctionDesc* s = find_function(name);
  ASSERT_NE(s, nullptr);
  FastHooks h = hooks_for(name);
  auto domain = [&](double x) { return std::isfinite(x) && std::fabs(x) > h.tiny; };
  for (const Sampler& sm : s->samplers) {
    PathStats st = check_fast_against_accurate(*s, sm, h.result, scaled(2000), domain);
    double served = double(st.fast_passed) / double(st.fast_passed + st.fast_failed);
    std::printf("  %s [%s]: fast path settles %.4f of the pairs\n", name.c_str(), sm.name.c_str(), served);
    if (sm.name == "dense [-8, 8]" || sm.name == "log-uniform over every binade") {
      // Failures come only from values near a rounding boundary (about 2^-14
      // of them) and, for sine, from |x| below 2^-15 (part of the log-uniform
      // binades) or results near zero.
      EXPECT_GT(served, 0.95) << name << " [" << sm.name << "]";
    }
  }
}

// The share of the benchmark domains' arguments (all four directions) that
// reach the accurate path or the last step: at most 1 in 1000 for sin, cos
// and tan on [-10, 10], [1, 100] and |x| log-uniform in [2^30, 2^1023].
TEST(TrigPaths, AccurateShareOnTheBenchmarkDomains) {
  const Sampler domains[] = {uniform_domain("[-10, 10]", -10.0, 10.0), uniform_domain("[1, 100]", 1.0, 100.0),
                             log_domain("huge: 2^30 .. 2^1023", 0x1p30, 0x1p1023)};
  for (const char* name : {"sin", "cos", "tan"}) {
    const FunctionDesc* s = find_function(name);
    ASSERT_NE(s, nullptr);
    for (const Sampler& d : domains)
      expect_accurate_share_small(name, s->fn, d, std::string(name) + "/share/" + d.name, scaled(20000));
  }
}

TEST(TrigPaths, SinFastResultWithinItsBound) { check_bound("sin"); }
TEST(TrigPaths, CosFastResultWithinItsBound) { check_bound("cos"); }
TEST(TrigPaths, SinFastAgreesWithAccurateWhereItPasses) { check_agreement("sin"); }
TEST(TrigPaths, CosFastAgreesWithAccurateWhereItPasses) { check_agreement("cos"); }

}  // namespace
