// Error budgets of the fast paths of exp, expm1 (|x| >= 1/4), sinh and cosh
// (through the reduction) and tanh (the quotient, above 3.68, the
// difference from 1/4 to 3.68 and the series below 1/4), term by term,
// checked against the constants of src/exp/exp.cpp, expm1.cpp, sinh.cpp,
// cosh.cpp and tanh.cpp (passed on the command line by tools/exp/regen.sh, which
// reads them from the sources).  Prints each term in units of 2^-63, the
// total and "holds" or "FAIL"; exits with status 1 on a failure.
// tools/exp/regen.sh writes the output to tools/exp/exp_err_budget.txt.
//
// Every floating-point operation of the fast paths rounds in the current
// direction, so it errs by less than one ulp of its result: at most
// ulp_of(M) for a result of magnitude at most M (ulp_of(M) = 2^(floor(log2
// M) - 52)), and at most 2^-52 |result| in any case.  The bound arithmetic
// here rounds upward (sums and products of positive upper bounds), so every
// printed figure is an upper bound.
//
// The fast evaluation (exp_fast_z and exp_fast_tail of src/exp/exp_core.h),
// with th + tl the table value (1 <= th < 2, |tl| < 2^-50.9, (T1)):
//   z = (x - kd C1) + kd C2: x - kd C1 exact, kd C2 and the sum rounded, kd C3
//     dropped (|kd| < 2^23.2); |z| < 0x1.64p-14 (R1);
//   S = ((C4 z + C3) (z z)) + (0.5 z + 1): five roundings;
//   p = (S (z th)) + tl: three roundings; p ~ th (e^z - 1) + tl;
//   the product tl e^z is taken as tl: tl (e^z - 1) is left out;
//   the polynomial 1 + z S is within 2^-76.17 of e^z (exp_poly.sollya);
//   the table within 2.14 2^-102 th of its power of two (T1).
//
//   g++ -std=c++20 -O1 -frounding-math -I. tools/exp/exp_err_budget.cpp -lmpfr -lgmp
//   ./a.out EXP_FAST_BOUND EXP_FAST_SUB_BOUND EXPM1_FAST_BOUND \
//     SINH_MID SINH_FAR SINH_LARGE COSH_MID COSH_FAR COSH_LARGE TANH_QUOTIENT
//     SINH_SERIES COSH_SERIES_QUAD COSH_SERIES_ABS COSH_POLY EXPM1_SERIES_CUBIC
//     EXPM1_SERIES_LIN TANH_SERIES TANH_SERIES_TAIL TANH_DIFF
//     TANH_SHORT
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "src/exp/exp_coeffs.h"
#include "tools/common/odd_series_budget.h"

