// Error budgets of the fast paths of sin, cos and tan, and of the accurate
// paths of the six functions.
//
// 1. The tangent (tan_fast in src/trig/tan.cpp): bounds every term, row by
//    row of kTrigSincosTable, and checks that the total relative error of the
//    quotient q + ql, with the slack of the rounding test, stays within
//    kTanErrFactor = 0x1.1ap-66.  Prints the terms of row 0 and of the worst
//    row and the total.
// 2. Sine and cosine (trig_fast_sincos and the combinations in
//    src/trig/trig_core.h): bounds the roundings that the row budget
//    (trig_row_budget, tools/trig/trig_table_rules.h) gathers under
//    kRowOtherRoundings = 2^-95 and checks their sum against it; then checks,
//    row by row, the fast paths' interval kTrigErrSineComb + eps (resp.
//    kTrigErrCosineComb + eps) against the row budget plus the effect of the
//    reduction error eps (in turns) on the value, 2 pi eps times the
//    largest |cos| (sine-like) or |sin| (cosine-like) of the row's angles,
//    and prints the rows where it does not cover it.
// 3. The accurate paths of the six functions (trig_accurate_value and
//    tan_accurate_quotient): the budget derived in src/trig/trig_core.h,
//    summed and checked against kTrigAccBudget, kTanAccBudget and the
//    rounding tests' kTrigAccErr, kTanAccErr.
// Before them, the small-argument series of sin and tan (check_trig_series)
// and their use at pi |r| by sinpi and tanpi (check_pi_series), each
// checked against its constants.
// Exits with status 1 (and prints FAIL) if 1., the sum of 2. or 3. does not
// hold.  tools/trig/regen.sh runs it and writes its output to
// tools/trig/trig_err_budget.txt.
//
// The derivation of 1. (the same steps as the Error budget section of
// tan.cpp's top comment).  Every floating-point operation of tan_fast rounds in the
// current direction, so each one errs by less than one ulp of its result, at
// most u |result| with u = 2^-52 (never half of it); the products whose
// error is recovered by vl::mul_residual are exact there.  The steps written
// vl::mul_add round once with the fused instruction and twice without it
// (the product, then the sum): every budget here counts the product's
// rounding too, mp = u of the product (kMulAddProduct), so that it holds for
// both variants.  The bound arithmetic of
// this program rounds upwards (sums and products of positive upper bounds;
// lower bounds come from MPFR rounded downwards), so every printed figure
// is an upper bound.
//
// With phi the angle in turns after the fold (0 <= phi <= 1/8 + 2^-52),
// row j, x_j = j/2048 + c_j, t = phi - x_j (|t| <= T_j = 2^-11 + |c_j| +
// 2^-52), S = sin 2 pi phi, C = cos 2 pi phi:
//   reduction: the computed phi errs by delta turns, which moves tan 2 pi phi
//     by 4 pi delta / sin(4 pi phi) relative;
//   S computed as s_j (v + v_lo) + co_j (sm + sl), C as co_j (v + v_lo) -
//     s_j (sm + sl): absolute errors from the table values (serr, cerr,
//     measured here with MPFR), from the polynomials (approximation error of
//     tools/trig/trig_poly_bounds.sollya and the rounding of their Horner
//     sums), and from the double-double steps; divided by the least S and C
//     of the row, relative errors eS, eC;
//   row 0 (s_0 = 0, co_0 = 1, c_0 = 0) computes S = sm + sl and C = v + v_lo
//     exactly from the remainder; phi >= 2^-37 - 2^-52 there (the arguments
//     closer to a multiple of a quarter turn go to the accurate path), and
//     the sine's error is taken relative to sin 2 pi t;
//   quotient: q + ql = (sw + swl)/(cw + cwl) (1 + eQ), eQ <= 64 u^2: q = sw y
//     rounded with y = 1/cw rounded lies within 5u of the quotient (two
//     roundings and the low parts, each below 1.01u), so the residual
//     (swl - cwl q) + (sw - cw q) is below 5u |sw|, its parts below 2.1u and
//     7.2u; sw - cw q rounds once (exact_mul_sub: sw - p exact, p = cw q
//     rounded within a factor 2 of sw, plus the exact residual), swl - cwl q
//     once and its product cwl q (2.1u |sw|) once more without the fused
//     instruction, the sum and the product by y once each, and y errs by
//     2.1u relative: (2.1 + 2.1 + 7.2 + 9.4 + 5 + 10.5) u^2 = 36.3 u^2;
//   total: (1 + eR)(1 + eS)(1 + eC)/(1 - eC)... bounded by
//     (eR + eS + eC + eQ)(1 + 2^-40).
//
//   g++ -std=c++20 -O1 -frounding-math -I. -Iinst/include tools/trig/trig_err_budget.cpp -lmpfr -lgmp
//   ./a.out KTANERRFACTOR KTANNEARQUARTER
#include <mpfr.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// The code's own constants (kTrigInvTwoPiHi, kTrigErrSineComb, ...), and the
// table rows as generated.
#include "src/trig/trig_core.h"
#include "src/trig/trig_tables.inc"
#include "trig_poly_coeffs.h"
#include "trig_table_rules.h"
#include "tools/common/odd_series_budget.h"

