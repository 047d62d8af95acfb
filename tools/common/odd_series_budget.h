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
//
// odd_series_pair_budget: the same for the pair form (vl::odd_series_fast_pair,
// tanh up to a < 1/4), from the coefficients c3 .. c9 themselves; see there.
#ifndef VL_TOOLS_ODD_SERIES_BUDGET_H
#define VL_TOOLS_ODD_SERIES_BUDGET_H

#include <mpfr.h>

#include <cstdio>

// Prints the total and checks it against the constant (per a^5, units of
// 2^-52) after r5's and l's roundings.
inline bool odd_series_verdict(const char* fn, const char* cname, double constant, const mpfr_t total) {
  mpfr_t eff;
  mpfr_init2(eff, 200);
  mpfr_set_d(eff, constant, MPFR_RNDD);
  mpfr_mul_2si(eff, eff, 52, MPFR_RNDD);
  mpfr_mul_d(eff, eff, 1 - 0x1p-49, MPFR_RNDD);
  mpfr_mul_d(eff, eff, 1 - 0x1p-51, MPFR_RNDD);
  bool ok = mpfr_cmp(total, eff) <= 0;
  std::printf("  %-66s %8.4f\n", "total", mpfr_get_d(total, MPFR_RNDU));
  std::printf("%s: %s = %a = %.4f units (%.4f after r5's and l's roundings): %s\n\n", fn, cname, constant,
              constant * 0x1p52, mpfr_get_d(eff, MPFR_RNDD), ok ? "holds" : "FAIL");
  mpfr_clear(eff);
  return ok;
}

inline bool odd_series_budget(const char* fn, const char* cname, double qmax, double tail, double constant,
                              const char* range = "2^-27 <= a < 0x1.8p-4", double extra = 0.0,
                              const char* extra_what = nullptr) {
  mpfr_t q, t, total, term;
  mpfr_inits2(200, q, t, total, term, (mpfr_ptr)0);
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
  bool ok = odd_series_verdict(fn, cname, constant, total);
  mpfr_clears(q, t, total, term, (mpfr_ptr)0);
  return ok;
}

