// log(1 + x), correctly rounded in the current rounding direction.
//
// Method.
//   Fast path, by the size of x (kLog1p* of log_consts.h):
//     |x| < 2^-53             x - |x|*2^-54 rounded once (log(1 + x) lies
//                             just below x for either sign);
//     |x| < 0x1.19bp-21       x + x^2*(x*A3 - A2), relative error bound;
//     |x| < 2^-12             x + x^2*(degree-3 polynomial), relative bound;
//     2^-12 <= |x| < 2^-4     (x - x^2/2) as a double-double plus x^3 times
//                             a polynomial in x, error bound proportional to
//                             x^3;
//     otherwise               1 + x = f + m exactly, f = 2^k*f' with f' in
//                             [0x1.6ap-1, 0x1.6ap+0), a tabulated r_i ~ 1/f'
//                             (vl::data::kLog1pInverse) gives v =
//                             r_i*2^-k*(f + m) - 1, |v| <= 2^-7, and
//                             log(1 + x) = k*log 2 - log r_i + log(1 + v),
//                             absolute error bound.
//   When both ends of the error interval round alike the low end is
//   returned.
//   Accurate path: for |x| < 2^-10 a series in x evaluated in double-double.
//   Otherwise N = round(2^16*log2(1 + x)) from the fast result is written as
//   65536*k plus four signed hexadecimal digits; the factors F_j[d_j] ~
//   2^(-(d_j - 8)/16^j) (kLog1pFactor) and 2^-k bring (1 + x) to within about
//   2^-17 of one, and log(1 + x) = k*log 2 - sum log F_j[d_j] + log(1 + D + E)
//   with the factor logarithms (kLog1pFactorLog) and log 2 as
//   triple-doubles.  The sum a + s + s_lo of the accurate terms is rounded
//   once when its error interval (the bound below) holds no rounding
//   boundary; otherwise the last step log1p_last evaluates log(1 + x) on 192
//   bits (vl::log_wide_log1p, log_core.cpp): 2 atanh(x/(2 + x)) for x in
//   [-0.29, 0.41], log of 1 + x formed in wide arithmetic (exact for
//   2^-64 <= |x| < 2^64, within 2^-191 relative otherwise) beyond.
//
// Special cases: NaN, infinities, -1 (pole), x < -1 (invalid); |x| < 2^-53
// (zeros included) by x - |x| 2^-54 rounded once before any path.  log1p 0 =
// 0 is the only exact case (log(1 + x) is irrational for any other double),
// so no argument that reaches the last step can make its rounding decline.
//
// Error budget.
//   Fast path.  Each rounding counted at its directed-mode size (a value of
//   magnitude y errs by < 2^-52 y, by < 2^(k - 53) when |y| < 2^k), the
//   polynomial bounds certified by tools/log/log_poly.sollya, and the
//   rounding test's own ends h -+ l rounded once more before g is added (one
//   end moves inward by up to an ulp of h -+ l):
//     main regime, absolute, units of 2^-67 (|v| <= 2^-7, |P vv| < 2^-14,
//       |g| < 2^10): polynomial 2^-64.81 (4.58); the +0x1.cp-67 bias of the
//       low words of -log r_i (1.75; log_rules.h); the polynomial read at
//       the rounded v, c_v |v| / (1 - |v|) with c_v < 2^-60 (1.01); vv
//       (0.50); M3 v - M2 and the sum into P, times vv (2.00); P vv and the
//       three sums into h (4.00); the ends (1.00); sg, rho, the error terms,
//       cl, k log 2 and the rows' own rounding (below 2^-83).  Total 14.84
//       units: kLog1pErrMain = 0x1p-63 = 16 units;
//     |x| < 2^-12, relative to |x|, units of 2^-65 |x| (|h| <= (1/2 +
//       2^-12) x^2, largest at |x| = 2^-12): polynomial 2^-66.09 (0.47); x2
//       (1.00); the two sums near 1/2 times x^2 (2.00); the product h
//       (1.00); the ends (1.00).  Total 5.48 units (below |x| = 0x1.19bp-21
//       the tiny polynomial: 0.35): kLog1pErrSmall = 0x1.8p-63 = 6 units;
//     2^-12 <= |x| < 2^-4, relative to |x|^3, units of 2^-52 |x|^3 (|Q| <=
//       0.36; x - g exact, rho rounded by < 2^-80 |x|^3): polynomial 2^-53.99
//       relative to x^3 Q (0.09); x2 and x3 (0.72); Q's three sums near 1/3
//       and the rest (0.76); Q x3 and h (0.72); the ends (0.36).  Total 2.66
//       units: kLog1pErrMid = 0x1.6p-51 = 2.75 units.
//   The frozen values these replace (0x1.ap-65 = 6.5 units, 0x1.ap-64 = 3.25
//   units, 0x1.a8p-52 = 1.66 units) had no derivation and were below these
//   counts; in the middle regime errors of 1.08 times the old bound were
//   measured against MPFR, and x = -0x1.6fbc1fcc26a9dp-5 was misrounded
//   toward zero (now a point of tests/cpp/functions/log1p.cpp, found by
//   tools/log/search_fast_misround.cpp).  tools/log/log_err_budget.cpp computes every term
//   and checks the three constants, read from log_consts.h (output:
//   tools/log/log_err_budget.txt, written by tools/log/regen.sh);
//   tests/cpp/log/log1p_paths.cpp (Log1pPaths) checks the fast results
//   against the accurate path and MPFR in all four directions.
//   Accurate path, relative to log(1 + x), derived term by term with each
//   rounding counted as 2^-52 (directed modes); the largest error measured
//   against MPFR is about 2^-112:
//     |x| < 2^-10: x exact, x^2 and x^3 as exact or compensated
//       double-doubles (<= 2^-102 |x^3|), the series (truncation and
//       coefficients together <= 2^-119.99 relative, tools/log/log_poly.sollya)
//       and its double-double Horner sum <= 2^-101 |x^2|; all <= 2^-110
//       |log(1 + x)|;
//     otherwise: the factor logarithms and k log 2 as triple-doubles (hi
//       exact, mid exact sums, lo within 2^-140 absolute), D + E = (1 + x) F
//       - 1 with |D| <= 2^-16 within 2^-102 |D|, the series of log(1 + D + E)
//       (polynomial <= 2^-136.53 relative, tools/log/log_poly.sollya) within
//       2^-101 |J|, the final sums by fast two-sums and one rounded low part:
//       as for log2, <= 2^-99.5 |log(1 + x)| (the result is at least 2^-17
//       when the factor part is not zero).
//   The test uses 2^-96 |R| (log1p_accurate): a factor 11 of margin over the
//   derivation, 2^16 over the measured worst case.
//   Last step: vl::log_wide_log1p, relative error < 2^-184.8, rounded with
//   2^-183 (log_core.cpp).
//
// Hard cases.  log1p's own cases (tests/cpp/log/log_cases.h: +-2^-k, whose
// logarithm lies within 2^-3k/3 of a double or midpoint, and the closest
// arguments of a scan of +-m 2^-k (1 + j 2^-52) against MPFR, down to
// 2^-153.8 relative from a boundary) with the family's other hard cases as
// t = x - 1 (the scanned arguments of log and log10 from
// tools/log/log_hard_case_args.h, the arguments next to 1) are the hard cases
// of tests/cpp/functions/log1p.cpp, checked against MPFR in all four
// directions through the whole function, the accurate path alone and the
// last step alone.  Any argument closer to a boundary than the accurate test
// admits goes to the last step, whose 2^-183 leaves no double argument
// undecided (log_core.cpp).
//
// Provenance.  The tables: tools/log/gen_log1p_tables.cpp ->
// src/log/log1p_tables.inc; the polynomials and the splits of log 2:
// tools/log/log_poly.sollya (src/log/log_consts.h); the last step's
// constants: tools/log/gen_log_wide_consts.cpp ->
// src/log/log_wide_consts.inc.  All are regenerated by tools/log/regen.sh.
#include <velloran.h>