namespace {

// The rounding of a vl::mul_add's product without the fused instruction, per
// unit of the product (u; the fused instruction has none, a smaller bound).
const double kMulAddProduct = 0x1p-52;

// kTanErrFactor and kTanNearQuarter are written in src/trig/trig_core.h:
// tools/trig/regen.sh reads them from there and passes them as arguments.
double kTanErrFactor = 0x1.1ap-66;
double kTanNearQuarter = 0x1p-37;
using vl::kTrigErrCosineComb;
using vl::kTrigErrSineComb;
using vl::kTrigInvTwoPiHi;
using vl::kTrigInvTwoPiLo;
const double kTrigSmallLimit = vl::from_bits(vl::kTrigSmallLimitBits);
// The eps of trig_reduce_fast (trig_core.h): above 2 pi in turns, below 2 pi
// in turns per unit of g_hi; the fast paths add kTrigTwoPiUp eps.
using vl::kTrigReduceEpsLarge;
using vl::kTrigReduceEpsSmall;
using vl::kTrigTwoPiUp;

// sin or cos of 2 pi a turns (a given as a double sum a1 + a2), rounded down.
double trig_down(double a1, double a2, bool cosine, double scale = 1.0) {
  mpfr_t v, w;
  mpfr_inits2(400, v, w, (mpfr_ptr)0);
  mpfr_set_d(v, a1, MPFR_RNDN);
  mpfr_add_d(v, v, a2, MPFR_RNDN);  // exact at 400 bits
  mpfr_const_pi(w, MPFR_RNDN);
  mpfr_mul(v, v, w, MPFR_RNDN);
  mpfr_mul_d(v, v, 2.0 * scale, MPFR_RNDN);
  if (cosine) {
    mpfr_cos(v, v, MPFR_RNDN);
  } else {
    mpfr_sin(v, v, MPFR_RNDN);
  }
  // 400-bit argument and result errors are far below 2^-300: step down once.
  double r = mpfr_get_d(v, MPFR_RNDD);
  mpfr_clears(v, w, (mpfr_ptr)0);
  return std::nextafter(r, -INFINITY);
}

// |value - sin or cos of 2 pi (j/2048 + c)|, rounded up.
double table_err(int j, double c, double value, bool cosine) {
  mpfr_t v, w;
  mpfr_inits2(400, v, w, (mpfr_ptr)0);
  mpfr_set_si(v, j, MPFR_RNDN);
  mpfr_div_2ui(v, v, 11, MPFR_RNDN);
  mpfr_add_d(v, v, c, MPFR_RNDN);
  mpfr_const_pi(w, MPFR_RNDN);
  mpfr_mul(v, v, w, MPFR_RNDN);
  mpfr_mul_2ui(v, v, 1, MPFR_RNDN);
  if (cosine) {
    mpfr_cos(v, v, MPFR_RNDN);
  } else {
    mpfr_sin(v, v, MPFR_RNDN);
  }
  mpfr_sub_d(v, v, value, MPFR_RNDN);
  mpfr_abs(v, v, MPFR_RNDN);
  double r = mpfr_get_d(v, MPFR_RNDU);
  mpfr_clears(v, w, (mpfr_ptr)0);
  return std::nextafter(r, INFINITY) + 0x1p-300;
}

// |1/(2 pi) - kTrigInvTwoPiHi - kTrigInvTwoPiLo|, rounded up.
double inv_two_pi_tail() {
  mpfr_t v, w;
  mpfr_inits2(400, v, w, (mpfr_ptr)0);
  mpfr_const_pi(v, MPFR_RNDN);
  mpfr_mul_2ui(v, v, 1, MPFR_RNDN);
  mpfr_ui_div(v, 1, v, MPFR_RNDN);
  mpfr_sub_d(v, v, kTrigInvTwoPiHi, MPFR_RNDN);
  mpfr_sub_d(v, v, kTrigInvTwoPiLo, MPFR_RNDN);
  mpfr_abs(v, v, MPFR_RNDN);
  double r = mpfr_get_d(v, MPFR_RNDU);
  mpfr_clears(v, w, (mpfr_ptr)0);
  return std::nextafter(r, INFINITY);
}

int ilog2_floor(double x) { return std::ilogb(x); }

struct SinCosOfT {
  double sin_abs;   // |sm + sl - sin 2 pi t|, absolute, |t| <= T
  double sin_lin;   // the part of sin_abs proportional to |t| (roundings, Horner)
  double cos_abs;   // |v + v_lo - cos 2 pi t|, absolute
  double sm_max, sl_max, vlo_max;
};

// Errors of sin and cos of 2 pi t, |t| <= T, as tan_fast computes them
// (d + dl = t; e + f = t^2; g, o the Horner sums; pp + ppl, sm + sl; v + v_lo).
SinCosOfT sincos_of_t(double T, double u, bool print) {
  const double T2 = T * T;
  const double mp = kMulAddProduct;
  // e = t^2 rounded, f = 2 d dl + (d^2 - e) rounded (and 2 d dl, below 2 u
  // T^2, without the fused instruction): |dl| <= u |d|, so |f| <= 3 u T^2
  // (1 + 2u) and |e + f - t^2| <= dl^2 + u |f| + mp 2 u T^2 <= 6 u^2 T^2.
  const double f_max = 3 * u * T2 * (1 + 2 * u);
  const double z_err = u * u * T2 + u * f_max + mp * 2 * u * T2;
  // Sine Horner sum g ~ Ps(e) = fs3 + e (fs5 + e fs7): g in [32, 64), ulp 2^-47;
  // fs5 + e fs7 in [64, 128), ulp 2^-46, times e; the products (|fs5 + e
  // fs7| <= 82, |fs7| <= 77) rounded too without the fused instruction.
  // |Ps(z) - Ps(e)| <= (|fs5| + 2 |fs7| T^2) |f|.
  const double g_max = 41.35;
  const double g_err = 0x1p-47 + 0x1p-46 * T2 + mp * (82.0 + 77.0 * T2) * T2 + (82.0 + 2 * 77.0 * T2) * f_max;
  // pp + ppl vs 2 pi hi + 2 pi lo + z Ps(z): pp - tphi and eg - (pp - tphi)
  // exact (|eg| < 2^-16, pp in [4, 8)), |eg - (pp - tphi)| < 2^-50; the
  // additions of kTrigTwoPiLo (2^-51.8) and of h each round once; h rounds
  // once (|h| <= u |eg| + g_max |f|), its product g f once more.
  const double h_max = (u * g_max * T2 + g_max * f_max) * (1 + mp);
  const double ppl_part = 0x1p-50 + 0x1.2p-52;
  const double ppl_max = (ppl_part + h_max) * (1 + 4 * u);
  const double pp_err = u * ppl_part + u * ppl_max + u * h_max + mp * g_max * f_max + z_err * g_max + T2 * g_err;
  // sm + sl vs (d + dl)(pp + ppl): sm's error exact; two roundings in sl
  // (|ppl d + (d pp - sm)| <= (ppl_max + 6.3 u) T, then + pp dl), the
  // products ppl d and pp dl without the fused instruction, and the dropped
  // ppl dl.
  const double s1_max = (ppl_max + 6.3 * u) * T * (1 + mp);
  const double sl_round = u * s1_max + u * (6.3 * u * T + s1_max) * (1 + u) + mp * ppl_max * T +
                          mp * 6.3 * u * T + ppl_max * u * T;
  const double sin_poly = std::exp2(kPolyFastSinErrLog2);
  SinCosOfT r;
  r.sin_lin = T * pp_err + sl_round;
  r.sin_abs = sin_poly + r.sin_lin;
  r.sm_max = 0x1.921fb54442d19p+2 * T * (1 + u);
  r.sl_max = 4 * u * r.sm_max;
  // Cosine: o ~ Pc(e) in [16, 32), ulp 2^-48; fc4 + e fc6 in [64, 128),
  // ulp 2^-46, times e; the products (|fc4 + e fc6| <= 66, |fc6| <= 86)
  // without the fused instruction; |Pc(z) - Pc(e)| <= (|fc4| + 2 |fc6| T^2)
  // |f|; |o| < 20.  ol: its product o f rounds too.
  const double o_err = 0x1p-48 + 0x1p-46 * T2 + mp * (66.0 + 86.0 * T2) * T2 + (65.0 + 2 * 86.0 * T2) * f_max;
  const double ol_max = (u * 20.0 * T2 + 20.0 * f_max) * (1 + mp);
  // v = 1 + eo rounded, v - 1 and eo - (v - 1) exact, |eo - (v - 1)| < 2^-52;
  // minus kTrigFastCosOffset and plus ol round once each, ol rounds once.
  const double r3 = u * (0x1p-52 + 0x1p-76);
  const double r4 = u * (0x1p-52 + 0x1p-76 + ol_max) * (1 + 2 * u);
  const double cos_round = T2 * o_err + u * ol_max + mp * 20.0 * f_max + z_err * 20.0 + r3 + r4;
  const double cos_poly = std::exp2(kPolyFastCosErrLog2);
  r.cos_abs = cos_poly + cos_round;
  r.vlo_max = 2 * u;
  if (print) {
    std::printf("  sin 2 pi t, |t| <= T = %a: polynomial %a, Horner sum g %a, double-double %a\n", T,
                sin_poly, T * T2 * g_err, r.sin_lin - T * T2 * g_err);
    std::printf("  cos 2 pi t: polynomial %a, Horner sum o %a, double-double %a\n", cos_poly, T2 * o_err,
                cos_round - T2 * o_err);
  }
  return r;
}

// 2. Sine and cosine.  trig_fast_sincos(u, l): |u| <= um, |l| < 2^-52 (the
// low part of the turn fraction, not normalised against u), z_hi = u^2
// rounded, z_lo = 2 u l + (u^2 - z_hi) rounded (and 2 u l too without the
// fused instruction), |z_lo| <= zl.  The terms pc, ps (with the Horner
// steps' product roundings), pcz, psz and the approximation errors are the
// row budget's own (trig_table_rules.h); what remains is bounded here.
// Every vl::mul_add counts its product's rounding (mp, kMulAddProduct) as
// well as its sum's.
bool sincos_budget(double u) {
  const double mp = kMulAddProduct;
  const double um = 0x1p-11 + 0x1p-24;
  const double z = um * um;
  const double zl = (2 * um * 0x1p-52 * (1 + mp) + u * z) * (1 + u);
  const double ul = um + 0x1p-52;  // |u + l|
  std::printf("sin and cos (row budget, tools/trig/trig_table_rules.h), |u| <= %a, |l| < 2^-52, |z_lo| <= %a:\n",
              um, zl);
  // z_hi + z_lo vs (u + l)^2: l^2 dropped, z_lo rounded once, its product
  // 2 u l (below 2 um 2^-52) once more.
  const double z_err = 0x1p-104 + u * zl + mp * 2 * um * 0x1p-52;
  // Sine, A = 2 pi + z P_s(z) as A_hi + A_lo (|P_s| < 41.35): t1_lo =
  // P_s z_lo + (z_hi P_s - t1) rounded once (and its product P_s z_lo);
  // A_hi - tphi and t1 - (A_hi - tphi) exact (< 2^-50); + kTrigTwoPiLo and
  // + t1_lo rounded once each; z's error times |P_s|.
  const double t1lo_max = (41.35 * zl * (1 + mp) + u * 41.35 * z) * (1 + u);
  const double a_round = u * t1lo_max + mp * 41.35 * zl + u * (0x1p-50 + 0x1.2p-52) +
                         u * (0x1p-50 + 0x1.2p-52 + t1lo_max) * (1 + 2 * u) + 41.35 * z_err;
  const double alo_max = (0x1p-50 + 0x1.2p-52 + t1lo_max) * (1 + 4 * u);
  // S_hi = A_hi u rounded (its error exact, vl::mul_residual); A_lo u +
  // that, rounded; A_hi l + that, rounded (|A_hi l| < 6.3 2^-52); the
  // products A_lo u and A_hi l rounded too without the fused instruction;
  // A_lo l dropped.
  const double s1 = (alo_max * um * (1 + mp) + u * 6.3 * um) * (1 + u);
  const double s_round = u * s1 + u * (6.3 * 0x1p-52 + s1) * (1 + u) + mp * alo_max * um + mp * 6.3 * 0x1p-52 +
                         alo_max * 0x1p-52 + a_round * ul;
  const double slo_max = (6.3 * 0x1p-52 * (1 + mp) + s1) * (1 + 2 * u);
  // Cosine, 1 + z P_c(z) (|P_c| < 20): t2_lo rounded once (and its product
  // P_c z_lo); C_hi - 1 and t2 - (C_hi - 1) exact (< 2^-52); -
  // kTrigFastCosOffset and + t2_lo rounded once each; z's error times |P_c|.
  const double t2lo_max = (20 * zl * (1 + mp) + u * 20 * z) * (1 + u);
  const double c_round = u * t2lo_max + mp * 20 * zl + u * (0x1p-52 + 0x1p-76) +
                         u * (0x1p-52 + 0x1p-76 + t2lo_max) * (1 + 2 * u) + 20 * z_err;
  const double clo_max = (0x1p-52 + 0x1p-76 + t2lo_max) * (1 + 4 * u);
  // Combination (either one, |s|, |co| <= 1): the two products' errors are
  // exact, e1 and e2 rounded once each (|co S_lo + ...| <= slo_max + u smax,
  // |s C_lo + ...| <= clo_max + u), their products co S_lo and s C_lo once
  // more without the fused instruction; R_hi's fast two-sum: the exponent
  // condition holds for every row (checked for the tangent's rows above, the
  // same products), the correction term rounded once (< u ulp(R_hi) <= u^2);
  // e2 + e1 and the final sum rounded once each.
  const double smax = 0x1.921fb54442d19p+2 * ul * (1 + u);
  const double e1 = (slo_max * (1 + mp) + u * smax) * (1 + u), e2 = (clo_max * (1 + mp) + u) * (1 + u);
  const double comb = u * e1 + u * e2 + mp * (slo_max + clo_max) + u * u * (1 + smax) + u * (e1 + e2) * (1 + u) +
                      u * (u * (1 + smax) + e1 + e2) * (1 + 2 * u);
  const double other = s_round + c_round + comb;
  bool ok = other <= kRowOtherRoundings;
  std::printf("  sine double-double %a, cosine double-double %a, combination %a\n", s_round, c_round, comb);
  std::printf("  other roundings %a = 2^%.3f; kRowOtherRoundings %a: %s\n", other, std::log2(other),
              kRowOtherRoundings, ok ? "holds" : "FAIL");

  // The fast paths' interval against the row budget plus the reduction.
  // Below 2 pi, g_hi + g_lo = a Hi + a Lo + one rounding of g_lo (< one ulp,
  // |g_lo| < 2^-51 g_hi, so below 2^-104 g_hi) + without the fused
  // instruction the rounding of the product a Lo (u |Lo|/Hi (1 + 2u) g_hi,
  // a <= g_hi/(Hi (1 - u))) + the tail of 1/(2 pi) (2 pi tail relative):
  // delta_rel g_hi turns, against eps = kTrigReduceEpsSmall g_hi, g_hi < 1.
  const double two_pi = 0x1.921fb54442d19p+2;
  const double delta_rel = 0x1p-104 + mp * (-kTrigInvTwoPiLo / kTrigInvTwoPiHi) * (1 + 2 * u) +
                           two_pi * inv_two_pi_tail() * (1 + 4 * u);
  double worst_small = 0;
  int worst_small_j = -1;
  double worst_s = 0, worst_c = 0;
  int worst_sj = -1, worst_cj = -1, over_s = 0, over_c = 0;
  for (int j = 0; j < 256; j++) {
    const double c = kTrigSincosTable[j][0], s = kTrigSincosTable[j][1], co = kTrigSincosTable[j][2];
    TrigRowBudget b = trig_row_budget(s, co, table_err(j, c, s, false), table_err(j, c, co, true));
    // Largest |cos| and |sin| of the row's angles (j/2048 - 2^-24 ...
    // (j + 1)/2048 + 2^-24 turn).
    const double cmax = std::fmin(1.0, -trig_down(0.5 + j * 0x1p-11, -0x1p-24, true));
    const double smx = -trig_down(-(j + 1) * 0x1p-11, -0x1p-24, false);
    const double need_s = b.sine_comb * kTrigErrSineComb + two_pi * cmax * kTrigReduceEpsLarge;
    const double need_c = b.cosine_comb * kTrigErrCosineComb + two_pi * smx * kTrigReduceEpsLarge;
    const double rs = need_s / (kTrigErrSineComb + kTrigTwoPiUp * kTrigReduceEpsLarge * (1 - u));
    const double rc = need_c / (kTrigErrCosineComb + kTrigTwoPiUp * kTrigReduceEpsLarge * (1 - u));
    // Below 2 pi (g_hi < 1): the row budget plus 2 pi delta_rel g_hi against
    // kTrigErr*Comb + kTrigTwoPiUp eps_small g_hi, at its worst for g_hi = 1
    // once delta_rel <= kTrigReduceEpsSmall (checked below).
    const double small = std::fmax(b.sine_comb, b.cosine_comb);
    if (small > worst_small) worst_small = small, worst_small_j = j;
    if (rs > 1) over_s++;
    if (rc > 1) over_c++;
    if (rs > worst_s) worst_s = rs, worst_sj = j;
    if (rc > worst_c) worst_c = rc, worst_cj = j;
  }
  const bool eps_ok = delta_rel <= kTrigReduceEpsSmall && kTrigTwoPiUp * (1 - u) >= two_pi;
  std::printf("  the fast paths' interval kTrigErr*Comb + kTrigTwoPiUp eps (kTrigTwoPiUp = %a >= 2 pi: %s)\n",
              kTrigTwoPiUp, kTrigTwoPiUp * (1 - u) >= two_pi ? "holds" : "FAIL");
  std::printf("  above 2 pi (eps = %a turn): row budget plus 2 pi eps |cos| (or |sin|) over the interval,\n"
              "  worst %.5f (sine-like, row %d) and %.5f (cosine-like, row %d); rows over 1: %d, %d: %s\n",
              kTrigReduceEpsLarge, worst_s, worst_sj, worst_c, worst_cj, over_s, over_c,
              over_s + over_c == 0 ? "holds" : "FAIL");
  std::printf("  below 2 pi (reduction within %a g_hi turn, eps = %a g_hi: %s): worst row budget %.5f (row %d)\n",
              delta_rel, kTrigReduceEpsSmall, delta_rel <= kTrigReduceEpsSmall ? "holds" : "FAIL", worst_small,
              worst_small_j);
  ok = ok && eps_ok && over_s + over_c == 0 && worst_small <= 1;
  return ok;
}

// sin and tan below kTrigSeriesLimit = 0x1.8p-4 (vl::odd_series_fast,
// src/kit/vl_series.h): t = a^2 < (0x1.8p-4)^2 = 2^-6.83.
//   sin: Q = c2 + c3 t + ... alternates with decreasing terms, |Q| <= c2 =
//     1/120 (q = 0.008334); tail |c10| a^21 over a^5, |c10| = 1/21!
//     (kSinSeriesNext).
//   tan: every c_k > 0, c_{k+1}/c_k < 1/2, so Q <= c2 + 2 c3 t (q = 0.1339)
//     and the tail is at most 2 c10 t^8 (c10 = kTanSeriesNext).
bool check_trig_series() {
  mpfr_t t8, t;
  mpfr_inits2(200, t8, t, (mpfr_ptr)0);
  mpfr_set_d(t, 0x1.8p-4, MPFR_RNDU);
  mpfr_sqr(t, t, MPFR_RNDU);
  mpfr_pow_ui(t8, t, 8, MPFR_RNDU);
  double qtan = vl::kTanSeries[2] + 2 * vl::kTanSeries[3] * mpfr_get_d(t, MPFR_RNDU);
  mpfr_mul_d(t, t8, std::fabs(vl::kSinSeriesNext), MPFR_RNDU);
  bool ok = odd_series_budget("sin", "kSinSeriesErr", 0.008334, mpfr_get_d(t, MPFR_RNDU), vl::kSinSeriesErr);
  mpfr_mul_d(t, t8, 2 * vl::kTanSeriesNext, MPFR_RNDU);
  ok = odd_series_budget("tan", "kTanSeriesErr", qtan * (1 + 0x1p-40), mpfr_get_d(t, MPFR_RNDU),
                         vl::kTanSeriesErr) &&
       ok;
  mpfr_clears(t8, t, (mpfr_ptr)0);
  return ok;
}

// sinpi and tanpi for 2^-10 <= |r| < kPiSeriesLimit (pi_series_round,
// src/trig/trig_core.h): the series of sin or tan at a = |r| kPiHi rounded,
// shifted by d (1 + dtail(t)), d = pi |r| - a.  All figures rounded upward.
//   a <= a_max = kPiSeriesLimit kPiHi (1 + 2^-52), t = a^2 <= a_max^2 (1 +
//   2^-52); |d| <= D a with D = 2^-52 (the residual of |r| kPiHi, at most
//   an ulp of a) + kPiLo/kPiHi (1 + 2^-51) (|r| kPiLo rounded);
//   f'(a) = F <= sec^2 a_max (tan) or 1 (sin); |shift| <= S a with S = D F
//   (1 + 2^-50).
//   Per a^5 (units of 2^-52 a^5): the series' own count plus the shift's
//   truncation, D 17 a^2/45 (1 + 2^-6) (tan: sec^2 - 1 after 2 t^2/3) or D
//   a^2/720 (sin: cos - 1 after t^2/24), checked against kTanSeriesErr and
//   kSinSeriesErr.
//   Per a (units of 2^-104 a): vl_series.h's 2^-102.35 (3.14 units); the shift in five sums (c1 a^3's low sum, plow, w
//   = s.lo + plow, lo = R + w, the test's end): 5
//   S; the shift's sum (1 + t for its product) S (1 + t); d's rounding, and
//   |r| kPiLo's without the fused instruction, (D + kPiLo/kPiHi) F; each
//   2^-52 of the value named;
//   pi's tail 2^-109.69 (pi |r| <= a (1 + 2^-51)) F; d^2 f''(a)/2 <= D^2 a^2
//   (tan: tan a sec^2 a <= 1.01 a; sin: sin a/2 <= a/2).  Checked against
//   kPiSeriesErrLin.
bool check_pi_series() {
  mpfr_t a, t, D, F, S, lin, term, c;
  mpfr_inits2(200, a, t, D, F, S, lin, term, c, (mpfr_ptr)0);
  mpfr_set_d(a, vl::kPiSeriesLimit, MPFR_RNDU);
  mpfr_mul_d(a, a, vl::kPiHi, MPFR_RNDU);
  mpfr_mul_d(a, a, 1 + 0x1p-52, MPFR_RNDU);
  mpfr_sqr(t, a, MPFR_RNDU);
  mpfr_mul_d(t, t, 1 + 0x1p-52, MPFR_RNDU);
  mpfr_set_d(D, vl::kPiLo, MPFR_RNDU);
  mpfr_div_d(D, D, vl::kPiHi, MPFR_RNDU);
  mpfr_mul_d(D, D, 1 + 0x1p-51, MPFR_RNDU);
  mpfr_add_d(D, D, 0x1p-52, MPFR_RNDU);
  std::printf("sinpi and tanpi series, 2^-10 <= |r| < %a: a <= %.6f, t <= 2^%.3f, |d| <= 2^%.3f a\n",
              vl::kPiSeriesLimit, mpfr_get_d(a, MPFR_RNDU), std::log2(mpfr_get_d(t, MPFR_RNDU)),
              std::log2(mpfr_get_d(D, MPFR_RNDU)));
  bool ok = mpfr_cmp_d(a, vl::kTrigSeriesLimit) < 0;
  for (int tangent = 0; tangent < 2; tangent++) {
    const char* fn = tangent ? "tanpi" : "sinpi";
    if (tangent) {
      mpfr_cos(F, a, MPFR_RNDD);
      mpfr_sqr(F, F, MPFR_RNDD);
      mpfr_ui_div(F, 1, F, MPFR_RNDU);  // sec^2 a_max
    } else {
      mpfr_set_ui(F, 1, MPFR_RNDU);
    }
    mpfr_mul(S, D, F, MPFR_RNDU);
    mpfr_mul_d(S, S, 1 + 0x1p-50, MPFR_RNDU);
    // The shift's truncation per a^5, in units of 2^-52.
    mpfr_mul(c, D, t, MPFR_RNDU);
    mpfr_mul_d(c, c, tangent ? 17.0 / 45 * (1 + 0x1p-6) * (1 + 0x1p-40) : 1.0 / 720 * (1 + 0x1p-40), MPFR_RNDU);
    mpfr_mul_2si(c, c, 52, MPFR_RNDU);
    double qtan = vl::kTanSeries[2] + 2 * vl::kTanSeries[3] * mpfr_get_d(t, MPFR_RNDU);
    mpfr_pow_ui(term, t, 8, MPFR_RNDU);
    mpfr_mul_d(term, term, tangent ? 2 * vl::kTanSeriesNext : std::fabs(vl::kSinSeriesNext), MPFR_RNDU);
    char range[80];
    std::snprintf(range, sizeof range, "%s: a = |r| pi rounded <= %.6f", fn, mpfr_get_d(a, MPFR_RNDU));
    ok = odd_series_budget(tangent ? "tan at pi |r|" : "sin at pi |r|", tangent ? "kTanSeriesErr" : "kSinSeriesErr",
                           tangent ? qtan * (1 + 0x1p-40) : 0.008334, mpfr_get_d(term, MPFR_RNDU),
                           tangent ? vl::kTanSeriesErr : vl::kSinSeriesErr, range, mpfr_get_d(c, MPFR_RNDU),
                           "the shift's truncation") &&
         ok;
    // Per a, in units of 2^-104.
    std::printf("%s series, per a in units of 2^-104 a:\n", fn);
    mpfr_set_zero(lin, 1);
    auto line = [&](const char* what) {
      std::printf("  %-66s %8.4f\n", what, mpfr_get_d(term, MPFR_RNDU));
      mpfr_add(lin, lin, term, MPFR_RNDU);
    };
    mpfr_set_d(term, 3.14, MPFR_RNDU);  // 2^-102.35 a (vl_series.h: w, lo's sum, the end, plow's parts)
    line("the series' roundings proportional to a (src/kit/vl_series.h)");
    mpfr_mul_ui(term, S, 5, MPFR_RNDU);
    mpfr_mul_2si(term, term, 52, MPFR_RNDU);  // 2^-52 of S a each, in units of 2^-104 a
    line("the shift in five sums (low sum of c1 a^3, plow, w, lo = R + w, end)");
    mpfr_add_ui(c, t, 1, MPFR_RNDU);
    mpfr_mul(term, S, c, MPFR_RNDU);
    mpfr_mul_2si(term, term, 52, MPFR_RNDU);
    line("the shift's own rounding (its sum, and its product's share t)");
    mpfr_set_d(c, vl::kPiLo, MPFR_RNDU);
    mpfr_div_d(c, c, vl::kPiHi, MPFR_RNDU);
    mpfr_add(c, c, D, MPFR_RNDU);
    mpfr_mul(term, c, F, MPFR_RNDU);
    mpfr_mul_2si(term, term, 52, MPFR_RNDU);
    line("d's roundings (the sum; |r| kPiLo without the fused instruction), times f'");
    mpfr_set_d(term, -109.69, MPFR_RNDU);
    mpfr_exp2(term, term, MPFR_RNDU);
    mpfr_mul_d(term, term, 1 + 0x1p-51, MPFR_RNDU);
    mpfr_mul(term, term, F, MPFR_RNDU);
    mpfr_mul_2si(term, term, 104, MPFR_RNDU);
    line("pi as kPiHi + kPiLo (2^-109.69 of pi |r|), times f'");
    mpfr_sqr(term, D, MPFR_RNDU);
    mpfr_mul(term, term, t, MPFR_RNDU);
    mpfr_mul_d(term, term, tangent ? 1.01 : 0.5, MPFR_RNDU);
    mpfr_mul_2si(term, term, 104, MPFR_RNDU);
    line("d^2 f''(a)/2");
    mpfr_set_d(c, vl::kPiSeriesErrLin, MPFR_RNDD);
    mpfr_mul_2si(c, c, 104, MPFR_RNDD);
    mpfr_mul_d(c, c, 1 - 0x1p-51, MPFR_RNDD);  // l's roundings
    bool lin_ok = mpfr_cmp(lin, c) <= 0;
    std::printf("  %-66s %8.4f = 2^%.3f a\n", "total", mpfr_get_d(lin, MPFR_RNDU),
                std::log2(mpfr_get_d(lin, MPFR_RNDU)) - 104);
    std::printf("%s: kPiSeriesErrLin = %a = %.4f units: %s\n\n", fn, vl::kPiSeriesErrLin, mpfr_get_d(c, MPFR_RNDD),
                lin_ok ? "holds" : "FAIL");
    ok = ok && lin_ok;
  }
  mpfr_clears(a, t, D, F, S, lin, term, c, (mpfr_ptr)0);
  return ok;
}

// sinpi and cospi away from their zeros (trig_pi_sincos and trig_pi_fast in
// src/trig/trig_core.h): the remainder u is exact, |u| <= um = 2^-11 +
// max |c_j| (from the table), and S keeps only its linear term as a double-double: S.hi = Hi u,
// S.lo = (Hi u - S.hi) + (Lo u + K), K = u (z Ps), z = u^2 rounded.  The
// row budget (trig_row_budget) covers the table, the polynomials and every
// rounding of quantities as small as trig_fast_sincos's; what S.lo's size
// (up to about 2^-27.6) adds is counted here and checked against what
// kTrigPi*Comb add to kTrig*Comb (2^-75):
//   K's own error: z's rounding times (|Ps| + 82 z) z um, Ps's Horner sums
//     (2^-47 + 2^-46 z) and without the fused instruction their products
//     (u (82 + 77 z) z), times z um, and the two products (u each);
//   S.lo: the residual exact (vl::mul_residual), Lo u rounded without the
//     fused instruction, Lo u + K rounded, the sum S.lo rounded;
//   the roundings S.lo then reaches: e2's product m2 S.lo without the fused
//     instruction, e2's sum, e1 + e2, R_lo, and the rounding test's lo -+
//     err: each u |S.lo| at most (|m2| <= 1).
bool pi_fast_budget(double u) {
  const double mp = kMulAddProduct;
  double cmax = 0;
  for (int j = 0; j < 256; j++) cmax = std::fmax(cmax, std::fabs(kTrigSincosTable[j][0]));
  const double um = 0x1p-11 + cmax;
  const double z = um * um * (1 + u);
  const double ps_max = 41.35;
  const double K_max = um * z * ps_max * (1 + u) * (1 + u);
  const double k_err = um * (ps_max + 82 * z) * u * z +
                       um * z * (0x1p-47 + 0x1p-46 * z + mp * (82 + 77 * z) * z) + 2 * u * K_max * (1 + u);
  const double lo_u = vl::kTrigTwoPiLo * um;
  const double res_max = u * 0x1.921fb54442d19p+2 * um;
  const double s2 = (lo_u * (1 + mp) + K_max) * (1 + u);
  const double slo_max = (res_max + s2) * (1 + u);
  const double s_extra = k_err + mp * lo_u + u * (lo_u + K_max) * (1 + mp) + u * (res_max + s2);
  const double comb_extra = (mp + 4 * u) * slo_max * (1 + 2 * u);
  const double extra = s_extra + comb_extra;
  const double declared_s = vl::kTrigPiErrSineComb - vl::kTrigErrSineComb;
  const double declared_c = vl::kTrigPiErrCosineComb - vl::kTrigErrCosineComb;
  const bool ok = extra <= declared_s && extra <= declared_c;
  std::printf("sinpi and cospi fast path (trig_pi_sincos), |u| <= %a, |K| <= 2^%.3f, |S.lo| <= 2^%.3f:\n", um,
              std::log2(K_max), std::log2(slo_max));
  std::printf("  K's error 2^%.3f, S 2^%.3f, the roundings S.lo reaches 2^%.3f: 2^%.3f in all;\n"
              "  kTrigPi*Comb - kTrig*Comb = 2^%.3f and 2^%.3f: %s\n",
              std::log2(k_err), std::log2(s_extra), std::log2(comb_extra), std::log2(extra), std::log2(declared_s),
              std::log2(declared_c), ok ? "holds" : "FAIL");
  return ok;
}

// 3. The accurate paths (trig_accurate_value and tan_accurate_quotient in
// src/trig/trig_core.cpp): the budget derived at kTrigAccBudget in
// src/trig/trig_core.h, term by term, with the coefficients' magnitudes
// taken from the generated tables and the Taylor tails from MPFR; checks it
// against kTrigAccBudget and kTanAccBudget, and those plus the rounding
// test's own roundings against kTrigAccErr and kTanAccErr.  (Upward
// rounding throughout: every figure is an upper bound; lower bounds, the
// least C, Y and R, are formed as 1 - (upper bound) by negation.)
bool accurate_budget(double u) {
  const double Q = 0x1p-11, Z = 0x1p-22;
  mpfr_t m;
  mpfr_init2(m, 200);
  mpfr_const_pi(m, MPFR_RNDU);
  mpfr_mul_2ui(m, m, 1, MPFR_RNDU);
  const double two_pi_up = mpfr_get_d(m, MPFR_RNDU);
  const double x = two_pi_up * Q;  // 2 pi q <= x
  double x10 = 1;
  for (int k = 0; k < 10; k++) x10 *= x;
  const double tail_c = x10 / 3628800;                                  // (2 pi q)^10/10!, absolute
  const double tail_s = (x10 / 39916800) / -((x * x) / 6 - 1);          // relative to sin(2 pi q)
  mpfr_clear(m);
  auto mag = [](double c) { return std::fabs(c) * (1 + 0x1p-50); };
  const double c2 = mag(kTrigAccCosPoly[1][0]), c4 = mag(kTrigAccCosPoly[2][0]), c6 = mag(kTrigAccCosPoly[3][0]),
               c8 = mag(kTrigAccCosPoly[4][0]);
  const double s1 = mag(kTrigAccSinPoly[0][0]), s3 = mag(kTrigAccSinPoly[1][0]), s5 = mag(kTrigAccSinPoly[2][0]),
               s7 = mag(kTrigAccSinPoly[3][0]), s9 = mag(kTrigAccSinPoly[4][0]);
  const double s1l = std::fabs(kTrigAccSinPoly[0][1]);
  const double dd = 0x1p-106;  // a double-double constant's relative error
  // Remainder: 1.52 2^-128 from the 192-bit reduction, 2^-105 from the
  // truncation to 106 bits.
  const double eps_q = 0x1p-105 + 1.52 * 0x1p-128;
  // z = zh + zl within 6 u^2, |zl| <= 3.01 u z; z^2 likewise within 24 u^2.
  const double ez = 6 * u * u, ez2 = 24 * u * u;
  // A double-double product d (zh + zl) with d = dh + dl (|dl| <= u/2 |dh|),
  // |zl| <= 3.01 u zh: cross terms 3.01 u and u/2 rounded, their sum
  // rounded, the sum with the exact residual (below u) rounded, zl dl
  // dropped; the constant's and z's own errors.
  const double pz = u * u * (3.01 + 0.5 + 3.51 + 4.51 + 1.51) + dd + ez;
  const double pz2 = u * u * (7.03 + 0.5 + 7.53 + 8.53 + 3.52) + dd + ez2;
  // Cosine, absolute.
  const double a1 = c2 * Z, a2 = c4 * Z * Z, t = Z * Z * Z * (c6 + c8 * Z);
  const double Wl = 2 * u * a1 + 4.51 * u * a1 + 8.53 * u * a2 + t;
  const double C_abs = u * 0x1p-52                            // (1 - Ch) + Wh rounded, below ulp(1)
                       + u * (0x1p-52 + Wl)                   // Cl
                       + 3 * u * Wl                           // the sums of Wl
                       + 2 * u * u * a1                       // (a1h - Wh) + a2h
                       + pz * a1 + pz2 * a2                   // the double-double products
                       + 8 * u * t                            // t in double: 8 roundings of u at most
                       + 0.5 * u * (c6 * Z * Z * Z + c8 * Z * Z * Z * Z)  // c6, c8 rounded to nearest
                       + tail_c + x * x * eps_q;              // Taylor tail, the remainder's error
  const double C_min = -(c2 * Z - 1);
  const double C_rel = C_abs / C_min;
  const double gam = (0x1p-52 + Wl) * (1 + u) / C_min;  // |Cl| / Ch
  // Sine, relative: Y = s1 + V.
  const double b1 = s3 * Z, b2 = s5 * Z * Z, ts = Z * Z * Z * (s7 + s9 * Z);
  const double Vl = 2 * u * b1 + 4.51 * u * b1 + 8.53 * u * b2 + ts;
  const double Yl = 0x1p-50 + s1l + Vl;  // |Yl|: the rounding error of Yh (Yh < 8) and s1l + Vl
  const double Y_abs = u * 0x1p-50 + u * (s1l + Vl) + u * Yl + 3 * u * Vl + 2 * u * u * b1 + pz * b1 +
                       pz2 * b2 + 8 * u * ts + 0.5 * u * (s7 * Z * Z * Z + s9 * Z * Z * Z * Z);
  const double Y_min = -(b1 - s1);
  const double rho = Yl * (1 + u) / Y_min;  // qh |Yl| / |S|
  const double prod_S = u * (4 * rho + 4 * u);
  const double eps_S = Y_abs / Y_min + prod_S + tail_s + dd + eps_q;
  const double sig = rho + 2 * u;  // |Sl| / |Sh|
  // Row products (rows within 2^-106, |m_lo| <= u/2 |m_hi|).
  const double P1 = dd + C_rel + u * (3.5 * gam + 2.5 * u);
  const double P2 = dd + eps_S + u * (3.5 * sig + 2.5 * u);
  const double l1 = 1.5 * u + gam, l2 = 1.5 * u + sig;  // |P1l| / P1, |P2l| / P2
  // Sine-like: both terms non-negative.
  const double comb_s = u * u + u * (l1 > l2 ? l1 : l2) + u * (u + (l1 > l2 ? l1 : l2)) + u * u;
  const double sine = (P1 > P2 ? P1 : P2) + comb_s;
  // Cosine-like: c_A C - s_A S, c_A >= cos(1/8 turn) > 0.7071, s_A <= 0.7072,
  // S <= 2 pi 2^-11.
  const double P2max = 0.7072 * x, P1min = 0.7071 * C_min;
  const double R_min = -(P2max - P1min);
  const double r1 = 1 / (-(P2max / P1min - 1)), r2 = P2max / R_min;
  const double lc = r1 * l1 + r2 * l2;
  const double comb_c = u * u + u * lc + u * (u + lc) + u * u;
  const double cosine = r1 * P1 + r2 * P2 + comb_c;
  const double val = sine > cosine ? sine : cosine;
  // Tangent quotient U/V, |U_lo| <= u |U_hi|, |V_lo| <= u |V_hi| (with the
  // renormalisation's last rounding: factor 1 + u).
  const double a = 2 * u * (1 + u) * (1 + u);                   // Q_hi against U_hi / V_hi
  const double lo = u * (1 + u);
  const double d = (2 * lo / (1 - lo) + a) * (1 + 2 * u);        // |U - Q_hi V| / |U_hi|
  const double quot = u * a + u * (a + lo) + u * lo * (1 + a) + u * d + d * (u + lo) * (1 + u) + u * d * (1 + u);
  const double tan = sine + cosine + quot + 2 * sine * cosine;
  // The rounding tests: lo -+ K |hi| rounded (|lo| <= u |hi| for the values,
  // <= (d + u) |hi| for the quotient), K |hi| rounded, |hi| >= |R| (1 - u).
  const double K1 = vl::kTrigAccErr, K2 = vl::kTanAccErr;
  const double need1 = vl::kTrigAccBudget * (1 + 2 * u) + u * (u + K1) * (1 + u) + K1 * u;
  const double need2 = vl::kTanAccBudget * (1 + 2 * u) + u * (d + u + K2) * (1 + u) + K2 * u;
  const double U = u * u;
  std::printf("accurate paths (units of 2^-104), q <= 2^-11:\n");
  std::printf("  Taylor tails: cosine %a absolute, sine %a relative\n", tail_c, tail_s);
  std::printf("  cos(2 pi q) %.3f, sin(2 pi q) %.3f (its product by q %.3f), row products %.3f and %.3f\n",
              C_rel / U, eps_S / U, prod_S / U, P1 / U, P2 / U);
  std::printf("  sine-like %.3f, cosine-like %.3f; kTrigAccBudget %.3f: %s\n", sine / U, cosine / U,
              vl::kTrigAccBudget / U, val <= vl::kTrigAccBudget ? "holds" : "FAIL");
  std::printf("  tangent quotient %.3f, in all %.3f; kTanAccBudget %.3f: %s\n", quot / U, tan / U,
              vl::kTanAccBudget / U, tan <= vl::kTanAccBudget ? "holds" : "FAIL");
  std::printf("  with the rounding tests %.3f and %.3f; kTrigAccErr %.3f, kTanAccErr %.3f: %s\n", need1 / U, need2 / U,
              K1 / U, K2 / U, (need1 <= K1 && need2 <= K2) ? "holds" : "FAIL");
  return val <= vl::kTrigAccBudget && tan <= vl::kTanAccBudget && need1 <= K1 && need2 <= K2;
}

}  // namespace