namespace {

const double kU = 0x1p-52;
const double kZMax = 0x1.64p-14;         // (R1)
const double kTlMax = 0x1.126p-51;     // 2^-50.9 rounded up
const double kKdMax = 0x1.2612p+23;    // 2^23.2 rounded up
const double kC2 = 0x1.718432a1b0e26p-47;     // kExpLn2StepMid
const double kC3 = 0x1.9ff0342542fc3p-102;    // kExpLn2StepLo
const double kPolyErr = 0x1.c62p-77;   // 2^-76.1732 (exp_poly.sollya) rounded up
const double kTableErr = 0x1.12p-101;            // 2.14 2^-102 (T1)
const double kFastC3 = 0x1.5555555555556p-3;     // |kExpFastC3| rounded up
const double kFastC4 = 0x1.5555555555556p-5;     // |kExpFastC4| rounded up

bool all_hold = true;

// Bound on the rounding error of a result of magnitude at most m.
double ulp_of(double m) {
  int e;
  std::frexp(m, &e);  // m = f 2^e, 1/2 <= f < 1
  return std::ldexp(1.0, e - 1 - 52);
}

struct terms {
  double z, s, zth, prod, tl, tl_left, poly, table, pmax;
};

// The fast evaluation's error, absolute on th + p, for th < thmax.
terms fast_terms(double thmax) {
  terms t{};
  double ez = 1.0 + kZMax + kZMax * kZMax;           // e^|z| < 1 + |z| + |z|^2
  double zc = kZMax + ulp_of(kZMax);                 // the computed |z|
  // z: the sum's rounding, kd C2 rounded, kd C3 dropped; moves th e^z by
  // th e^z dz.
  double dz = ulp_of(kZMax) + ulp_of(kKdMax * kC2) + kKdMax * kC3;
  t.z = dz * thmax * ez;
  // S and its roundings, weighed by |z th|.
  double zz = zc * zc;
  double inner = kFastC4 * zc + kFastC3;
  double hz = 1.0 + 0.5 * zc;
  double smax = inner * zz + hz;
  double ds = ulp_of(zz) * inner + ulp_of(inner) * zz + ulp_of(inner * zz) + ulp_of(hz) + ulp_of(smax);
  double zth = zc * thmax;
  t.s = ds * zth;
  t.zth = ulp_of(zth) * smax;
  t.prod = ulp_of(smax * zth);
  t.pmax = smax * zth + kTlMax;
  t.tl = ulp_of(t.pmax);
  t.tl_left = kTlMax * (ez - 1.0);
  t.poly = kPolyErr * thmax;
  t.table = kTableErr * thmax * ez;
  return t;
}

double units(double v) { return v * 0x1p63; }

double print_terms(const terms& t) {
  std::printf("  z rounded (times th e^z)          %.4f\n", units(t.z));
  std::printf("  S's five roundings (times z th)   %.4f\n", units(t.s));
  std::printf("  z th rounded (times S)            %.4f\n", units(t.zth));
  std::printf("  S (z th) rounded                  %.4f\n", units(t.prod));
  std::printf("  + tl rounded                      %.4f\n", units(t.tl));
  std::printf("  tl (e^z - 1) left out             %.4f\n", units(t.tl_left));
  std::printf("  polynomial (2^-76.17 th)          %.4f\n", units(t.poly));
  std::printf("  table (T1)                        %.4f\n", units(t.table));
  return t.z + t.s + t.zth + t.prod + t.tl + t.tl_left + t.poly + t.table;
}

void verdict(const char* what, double need, double have) {
  bool ok = need <= have;
  all_hold = all_hold && ok;
  std::printf("%s: needed %.4f, constant %a = %.4f: %s\n\n", what, units(need), have, units(have), ok ? "holds" : "FAIL");
}


// sinh and cosh through the reduction (src/exp/sinh.cpp, cosh.cpp), on the
// scale where v = th 2^(e-1) lies in [1, 2) (the scalings by powers of two
// are exact).  P+ = ((C3 + C4 z) z^2 + (1 + z/2)) z and P- (the same in -z)
// are within 2^-73.86 of e^(+-z) - 1 (exp_poly.sollya); each has seven
// roundings.  Positive part v (1 + P+) + u, |u| <= 2^-50.9 v; negative part
// L (1 + P-) + G (|x| <= 5) or I (1 + P-) with I = the rounded product of the
// high table words, within 2^-50.9 + 2^-52 of its power of two, relative.
const double kHypPolyErr = 0x1.16ep-74;  // 2^-73.8632 (exp_poly.sollya) rounded up
const double kHypC3 = 0x1.5555555555556p-3, kHypC4 = 0x1.5555555555556p-5;

// Error of one exponential's part, scale s (v or L) at most smax: P's
// roundings times s, its polynomial error, the dropped low word times P, and
// the table.
struct part {
  double pmax, err;
};
part hyp_part(double smax, double lowrel) {
  double zc = kZMax + ulp_of(kZMax);
  double z2 = zc * zc;
  double c4z = kHypC4 * zc;
  double inner = kHypC3 + c4z;
  double q = inner * z2;
  double h = 1.0 + 0.5 * zc;
  double sm = q + h;
  double pmax = sm * zc;
  double ds = ulp_of(z2) * inner + (ulp_of(c4z) + ulp_of(inner)) * z2 + ulp_of(q) + ulp_of(h) + ulp_of(sm);
  double ez = 1.0 + kZMax + kZMax * kZMax;
  double err = (ds * zc + ulp_of(pmax)) * smax + kHypPolyErr * smax + lowrel * smax * (ez - 1.0) +
               kTableErr * smax * ez;
  return part{pmax, err};
}

// The rounded z moves both parts by (v + L) e^|z| dz.
double hyp_dz(double vsum) {
  double ez = 1.0 + kZMax + kZMax * kZMax;
  double dz = ulp_of(kZMax) + ulp_of(kKdMax * kC2) + kKdMax * kC3;
  return dz * vsum * ez;
}

// 1/4 (cosh: 1/8) <= |x| <= 5: sinh or cosh.  d = v - L (resp. M = v + L) and r
// its exact rounding error, D = (r - ((P- L) + G)) + ((P+ v) + u) (cosh:
// (((P- L) + G) + r) + ((P+ v) + u)), bound K d: five roundings in D, the
// test's D -+ K d; L/v <= e^(-2|x| + 2|z|) (1 + 2^-50) <= rho_max.  Returns
// the largest error / (v - L) (resp. (v + L)) over slices of v and of
// rho = L/v.
double hyp_mid(bool cosh, double k, double* at_rho) {
  double worst = 0.0;
  // cosh takes this path from |x| = 1/8, sinh from 1/4.
  double rmin = std::exp(-10.0 - 4 * kZMax), rmax = std::exp((cosh ? -0.25 : -0.5) + 4 * kZMax);
  const int nr = 512;
  for (int i = 0; i < 64; i++) {
    double v0 = 1.0 + i / 64.0, v1 = 1.0 + (i + 1) / 64.0;
    for (int j = 0; j < nr; j++) {
      double r0 = rmin * std::pow(rmax / rmin, double(j) / nr);
      double r1 = rmin * std::pow(rmax / rmin, double(j + 1) / nr);
      double l1 = v1 * r1;
      part pp = hyp_part(v1, kTlMax), pm = hyp_part(l1, kTlMax);
      double err = pp.err + pm.err + hyp_dz(v1 + l1);
      double ppv = pp.pmax * v1 + kTlMax * v1, pml = pm.pmax * l1 + kTlMax * l1;
      double rr = ulp_of(v1 + l1);  // |r| <= ulp(d), ulp(M)
      err = err + ulp_of(pp.pmax * v1) + ulp_of(ppv) + ulp_of(pm.pmax * l1) + ulp_of(pml);
      err = err + ulp_of(rr + pml) + ulp_of(rr + pml + ppv);
      double kd = k * (v1 + l1);
      err = err + ulp_of(rr + pml + ppv + kd);
      double den = cosh ? v0 * (1.0 + r0) : v0 * (1.0 - r1);
      // K d is formed from the rounded d (resp. M) and rounded itself.
      double need = err / (den * (1.0 - 4 * kU));
      if (need > worst) {
        worst = need;
        *at_rho = r0;
      }
    }
  }
  return worst;
}

// 5 < |x| <= 53 ln 2: D = ((u - ((P- I) + I)) + P+ v) (cosh: (((P- I) + I) +
// u) + P+ v), bound K v: I/v <= e^(-10 + 2|z|), four roundings and the test.
double hyp_far(double k) {
  double worst = 0.0;
  for (int i = 0; i < 256; i++) {
    double v0 = 1.0 + i / 256.0, v1 = 1.0 + (i + 1) / 256.0;
    double i1 = v1 * std::exp(-10.0 + 4 * kZMax);
    part pp = hyp_part(v1, kTlMax), pm = hyp_part(i1, kTlMax + kU);
    // I's own error, 2^-50.9 + 2^-52 of it, times e^-z.
    double ez = 1.0 + kZMax + kZMax * kZMax;
    double err = pp.err + pm.err + hyp_dz(v1 + i1) + (kTlMax + kU) * i1 * ez;
    double ni = i1 * (1.0 + pm.pmax);
    double ppv = pp.pmax * v1;
    err = err + ulp_of(pm.pmax * i1) + ulp_of(ni) + ulp_of(ni + kTlMax * v1) + ulp_of(ppv) +
          ulp_of(ni + kTlMax * v1 + ppv);
    err = err + ulp_of(ni + kTlMax * v1 + ppv + k * v1);
    // The result is at least v - I; K v rounded.
    double need = err / (v0 * (1.0 - i1 / v0) * (1.0 - 2 * kU));
    if (need > worst) worst = need;
  }
  return worst;
}

// |x| > 53 ln 2: C = (P+ th) + tl, bound K th; e^-|x| dropped (e^-2|x| <
// 2^-106 of the result); the test's C -+ K th.
double hyp_large(double k) {
  double worst = 0.0;
  for (int i = 0; i < 256; i++) {
    double v0 = 1.0 + i / 256.0, v1 = 1.0 + (i + 1) / 256.0;
    part pp = hyp_part(v1, kTlMax);
    double err = pp.err + hyp_dz(v1) + 0x1p-105;
    double c = pp.pmax * v1 + kTlMax * v1;
    err = err + ulp_of(pp.pmax * v1) + ulp_of(c) + ulp_of(c + k * v1);
    double need = err / (v0 * (1.0 - 2 * kU));
    if (need > worst) worst = need;
  }
  return worst;
}

void hyp_report(const char* f, bool cosh, double kmid, double kfar, double klarge) {
  double rho = 0.0;
  double m = hyp_mid(cosh, kmid, &rho);
  std::printf("%s, %s <= |x| <= 5 (units of 2^-63 of %s): largest %.4f at e^-2|x| ~ %.4f\n", f,
              cosh ? "1/8" : "1/4", cosh ? "v + L" : "v - L", units(m), rho);
  verdict(cosh ? "cosh kFastMidBound" : "sinh kFastMidBound", m, kmid);
  double fa = hyp_far(kfar);
  std::printf("%s, 5 < |x| <= 53 ln 2 (units of 2^-63 of v): largest %.4f\n", f, units(fa));
  verdict(cosh ? "cosh kFastFarBound" : "sinh kFastFarBound", fa, kfar);
  double la = hyp_large(klarge);
  std::printf("%s, |x| > 53 ln 2 (units of 2^-63 of th): largest %.4f\n", f, units(la));
  verdict(cosh ? "cosh kFastLargeBound" : "sinh kFastLargeBound", la, klarge);
}

// tanh, 0x1.d76c8b439580fp+1 < |x| <= 0x1.30fc1931f09c9p+4 (src/exp/tanh.cpp):
// E = e^-2|x| = m e^(2t), m = 2^e times the rounded product of the high
// table words (within |tl| <= 2^-50.9 of its power of two, (T1)), t =
// -ln2/8192 k - |x| by one fused operation (ln2/8192 rounded: its error
// times k, compensated to first order by 0x1.3p-54 |x|), E = ((P(t) +
// 0x1.3p-54 |x|) m) + m with P(t) = ((C4 t + C3) t^2 + (2t + 2)) t within
// 2^-76.17 of e^(2t) - 1 (exp_poly.sollya); q = (E + E)/(E + 1), the test
// s - (B + q) with B = K E.  Relative errors of E, then of q (E + 1 and the
// division rounded), absolute on q (q <= 2E), plus the rounding of B + q.
double tanh_quotient(double k) {
  double tmax = 0x1.64p-15 + 0x1p-60;
  double axmax = 0x1.30fc1931f09c9p+4;
  double c3 = 0x1.5555555555556p0, c4 = 0x1.5555555555556p-1;  // kTanhFastC3, C4 rounded up
  // 2 (ln2/8192 - 0x1.62e42fefa39efp-14) 8192/ln 2 rounded up, and ln2/8192
  // - 0x1.62e42fefa39efp-14 rounded up (computed with 60 digits of ln 2).
  double corr_exact = 0x1.34959296ef3a4p-54, delta = 0x1.acp-69;
  double e2t = 1.0 + 2 * tmax + 4 * tmax * tmax;
  double m_err = kTlMax + kTableErr;
  double t_err = 2 * (ulp_of(tmax) + delta * 0.5001) * e2t;
  double corr_err = (corr_exact - 0x1.3p-54) * axmax;
  double tt = tmax * tmax;
  double c4t = c4 * tmax, inner = c4t + c3, q1 = inner * tt, h = 2.0 + 2 * tmax, sm = q1 + h;
  double pmax = sm * tmax;
  double p_err = (ulp_of(tt) * inner + (ulp_of(c4t) + ulp_of(inner)) * tt + ulp_of(q1) + ulp_of(h) + ulp_of(sm)) * tmax +
                 ulp_of(pmax) + ulp_of(pmax + 0x1.3p-54 * axmax) + ulp_of(0x1.3p-54 * axmax);
  double pm_err = kU * (pmax + 0x1.3p-54 * axmax);  // (P + c) m rounded, relative to m
  double e_round = kU;                               // + m rounded
  double poly = kPolyErr * 2;                        // relative, e^(2t) <= 1.0002
  double eps_e = m_err + t_err + corr_err + p_err + pm_err + e_round + poly;
  double eps_q = eps_e + 2 * kU;  // E + 1 and the quotient rounded
  double abs_q = eps_q * 2.0;     // times q <= 2E, in units of E
  double test = kU * (2.0 + k);   // B + q rounded
  double need = (abs_q + test) * (1.0 + 4 * kU);
  auto u52 = [](double v) { return v * 0x1p52; };
  std::printf("tanh, 0x1.d76c8b439580fp+1 < |x| (units of 2^-52 E):\n");
  std::printf("  m (the high table words' product)   %.4f\n", u52(m_err));
  std::printf("  t rounded, ln2/8192's residual      %.4f\n", u52(t_err));
  std::printf("  0x1.3p-54 |x| against its exact     %.4f\n", u52(corr_err));
  std::printf("  P's roundings, + 0x1.3p-54 |x|      %.4f\n", u52(p_err));
  std::printf("  (P + c) m rounded                   %.4f\n", u52(pm_err));
  std::printf("  + m rounded                         %.4f\n", u52(e_round));
  std::printf("  polynomial                          %.4f\n", u52(poly));
  std::printf("  E relative                          %.4f\n", u52(eps_e));
  std::printf("  q relative (E + 1, the division)    %.4f\n", u52(eps_q));
  std::printf("  q absolute (q <= 2E)                %.4f\n", u52(abs_q));
  std::printf("  the test's B + q rounded            %.4f\n", u52(test));
  std::printf("  total                               %.4f\n", u52(need));
  return need;
}

// tanh, 1/4 <= |x| <= 0x1.d76c8b439580fp+1 (src/exp/tanh.cpp): E = e^-2|x|
// = (m + r) e^(2t) up to the table's (T1) 2.14 2^-102 m, m = 2^e th (th the
// rounded product of the high table words), r = 2^e tl (|r| <= 2^-50.9 m),
// t = z/2 (|t| <= 0x1.64p-15, (R1)).  Relative to m:
//   w = ((-C1/2) kd - |x|) + (C2/2) kd: the first sum exact, (C2/2) kd and
//     the sum rounded, (C3/2) kd dropped (|kd| <= 0x1.6p15 here); e^(2w)
//     against e^(2t): 2 |w - t| e^(2 tmax);
//   P = mul_add(ww, S, 2w), S = mul_add(mul_add(C4, w, C3), w, 2), ww = w w:
//     within 2^-76.17 of e^(2w) - 1 as a polynomial (exp_poly.sollya, z =
//     2w); its roundings (products apart without the fused instruction),
//     weighed by ww for those of S, and P's own;
//   W = mul_add(P, m, mul_add(r, P, r)): P m and the sum, r P and r + r P
//     rounded; A2 + Wl = W + m exactly (fast two-sum);
//   the table: 2.14 2^-102 e^(2t).
// Divided by E >= m (1 - 2^-50.9 - 2^-100.9) e^(-2 tmax): eps_E.  The
// quotient BA + w2 against (A2 + Wl)/(1 + A2 + Wl) (|y| = |K + B c| <=
// 2.415 2^-52 with c = 1 + E - (A2 + 1) rounded into c0), in units of 2^-104 A2:
// c0, c0 B, cq + K, (..) B, (..) A2, Wl B, + cq and + D rounded (1, 1, 2,
// 2, 2.415, 1, 3.415 and 4.415), the dropped y B Wl (2.415) and y^2/(1 +
// y) (5.84).  The value 2 (1/2 - Q): Q's error
// E eps_E/(1 + E)^2 <= A2 eps_E (1 + 2^-50) doubled; absolute roundings:
// w3's difference (2^-105, doubled by o) and the test's ends w3 -+ eb
// (2^-104), divided by A2 >= e^(-2 0x1.d76c8b439580fp+1) (1 - 2^-50).  The
// bound eb = K A2 rounded (1 - 2^-52).
double tanh_diff() {
  double tmax = 0x1.64p-15;
  double kdmax = 0x1.6p15;
  double c3 = 0x1.5555555555556p0, c4 = 0x1.5555555555556p-1;  // kTanhFastC3, C4 rounded up
  double c2h = 0x1.718432a1b0e26p-48, c3h = 0x1.9ff0342542fc3p-103;  // kExpLn2StepMid/2, kExpLn2StepLo/2
  double e2t = 1.0 + 2 * tmax + 4 * tmax * tmax;
  double dw = ulp_of(tmax) + ulp_of(kdmax * c2h) + kdmax * c3h;
  double wc = tmax + dw;                    // the computed |w|
  double w_err = 2 * dw * e2t * (1.0 + kTlMax);
  double ww = wc * wc;
  double c4w = c4 * wc, inner = c4w + c3, iw = inner * wc, S = iw + 2.0;
  double s_err = (ulp_of(c4w) + ulp_of(inner)) * wc + ulp_of(iw) + ulp_of(S);
  double wws = ww * S;
  double pmax = 2 * wc + wws;
  double p_err = (s_err * ww + ulp_of(ww) * S + ulp_of(wws) + ulp_of(pmax)) * (1.0 + kTlMax);
  double poly = kPolyErr * (1.0 + kTlMax);
  double rp = kTlMax * (1.0 + pmax);
  double w_round = kU * pmax + 2 * kU * rp + kU * (pmax + rp);  // P m, r P + r (2), W
  double table = kTableErr * e2t;
  double eabs = w_err + p_err + poly + w_round + table;
  double eps_e = eabs / ((1.0 - kTlMax - 0x1p-100) * (1.0 / e2t));
  double div = (1 + 1 + 2 + 2 + 2.415 + 1 + 3.415 + 4.415 + 2.415 + 5.84) * 0x1p-104;
  double emin = 0x1.4bp-11;  // below e^(-2 0x1.d76c8b439580fp+1) = 0x1.4b99...p-11
  double absr = (2 * 0x1p-105 + 0x1p-104) / (emin * (1.0 - 0x1p-50));
  double need = (2 * eps_e * (1.0 + 0x1p-50) + 2 * div + absr) / (1.0 - 0x1p-52);
  auto u64 = [](double v) { return v * 0x1p64; };
  std::printf("tanh, 1/4 <= |x| <= 0x1.d76c8b439580fp+1 (units of 2^-64; E's terms relative to m):\n");
  std::printf("  w rounded, C3/2 kd dropped (e^(2w))      %.4f\n", u64(w_err));
  std::printf("  P's roundings                             %.4f\n", u64(p_err));
  std::printf("  polynomial                                %.4f\n", u64(poly));
  std::printf("  P m, r P + r (2) and W rounded            %.4f\n", u64(w_round));
  std::printf("  table (T1)                                %.4f\n", u64(table));
  std::printf("  E relative (eps_E)                        %.4f\n", u64(eps_e));
  std::printf("  the quotient, per A2                      %.4f\n", u64(div));
  std::printf("  w3 and the ends, per A2 (at the smallest) %.4f\n", u64(absr));
  std::printf("  total per A2: 2 eps_E + 2 (quotient) + the rest   %.4f\n", u64(need));
  return need;
}

// tanh, 0x1.d12ed0af1a27fp-27 < |x| < 2^-5 (src/exp/tanh.cpp, the short
// series): U = a3 P with t = a a, a3 = a t, P = c1h + t ((c2 + c3 t) + t^2
// (c4 + c5 t)) by mul_add (kTanhSeries), s = a + U as an exact fast two-sum, the
// test's ends lo -+ l, l = kFastShortBound a3 + 2^-100 a.  In units of
// 2^-52 a^3, with |P| <= 1/3 (t Q > 0 and below 1/3): a3 (t and a t rounded,
// 2 |P|), U rounded (|P|), P's last sum (|P|); the inner steps (each step's
// sum and product, t for a^2: at most 10 roundings of 2^-52 |Q| t, |Q| <=
// 0.13334); c1l dropped (|c1l| 2^52); the terms after c5 t^4 (|c6| t^5
// (1 + 2^-8) with |c_k/c_(k-1)| t <= 2^-8, t <= 2^-10) and the fit's bound (tail t);
// the ends' share of l (2^-52 of it).  The 2^-52 |lo| <= 2^-104 a of the
// ends lies within 2^-100 a.  The constant must exceed the total after a3's
// and l's roundings (1 - 2^-51 each).
double tanh_short(double tail) {
  double tmax = 0x1p-10 * (1.0 + kU);
  double p = 1.0 / 3.0;
  double units = 4 * p + 10 * 0.13334 * tmax + std::fabs(vl::kTanhSeries[1]) * 0x1p52 +
                 (std::fabs(vl::kTanhSeries[6]) * tmax * tmax * tmax * tmax * tmax * (1.0 + 0x1p-8) + tail * tmax) * 0x1p52;
  double need = units * (1.0 + kU) * 0x1p-52;
  std::printf("tanh, 0x1.d12ed0af1a27fp-27 < |x| < 2^-5 (short series, units of 2^-52 |x|^3):\n");
  std::printf("  a3 (2), U (1) and P's last sum (1), times 1/3    %.4f\n", 4 * p);
  std::printf("  P's inner steps                                  %.4f\n", 10 * 0.13334 * tmax);
  std::printf("  c1l dropped                                      %.4f\n", std::fabs(vl::kTanhSeries[1]) * 0x1p52);
  std::printf("  the terms after c5 t^4, the fit                  %.4f\n",
              (std::fabs(vl::kTanhSeries[6]) * tmax * tmax * tmax * tmax * tmax * (1.0 + 0x1p-8) + tail * tmax) * 0x1p52);
  std::printf("  total (with the ends' share of l)                %.4f\n", need * 0x1p52);
  return need / ((1.0 - 2 * kU) * (1.0 - 2 * kU));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 11 && argc != 21) {
    std::fprintf(stderr, "usage: %s EXP_FAST_BOUND EXP_FAST_SUB_BOUND EXPM1_FAST_BOUND\n", argv[0]);
    return 2;
  }
  double exp_fast = std::strtod(argv[1], nullptr);
  double exp_sub = std::strtod(argv[2], nullptr);
  double expm1_fast = std::strtod(argv[3], nullptr);
  std::fesetround(FE_UPWARD);

