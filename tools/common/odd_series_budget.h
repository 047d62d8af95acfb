// The error budget of vl::odd_series_fast (src/kit/vl_series.h) for one
// series, computed with MPFR rounded upward, in units of 2^-52 a^5:
//   8.11 q          R against a^5 Q(a^2): r5 (4 roundings), R (1), Q's
//                   evaluation (3.1), each 2^-52 |Q| with |Q| <= q;
//   tail            the series' tail after c9 t^7, over a^5 (the caller's
//                   upper bound, as a multiple of a^5);
//   q/2             c2 .. c9 rounded to nearest;
//   2 q (1 + 2^-48) lo = R + w and the ends rounded.
// The constant err (per a^5) must hold the total after the roundings that
// shrink its effect: err r5 with r5 >= a^5 (1 - 2^-49), then l rounded
// (1 - 2^-51: the product and the sum apart without the fused instruction).
// A caller's own further term (extra, in the same units; extra_what names
// it) joins the total.  Prints the terms; returns whether the constant holds.
// Shared by tools/log/log_err_budget.cpp (asinh, atanh),
// tools/trig/trig_err_budget.cpp (sin, tan), tools/invtrig/invtrig_err_budget.cpp
// (asin, atan) and tools/exp/exp_err_budget.cpp (sinh, up to a < 1/4).
#ifndef VL_TOOLS_ODD_SERIES_BUDGET_H
#define VL_TOOLS_ODD_SERIES_BUDGET_H

#include <mpfr.h>

#include <cstdio>

inline bool odd_series_budget(const char* fn, const char* cname, double qmax, double tail, double constant,
                              const char* range = "2^-27 <= a < 0x1.8p-4", double extra = 0.0,
                              const char* extra_what = nullptr) {
  mpfr_t q, t, total, term, eff;
  mpfr_inits2(200, q, t, total, term, eff, (mpfr_ptr)0);
  mpfr_set_d(q, qmax, MPFR_RNDU);
  std::printf("%s fast path, %s (src/kit/vl_series.h), units of 2^-52 a^5:\n", fn, range);
  auto line = [&](const char* what) {
    std::printf("  %-66s %8.4f\n", what, mpfr_get_d(term, MPFR_RNDU));
    mpfr_add(total, total, term, MPFR_RNDU);
  };
  mpfr_set_zero(total, 1);
  mpfr_mul_d(term, q, 8.11, MPFR_RNDU);
  line("R against a^5 Q(a^2): r5 (4), R (1), Q's evaluation (3.1), times |Q|");
  mpfr_set_d(term, tail, MPFR_RNDU);
  mpfr_mul_2si(term, term, 52, MPFR_RNDU);
  line("the series' tail");
  mpfr_mul_d(term, q, 0.5, MPFR_RNDU);
  line("c2 .. c9 rounded to nearest");
  mpfr_set_d(t, 1.0 + 0x1p-48, MPFR_RNDU);
  mpfr_mul(term, q, t, MPFR_RNDU);
  mpfr_mul_ui(term, term, 2, MPFR_RNDU);
  line("lo = R + w and the ends rounded (each 2^-52 |R|)");
  if (extra_what) {
    mpfr_set_d(term, extra, MPFR_RNDU);
    line(extra_what);
  }
  mpfr_set_d(eff, constant, MPFR_RNDD);
  mpfr_mul_2si(eff, eff, 52, MPFR_RNDD);
  mpfr_mul_d(eff, eff, 1 - 0x1p-49, MPFR_RNDD);
  mpfr_mul_d(eff, eff, 1 - 0x1p-51, MPFR_RNDD);
  bool ok = mpfr_cmp(total, eff) <= 0;
  std::printf("  %-66s %8.4f\n", "total", mpfr_get_d(total, MPFR_RNDU));
  std::printf("%s: %s = %a = %.4f units (%.4f after r5's and l's roundings): %s\n\n", fn, cname, constant,
              constant * 0x1p52, mpfr_get_d(eff, MPFR_RNDD), ok ? "holds" : "FAIL");
  mpfr_clears(q, t, total, term, eff, (mpfr_ptr)0);
  return ok;
}

#endif  // VL_TOOLS_ODD_SERIES_BUDGET_H
