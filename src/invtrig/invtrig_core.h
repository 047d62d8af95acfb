// The routines that the units of the invtrig family share: the reduction and
// series of the accurate paths of asin and acos, and the last steps of atan,
// asin and acos in the kit's wide arithmetic (invtrig_core.cpp, compiled once
// per variant); the two-part constants they all use; and the small helpers of
// the fast paths, inline here so that they stay inline.
#ifndef VL_INVTRIG_CORE_H
#define VL_INVTRIG_CORE_H

#include <cstdint>

#include "../kit/vl_kit.h"
#include "../kit/vl_series.h"
#include "../kit/vl_wide.h"
#include "../log/log_consts.h"
#include "invtrig_data.h"

VL_BEGIN_SHARED

// pi/2 = kPio2Hi + kPio2Lo + (below 2^-107): kPio2Hi the double nearest to
// pi/2, kPio2Lo the double nearest to pi/2 - kPio2Hi (checked by the tables
// tests with MPFR).
constexpr double kPio2Hi = 0x1.921fb54442d18p+0;
constexpr double kPio2Lo = 0x1.1a62633145c07p-54;
// 64/pi rounded to nearest: picks k pi/64 next to an arcsine (asin_reduce).
constexpr double k64OverPi = 0x1.45f306dc9c883p+4;
// atan: pi/256 = kPio256Hi + kPio256Mid + kPio256Lo (error below 2^-150);
// kPio256Hi has 45 significant bits, so k*kPio256Hi is exact for every k up to
// 128.  The fast path uses the two-part split kPio256Hi + kPio256FastLo
// (error below 2^-110).  k256OverPi is 256/pi rounded to nearest.
constexpr double kPio256Hi = 0x1.921fb54442dp-7;
constexpr double kPio256FastLo = 0x1.8469898cc517p-55;
constexpr double kPio256Mid = 0x1.8469898cc518p-55;
constexpr double kPio256Lo = -0x1.fc8f8cbb5bf8p-104;
constexpr double k256OverPi = 0x1.45f306dc9c883p+6;

// |x|, and |a| with the sign of s, on the bit patterns.
static inline double abs_bits(double x) { return vl::from_bits(vl::bits(x) & 0x7fffffffffffffffULL); }
static inline double with_sign_of(double a, double s) {
  return vl::from_bits((vl::bits(a) & 0x7fffffffffffffffULL) | (vl::bits(s) & 0x8000000000000000ULL));
}

// The fast paths of asin and acos: S + L approximates the function and the
// exact value lies within |f| of it.
struct asin_fast_sum {
  double S, L, f;
};

// e_hi + e_lo + (z + g) F(s), F(s) = arcsin(sqrt(s))/sqrt(s) evaluated on row
// i of kAsinPolyTable with local variable b = s - i/128, as S + L; f is
// passed through.  The caller's error bound f covers the roundings.
static inline asin_fast_sum asin_fast_poly(double i, double b, double z, double g, double e_hi, double e_lo,
                                           double f) {
  const double* P = vl::data::kAsinPolyTable[static_cast<int>(i)];
  double b2 = b * b;
  double A = z * P[0];
  double V = ((((P[7] * b + P[6]) * b2 + (P[5] * b + P[4])) * b2 + (P[3] * b + P[2])) * b + P[1]) * z + g * P[0];
  double A_err = vl::mul_residual(P[0], z, A);  // exact (|z| >= 2^-26)
  double S = e_hi + A;
  V = (V + A_err) + e_lo;
  double L = (A - (S - e_hi)) + V;
  return asin_fast_sum{S, L, f};
}

// The small-argument series of asin and atan for vl::odd_series_eval
// (src/kit/vl_series.h), 2^-27 <= a < kInvtrigSeriesLimit: asin's
// coefficients are those of asinh and atan's those of atanh with the sign of
// every odd-numbered one flipped (asin c_k = (2k)!/(4^k (k!)^2 (2k + 1)) =
// (-1)^k asinh's, atan c_k = (-1)^k/(2k + 1) = (-1)^k atanh's), so the
// nearest doubles (and c1's double-double) carry over exactly
// (tests/cpp/log/invhyp_series.cpp checks them against the rationals).
struct invtrig_series {
  double c[10];
};
constexpr invtrig_series flip_odd_terms(const double (&c)[10]) {
  invtrig_series r{};
  for (int i = 0; i < 10; i++) r.c[i] = (i == 0 || i % 2 == 1) ? -c[i] : c[i];  // c[0], c[1]: c1
  return r;
}
constexpr invtrig_series kAsinSeries = flip_odd_terms(kAsinhSeries);
constexpr invtrig_series kAtanSeries = flip_odd_terms(kAtanhSeries);
constexpr double kInvtrigSeriesLimit = 0x1.8p-4;
// The bounds per a^5 (the budget of src/kit/vl_series.h with asin's |Q| <=
// 0.0755, tail c10 a^21/(1 - a^2), and atan's |Q| <= 0.2, alternating tail
// a^21/21; tools/invtrig/invtrig_err_budget.cpp: 0.802 and 2.13 units of
// 2^-52 a^5).
constexpr double kAsinSeriesErr = 0x1p-52;
constexpr double kAtanSeriesErr = 0x1.4p-51;

// asin x for 2^-27 <= |x| < kInvtrigSeriesLimit by the series: S + L = hi +
// lo of vl::odd_series_eval with the bound f = kAsinSeriesErr |r5| +
// kOddSeriesErrLin |x| (vl::odd_series_bound, as vl::odd_series_fast forms
// it).
static inline asin_fast_sum asin_series_sum(double x) {
  vl::OddSeries v = vl::odd_series_eval(x, kAsinSeries.c);
  return asin_fast_sum{v.hi, v.lo, vl::odd_series_bound(v, x, kAsinSeriesErr)};
}

// The reduced argument of the accurate paths of asin and acos and its arcsine
// series: k = round(|t| 64/pi) (t an approximation of +-arcsin x, so that
// 0 <= k <= 32), A = A_hi + A_lo = |x| cos(k pi/64) - sqrt(1 - x^2)
// sin(k pi/64) and F + G = a0 + a1 A^2 + ... + a7 A^14, so that arcsin|x| -
// k pi/64 = arcsin A = A (F + G) up to the errors of the budget in asin.cpp.
// For |x| < 1.
struct asin_reduced {
  double k, A_hi, A_lo, F, G;
};
asin_reduced asin_reduce(double x, double t);

// The last steps (error budget in invtrig_core.cpp): each function within
// 2^-182.7 relative in the kit's wide arithmetic.
//   invtrig_wide_atan: atan a for a wide a > 0 (its sign ignored);
//   invtrig_wide_atan_of: atan x, x finite and non-zero;
//   invtrig_wide_asin_of: arcsin x, 0 < |x| < 1;
//   invtrig_wide_acos_of: arccos x, |x| < 1;
//   invtrig_wide_round: one of these values rounded in the current direction.
vl::wide invtrig_wide_atan(vl::wide a);
vl::wide invtrig_wide_atan_of(double x);
vl::wide invtrig_wide_asin_of(double x);
vl::wide invtrig_wide_acos_of(double x);
double invtrig_wide_round(const vl::wide& v);

VL_END_SHARED

#endif  // VL_INVTRIG_CORE_H
