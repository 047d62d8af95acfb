// The atan accurate path's and fast path's error bounds (the budget in
// src/invtrig/atan.cpp) against MPFR; see invtrig_bound.h.
#include <vector>

#include "invtrig/invtrig_data.h"
#include "invtrig_bound.h"

extern "C" void vl_test_atan_accurate_parts(double x, double* parts);

TEST(AtanBounds, AccurateErrorBelowItsBudgetInEveryDirection) {
  vlt_invtrig::check_accurate_bound("atan", vl_test_atan_accurate_parts, 0x1p-100, vlt::scaled(3000));
}

extern "C" void vl_test_atan_fast_parts(double x, double* parts);

// The fast value hi + lo of the medium and large branches (0x1.8p-4 <= |x|
// <= 0x1.d02967c31cdb4p+53) within the derived total 2^-71.86 absolute
// (src/invtrig/atan.cpp; tools/invtrig/invtrig_err_budget.txt), which the
// rounding test's kFastErr = 2^-70 covers: the function's samplers in that
// range, the family's hard cases, and a few units around every point t_h
// (the reduced argument next to 0) and around the branch borders, both
// signs, all four directions.
TEST(AtanBounds, FastErrorBelowItsBudgetInEveryDirection) {
  const double lo_x = 0x1.8p-4, hi_x = 0x1.d02967c31cdb4p+53, total = 0x1.1p-72;  // 2^-71.86 < 0x1.1p-72
  const vlt::FunctionDesc* s = vlt::find_function("atan");
  ASSERT_NE(s, nullptr);
  mpfr_t v, d;
  mpfr_inits2(400, v, d, (mpfr_ptr)0);
  double worst = 0, worst_x = 0;
  long n = 0;
  auto run = [&](double x) {
    if (!(std::fabs(x) >= lo_x && std::fabs(x) <= hi_x)) return;
    mpfr_set_d(v, x, MPFR_RNDN);
    mpfr_atan(v, v, MPFR_RNDN);
    for (int mi = 0; mi < 4; mi++) {
      double p[2];
      std::fesetround(vlt::kModes[mi]);
      vl_test_atan_fast_parts(x, p);
      std::fesetround(FE_TONEAREST);
      mpfr_set_d(d, p[0], MPFR_RNDN);
      mpfr_add_d(d, d, p[1], MPFR_RNDN);  // exact at 400 bits
      mpfr_sub(d, d, v, MPFR_RNDN);
      double e = std::fabs(mpfr_get_d(d, MPFR_RNDN));
      n++;
      if (!(e <= worst)) worst = e, worst_x = x;
    }
  };
  for (double h : s->hard_cases) run(h), run(-h);
  for (const auto& sm : s->samplers) {
    vlt::Rng rng(vlt::seed_for("atan/fast bound/" + sm.name));
    for (long i = 0; i < vlt::scaled(600); i++) run(sm.draw(rng));
  }
  std::vector<double> centres = {lo_x, hi_x, 0x1.2ded8e34a9035p+7};  // the medium branch's last argument
  for (int h = 1; h < 128; h++) centres.push_back(vl::data::kAtanPointTable[h][0]);
  for (double c : centres)
    for (int k = -3; k <= 3; k++) {
      double x = c * (1.0 + k * 0x1p-52);
      run(x), run(-x);
    }
  mpfr_clears(v, d, (mpfr_ptr)0);
  EXPECT_LE(worst, total) << std::hexfloat << "x = " << worst_x << ": absolute error 2^" << std::log2(worst);
  std::printf("  atan fast path: largest absolute error 2^%.2f (x = %a) over %ld evaluations\n", std::log2(worst),
              worst_x, n);
}