int main(int argc, char** argv) {
  const double u = 0x1p-52;
  // Optional arguments: the values of kTanErrFactor and kTanNearQuarter,
  // which regen.sh reads from tan.cpp so the check follows the code.
  if (argc == 3) {
    kTanErrFactor = std::strtod(argv[1], nullptr);
    kTanNearQuarter = std::strtod(argv[2], nullptr);
  }
  if (!check_trig_series()) {
    std::printf("FAIL: the series bound of sin or tan\n");
    return 1;
  }
  if (!check_pi_series()) {
    std::printf("FAIL: the series bound of sinpi or tanpi\n");
    return 1;
  }
  std::printf("kTanErrFactor %a, kTanNearQuarter %a\n", kTanErrFactor, kTanNearQuarter);
  std::fesetround(FE_UPWARD);

  // Reduction error delta (turns).  Below 2 pi: H = ax Hi rounded,
  // I = ax Lo + (ax Hi - H) rounded once, the tail of 1/(2 pi) after Hi + Lo
  // times ax < 2 pi; next to a multiple of a quarter turn H >= 1/4, and in
  // the worst binade [1/2, 1) |I| < ulp(H) + |Lo| 2 pi < 2^-52, one ulp of I
  // at most 2^-105; without the fused instruction the product ax Lo rounds
  // too (u |Lo| 2 pi).  Above: 1/(2 pi) truncated after 192 (256) bits (< 2^-140
  // turn), the partial products floored to 2^-192 of the word window (< 2^-129
  // turn), the fraction truncated to 128 bits (< 2^-128), H its leading 53
  // bits, I the next 64 bits truncated to 53 (< 2^-106), the 11 bits after
  // them dropped (< 2^-117).
  const double tail = inv_two_pi_tail();
  const double delta_small = 0x1p-105 + kMulAddProduct * (-kTrigInvTwoPiLo) * kTrigSmallLimit + kTrigSmallLimit * tail;
  const double delta_long = 0x1p-106 + 0x1p-117 + 0x1p-128 + 0x1p-129 + 0x1p-140;
  double delta = delta_small > delta_long ? delta_small : delta_long;
  std::printf("reduction: |1/(2 pi) - Hi - Lo| <= %a; delta below 2 pi %a, above %a turn\n", tail, delta_small,
              delta_long);

  // Row 0: relative errors.
  const double* row0 = kTrigSincosTable[0];
  if (row0[0] != 0.0 || row0[1] != 0.0 || row0[2] != 1.0) {
    std::printf("FAIL: row 0 is not (0, 0, 1)\n");
    return 1;
  }
  double worst = 0;
  int worst_j = -1;
  double total0;
  {
    const double T = 0x1p-11 + 0x1p-52;
    // (d, dl) = u1 + L with u1 = J >= 2^-37 > |L|: d - u1 exact, dl one
    // rounding: |t - (d + dl)| <= u ulp(d) <= u^2 T.
    const double phi_min = kTanNearQuarter - 0x1p-52;
    const double delta0 = delta + u * u * T;
    // 4 pi delta / sin(4 pi phi) <= (delta / phi) / sinc, sinc the least
    // sin(4 pi phi)/(4 pi phi) for phi <= T.
    const double sinc4 = trig_down(T, 0.0, false, 2.0) / (4 * 0x1.921fb54442d19p+1 * T);
    const double eR = delta0 / phi_min / sinc4;
    std::printf("row 0 (phi in [2^-37 - 2^-52, 2^-11 + 2^-52]):\n");
    SinCosOfT sc = sincos_of_t(T, u, true);
    // sin 2 pi t >= 2 pi |t| sinc2: the errors proportional to |t| and the
    // relative error of the polynomial (Sollya, relative supnorm).
    const double sinc2 = trig_down(T, 0.0, false) / (2 * 0x1.921fb54442d19p+1 * T);
    const double eS = std::exp2(kPolyFastSinRelErrLog2) + sc.sin_lin / T / (2 * 0x1.921fb54442d18p+1) / sinc2;
    const double eC = sc.cos_abs / trig_down(T, 0.0, true);
    const double eQ = 64 * u * u;
    // The quotient's count (the derivation at the top), with the product
    // cwl q's rounding without the fused instruction.
    const double eQ_count = (2.1 + 7.2 + 9.4 + 5 + 10.5) * u * u + kMulAddProduct * 2.1 * u;
    std::printf("  quotient: %.1f u^2 counted, eQ = 64 u^2: %s\n", eQ_count / (u * u), eQ_count <= eQ ? "holds" : "FAIL");
    if (eQ_count > eQ) return 1;
    total0 = (eR + eS + eC + eQ) * (1 + 0x1p-40);
    std::printf("  relative: reduction %a, sine %a, cosine %a, quotient %a; total %a\n", eR, eS, eC, eQ, total0);
    worst = total0;
    worst_j = 0;
  }

  double worst_terms[8] = {};
  double worst_row = 0;
  int worst_row_j = -1;
  for (int j = 1; j < 256; j++) {
    const double c = kTrigSincosTable[j][0], s = kTrigSincosTable[j][1], co = kTrigSincosTable[j][2];
    const double T = 0x1p-11 + std::fabs(c) + 0x1p-52;
    if (T > 0x1p-11 + 0x1p-24) {
      std::printf("FAIL: row %d: |c_j| beyond the polynomials' range\n", j);
      return 1;
    }
    const double serr = table_err(j, c, s, false);
    const double cerr = table_err(j, c, co, true);
    const double phi_min = j * 0x1p-11 - 0x1p-52;
    const double phi_max = (j + 1) * 0x1p-11 + 0x1p-52;
    const double S_min = trig_down(j * 0x1p-11, -0x1p-52, false);
    const double C_min = trig_down((j + 1) * 0x1p-11, 0x1p-52, true);
    // (d, dl) = u1 + L: when |u1| >= |L|, d - u1 is exact and dl rounds once,
    // |t - (d + dl)| <= u ulp(d) <= 2 u^2 T; otherwise |d| <= 2 |L| < 2^-51
    // and the two later steps round once each, below u 2^-50 apiece.
    const double delta_j = delta + 2 * u * u * T + 0x1p-101;
    double sin4 = trig_down(phi_min, 0.0, false, 2.0);
    const double sin4b = trig_down(phi_max, 0.0, false, 2.0);
    if (sin4b < sin4) sin4 = sin4b;
    const double eR = 4 * 0x1.921fb54442d19p+1 * delta_j / sin4;
    SinCosOfT sc = sincos_of_t(T, u, false);
    const double sin_t = 0x1.921fb54442d19p+2 * T;  // |sin 2 pi t| <= 2 pi T
    // Fast two-sums of the combinations: sw = bv + tm needs the exponent of
    // bv = s_j v above that of tm = co_j sm; cw = cv - bm that of cv above bm.
    const double v_min = trig_down(T, 0.0, true) * (1 - 2 * u);
    const double bv_min = S_min > 0 ? s * v_min : 0;
    const double tm_max = co * sc.sm_max;
    const double cv_min = co * v_min;
    const double bm_max = s * sc.sm_max;
    if (ilog2_floor(bv_min) < ilog2_floor(tm_max) || ilog2_floor(cv_min) < ilog2_floor(bm_max)) {
      std::printf("FAIL: row %d: the fast two-sum of a combination is not exact\n", j);
      return 1;
    }
    // Roundings of the combination (sine): tl = co sl + (co sm - tm) and
    // ww = s v_lo + (s v - bv) round once each, their products co sl and s
    // v_lo once more without the fused instruction; tm - (sw - bv) rounds
    // once (< u ulp(sw)); ww + tl and the final sum round once each.
    const double mp = kMulAddProduct;
    const double sw_max = s + tm_max;
    const double tl_max = co * (sc.sl_max * (1 + mp) + u * sc.sm_max) * (1 + u);
    const double ww_max = s * (sc.vlo_max * (1 + mp) + u) * (1 + u);
    const double comb_s = u * tl_max + u * ww_max + mp * (co * sc.sl_max + s * sc.vlo_max) + u * u * sw_max +
                          u * (tl_max + ww_max) * (1 + u) + u * (u * sw_max + tl_max + ww_max) * (1 + 2 * u);
    // Cosine: cvl = co v_lo + (co v - cv), bml = s sl + (s sm - bm) round once
    // each (their products once more without the fused instruction); -bm -
    // (cw - cv) rounds once; cvl - bml and the final sum round once.
    const double cw_max = co + 1e-300;
    const double cvl_max = co * (sc.vlo_max * (1 + mp) + u) * (1 + u);
    const double bml_max = s * (sc.sl_max * (1 + mp) + u * sc.sm_max) * (1 + u);
    const double comb_c = u * cvl_max + u * bml_max + mp * (co * sc.vlo_max + s * sc.sl_max) + u * u * cw_max +
                          u * (cvl_max + bml_max) * (1 + u) + u * (u * cw_max + cvl_max + bml_max) * (1 + 2 * u);
    const double table_s = serr + cerr * sin_t, table_c = cerr + serr * sin_t;
    const double poly_s = s * sc.cos_abs + co * sc.sin_abs, poly_c = co * sc.cos_abs + s * sc.sin_abs;
    const double eS = (table_s + poly_s + comb_s) / S_min;
    const double eC = (table_c + poly_c + comb_c) / C_min;
    const double eQ = 64 * u * u;
    const double total = (eR + eS + eC + eQ) * (1 + 0x1p-40);
    if (total > worst) {
      worst = total;
      worst_j = j;
    }
    if (total > worst_row) {
      worst_row = total;
      worst_row_j = j;
      const double t[8] = {eR, table_s / S_min, poly_s / S_min, comb_s / S_min,
                           table_c / C_min, poly_c / C_min, comb_c / C_min, eQ};
      for (int k = 0; k < 8; k++) worst_terms[k] = t[k];
    }
  }
  if (worst_row_j > 0) {
    // The worst of the rows after row 0 (printed even when row 0 is the worst).
    const int j = worst_row_j;
    std::printf("worst row after row 0, %d (s_j %a, co_j %a), total %a, relative:\n", j, kTrigSincosTable[j][1],
                kTrigSincosTable[j][2], worst_row);
    sincos_of_t(0x1p-11 + std::fabs(kTrigSincosTable[j][0]) + 0x1p-52, u, true);
    std::printf("  reduction %a\n", worst_terms[0]);
    std::printf("  sine: table %a, polynomials %a, combination %a\n", worst_terms[1], worst_terms[2],
                worst_terms[3]);
    std::printf("  cosine: table %a, polynomials %a, combination %a\n", worst_terms[4], worst_terms[5],
                worst_terms[6]);
    std::printf("  quotient %a\n", worst_terms[7]);
  }
  // The rounding test: K = kTanErrFactor |q| rounded (>= kTanErrFactor |q|
  // (1 - u)), lo - K and K + lo rounded (each moves an end by < u (|ql| + K),
  // |ql| <= 6 u |q|); the value's error is relative to tan, |tan| <= |q|
  // (1 + 5 u).  Needed: total (1 + 5 u) + kTanErrFactor u + u (6 u +
  // kTanErrFactor) (1 + u) <= kTanErrFactor.
  const double need = worst * (1 + 5 * u) + kTanErrFactor * u + u * (6 * u + kTanErrFactor) * (1 + u);
  std::printf("total (worst row %d) %a = 2^%.3f; with the rounding test %a; kTanErrFactor %a: %s\n", worst_j,
              worst, std::log2(worst), need, kTanErrFactor, need <= kTanErrFactor ? "holds" : "FAIL");
  bool ok = need <= kTanErrFactor;
  ok = sincos_budget(u) && ok;
  ok = pi_fast_budget(u) && ok;
  ok = accurate_budget(u) && ok;
  return ok ? 0 : 1;
}