  // exp, normal results: th + p in [0.9999, 2), the test's interval
  // (p -+ B) + th with B = kFastBound; the rounding of p -+ B adds
  // ulp_of(|p| + B).
  std::printf("exp, normal results (units of 2^-63, absolute on th + p, th < 2)\n");
  terms t = fast_terms(2.0);
  double sum = print_terms(t);
  double test = ulp_of(t.pmax + exp_fast);
  std::printf("  the test's p -+ B rounded          %.4f\n", units(test));
  sum = sum + test;
  std::printf("  total                             %.4f\n", units(sum));
  verdict("exp kFastBound", sum, exp_fast);

  // exp, subnormal results: w = R + th (R = 2^(-1022-e) >= 2), the exact
  // tail th - (w - R) (at most ulp(w) = R 2^-52), u = tail + p rounded, the
  // test (u -+ B) + w with B = R 2^-102 + kFastSubBound.  u's rounding and
  // that of u -+ B each err by at most 2^-52 (|p| + B + R 2^-52), so the
  // R-proportional part is 2 R 2^-104 = R 2^-103, covered by R 2^-102 (its
  // sum with kFastSubBound rounds by 2^-52 of it, taken from the margin);
  // the rest is checked here against kFastSubBound.
  std::printf("exp, subnormal results (units of 2^-63; plus R 2^-103 against R 2^-102)\n");
  double sub = print_terms(t);
  double bsub = exp_sub * (1.0 + 2 * kU);
  double round_u = kU * t.pmax;
  double round_test = kU * (t.pmax + bsub);
  std::printf("  u = tail + p rounded               %.4f\n", units(round_u));
  std::printf("  the test's u -+ B rounded          %.4f\n", units(round_test));
  sub = sub + round_u + round_test;
  std::printf("  total                             %.4f\n", units(sub));
  // The sum R 2^-102 + kFastSubBound rounds down by at most 2^-52 of it.
  verdict("exp kFastSubBound", sub * (1.0 + 2 * kU), exp_sub);