// The pair form's budget (src/kit/vl_series.h, "Pair form") for the
// coefficients c (c[3] .. c[9] used) and t = a^2 <= tmax, all figures
// rounded upward with MPFR.  With q1 = sum |c_k| tmax^(k-3) >= |Q1(t)| and
// the magnitudes of Estrin's steps at tmax (q01 = c3 + c4 t, q23, q45, the
// inner sums i1 = c9 t^2 + q45 and i0 = q23 t^2 + q01), the evaluation's
// count E1 in units of 2^-52 q1:
//   q01, i0 and the last sum rounded: |q01|, |i0| and q1 (1 + 2^-50);
//   t = x2h instead of a^2 (|x2l| <= 2^-52 t): t |Q1'(t)|;
//   q23 rounded, i0's product apart and t^2 rounded: 3 |q23| t^2; q45
//     rounded: |q45| t^4; i1 rounded, the last product apart and t^4 (its
//     own rounding and t^2's twice): 5 |i1| t^4; the products c4 t, c6 t,
//     c8 t and c9 t^2 rounded apart without the fused instruction and t^2's
//     rounding in c9 t^2: |c4| t, |c6| t t^2, |c8| t t^4, 2 |c9| t^2 t^4;
// each divided by q1.  Then per a^5, in units of 2^-52: (7 + E1 + 2 (1 +
// 2^-47)) q1 tmax, plus tail (the bound of |Q - c2 - t Q1| per a^5, as a
// multiple of a^5), against the constant after r5's and l's roundings.
inline bool odd_series_pair_budget(const char* fn, const char* cname, const double (&c)[10], double tmax,
                                   double tail, double constant, const char* range) {
  mpfr_t t, t2, t4, q1, v, w, e1, term, total;
  mpfr_inits2(200, t, t2, t4, q1, v, w, e1, term, total, (mpfr_ptr)0);
  auto mag = [](mpfr_t r, double ck) { mpfr_set_d(r, ck < 0 ? -ck : ck, MPFR_RNDU); };
  mpfr_set_d(t, tmax, MPFR_RNDU);
  mpfr_sqr(t2, t, MPFR_RNDU);
  mpfr_sqr(t4, t2, MPFR_RNDU);
  // q1 = sum |c_k| t^(k-3); w = t |Q1'| bound = sum (k-3) |c_k| t^(k-3).
  mpfr_set_zero(q1, 1);
  mpfr_set_zero(w, 1);
  for (int k = 9; k >= 3; k--) {
    mpfr_mul(q1, q1, t, MPFR_RNDU);
    mag(v, c[k]);
    mpfr_add(q1, q1, v, MPFR_RNDU);
  }
  for (int k = 9; k >= 4; k--) {
    mag(v, c[k]);
    mpfr_mul_ui(v, v, k - 3, MPFR_RNDU);
    mpfr_pow_ui(term, t, k - 3, MPFR_RNDU);
    mpfr_mul(v, v, term, MPFR_RNDU);
    mpfr_add(w, w, v, MPFR_RNDU);
  }
  // Step magnitudes at tmax.
  mpfr_t q01, q23, q45, i1, i0;
  mpfr_inits2(200, q01, q23, q45, i1, i0, (mpfr_ptr)0);
  auto step = [&](mpfr_t r, int lo) {  // |c_lo| + |c_lo+1| t
    mag(r, c[lo + 1]);
    mpfr_mul(r, r, t, MPFR_RNDU);
    mag(v, c[lo]);
    mpfr_add(r, r, v, MPFR_RNDU);
  };
  step(q01, 3);
  step(q23, 5);
  step(q45, 7);
  mag(i1, c[9]);
  mpfr_mul(i1, i1, t2, MPFR_RNDU);
  mpfr_add(i1, i1, q45, MPFR_RNDU);
  mpfr_mul(i0, q23, t2, MPFR_RNDU);
  mpfr_add(i0, i0, q01, MPFR_RNDU);
  // E1 (times q1), summed in e1.
  mpfr_add(e1, q01, i0, MPFR_RNDU);
  mpfr_mul_d(v, q1, 1 + 0x1p-50, MPFR_RNDU);
  mpfr_add(e1, e1, v, MPFR_RNDU);
  mpfr_add(e1, e1, w, MPFR_RNDU);
  mpfr_mul(v, q23, t2, MPFR_RNDU);
  mpfr_mul_ui(v, v, 3, MPFR_RNDU);  // q23, i0's product, t^2
  mpfr_add(e1, e1, v, MPFR_RNDU);
  mpfr_mul(v, q45, t4, MPFR_RNDU);
  mpfr_add(e1, e1, v, MPFR_RNDU);
  mpfr_mul(v, i1, t4, MPFR_RNDU);
  mpfr_mul_ui(v, v, 5, MPFR_RNDU);  // i1, the last product, t^4 (3)
  mpfr_add(e1, e1, v, MPFR_RNDU);
  auto prod = [&](double ck, mpfr_t f) {
    mag(v, ck);
    mpfr_mul(v, v, f, MPFR_RNDU);
    mpfr_add(e1, e1, v, MPFR_RNDU);
  };
  prod(c[4], t);
  mpfr_mul(term, t, t2, MPFR_RNDU);
  prod(c[6], term);
  mpfr_mul(term, t, t4, MPFR_RNDU);
  prod(c[8], term);
  mpfr_mul(term, t2, t4, MPFR_RNDU);
  prod(c[9], term);
  prod(c[9], term);  // t^2's rounding in c9 t^2
  mpfr_div(e1, e1, q1, MPFR_RNDU);
  std::printf("%s fast path, %s (pair form, src/kit/vl_series.h): q1 = %.6f, tmax = %a\n", fn, range,
              mpfr_get_d(q1, MPFR_RNDU), tmax);
  std::printf("  Q1's evaluation E1 (units of 2^-52 q1)                             %8.4f\n", mpfr_get_d(e1, MPFR_RNDU));
  // Per a^5 in units of 2^-52.
  mpfr_mul(v, q1, t, MPFR_RNDU);  // |R| bound per a^5
  mpfr_set_zero(total, 1);
  auto line = [&](const char* what) {
    std::printf("  %-66s %8.4f\n", what, mpfr_get_d(term, MPFR_RNDU));
    mpfr_add(total, total, term, MPFR_RNDU);
  };
  std::printf(" units of 2^-52 a^5:\n");
  mpfr_add_ui(term, e1, 7, MPFR_RNDU);
  mpfr_mul(term, term, v, MPFR_RNDU);
  line("R against a^7 Q1(a^2): r5 t (6), R (1) and E1, times q1 t");
  mpfr_set_d(term, tail, MPFR_RNDU);
  mpfr_mul_2si(term, term, 52, MPFR_RNDU);
  line("|Q - c2 - t Q1| (the fit's bound)");
  mpfr_mul_d(term, v, 2 * (1 + 0x1p-47), MPFR_RNDU);
  line("lo = R + w and the ends rounded (each 2^-52 |R|)");
  bool ok = odd_series_verdict(fn, cname, constant, total);
  mpfr_clears(t, t2, t4, q1, v, w, e1, term, total, q01, q23, q45, i1, i0, (mpfr_ptr)0);
  return ok;
}

#endif  // VL_TOOLS_ODD_SERIES_BUDGET_H