#include "../kit/vl_kit.h"
#include "log_consts.h"
#include "log_core.h"
#include "log_data.h"

namespace {

using vl::fmadd;

using namespace vl::data;

// |x| < 2^-53: x itself, or its neighbour toward -inf where the direction
// asks for it; zeros keep their sign.
inline double log1p_tiny(double x) {
  if (x == 0) return x;
  return fmadd(vl::from_bits(vl::bits(x) & 0x7fffffffffffffffULL), vl::kLog1pNegTiny, x);
}

// The fast approximation g + h of log(1 + x) with its error bound l (|l| is
// the bound; l may carry the sign of x), for a finite x > -1 with
// |x| >= 2^-53.
inline void log1p_fast_eval(double x, double& g, double& h, double& l) {
  uint64_t b = vl::bits(x);
  uint64_t a2 = b << 1;
  if (a2 <= 0x7f5fffffffffffffULL) {
    double x2 = x * x;
    if (a2 > 0x7e5fffffffffffffULL) {
      double x4 = x2 * x2;
      double hx = -0.5 * x;
      double x3 = x * x2;
      g = fmadd(hx, x, x);
      double rho = fmadd(hx, x, x - g);
      double Q = ((vl::kLog1pC7P * x + vl::kLog1pC7Q) * x2 + (vl::kLog1pC6P * x + vl::kLog1pC6Q)) * x4 +
                 ((vl::kLog1pC5P * x + vl::kLog1pC5Q) * x2 + (vl::kLog1pC4P * x + vl::kLog1pC4Q));
      Q = Q * x4 + ((vl::kLog1pC3P * x + vl::kLog1pC3Q) * x2 + (vl::kLog1pC2P * x + vl::kLog1pC2Q));
      h = Q * x3 + rho;
      l = x3 * vl::kLog1pErrMid;
    } else if (a2 > 0x7d4335ffffffffffULL) {
      h = x2 * ((vl::kLog1pB5 * x - vl::kLog1pB4) * x2 + (vl::kLog1pB3 * x - vl::kLog1pB2));
      g = x;
      l = vl::kLog1pErrSmall * x;
    } else {
      h = x2 * (x * vl::kLog1pA3 - vl::kLog1pA2);
      g = x;
      l = vl::kLog1pErrSmall * x;
    }
    return;
  }

  // 1 + x = f + m exactly.
  double f, m;
  bool may_scale = true;
  if (b >= 0x4340000000000000ULL && (b >> 63) == 0) {  // x >= 2^53 (finite: the caller checked)
    f = x;
    if (b <= 0x468fffffffffffffULL) {
      m = 1.0;
      may_scale = false;
    } else {
      m = 0.0;
    }
  } else {
    // vl::barrier keeps the sum in this branch: for x near the largest
    // double it would overflow upward.
    f = 1.0 + vl::barrier(x);
    m = x - (f - 1.0);
  }

  int64_t e = static_cast<int64_t>(vl::bits(f) - 0x3fe6a00000000000ULL);
  int64_t i = (e >> 46) & 63;
  int64_t k = e >> 52;
  double d;
  if (may_scale && k > 1021) {
    double sc = vl::kLog1pTopScale[k - 1022];
    f = f * sc;
    m = m * sc;
    d = vl::from_bits(vl::bits(kLog1pInverse[i]) - 0x3fd0000000000000ULL);
  } else {
    d = vl::from_bits(vl::bits(kLog1pInverse[i]) - (static_cast<uint64_t>(k) << 52));
  }

  double t = d * f;
  double rho = d * m;
  double u = fmadd(d, f, -t);
  double t1 = t - 1.0;  // exact
  double sg = rho + u;
  double v = t1 + sg;

  double K = static_cast<double>(k);
  double w = K * vl::kLog1pLn2Hi + kLog1pNeglog[i].hi;  // exact
  double cl = K * vl::kLog1pLn2Lo + kLog1pNeglog[i].lo;
  double vv = v * v;
  double P = ((vl::kLog1pM7 * v - vl::kLog1pM6) * vv + (vl::kLog1pM5 * v - vl::kLog1pM4)) * vv + (vl::kLog1pM3 * v - vl::kLog1pM2);
  P = P * vv;
  g = w + v;
  h = ((P + (sg - (v - t1))) + cl) + (v - (g - w));
  l = vl::kLog1pErrMain;
}

// The accurate approximation a + s + s_lo of log(1 + x), for a finite
// x > -1 with |x| >= 2^-53; y is a value close to log(1 + x) (the low end of
// the fast interval), used only to choose the factors.
struct Log1pTerms {
  double a, s, s_lo;
};

Log1pTerms log1p_accurate_terms(double x, double y) {
  uint64_t b = vl::bits(x);
  uint64_t a2 = b << 1;
  if (a2 <= 0x7e9fffffffffffffULL) {
    // |x| < 2^-10: x - x^2/2 + x^3*(t3 + t4*x + ...).
    double d = x * x;
    double e = fmadd(x, x, -d);  // x^2 = d + e exactly
    double f3 = x * d;
    double t = fmadd(d, x, -f3);
    double f3lo = x * e + t;  // x^3 ~ f3 + f3lo
    double q = ((vl::kLog1pT11 * x - vl::kLog1pT10) * d + (vl::kLog1pT9 * x - vl::kLog1pT8)) * x;
    double H = q + vl::kLog1pT7Hi;
    double Lh = (q - (H - vl::kLog1pT7Hi)) + vl::kLog1pT7Lo;
    for (int n = 0; n < 4; n++) {
      double p = x * H;
      double pe = fmadd(H, x, -p);
      double H2 = vl::kLog1pTHi[n] + p;
      Lh = ((pe + Lh * x) + vl::kLog1pTLo[n]) + (p - (H2 - vl::kLog1pTHi[n]));
      H = H2;
    }
    double J = H * f3;
    double low = (f3lo * H + Lh * f3) + fmadd(f3, H, -J);
    double S = -0.5 * d + J;
    double S_lo = (-0.5 * e + low) + (J - (S - (-0.5 * d)));
    return Log1pTerms{x, S, S_lo};
  }

  // N ~ 2^16*log2(1 + x) = 65536*k + sum (d_j - 8)*16^(4-j).
  double z = y * vl::kLog1pInvLn2x16;
  int64_t N = static_cast<int64_t>(vl::roundeven_exact(z));
  int64_t n = N + 0x8888;
  unsigned d1 = static_cast<unsigned>((n >> 12) & 15);
  unsigned d2 = static_cast<unsigned>((n >> 8) & 15);
  unsigned d3 = static_cast<unsigned>((n >> 4) & 15);
  unsigned d4 = static_cast<unsigned>(n & 15);
  int64_t k = n >> 16;

  const double* l1 = kLog1pFactorLog[0][d1];
  const double* l2 = kLog1pFactorLog[1][d2];
  const double* l3 = kLog1pFactorLog[2][d3];
  const double* l4 = kLog1pFactorLog[3][d4];
  double Hs = (l1[0] + l2[0]) + (l3[0] + l4[0]);  // exact
  double Ms = (l1[1] + l2[1]) + (l3[1] + l4[1]);  // exact
  double Ls = (l1[2] + l2[2]) + (l3[2] + l4[2]);

  // 1 + x = f + m exactly (m = 0: absent).
  double f, m;
  if (b >= 0x4690000000000000ULL && (b >> 63) == 0) {  // x >= 2^106
    f = x;
    m = 0.0;
  } else if (b >= 0xbfe0000000000000ULL) {  // x <= -0.5
    f = vl::barrier(x) + 1.0;  // exact; the barrier keeps it in this branch
    m = 0.0;
  } else {
    // vl::barrier keeps these sums in this branch: for x near the largest
    // double they would overflow upward (and give inf - inf).
    f = 1.0 + vl::barrier(x);
    m = (((f - 1.0) - f) + 1.0) + (x - (f - 1.0));
  }

  uint64_t kshift = static_cast<uint64_t>(k) << 52;
  double fp = vl::from_bits(vl::bits(f) - kshift);  // f*2^-k
  double o = kLog1pFactor[0][d1] * kLog1pFactor[1][d2];  // exact
  double r = kLog1pFactor[2][d3] * kLog1pFactor[3][d4];  // exact
  double t = o * r;
  double te = fmadd(o, r, -t);  // t + te = F1*F2*F3*F4 exactly

  double w = fp * t;
  double A = fmadd(t, fp, -w);
  double B = fp * te;
  double Be = fmadd(te, fp, -B);
  double sg = (w - 1.0) + A;
  double D = B + sg;
  double E = (B - (D - sg)) + ((A - (sg - (w - 1.0))) + Be);
  if (m != 0) {
    double mp = vl::from_bits(vl::bits(m) - kshift);  // m*2^-k
    double Fm = mp * t;
    double err = fmadd(t, mp, -Fm);
    double D2 = Fm + D;
    E = ((mp * te + err) + E) + (Fm - (D2 - D));
    D = D2;
  }

  // log(1 + D + E) ~ J + IY.
  double q = ((vl::kLog1pK9 * D - vl::kLog1pK8) * (D * D) + (vl::kLog1pK7 * D - vl::kLog1pK6)) * D;
  double G = q + vl::kLog1pK5Hi;
  double Hh = (q - (G - vl::kLog1pK5Hi)) + vl::kLog1pK5Lo;
  for (int c = 0; c < 4; c++) {
    double J = G * D;
    double I = Hh * D + G * E;
    double Lr = fmadd(G, D, -J);
    double G2 = vl::kLog1pKHi[c] + J;
    Hh = ((Lr + I) + vl::kLog1pKLo[c]) + (J - (G2 - vl::kLog1pKHi[c]));
    G = G2;
  }
  double J = D * G;
  double IY = (Hh * D + E * G) + fmadd(G, D, -J);

  if (k != 0) {
    double K = static_cast<double>(k);
    Hs = Hs + K * vl::kLog1pLn2Hi;  // exact
    double km = K * vl::kLog1pLn2Mid;
    double M1 = Ms + km;
    Ls = (Ms - (M1 - km)) + (K * vl::kLog1pLn2Low + Ls);
    Ms = M1;
  }
  double Lsum = Ms + J;
  double T = Ls + IY;
  T = T + ((Ms + ((Lsum - Ms) - Lsum)) + (J - (Lsum - Ms)));
  return Log1pTerms{Hs, Lsum, T};
}

// The last step, for a finite x > -1.
[[gnu::noinline]] double log1p_last(double x) {
  VL_COUNT_PATH(2);
  return vl::log_wide_round(vl::log_wide_log1p(x));
}

// log(1 + x) for a finite x > -1; y as for log1p_accurate_terms.  With Last
// false the sum R + low' is rounded as if the test had passed (test hook).
//
// The rounding test: R = a + s and Rm = s - (R - a), a fast two-sum (a = x
// dominates -x^2/2, and a non-zero factor part Hs dominates the rest): R - a
// is exact, and Rm is the error of R exactly to nearest and within one
// rounding, <= 2^-52 ulp(R) <= 2^-104 |R|, in the directed modes; low' = Rm
// + s_lo errs by <= 2^-52 |low'|.  With the 2^-99.5 |R| of the terms, the
// exact value lies within B1 = 2^-96 |R| + 2^-52 |low'| of R + low'.  B = 2^-95 |R| + 2^-50 |low'|
// exceeds B1 by more than an ulp of low' +- B even after its own roundings,
// so the rounded ends enclose [low' - B1, low' + B1]; by monotonicity of the
// final rounding, equal ends are the rounding of the exact value.
template <bool Last>
[[gnu::noinline]] double log1p_accurate(double x, double y) {
  if ((vl::bits(x) << 1) <= 0x793fffffffffffffULL) return log1p_tiny(x);
  VL_COUNT_PATH(1);
  Log1pTerms t = log1p_accurate_terms(x, y);
  double R = t.a + t.s;
  double low = (t.s - (R - t.a)) + t.s_lo;
  if (!Last) return low + R;
  double B = vl::from_bits(vl::bits(R) & 0x7fffffffffffffffULL) * 0x1p-95 +
             vl::from_bits(vl::bits(low) & 0x7fffffffffffffffULL) * 0x1p-50;
  double lo_end = (low - B) + R;
  double hi_end = (low + B) + R;
  if (lo_end == hi_end) return lo_end;
  return log1p_last(x);
}

// The accurate path on its own, for a finite x > -1: the fast approximation
// only supplies y.
template <bool Last>
[[maybe_unused]] double log1p_accurate_alone(double x) {
  if ((vl::bits(x) << 1) <= 0x793fffffffffffffULL) return log1p_accurate<Last>(x, x);
  double g, h, l;
  log1p_fast_eval(x, g, h, l);
  return log1p_accurate<Last>(x, (h - l) + g);
}

// The fast path on its own, for a finite x > -1 with |x| >= 2^-53: its result
// when the rounding test passes, else a NaN.
[[maybe_unused]] double log1p_fast_alone(double x) {
  double g, h, l;
  log1p_fast_eval(x, g, h, l);
  double lo = (h - l) + g;
  double hi = (l + h) + g;
  if (lo == hi) return lo;
  return vl::from_bits(0x7ff8000000000000ULL);
}

}  // namespace