  // expm1, 1/4 <= |x|: A + B = th - 2^-e exactly (B the rounding error of
  // A, |B| <= ulp(A) <= 2^-52 |A|), pb = p + B rounded, the test
  // (pb -+ R) + A with R = kFastBound th + |A| 2^-102.  pb's rounding and that
  // of pb -+ R each err by at most 2^-52 (|p| + R' + |B|), R' =
  // kFastBound th: the |B| parts, 2 2^-104 |A|, are covered by |A| 2^-102;
  // -2^-e, dropped where e > 74, adds 2^-75; the rest must stay below
  // kFastBound th for every th in [1, 2): checked on 256 slices [th0, th1), the terms taken at th1 against kFastBound th0
  // (less the roundings of R, 2 2^-52 relative).
  std::printf("expm1, 1/4 <= |x| (units of 2^-63 th; plus 2^-103 |A| against |A| 2^-102)\n");
  double worst = 0.0, worst_th = 0.0;
  for (int i = 0; i < 256; i++) {
    double th0 = 1.0 + i / 256.0, th1 = 1.0 + (i + 1) / 256.0;
    terms s = fast_terms(th1);
    double v = s.z + s.s + s.zth + s.prod + s.tl + s.tl_left + s.poly + s.table;
    double r = expm1_fast * th1;
    v = v + kU * s.pmax + kU * (s.pmax + r) + 0x1p-75;
    double need = v / (th0 * (1.0 - 4 * kU));
    if (need > worst) {
      worst = need;
      worst_th = th0;
    }
  }
  terms s = fast_terms(1.0 + 1.0 / 256.0);
  std::printf("  at th in [1, 1 + 2^-8):\n");
  print_terms(s);
  std::printf("  pb = p + B rounded (less |B|)      %.4f\n", units(kU * s.pmax));
  std::printf("  the test's pb -+ R rounded         %.4f\n", units(kU * (s.pmax + expm1_fast * 2.0)));
  std::printf("  -2^-e dropped where e > 74         %.4f\n", units(0x1p-75));
  std::printf("  largest total / th: %.4f (slice from th = %a)\n", units(worst), worst_th);
  verdict("expm1 kFastBound (per unit of th)", worst, expm1_fast);

