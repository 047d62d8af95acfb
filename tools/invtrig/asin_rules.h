// How the rows of the arcsine's tables (src/invtrig/asin_tables.inc, read by
// asin and acos) are defined, in one place for their generator
// (tools/invtrig/gen_asin_tables.cpp) and their test
// (tests/cpp/invtrig/asin_tables.cpp):
//   * F(s) = arcsin(sqrt(s))/sqrt(s), continued by arsinh(sqrt(-s))/sqrt(-s)
//     below 0 and by 1 at s = 0;
//   * row i of the polynomial table starts with the double-double nearest to
//     F(i/128) and approximates F(i/128 + b) on the b it serves (row_error
//     measures it); rows 0, 1 and 32 are frozen values (kFixedRows), the
//     others the fits of tools/invtrig/asin_poly_fit.sollya;
//   * sin(k pi/64) as the nearest double-double;
//   * pi/64 in three doubles (frozen values), the first two with at least seven
//     trailing zero bits.
#ifndef VL_TOOLS_INVTRIG_ASIN_RULES_H
#define VL_TOOLS_INVTRIG_ASIN_RULES_H

#include <mpfr.h>

#include <cmath>

namespace asin_rules {

constexpr int kPrec = 600;

// Rows 0, 1 and 32 of the polynomial table: {i, P0, ..., P7}.
constexpr double kFixedRows[3][9] = {
    {0, 0x1p+0, 0, 0x1.5555555555555p-3, 0x1.33333333333e4p-4, 0x1.6db6db6d31f82p-5, 0x1.f1c71f6889397p-6,
     0x1.6e874b7045b46p-6, 0x1.1f753132271e2p-6},
    {1, 0x1.0055a27e0d033p+0, -0x1.d9ba10494c062p-54, 0x1.57c00cb5d6c4dp-3, 0x1.37881f5649a75p-4,
     0x1.759af49d494ddp-5, 0x1.002e1864dda2ep-5, 0x1.7c2d5d468cdd9p-6, 0x1.292834c025357p-6},
    {32, 0x1.0c152382d7366p+0, -0x1.ee6913347c2a6p-54, 0x1.b8550d62bfb6ep-3, 0x1.ff1bde0fa3cadp-4,
     0x1.8e5f3ab550989p-4, 0x1.656be8b38ebafp-4, 0x1.5c3c13008a099p-4, 0x1.662225a1b4f77p-4},
};

// pi/64 = p1 + p2 + p3 (error below 2^-150).
constexpr double kPio64[3] = {0x1.921fb54442d00p-5, 0x1.8469898cc5180p-53, -0x1.fc8f8cbb5bf6cp-102};

// F(s) into r.
inline void F(mpfr_t r, const mpfr_t s) {
  mpfr_t q;
  mpfr_init2(q, mpfr_get_prec(r) + 20);
  if (mpfr_zero_p(s)) {
    mpfr_set_ui(r, 1, MPFR_RNDN);
  } else if (mpfr_sgn(s) > 0) {
    mpfr_sqrt(q, s, MPFR_RNDN);
    mpfr_asin(r, q, MPFR_RNDN);
    mpfr_div(r, r, q, MPFR_RNDN);
  } else {
    mpfr_neg(q, s, MPFR_RNDN);
    mpfr_sqrt(q, q, MPFR_RNDN);
    mpfr_asinh(r, q, MPFR_RNDN);
    mpfr_div(r, r, q, MPFR_RNDN);
  }
  mpfr_clear(q);
}

// The double-double nearest to v: hi = v rounded, lo = (v - hi) rounded.
inline void nearest_dd(const mpfr_t v, double* hi, double* lo) {
  mpfr_t t;
  mpfr_init2(t, mpfr_get_prec(v));
  *hi = mpfr_get_d(v, MPFR_RNDN);
  mpfr_sub_d(t, v, *hi, MPFR_RNDN);
  *lo = mpfr_get_d(t, MPFR_RNDN);
  mpfr_clear(t);
}

// (hi, lo) of sin(k pi/64); (0, 0) for k = 0.
inline void sin_pi64(int k, double* hi, double* lo) {
  if (k == 0) {
    *hi = *lo = 0;
    return;
  }
  mpfr_t v;
  mpfr_init2(v, kPrec);
  mpfr_const_pi(v, MPFR_RNDN);
  mpfr_mul_ui(v, v, k, MPFR_RNDN);
  mpfr_div_ui(v, v, 64, MPFR_RNDN);
  mpfr_sin(v, v, MPFR_RNDN);
  nearest_dd(v, hi, lo);
  mpfr_clear(v);
}

// Error of row i (P0..P7) on a grid of n + 1 points over the values b takes
// for it: |b| <= r, r = 2^-8 (1 + 2^-40), but only b >= 0 for row 0 (b = x^2
// or l/4) and only b <= 0 for row 32 (s never exceeds 1/4).  C = max |F(c + b)
// - F(c) - b q(b)| / |b| (the part of the error proportional to b, q(b) = P2 +
// P3 b + ... + P7 b^5) and rel = max |F(c + b) - (P0 + P1 + b q(b))| /
// F(c + b).
inline void row_error(int i, const double* P, int n, double* C, double* rel) {
  mpfr_t c, b, s, f, fc, q, t;
  mpfr_inits2(kPrec, c, b, s, f, fc, q, t, (mpfr_ptr)0);
  mpfr_set_ui(c, i, MPFR_RNDN);
  mpfr_div_ui(c, c, 128, MPFR_RNDN);
  F(fc, c);
  double cmax = 0, rmax = 0;
  for (int j = 0; j <= n; j++) {
    // b = r (2j/n - 1), or r j/n for row 0 and -r j/n for row 32; never 0.
    long num = i == 0 ? j : (i == 32 ? -j : 2 * j - n);
    if (num == 0) continue;
    mpfr_set_si(b, num, MPFR_RNDN);
    mpfr_div_ui(b, b, n, MPFR_RNDN);
    mpfr_mul_d(b, b, 0x1p-8 * (1 + 0x1p-40), MPFR_RNDN);
    mpfr_add(s, c, b, MPFR_RNDN);
    F(f, s);
    // q(b) by Horner, exactly in the working precision.
    mpfr_set_d(q, P[7], MPFR_RNDN);
    for (int k = 6; k >= 2; k--) {
      mpfr_mul(q, q, b, MPFR_RNDN);
      mpfr_add_d(q, q, P[k], MPFR_RNDN);
    }
    mpfr_mul(q, q, b, MPFR_RNDN);  // b q(b)
    mpfr_sub(t, f, fc, MPFR_RNDN);
    mpfr_sub(t, t, q, MPFR_RNDN);
    mpfr_div(t, t, b, MPFR_RNDN);
    cmax = std::fmax(cmax, std::fabs(mpfr_get_d(t, MPFR_RNDN)));
    mpfr_sub_d(t, f, P[0], MPFR_RNDN);
    mpfr_sub_d(t, t, P[1], MPFR_RNDN);
    mpfr_sub(t, t, q, MPFR_RNDN);
    mpfr_div(t, t, f, MPFR_RNDN);
    rmax = std::fmax(rmax, std::fabs(mpfr_get_d(t, MPFR_RNDN)));
  }
  *C = cmax;
  *rel = rmax;
  mpfr_clears(c, b, s, f, fc, q, t, (mpfr_ptr)0);
}

}  // namespace asin_rules

#endif  // VL_TOOLS_INVTRIG_ASIN_RULES_H