extern "C" double vl_cr_log1p(double x) {
  uint64_t b = vl::bits(x);
  uint64_t a2 = b << 1;
  if (a2 <= 0x793fffffffffffffULL) return log1p_tiny(x);
  if (a2 > 0x7f5fffffffffffffULL) {
    if ((b > 0x7fefffffffffffffULL && b < 0x8000000000000000ULL) || b > 0xbfefffffffffffffULL) {
      if (a2 > 0xffe0000000000000ULL) return x + x;  // NaN
      if (b == 0x7ff0000000000000ULL) return x;       // +inf
      if (b == 0xbff0000000000000ULL) return vl::pole_value();
      return vl::invalid_value();  // x < -1
    }
  }
  double g, h, l;
  log1p_fast_eval(x, g, h, l);
  double lo = (h - l) + g;
  double hi = (l + h) + g;
  if (lo == hi) return lo;
  return log1p_accurate<true>(x, lo);
}

#ifdef VELLORAN_TEST_HOOKS
// The three terms of the accurate approximation, for |x| >= 2^-53.
extern "C" void vl_test_log1p_accurate_terms(double x, double* t) {
  double g, h, l;
  log1p_fast_eval(x, g, h, l);
  Log1pTerms a = log1p_accurate_terms(x, (h - l) + g);
  t[0] = a.a;
  t[1] = a.s;
  t[2] = a.s_lo;
}
#endif
VL_TEST_HOOK(log1p_accurate, log1p_accurate_alone<true>)
VL_TEST_HOOK(log1p_nolast, log1p_accurate_alone<false>)
VL_TEST_HOOK(log1p_last, log1p_last)
VL_TEST_HOOK(log1p_fast, log1p_fast_alone)