  if (argc >= 11) {
    hyp_report("sinh", false, std::strtod(argv[4], nullptr), std::strtod(argv[5], nullptr),
               std::strtod(argv[6], nullptr));
    hyp_report("cosh", true, std::strtod(argv[7], nullptr), std::strtod(argv[8], nullptr),
               std::strtod(argv[9], nullptr));
    double kq = std::strtod(argv[10], nullptr);
    double nq = tanh_quotient(kq);
    std::printf("tanh quotient bound: needed %.4f 2^-52 E, constant %a = %.4f: %s\n\n", nq * 0x1p52, kq, kq * 0x1p52,
                nq <= kq ? "holds" : "FAIL");
    all_hold = all_hold && nq <= kq;
  }
  if (argc == 21) {
    // cosh's series below 1/8 (src/exp/cosh.cpp, vl::even_series): U <= K
    // z^2 bounds |z t| (z < 2^-6), 7.5 roundings of 2^-52 U, the rounding of
    // the test's lo -+ err (|lo| <= 2^-52 + U + 2^-58, err <= 2^-64), and
    // the polynomial's absolute error (exp_coeffs.h): the z^2-proportional
    // part against kCoshSeriesErrQuad (1 - 2^-50), the rest against
    // kCoshSeriesErrAbs (1 - 2^-50).
    double quad = std::strtod(argv[12], nullptr), abs_c = std::strtod(argv[13], nullptr);
    double poly = std::strtod(argv[14], nullptr);
    double K = (vl::kCoshFast4 + vl::kCoshFast6 * 0x1p-6 + vl::kCoshFast8 * 0x1p-12 + vl::kCoshFast10 * 0x1p-18) *
               (1.0 + 0x1p-50);
    double need_q = 7.5 * kU * K + kU * K;
    double need_a = poly + kU * (kU + 0x1p-58 + 0x1p-64);
    std::printf("cosh fast path, 2^-26 <= |x| < 1/8 (vl::even_series, absolute): |z t| <= %.4f z^2; 7.5 roundings "
                "of 2^-52 |z t| and the ends' share: %.4f 2^-52 z^2; polynomial 2^%.2f, the ends' rest: 2^%.2f\n",
                K, need_q / kU, std::log2(poly), std::log2(need_a));
    bool ok = need_q <= quad * (1.0 - 0x1p-50) && need_a <= abs_c * (1.0 - 0x1p-50);
    std::printf("cosh kCoshSeriesErrQuad z^4 + kCoshSeriesErrAbs: needed %.4f 2^-52 z^4 + 2^%.2f, constants %a, %a: %s\n\n",
                need_q / kU, std::log2(need_a), quad, abs_c, ok ? "holds" : "FAIL");
    all_hold = all_hold && ok;
  }
  if (argc == 21) {
    // sinh's series below 1/4 (src/exp/sinh.cpp): every coefficient
    // 1/(2k + 1)!, |Q| <= 1/120 + (1/5040) t/(1 - t) <= 0.00835 for t = x^2 <
    // 1/16, the tail after c9 below (1/21!) t^8/(1 - t) per |x|^5.
    std::fesetround(FE_TONEAREST);  // MPFR rounds as asked; the doubles below are upper bounds as written
    double tail = 1.96e-20 * 0x1p-32 * (16.0 / 15.0);
    all_hold = odd_series_budget("sinh", "kSinhSeriesErr", 0.00835, tail, std::strtod(argv[11], nullptr),
                                 "0x1.7137449123ef6p-26 < a < 1/4") &&
               all_hold;
  }
  if (argc == 21) {
    // expm1's series below 2^-5 (src/exp/expm1.cpp): in units of 2^-52 |x|^3
    // Pmax (Pmax = P(2^-5), P = 1/6 + x/24 + ... with the doubles of
    // kExpm1Series): z and x3 (2), P's three sums near |P| and the damped
    // steps (3.01), c2 against 1/6, x3 P, the sum with zl/2 and s.lo + (..)
    // (3), the test's ends (1), the tail after x^10/10! (x^8/11! against
    // Pmax); the cubic constant must exceed the total by x3's and the bound's
    // roundings (2^-50), the linear one 2^-103 |x| (s.lo in two roundings)
    // and 2^-110 |x| (zl/2) by 2^-50.
    double cubic = std::strtod(argv[15], nullptr), lin = std::strtod(argv[16], nullptr);
    const double* c = vl::kExpm1Series;
    double x = 0x1p-5, P = 0.0;
    for (int k = 9; k >= 2; k--) P = P * x + c[k];
    // 1/6 = 0x1.555...p-3 (the digits 01 repeated): the nearest double
    // drops (1/6) 2^-54, 0.25 units of its term.
    double c2_err = 0.2501;
    double tail = (0x1p-40 / 39916800.0) / (P * kU);
    double units = 2.0 + 3.01 + c2_err + 3.0 + 1.0 + tail;
    double need_c = units * kU * P;
    double need_l = (0x1p-103 + 0x1p-110) * (1.0 + 0x1p-50);
    bool ok = need_c * (1.0 + 0x1p-50) <= cubic && need_l <= lin;
    std::printf("expm1 series, 2^-53 <= |x| < 2^-5 (src/exp/expm1.cpp): Pmax %.5f, %.4f units of 2^-52 |x|^3 Pmax "
                "(1/6's share %.4f, tail %.6f) = %.4f 2^-52 |x|^3, linear 2^%.2f |x|\n",
                P, units, c2_err, tail, need_c / kU, std::log2(need_l));
    std::printf("expm1 kSeriesCubic %a, kSeriesLin %a: %s\n\n", cubic, lin, ok ? "holds" : "FAIL");
    all_hold = all_hold && ok;
  }
  if (argc == 21) {
    // tanh's series below 1/4 (src/exp/tanh.cpp, the pair form): t = x^2
    // rounded <= 1/16, the fit's bound of |Q - c2 - t Q1| per |x|^5
    // (exp_coeffs.h).
    std::fesetround(FE_TONEAREST);  // MPFR rounds as asked
    all_hold = odd_series_pair_budget("tanh", "kTanhSeriesErr", vl::kTanhSeries, 0.0625, std::strtod(argv[18], nullptr),
                                      std::strtod(argv[17], nullptr), "0x1.d12ed0af1a27fp-27 < a < 1/4") &&
               all_hold;
    std::fesetround(FE_UPWARD);
    double kd = std::strtod(argv[19], nullptr);
    double nd = tanh_diff();
    std::printf("tanh difference bound: needed %.4f 2^-64 A2, constant %a = %.4f: %s\n\n", nd * 0x1p64, kd,
                kd * 0x1p64, nd <= kd ? "holds" : "FAIL");
    all_hold = all_hold && nd <= kd;
    double ks = std::strtod(argv[20], nullptr);
    double ns = tanh_short(std::strtod(argv[18], nullptr));
    std::printf("tanh short series bound: needed %.4f 2^-52 |x|^3, constant %a = %.4f: %s\n\n", ns * 0x1p52, ks,
                ks * 0x1p52, ns <= ks ? "holds" : "FAIL");
    all_hold = all_hold && ns <= ks;
  }
  std::printf(all_hold ? "all bounds hold\n" : "FAIL\n");
  return all_hold ? 0 : 1;
}
