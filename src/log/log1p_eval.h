// The double-precision paths of log(1 + x), shared by log1p and the inverse
// hyperbolic functions (asinh, acosh, atanh, which evaluate log(1 + y) at a
// y of their own): the fast approximation with its error bound, the accurate
// triple-double terms and their rounding test.  The method and the error
// budget are in src/log/log1p.cpp; kextra adds log 2 to the value (log(2 (1 +
// x)) for the large arguments of asinh and acosh), which changes no bound:
// the integer multiple of log 2 is formed exactly in both paths.
#ifndef VL_LOG1P_EVAL_H
#define VL_LOG1P_EVAL_H

#include <cstdint>

#include "../kit/vl_kit.h"
#include "log_consts.h"
#include "log_data.h"

VL_BEGIN_SHARED

namespace log1p_detail {

using vl::fmadd;
using namespace vl::data;

// log(1 + x) for 2^-53 <= |x| < 2^-4 as g + h: (x - x^2/2) as the
// double-double g + rho (p + pe = -x^2/2 exactly, g = x + p rounded, rho =
// the exact error of that sum plus pe, rounded once: the same single
// rounding of x - x^2/2 - g as one fused operation gives, without the
// integer fmadd when the instruction is missing), plus x^3 Q(x) (the polynomial of log_poly.sollya certified on
// [-2^-4, 2^-4]); x3 = x*x2 is returned for the bound.  log1p's regime
// 2^-53 <= |x| < 2^-4, and log, log2 and log10 next to 1 at z = x - 1
// (exact there; vl::log_near_eval below).
static inline void log1p_fast_mid(double x, double x2, double& g, double& h, double& x3) {
  double x4 = x2 * x2;
  double hx = -0.5 * x;
  x3 = x * x2;
  double p = hx * x;
  double pe = vl::mul_residual(hx, x, p);  // exact (x^2 >= 2^-106)
  g = x + p;
  double rho = ((x - g) + p) + pe;  // x - g and the sum with p exact (|p| < 2^-5 |x|)
  double Q = ((vl::kLog1pC7P * x + vl::kLog1pC7Q) * x2 + (vl::kLog1pC6P * x + vl::kLog1pC6Q)) * x4 +
             ((vl::kLog1pC5P * x + vl::kLog1pC5Q) * x2 + (vl::kLog1pC4P * x + vl::kLog1pC4Q));
  Q = Q * x4 + ((vl::kLog1pC3P * x + vl::kLog1pC3Q) * x2 + (vl::kLog1pC2P * x + vl::kLog1pC2Q));
  h = Q * x3 + rho;
}

// The near-1 fast approximation hi + lo of log(1 + z) times c = ch + cl (c =
// 1 for log and log1p: ch = 1, cl = 0 give hi = g, lo = h exactly) for 2^-53 <= |z|
// < 2^-4, and its bound err (|err| is the bound; err carries the sign of
// z): kscale (kLog1pErrMid |z|^3 + kLogNearErrLin |z|), kscale 1 for log
// (budgets in src/log/log.cpp, log2.cpp and log10.cpp, checked by
// tools/log/log_err_budget.cpp).  g + h by log1p_fast_mid for every z, one
// evaluation without branches; g c as hi + er exactly (vl::mul_residual), h
// ch + (g cl + er) by two vl::mul_add (one rounding each with the fused
// instruction; without it the products round too, which the budgets
// count), h cl dropped.
struct LogNear {
  double hi, lo, err;
};

template <bool kScaled>
static inline LogNear log_near_eval(double z, double ch, double cl, double kscale) {
  double g, h, z3;
  log1p_fast_mid(z, z * z, g, h, z3);
  double l = z3 * vl::kLog1pErrMid + z * vl::kLogNearErrLin;
  if constexpr (!kScaled) return LogNear{g, h, l};
  double at = g * ch;
  double er = vl::mul_residual(g, ch, at);  // exact
  double G = vl::mul_add(h, ch, vl::mul_add(g, cl, er));
  return LogNear{at, G, l * kscale};
}

// The fast approximation g + h of log(1 + x) + kextra log 2 with its error
// bound l (|l| is the bound; l may carry the sign of x), for a finite x > -1
// with |x| >= 2^-53; kextra is 0 or 1, and 1 only for x >= 2^25 (where the
// table regime's k log 2 becomes (k + 1) log 2: |k + 1| <= 1025, so the
// product with kLog1pLn2Hi, on the 2^-39 grid, stays exact, and |g| < 2^10
// as the budget of the regime assumes).
static inline void log1p_fast_eval(double x, double& g, double& h, double& l, int kextra = 0) {
  uint64_t b = vl::bits(x);
  uint64_t a2 = b << 1;
  if (a2 <= 0x7f5fffffffffffffULL) {
    // |x| < 2^-4: one evaluation without branches, with the relative bound
    // kLog1pErrMid |x|^3 + kLogNearErrLin |x| (log's next to 1).
    LogNear v = log_near_eval<false>(x, 1.0, 0.0, 1.0);
    g = v.hi, h = v.lo, l = v.err;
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

  double K = static_cast<double>(k + kextra);
  double w = K * vl::kLog1pLn2Hi + kLog1pNeglog[i].hi;  // exact
  double cl = K * vl::kLog1pLn2Lo + kLog1pNeglog[i].lo;
  double vv = v * v;
  double P = ((vl::kLog1pM7 * v - vl::kLog1pM6) * vv + (vl::kLog1pM5 * v - vl::kLog1pM4)) * vv + (vl::kLog1pM3 * v - vl::kLog1pM2);
  P = P * vv;
  g = w + v;
  h = ((P + (sg - (v - t1))) + cl) + (v - (g - w));
  l = vl::kLog1pErrMain;
}

// Three doubles whose sum approximates a logarithm (a dominates s).
struct Log1pTerms {
  double a, s, s_lo;
};

// fp t - 1 rounded once, for w = fp t rounded with w - 1 exact and A = fp t
// - w its exact residual: (w - 1) + A, whose only rounding is that of the
// sum of the exact value's two parts; where the compiler targets a fused
// multiply-add instruction, that instruction gives the same value with one
// dependent step instead of three.
static inline double minus_one_rounded(double fp, double t, double w, double A) {
#if defined(__FMA__) || defined(__ARM_FEATURE_FMA) || defined(VL_HARDWARE_FMA)
  (void)w, (void)A;
  return __builtin_fma(fp, t, -1.0);
#else
  (void)fp, (void)t;
  return (w - 1.0) + A;
#endif
}

// log(1 + D + E) as J + IY for |D| <= 2^-16.89 and |E| <= 2^-67 (the
// reduced argument of log_factor_terms), with the polynomial p of
// tools/log/log_poly.sollya ("log1p accurate polynomial", within 2^-136.53
// relative on [-2^-16, 2^-16]) written as
//   p(D) = D - D^2/2 + D^3 V,  V = (KHi[1] + KLo[1]) + KHi[0] D + D rho,
//   rho = K5 D - K6 D^2 + K7 D^3 - K8 D^4 + K9 D^5  (K5 = kLog1pK5Hi),
// and the low part by its first-order term E/(1 + D) ~ E (1 - D + D^2 - D^3).
// Every product that must be exact is split by vl::mul_residual, so that no
// step waits for a long chain of compensations: V's high part Vh = KHi[1] +
// D/4 (D/4 exact) is ready after one sum, D^3 = c3 + c3l after two products,
// P + Pe = c3 Vh exactly, and the sums D - D^2/2 and + P are fast two-sums
// (J1, J); the polynomial rho, V's low part Vl and the low terms are summed
// beside that chain and meet it only in IY.  The error bound, derived term
// by term in src/log/log1p.cpp, is 2^-101.68 |D| + 2^-117.
static inline void log1p_factor_series(double D, double E, double& J, double& IY) {
  double d2 = D * D;
  double d2e = vl::mul_residual(D, D, d2);  // D^2 = d2 + d2e exactly
  double c3 = d2 * D;
  double c3e = vl::mul_residual(d2, D, c3);       // d2 D = c3 + c3e exactly
  double c3l = vl::mul_add(d2e, D, c3e);          // D^3 ~ c3 + c3l
  double u = vl::kLog1pKHi[0] * D;                // -D/4, exact
  double Vh = vl::kLog1pKHi[1] + u;
  double rho = vl::mul_add(d2, vl::mul_add(d2, vl::mul_add(vl::kLog1pK9, D, -vl::kLog1pK8),
                                           vl::mul_add(vl::kLog1pK7, D, -vl::kLog1pK6)),
                           vl::kLog1pK5Hi * D);
  double Vl = ((vl::kLog1pKHi[1] - Vh) + u) + vl::mul_add(D, rho, vl::kLog1pKLo[1]);
  double P = c3 * Vh;
  double Pe = vl::mul_residual(c3, Vh, P);  // c3 Vh = P + Pe exactly
  double h = -0.5 * d2;                     // exact
  double J1 = D + h;
  double J1l = (D - J1) + h;
  J = J1 + P;
  double J2l = (J1 - J) + P;
  double Et = vl::mul_add(E, (d2 - c3) - D, E);  // E (1 - D + D^2 - D^3)
  double small = vl::mul_add(c3, Vl, vl::mul_add(c3l, Vh, Pe + (-0.5 * d2e)));
  IY = (J1l + (Et + small)) + J2l;  // J2l, the last to be ready, last
}

// The accurate approximation a + s + s_lo of log(f + m) + kextra log 2, for
// a normal f > 0 and m = 0 or |m| <= 2^-52 |f| (1 + x = f + m for log1p, x
// itself for log); y is a value close to the result, used only to choose the
// factors (N = round(2^16 log2(f + m)) must satisfy |N| < 2^27).  y need
// not be closer than 2^-18.5 to log(f + m) + kextra log 2: N, the rounding
// of y 2^16/log 2 (|N| < 2^27; the constant and the product rounded:
// 2^-24), then lies within delta <= 0.5 + 2^16/log 2 2^-18.5 + 2^-24 <=
// 0.76 of 2^16 log2(f + m), and with the factors on 26 bits (4 roundings
// of at most 2^-25 relative) |D + E| <= 2^(0.76 2^-16) (1 + 2^-23) - 1 <=
// 2^-16.9, inside the |D| <=
// 2^-16 on which the series of log(1 + D + E) and the budget of
// src/log/log1p.cpp hold (an exact choice gives 2^-17.5).  kextra
// moves a power of two out of f: log scales a subnormal x by 2^52 and passes
// kextra = -52; k + kextra stays within +-1075, so K log 2's high part is
// still exact (the 2^-39 grid of kLog1pLn2Hi, 11 bits of K) and K times the
// middle part (41 bits) too.
static inline Log1pTerms log_factor_terms(double f, double m, double y, int kextra) {
  // N ~ 2^16*log2(1 + x) = 65536*k + sum (d_j - 8)*16^(4-j).
  double z = y * vl::kLog1pInvLn2x16;
  int64_t N = static_cast<int64_t>(vl::roundeven_exact(z)) - 65536 * static_cast<int64_t>(kextra);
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

  uint64_t kshift = static_cast<uint64_t>(k) << 52;
  double fp = vl::from_bits(vl::bits(f) - kshift);  // f*2^-k
  double o = kLog1pFactor[0][d1] * kLog1pFactor[1][d2];  // exact
  double r = kLog1pFactor[2][d3] * kLog1pFactor[3][d4];  // exact
  double t = o * r;
  double te = vl::mul_residual(o, r, t);  // t + te = F1*F2*F3*F4 exactly

  double w = fp * t;
  double A = vl::mul_residual(t, fp, w);
  double B = fp * te;
  double Be = vl::mul_residual(te, fp, B);
  double sg = minus_one_rounded(fp, t, w, A);  // (w - 1) + A
  double D = B + sg;
  double E = (B - (D - sg)) + ((A - (sg - (w - 1.0))) + Be);
  if (m != 0) {
    double mp = vl::from_bits(vl::bits(m) - kshift);  // m*2^-k
    double Fm = mp * t;
    double err = vl::mul_residual(t, mp, Fm);
    double D2 = Fm + D;
    E = ((mp * te + err) + E) + (Fm - (D2 - D));
    D = D2;
  }

  // log(1 + D + E) ~ J + IY (log1p_factor_series).
  double J, IY;
  log1p_factor_series(D, E, J, IY);

  if (k + kextra != 0) {
    double K = static_cast<double>(k + kextra);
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

// The accurate approximation a + s + s_lo of log(1 + x) + kextra log 2, for
// a finite x > -1 with |x| >= 2^-53; y is a value close to log(1 + x) +
// kextra log 2 (the low end of the fast interval), used only to choose the
// factors; kextra as for log1p_fast_eval (0, or 1 for x >= 2^25).
static inline Log1pTerms log1p_accurate_terms(double x, double y, int kextra = 0) {
  uint64_t b = vl::bits(x);
  uint64_t a2 = b << 1;
  if (a2 <= 0x7e9fffffffffffffULL) {
    // |x| < 2^-10: x - x^2/2 + x^3*(t3 + t4*x + ...).
    double d = x * x;
    double e = vl::mul_residual(x, x, d);  // x^2 = d + e exactly
    double f3 = x * d;
    double t = vl::mul_residual(d, x, f3);
    double f3lo = x * e + t;  // x^3 ~ f3 + f3lo
    // H = T3 + T4 x + ... by Horner's rule from T7 down: the high parts H by
    // one fused step each (vl::mul_add), the low parts L by one fused step
    // each on a sum formed beside the chain (the error of the step's high
    // part, the residual of x H, the coefficient's low part); T7's low part
    // enters with the first step.
    double q = (vl::kLog1pT11 * x - vl::kLog1pT10) * d + (vl::kLog1pT9 * x - vl::kLog1pT8);
    double H = vl::mul_add(q, x, vl::kLog1pT7Hi);
    double Lh = vl::kLog1pT7Lo;
    for (int n = 0; n < 4; n++) {
      double p = x * H;
      double pe = vl::mul_residual(x, H, p);  // x H = p + pe exactly
      double H2 = vl::mul_add(x, H, vl::kLog1pTHi[n]);
      Lh = vl::mul_add(Lh, x, (p - (H2 - vl::kLog1pTHi[n])) + (pe + vl::kLog1pTLo[n]));
      H = H2;
    }
    double J = H * f3;
    double low = vl::mul_add(f3lo, H, Lh * f3) + vl::mul_residual(f3, H, J);
    double S = -0.5 * d + J;
    double S_lo = (-0.5 * e + low) + (J - (S - (-0.5 * d)));
    return Log1pTerms{x, S, S_lo};
  }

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

  return log_factor_terms(f, m, y, kextra);
}

// The rounding test of the accurate terms (derived in src/log/log1p.cpp):
// R = a + s and Rm = s - (R - a), a fast two-sum; low' = Rm + s_lo; the
// exact value lies within B1 = 2^-96 |R| + 2^-52 |low'| of R + low' when the
// terms are within 2^-97 |R| of it (log1p's own terms: 2^-99.5 |R|).  True,
// with the result in *res, when both ends of the interval +- B (B = 2^-95 |R|
// + 2^-50 |low'|) round alike; otherwise *res is the rounding of R + low'.
static inline bool log1p_terms_round(const Log1pTerms& t, double* res) {
  double R = t.a + t.s;
  double low = (t.s - (R - t.a)) + t.s_lo;
  double B = vl::from_bits(vl::bits(R) & 0x7fffffffffffffffULL) * 0x1p-95 +
             vl::from_bits(vl::bits(low) & 0x7fffffffffffffffULL) * 0x1p-50;
  double lo_end = (low - B) + R;
  double hi_end = (low + B) + R;
  *res = lo_end;
  if (lo_end == hi_end) return true;
  *res = low + R;
  return false;
}

// The accurate terms of log x for a positive finite x != 1; y is a value
// close to log x, used only to choose the factors.  Next to 1 (|x - 1| <
// 2^-10, where x - 1 is exact) the series of log1p_accurate_terms at x - 1;
// otherwise the factor reduction with f = x, m = 0 (x scaled by 2^52 first
// when it is subnormal).  The budget is log1p's (src/log/log1p.cpp): the
// terms are within 2^-99.5 |log x| of it (src/log/log.cpp).
static inline Log1pTerms log_accurate_terms(double x, double y) {
  double z = x - 1.0;  // exact when it is used (x in [1/2, 2])
  if ((vl::bits(z) << 1) <= 0x7e9fffffffffffffULL) return log1p_accurate_terms(z, y);
  if ((vl::bits(x) >> 52) == 0) return log_factor_terms(vl::barrier(x) * 0x1p52, 0.0, y, -52);
  return log_factor_terms(x, 0.0, y, 0);
}

// The rounding test of log1p_accurate_terms' series (|z| < 2^-10, a = z
// exact, |s| <= 0.51 z^2 <= 2^-11 |a|), used by log next to 1, whose values
// lie close to a rounding boundary for the arguments 1 + k 2^-52 (|log x -
// z + z^2/2| ~ |z|^3/3).  The error of the terms is below 2^-100.9 z^2
// (src/log/log1p.cpp: 2^-102.67 z^2 for the evaluation, the Horner sum,
// z^2, z^3 and the final sums together, and the series' 2^-119.99 relative
// to z^3 Q); R = a + s
// is within a factor 2 of a, so R - a is exact and Rm = s - (R - a) is the
// rounding of the exact error of R (exact to nearest; within 2^-52 |Rm| in
// the directed modes), and low' = Rm + s_lo rounds once more: with |s_lo|
// <= 2^-51 |s|, the exact value lies within B1 = 2^-100.5 z^2 + 2^-50.9
// |low'| of R + low'.  B = 2^-99 z^2 + 2^-49 |low'|, after its own three
// roundings, exceeds B1 plus an ulp of low' +- B, so the rounded ends
// enclose [low' - B1, low' + B1] as in log1p_terms_round.  True, with the
// result in *res, when both ends round alike; otherwise *res is the
// rounding of R + low'.
static inline bool log_series_round(const Log1pTerms& t, double z, double* res) {
  double R = t.a + t.s;
  double low = (t.s - (R - t.a)) + t.s_lo;
  double B = (z * z) * 0x1p-99 + vl::from_bits(vl::bits(low) & 0x7fffffffffffffffULL) * 0x1p-49;
  double lo_end = (low - B) + R;
  double hi_end = (low + B) + R;
  *res = lo_end;
  if (lo_end == hi_end) return true;
  *res = low + R;
  return false;
}

// The terms t times c = ch + cl (a double-double, |cl| <= 2^-53 |ch|):
// a ch and s ch exactly as P + e and Q + eq, then L = s_lo ch + ((a + s) cl
// + (e + eq)) by two fused operations (four roundings in all), s_lo cl
// dropped.  P dominates Q as a dominates s.  The added error
// (src/log/log10.cpp) is below 2^-100 (|a| + |s|) |c|.
static inline Log1pTerms log_terms_scale(const Log1pTerms& t, double ch, double cl) {
  double P = t.a * ch;
  double e = fmadd(t.a, ch, -P);
  double Q = t.s * ch;
  double eq = fmadd(t.s, ch, -Q);
  double L = fmadd(t.s_lo, ch, fmadd(t.a + t.s, cl, e + eq));
  return Log1pTerms{P, Q, L};
}

// The rounding test of a near-1 approximation: true, with the result in
// *res, when both ends of the interval round alike; *res is the low end
// otherwise too.
static inline bool log_near_round(const LogNear& v, double* res) {
  double lo = (v.lo - v.err) + v.hi;
  double hi = (v.lo + v.err) + v.hi;
  *res = lo;
  return lo == hi;
}

// The accurate path of log(1 + y) + kextra log 2 times sg, for y = yh + yl >
// 0 given as its high part yh >= 2^-53 and c ~ yl/(1 + yh) (asinh, acosh,
// atanh; sg in {1, -1, 1/2, -1/2}, exact products): the terms of log(1 +
// yh) + kextra log 2, c added to the lowest (one rounding, below 2^-102 |R|), all three
// times sg, then log1p_terms_round; the terms (2^-99.5), the argument and c
// (the caller's count) must stay within 2^-97 of the value together.
static inline bool log1p_dd_accurate(double yh, double c, double approx, int kextra, double sg, double* res) {
  Log1pTerms t = log1p_accurate_terms(yh, approx, kextra);
  t.s_lo = t.s_lo + c;
  t.a = t.a * sg;
  t.s = t.s * sg;
  t.s_lo = t.s_lo * sg;
  return log1p_terms_round(t, res);
}

}  // namespace log1p_detail

using log1p_detail::Log1pTerms;
using log1p_detail::log1p_accurate_terms;
using log1p_detail::log1p_fast_mid;
using log1p_detail::log_accurate_terms;
using log1p_detail::log_factor_terms;
using log1p_detail::LogNear;
using log1p_detail::log_near_eval;
using log1p_detail::log_near_round;
using log1p_detail::log_series_round;
using log1p_detail::log_terms_scale;
using log1p_detail::log1p_fast_eval;
using log1p_detail::log1p_dd_accurate;
using log1p_detail::log1p_terms_round;

VL_END_SHARED

#endif  // VL_LOG1P_EVAL_H
