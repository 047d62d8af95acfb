// The fast-path error budgets of log, log10, log2 and log1p, term by term, against
// the constants of src/log/log_consts.h (included, not copied), and the
// budget of log1p's accurate terms against the bounds its rounding tests use.  Every
// rounding is counted at its directed-mode size: a rounded value whose
// magnitude is below 2^k errs by less than 2^(k - 53) (one ulp); the
// polynomial bounds are the certified ones printed by tools/log/log_poly.sollya
// into tools/log/log_poly_coeffs.inc (read from that file).  The rounding
// test computes (c -+ ERR) + s: the inner sum c -+ ERR is rounded once more,
// which in a directed mode moves one end of the interval inward by up to an
// ulp of c -+ ERR; that term is added to the count, so the constant must cover
// the error of s + c plus that ulp.  The final addition to s is monotone and
// needs no term.
//
// Output: each term in units of 2^-72 (log1p: in its own units, named), the total, the constant and
// "holds" or "FAIL"; the exit status is non-zero on a failure.  Run by
// tools/log/regen.sh, which writes tools/log/log_err_budget.txt.
//
//   g++ -std=c++20 -O1 -I. tools/log/log_err_budget.cpp -lmpfr -lgmp
#include <mpfr.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "src/log/log_consts.h"
#include "tools/common/odd_series_budget.h"
#include "tools/log/log_rules.h"

namespace {

constexpr int kPrec = 200;

// An upper bound held in MPFR, every operation rounded upward.
struct ub {
  mpfr_t v;
  ub() { mpfr_init2(v, kPrec), mpfr_set_zero(v, 1); }
  explicit ub(double d) { mpfr_init2(v, kPrec), mpfr_set_d(v, d, MPFR_RNDU); }
  ub(const ub& o) { mpfr_init2(v, kPrec), mpfr_set(v, o.v, MPFR_RNDU); }
  ub& operator=(const ub& o) {
    mpfr_set(v, o.v, MPFR_RNDU);
    return *this;
  }
  ~ub() { mpfr_clear(v); }
};
ub operator+(const ub& a, const ub& b) {
  ub r;
  mpfr_add(r.v, a.v, b.v, MPFR_RNDU);
  return r;
}
ub operator*(const ub& a, const ub& b) {
  ub r;
  mpfr_mul(r.v, a.v, b.v, MPFR_RNDU);
  return r;
}
ub pow2(double k) {
  ub r, e(k);
  mpfr_ui_pow(r.v, 2, e.v, MPFR_RNDU);
  return r;
}
ub absd(double d) { return ub(std::fabs(d)); }
// The directed-mode rounding error bound of a value whose magnitude is at
// most a: one ulp of the binade of a (a below 2^k gives 2^(k - 53)).
ub ulp_of(const ub& a) {
  long e = mpfr_get_exp(a.v);  // a = m 2^e, 1/2 <= m < 1
  return pow2(static_cast<double>(e - 53));
}

// The certified bound 2^-X of the line of log_poly_coeffs.inc that contains
// `what`, read as 2^-X (the file prints X with two decimals, rounded to
// nearest, so 0.005 is added to the exponent).
ub poly_bound(const char* what) {
  std::ifstream in("tools/log/log_poly_coeffs.inc");
  std::string line;
  while (std::getline(in, line)) {
    if (line.find(what) == std::string::npos) continue;
    size_t p = line.find("<= 2^-");
    if (p == std::string::npos) continue;
    double x = std::stod(line.substr(p + 6));
    return pow2(-(x - 0.005));
  }
  std::fprintf(stderr, "log_err_budget: no line \"%s\" in tools/log/log_poly_coeffs.inc\n", what);
  std::exit(2);
}

int failures = 0;

double unit_scale = 0x1p72;  // the printed unit is 1/unit_scale
double in_units(const ub& a) { return mpfr_get_d(a.v, MPFR_RNDU) * unit_scale; }
void term(const char* name, const ub& a) { std::printf("  %-66s %8.4f\n", name, in_units(a)); }

void verdict(const char* fn, const char* cname, const ub& total, double constant) {
  std::printf("  %-66s %8.4f\n", "total", in_units(total));
  bool ok = mpfr_cmp_d(total.v, constant) <= 0;
  std::printf("%s: %s = %a = %.4f units: %s\n\n", fn, cname, constant, constant * unit_scale, ok ? "holds" : "FAIL");
  if (!ok) failures++;
}

// log: s + l, |z| < 0x1.16p-9 (src/log/log.cpp): the sums of
// vl::log_fast_sum (src/log/log_fast_eval.h), l = mul_add(z2, P, t) once
// after the small terms t.
ub log_budget(bool print) {
  const ub zmax(0x1.16p-9), z2(0x1.16p-9 * 0x1.16p-9);
  // |log(1 + z) - z| < |z|^2 / 2 (1 + |z|) on the range; every rounded value
  // of the low part (w, t, l) stays below this bound plus the small terms,
  // < 2^-18.
  const ub lowmax = pow2(-18) * ub(0.999);
  ub poly = poly_bound("log fast polynomial: absolute");
  // z2 = z*z errs by < ulp(z2) and enters through |P| <= 0.5007.
  ub t_z2 = ulp_of(z2) * ub(0.5007);
  // P: its last step mul_add(p, z, C2) lies near -1/2 and its sum errs by
  // < 2^-53 where z < 0 (z2 <= 2^-17.88) and < 2^-54 where z >= 0 (z2 below
  // 2^-17.76); the earlier steps' errors, and without the fused instruction
  // the products' roundings (the last one 2^-52 |p z| <= 2^-52 0.34 2^-8.88),
  // are damped by |z| <= 2^-8.88 (counted as twice the last sum's size
  // again, a bound).  Times z2:
  ub t_p_neg = pow2(-53) * pow2(-17.88) * (ub(1) + ub(2) * pow2(-8.88));
  ub t_p_pos = pow2(-54) * z2 * (ub(1) + ub(2) * pow2(-8.88));
  ub t_p = mpfr_cmp(t_p_neg.v, t_p_pos.v) > 0 ? t_p_neg : t_p_pos;
  // l = mul_add(z2, P, t), the product and the sum rounded (one rounding
  // where the instruction fuses them), both below 2^-18; t = mul_add(e,
  // log2_lo, tl), then + dq or + c (the double-double and corrected forms),
  // then + s.lo: at most four roundings of values below 2^-33.7 (|e
  // log2_lo| <= 2^-33.97, |tl|, |s.lo| <= 2^-43, |dq| <= 2^-48.4, |c| <=
  // 2^-54).
  ub t_w = ulp_of(lowmax) * ub(2);
  ub t_small = ulp_of(pow2(-33.7)) * ub(4);
  // The fast two-sum's low part in the directed modes, tl and log2_lo
  // themselves: below 2^-87.
  ub t_rest = pow2(-87);
  ub total = poly + t_z2 + t_p + t_w + t_small + t_rest;
  if (print) {
    std::printf("log fast path (src/log/log.cpp, src/log/log_fast_eval.h), units of 2^-72:\n");
    term("polynomial against log(1 + z) (log_poly.sollya)", poly);
    term("z2 = z*z rounded, times |P| <= 0.5007", t_z2);
    term("P's evaluation times z2", t_p);
    term("z2*P and l = z2*P + t rounded (2 values below 2^-18)", t_w);
    term("t's product and sums (4 values below 2^-33.7)", t_small);
    term("two-sum low part, tl and log2_lo themselves", t_rest);
  }
  return total;
}

void check_log() {
  ub total = log_budget(true);
  // The rounding test's ends l -+ kLogFastErr, below 2^-18.
  ub ends = ulp_of(pow2(-18) * ub(0.999));
  term("rounding of the ends l -+ kLogFastErr (below 2^-18)", ends);
  verdict("log", "kLogFastErr", total + ends, vl::kLogFastErr);
}

// vl::log_fast_sum with a low part xl (|xl| <= 2^-48.5 x) or a correction
// c (|c| <= 2^-54): asinh, acosh and atanh (src/log/log_fast_eval.h).
void check_log_dd() {
  std::printf("log fast path of a double-double or with a correction (src/log/log_fast_eval.h), units of 2^-72:\n");
  ub total = log_budget(false);
  term("the log budget (without its ends; dq or c among t's sums)", total);
  // delta = (1 + z) xl/x, |delta| <= 2^-48.5 (1 + 0x1.16p-9); log(1 +
  // delta/(1 + z)) against delta (1 - z + z^2): |delta| |z|^3/(1 - |z|) +
  // delta^2/2.
  const ub zmax(0x1.16p-9);
  ub delta = pow2(-48.5) * (ub(1) + zmax);
  ub zlow(1 - 0x1.16p-9);
  ub inv;
  mpfr_ui_div(inv.v, 1, zlow.v, MPFR_RNDU);
  ub t_trunc = delta * zmax * zmax * zmax * inv + delta * delta * ub(0.5);
  term("delta (1 - z + z^2) against log(1 + delta/(1 + z))", t_trunc);
  // delta = d*xl and dq = fmadd(delta, z*z - z, delta) rounded (2^-52 of
  // values below 2^-48.49 each), z*z - z rounded (2^-52 |z| |delta|), dq + c
  // (no caller has both): below 2^-99.4; the caller's argument, within
  // 2^-90 of x (acosh's 2^-90.6), so within 2^-90 in the logarithm.
  ub t_small = pow2(-99.4) + pow2(-90);
  term("delta, z^2 - z, dq rounded; the caller's argument", t_small);
  ub ends = ulp_of(pow2(-18) * ub(0.999));
  term("rounding of the ends l -+ kLogDdFastErr (below 2^-18)", ends);
  verdict("asinh, acosh, atanh", "kLogDdFastErr", total + t_trunc + t_small + ends, vl::kLogDdFastErr);
}

void check_invhyp() {
  const double t = 0x1.8p-4 * 0x1.8p-4;  // a^2 < t = 2^-6.83
  const ub t8 = ub(t) * ub(t) * ub(t) * ub(t) * ub(t) * ub(t) * ub(t) * ub(t);  // a^16
  // asinh: alternating, |Q| <= c2 = 0.075 (+ margin); tail |c10| a^21.
  if (!odd_series_budget("asinh", "kAsinhSeriesErr", 0.0754, mpfr_get_d((ub(0.0084) * t8).v, MPFR_RNDU),
                         vl::kAsinhSeriesErr))
    failures++;
  // atanh: Q <= 0.2 + (1/7) t/(1 - t); tail a^21/(21 (1 - t)).
  if (!odd_series_budget("atanh", "kAtanhSeriesErr", 0.2013,
                         mpfr_get_d((t8 * ub(1.0 / 21 / (1 - t) * 1.0001)).v, MPFR_RNDU), vl::kAtanhSeriesErr))
    failures++;
}

// acosh for 1 < x < 0x1.0078p+0 (src/log/acosh.cpp): sqrt(2t) (1 + m), m =
// c1 t + t^2 Q(t), relative to sqrt(2t), units of 2^-72.
void check_acosh_near1() {
  std::printf("acosh fast path, 1 < x < 0x1.0078p+0 (src/log/acosh.cpp), units of 2^-72 of sqrt(2t):\n");
  const ub u = pow2(-52), tmax(0x1.ep-10);
  const ub t2 = tmax * tmax;
  const ub pm = tmax * ub(0x1.5555555555556p-4);  // |p| <= t/12 (rounded)
  const ub tq = t2 * absd(vl::kAcoshSeries[2]);   // |t^2 Q| <= c2 t^2
  const ub ml = tq + u * pm * ub(1.0001) + tmax * absd(vl::kAcoshSeries[1]);
  // r rounded (2^-103.9), r sh/(2u) against r/(2 sh) (2^-103), r sh, 1/(4t)
  // and the product rounded (3 times 2^-52 of |sl| <= 2^-52 sh), w^2/8.
  ub t_s = pow2(-103.9) + pow2(-103) + pow2(-104) * ub(3) + pow2(-105);
  term("sh + sl against sqrt(2t) (r, 1/(4t) and products, the Newton step)", t_s);
  ub t8 = t2 * t2;
  t8 = t8 * t8;
  ub t_tail = t8 * ub(0x1.7a9p-15);
  term("the series' tail, c8 t^8", t_tail);
  ub t_c = pow2(-53) * tq * ub(1.01);
  term("c2 .. c7 rounded to nearest", t_c);
  // (Q's steps by vl::mul_add: without the fused instruction their
  // products round as well, each damped by t <= 2^-9.09 against |Q|: 0.01.)
  ub t_q = u * tq * ub(4.02);
  term("Q's evaluation (2 and the damped products), t2 and R rounded, times t^2 |Q|", t_q);
  ub vmax = ml + u * ub(2) + pow2(-70);  // the largest of the low sums
  // mul_add(sh, ml, Ae) rounds its product too without the instruction: 8.
  ub t_r = u * vmax * ub(8);
  term("8 roundings of low sums (sh ml's product) and the end lo -+ e", t_r);
  ub t_d = pow2(-51.99) * ml;
  term("sl ml left out", t_d);
  ub t_small = pow2(-100);
  term("t c1l, sl p rounded; c1h + c1l against -1/12", t_small);
  ub total = t_s + t_tail + t_c + t_q + t_r + t_d + t_small;
  // Relative to the value: sqrt(2t) (1 + m) >= sqrt(2t) (1 - 2^-12.67).
  total = total * (ub(1) + pow2(-12.6));
  // The bound applied is kAcoshNear1Err h.hi rounded once, h.hi >= (1 -
  // 2^-51) of the value: a lower bound of its effect.
  ub eff(vl::kAcoshNear1Err);
  mpfr_mul_d(eff.v, eff.v, 1 - 0x1p-51, MPFR_RNDD);
  mpfr_mul_d(eff.v, eff.v, 1 - 0x1p-52, MPFR_RNDD);
  std::printf("  %-66s %8.4f\n", "total, relative to the value", in_units(total));
  bool ok = mpfr_cmp(total.v, eff.v) <= 0;
  std::printf("acosh: kAcoshNear1Err = %a = %.4f units (%.4f after h.hi's and e's roundings): %s\n\n",
              vl::kAcoshNear1Err, vl::kAcoshNear1Err * unit_scale, in_units(eff), ok ? "holds" : "FAIL");
  if (!ok) failures++;
}

// log2 and log10 away from 1 (vl::log_fast_scaled, src/log/log_fast_eval.h):
// log_fast_sum's s.hi + l times c = ch + cl: at = s.hi ch exact with its
// residual er, m1 = mul_add(l, ch, er), g = mul_add(s.hi, cl, m1), l cl left
// out.
//   |l| <= z^2/2 (1 + |z|) + 2^-33.6 (log(1 + z) - z, its roundings, and t
//   and s.lo: log_budget) with |z| < 0x1.16p-9; |er| <= 2^-52 |at| <= 2^-52
//   745 |c|; |s.hi cl| <= 745 |cl|: l ch, m1, g and the test's ends lie below
//   lend, so each of their roundings (l ch's only without the fused
//   instruction) is at most an ulp of lend's binade; s.hi cl's own rounding
//   is 2^-52 of it.
void check_log_scaled(const char* fn, const char* cname, double ch, double cl, double constant) {
  std::printf("%s fast path (src/log/%s.cpp, vl::log_fast_scaled), units of 2^-72:\n", fn, fn);
  ub lg = log_budget(false);
  ub c = absd(ch) + absd(cl) + pow2(-100);  // above |c|
  ub t_log = lg * c;
  term("the log budget (without its ends) times |c|", t_log);
  const ub zmax(0x1.16p-9);
  ub lmax = zmax * zmax * ub(0.5) * (ub(1) + zmax) + pow2(-33.6);
  ub lend = lmax * c + pow2(-52) * ub(745) * c + ub(745) * absd(cl) + ub(constant);
  std::printf("  (|l| <= 2^%.3f; |l ch|, |m1|, |g| and the ends below 2^%.3f)\n",
              std::log2(mpfr_get_d(lmax.v, MPFR_RNDU)), std::log2(mpfr_get_d(lend.v, MPFR_RNDU)));
  ub below = ulp_of(lend);
  ub t_g = below * ub(3) + pow2(-52) * ub(745) * absd(cl);
  term("l ch (apart without the fused instruction), m1 and g rounded", t_g);
  ub t_lcl = lmax * absd(cl);
  term("l * cl left out", t_lcl);
  // ch + cl against c (2^-107 relative) times |s.hi| <= 745.
  ub t_c = pow2(-97);
  term("error of ch + cl times |s.hi|", t_c);
  ub ends = below;
  term("rounding of the ends g -+ the bound", ends);
  verdict(fn, cname, t_log + t_g + t_lcl + t_c + ends, constant);
}

// log1p, main regime (|x| >= 2^-4), absolute, units of 2^-67: g + h with
// |v| <= 2^-7 and |log(1 + v) - v| <= |P vv| < 2^-14; k <= 1024, |g| < 2^10.
void check_log1p_main() {
  unit_scale = 0x1p67;
  std::printf("log1p fast path, |x| >= 2^-4 (src/log/log1p.cpp), units of 2^-67:\n");
  const ub vmax = pow2(-7), vv = pow2(-14) * ub(0.999);  // vv = 2^-14 only for |v| = 2^-7, then exact
  // |P| <= M2 + M3 |v| + M4 vv + M5 |v| vv + ...
  ub pmax = absd(vl::kLog1pM2) + absd(vl::kLog1pM3) * vmax + absd(vl::kLog1pM4) * vv + absd(vl::kLog1pM5) * vmax * vv +
            absd(vl::kLog1pM6) * vv * vv + absd(vl::kLog1pM7) * vmax * vv * vv;
  ub pvv = pmax * vv;  // below 2^-14
  ub poly = poly_bound("log1p main polynomial: absolute");
  term("polynomial v + P(v) v^2 against log(1 + v) (log_poly.sollya)", poly);
  ub bias = absd(log_rules::kLog1pNeglogBias);
  term("the bias of the low words of -log r_i (tools/log/log_rules.h)", bias);
  // v is rounded (|v| <= 2^-7: error c_v < 2^-60, added back exactly up to
  // 2^-111); the polynomial reads the rounded v, which misses
  // c_v (1/(1 + v) - 1) <= c_v |v| / (1 - |v|).
  ub t_cv = pow2(-60) * vmax * ub(1.0 / (1 - 0x1p-7));
  term("P read at the rounded v: c_v |v| / (1 - |v|), c_v < 2^-60", t_cv);
  ub t_vv = ulp_of(vv) * pmax;
  term("vv = v*v rounded, times |P|", t_vv);
  // M3 v - M2 and the sum into P (magnitude <= |P| < 1), times vv; the inner
  // terms of degree >= 4 (below 2^-1.9 in magnitude) times vv^2.
  ub t_p = ulp_of(pmax) * vv * ub(2) + ulp_of(ub(0.2516)) * vv * vv * ub(3);
  term("P's sums (M3 v - M2, the last sum) times vv, inner terms", t_p);
  // P*vv, h1 = P + c_v, h2 = h1 + cl (|cl| < 2^-32), h = h2 + (v - (g - w)),
  // each below 2^-14.
  ub t_h = ulp_of(pvv) * ub(4);
  term("P*vv and the three sums into h (below 2^-14)", t_h);
  // sg = rho + u (< 2^-51), rho = d m (< 2^-52), the error terms
  // sg - (v - t1) (< 2^-60) and v - (g - w) (< 2^-42), cl = K Ln2Lo + lo
  // (< 2^-32, two roundings), K (Ln2Hi + Ln2Lo - log 2) (K <= 1024, Ln2Lo to
  // nearest), the rows' low words to nearest or within one unit (frozen):
  ub t_rest = pow2(-103) + pow2(-104) + pow2(-112) + pow2(-94) + pow2(-84) * ub(2) + pow2(10) * pow2(-96) +
              pow2(-94) * ub(2);
  term("sg, rho, the error terms, cl, k log 2, the rows' rounding", t_rest);
  ub ends = ulp_of(pvv);
  term("rounding of the ends h -+ kLog1pErrMain (below 2^-14)", ends);
  verdict("log1p main", "kLog1pErrMain", poly + bias + t_cv + t_vv + t_p + t_h + t_rest + ends, vl::kLog1pErrMain);
}

// log, log2 and log10 next to 1 (src/log/log1p_eval.h, log_near_eval; the
// budgets in src/log/log.cpp, log2.cpp and log10.cpp): log1p's evaluation
// of its regime |x| < 2^-4 (log1p_fast_mid, with log's count, c = 1, for
// log1p itself) at z = x - 1 for every 2^-53 <= |z| < kLogNearWindow <=
// 2^-4, times c = ch + cl for log2 (1/log
// 2) and log10 (1/log 10), c = 1 for log (ch = 1, cl = 0: no product, no
// term).  The bound is kscale (kLog1pErrMid |z|^3 + kLogNearErrLin |z|);
// each error is split into a part proportional to |z|^3 (units of 2^-52
// |z|^3) and a part proportional to |z| (units of 2^-104 |z|), and each
// part of the bound, after its own roundings (z3 = z*z2, the product by
// kLog1pErrMid, the sum, the product by kscale: below 2^-50 of it
// together), must cover its own.  |Q| <= 0.36; g = fmadd(-z/2, z, z) with
// |g| <= 1.04 |z|, its error rho below ulp(g) <= 2^-52 1.04 |z|, rho
// rounded once; |h| <= 0.36 |z|^3 + |rho|.
void check_log_near(const char* fn, double ch, double cl, double kscale) {
  const bool scaled = cl != 0;
  const ub CH = absd(ch), CL = absd(cl), one(1);
  const ub C = CH + CL;
  const ub keep = one + pow2(-49);  // l (1 - 2^-50) >= count: count (1 + 2^-49) <= l suffices
  const ub q(0.36);
  const ub rho = pow2(-52) * ub(1.04);  // |rho| / |z|
  std::printf("%s next to 1, |z| < 2^-4: the part in |z|^3 (units of 2^-52 |z|^3)\n", fn);
  unit_scale = 0x1p52;
  ub poly = poly_bound("log1p middle polynomial: relative to x^3 Q") * q * C;
  term("polynomial against log(1 + z) - z + z^2/2 (log_poly.sollya), times |c|", poly);
  ub t_x3 = pow2(-51) * (one + pow2(-52)) * q * C;
  term("z2 and z3 = z*z2 rounded, times |Q| |c|", t_x3);
  ub t_q = (pow2(-54) * ub(3) + pow2(-60) + pow2(-63) * ub(12)) * C;
  term("Q's evaluation (3 sums near 1/3, the rest), times |c|", t_q);
  ub t_h = pow2(-52) * q * ub(2) * C;
  term("Q*z3 and h = Q z3 + rho rounded (the |z|^3 share), times |c|", t_h);
  ub cube = poly + t_x3 + t_q + t_h;
  const ub lcube = ub(vl::kLog1pErrMid) * ub(kscale);
  if (scaled) {
    // G = mul_add(h, ch, u): the sum rounded, and without the fused
    // instruction the product h ch as well.
    ub t_g = pow2(-52) * q * CH * ub(2);
    term("G = h ch + u: the product (apart without fma) and the sum (|z|^3 share)", t_g);
    ub t_hcl = q * CL;
    term("h cl left out (the |z|^3 share)", t_hcl);
    ub t_e = pow2(-52) * (q * CH + lcube);
    term("the ends' rounding (the |z|^3 share)", t_e);
    cube = cube + t_g + t_hcl + t_e;
  } else {
    ub t_e = pow2(-52) * (q + lcube);
    term("the ends' rounding (the |z|^3 share)", t_e);
    cube = cube + t_e;
  }
  verdict(fn, "kLog1pErrMid * scale", cube * keep, vl::kLog1pErrMid * kscale);

  std::printf("%s next to 1, |z| < 2^-4: the part in |z| (units of 2^-104 |z|)\n", fn);
  unit_scale = 0x1p104;
  ub t_rho = pow2(-52) * rho * C;
  term("rho rounded, times |c|", t_rho);
  ub t_hr = pow2(-52) * rho * C;
  term("h = Q z3 + rho rounded (rho's share), times |c|", t_hr);
  ub lin = t_rho + t_hr;
  const ub llin = ub(vl::kLogNearErrLin) * ub(kscale);
  if (scaled) {
    ub umax = ub(1.04) * (CL + pow2(-52) * CH);  // |u| / |z|, u = mul_add(g, cl, er)
    ub t_u = pow2(-52) * (umax + ub(1.04) * CL);
    term("u = g cl + er: the sum, and the product apart without fma", t_u);
    ub t_g = pow2(-52) * (rho * CH * ub(2) + umax);
    term("G = h ch + u: the product (apart without fma) and the sum (rho's, u's share)", t_g);
    ub t_hcl = rho * CL;
    term("h cl left out (rho's share)", t_hcl);
    ub t_c = pow2(-105) * C * ub(1.01);
    term("ch + cl against c, times |log(1 + z)| <= 1.01 |z|", t_c);
    ub t_e = pow2(-52) * (rho * CH + umax + llin);
    term("the ends' rounding (the |z| share)", t_e);
    lin = lin + t_u + t_g + t_hcl + t_c + t_e;
  } else {
    ub t_e = pow2(-52) * (rho + llin);
    term("the ends' rounding (the |z| share)", t_e);
    lin = lin + t_e;
  }
  verdict(fn, "kLogNearErrLin * scale", lin * keep, vl::kLogNearErrLin * kscale);
}


// log1p's accurate terms (src/log/log1p_eval.h; the derivation in
// src/log/log1p.cpp), each rounding counted as 2^-52 of the rounded value's
// bound, the error term of a fast two-sum as one rounding of a value below
// an ulp of the sum.  |x| < 2^-10 (log1p_accurate_terms' series), units of
// 2^-106 x^2, against the 2^-100.9 x^2 that log_series_round assumes (the
// approximation itself, certified by log_poly.sollya relative to the value,
// is not in these units: its 2^-119.99 relative is far below).
void check_log1p_acc_small() {
  unit_scale = 0x1p106;
  std::printf("log1p accurate terms, |x| < 2^-10 (src/log/log1p_eval.h), units of 2^-106 x^2:\n");
  const ub xi = pow2(-10), eps = pow2(-52), one(1);
  // H7 = T7Hi + x q, q = (T11 x - T10) d + (T9 x - T8): q's six roundings
  // (values below |q|) times |x|, x q unfused, H7 rounded; times |x|^7 <=
  // xi^5 x^2.
  ub qmax = absd(vl::kLog1pT8) + (absd(vl::kLog1pT9) + (absd(vl::kLog1pT10) + absd(vl::kLog1pT11) * xi) * xi) * xi;
  ub h7 = absd(vl::kLog1pT7Hi) + qmax * xi;
  ub eta7 = ulp_of(h7) + eps * qmax * xi * ub(7);
  ub t7 = eta7 * xi * xi * xi * xi * xi;
  term("H7 = T7Hi + x q: q's roundings times x, x q, H7; times |x|^7", t7);
  // The four double-double steps: |H| <= 1/3 + xi/4 (an ulp of H2 <= 2^-54),
  // pe below an ulp of x H, the low parts of the coefficients.
  ub hmax = ub(1.0 / 3 + 0x1p-52) + xi * ub(0.25);
  ub u = ulp_of(hmax), pe = ulp_of(xi * hmax);
  ub tl(0.0);
  for (int n = 0; n < 4; n++)
    if (mpfr_cmp(absd(vl::kLog1pTLo[n]).v, tl.v) > 0) tl = absd(vl::kLog1pTLo[n]);
  ub br = u + pe + pe + tl;  // the bracket (p - (H2 - TH)) + (pe + TLo)
  ub lmax = (br + absd(vl::kLog1pT7Lo) * xi) * (one + xi + xi);
  ub step = eps * (u + pe) + eps * (pe + tl) + eps * br + eps * lmax * xi + eps * lmax;
  ub t_steps = step * (one + xi + xi * xi + xi * xi * xi) * xi;
  term("four double-double steps (H2's error term, pe + TLo, bracket, L x, L2)", t_steps);
  // x^3 = f3 + f3lo, f3lo's two roundings (2^-102 |x^3|), times |H|, |x|^3 <= xi x^2.
  ub t_f3 = eps * pow2(-51) * ub(2) * hmax * xi;
  term("f3lo = x e + t rounded (twice), times |H|", t_f3);
  // low = (f3lo H + L f3) + (f3 H - J): four roundings, L f3lo dropped.
  ub lowmax = pow2(-51) * hmax + lmax * (one + eps) + eps * hmax;
  ub t_low = (eps * lowmax * ub(4) + lmax * pow2(-51)) * xi;
  term("low: four roundings, L f3lo left out", t_low);
  // S = -x^2/2 + J, its error term rounded: <= 2^-52 ulp(S) <= 2^-104 |S|.
  ub smax = ub(0.5) + xi * hmax;
  ub t_s = eps * eps * smax;
  term("S = -d/2 + J: the error term rounded", t_s);
  ub a1 = eps * ub(0.5) + lowmax * xi;  // |-e/2 + low|
  ub t_a1 = eps * a1;
  term("-e/2 + low rounded", t_a1);
  ub t_slo = eps * (a1 + eps * smax);
  term("S_lo rounded", t_slo);
  verdict("log1p accurate, |x| < 2^-10", "2^-100.9 x^2 (log_series_round)",
          t7 + t_steps + t_f3 + t_low + t_s + t_a1 + t_slo, 0x1.12p-101);
}

// Otherwise (log_factor_terms; |x| >= 2^-10 for log1p and the inverse
// hyperbolic functions, |x - 1| >= 2^-10 for log: the value is at least
// 2^-10.002): the series log1p_factor_series of log(1 + D + E), |D| <=
// 2^-16.89, |E| <= 2^-67, in units of 2^-106 |D| with the terms in |E|
// apart (absolute); then all terms, against the 2^-99.5 relative that
// log1p_terms_round's callers assume for these terms.
void check_log1p_acc_factor() {
  unit_scale = 0x1p106;
  std::printf("log1p accurate terms, series of log(1 + D + E) (src/log/log1p_eval.h), units of 2^-106 |D|:\n");
  const ub eps = pow2(-52), one(1), dl = pow2(-16.89), d2 = dl * dl, emax = pow2(-67);
  ub poly = poly_bound("log1p accurate polynomial: relative") * (one + dl);
  term("polynomial against log(1 + D) (log_poly.sollya)", poly);
  ub t_drop = absd(vl::kLog1pKLo[0]) * d2 * dl + absd(vl::kLog1pK5Lo) * d2 * d2;
  term("KLo[0] D^4 and K5Lo D^5 left out", t_drop);
  // rho = K5 D - K6 D^2 + ... (|rho| <= rhomax); its roundings: K5 D and
  // the outer sum (values below rhomax), six more of values below X, times
  // d2; then V = Vh + Vl: Vh's error term rounded (an ulp of Vh is 2^-54),
  // D rho, + KLo[1] and Vl rounded; V's error times |D|^3.
  ub X = absd(vl::kLog1pK6) + absd(vl::kLog1pK7) * dl + (absd(vl::kLog1pK8) + absd(vl::kLog1pK9) * dl) * d2;
  ub rhomax = absd(vl::kLog1pK5Hi) * dl + X * d2;
  ub e_rho = eps * rhomax * ub(2) + eps * X * d2 * ub(6);
  ub vmax = dl * rhomax + absd(vl::kLog1pKLo[1]);
  ub vh = ub(1.0 / 3 + 0x1p-52) + dl * ub(0.25);
  ub e_v = eps * ulp_of(vh) + eps * dl * rhomax + eps * vmax + eps * (ulp_of(vh) + vmax) + dl * e_rho;
  ub t_v = e_v * d2;
  term("V = Vh + Vl: rho, D rho + KLo[1], Vl, Vh's error term; times |D|^3", t_v);
  // D^3 = c3 + c3l (|c3l| <= 2^-51 |c3|, two roundings), c3 Vl and c3l Vh
  // rounded, c3l Vl left out.
  ub c3l = pow2(-51) * d2;
  ub t_c3 = eps * c3l * ub(2) * vh + eps * d2 * (ulp_of(vh) + vmax) + eps * c3l * vh + c3l * (ulp_of(vh) + vmax);
  term("c3l, c3 Vl, c3l Vh rounded; c3l Vl left out", t_c3);
  // J1 = D - d2/2 and J = J1 + P: the rounded error terms J1l, J2l (|J1|,
  // |J| <= |D| (1 + 2^-17.8)).
  const ub jm = one + pow2(-17.8);
  ub t_j = eps * eps * jm * ub(2);
  term("J1l, J2l: the error terms of J1 and J rounded", t_j);
  // small = c3 Vl + (c3l Vh + (Pe - d2e/2)): five roundings; then J1l +
  // (Et + small) and that + J2l.
  ub smallmax = eps * pow2(-1) * dl + eps * d2 * vh + d2 * (ulp_of(vh) + vmax) + c3l * vh;
  ub t_small = eps * smallmax * ub(5);
  term("small: five roundings", t_small);
  ub t_sums = eps * (eps * jm + smallmax) + eps * (eps * jm * ub(2) + smallmax);
  term("J1l + (Et + small), + J2l: the |J| shares", t_sums);
  ub series = poly + t_drop + t_v + t_c3 + t_j + t_small + t_sums;
  // The terms in |E|: E (1 - D + D^2 - D^3) against log(1 + D + E) - log(1
  // + D), (d2 - c3) - D rounded twice, and four roundings of values up to
  // 1.001 |E| (Et, Et + small, the two sums).
  ub e_abs = emax * d2 * d2 * (one + pow2(-15)) + emax * emax + emax * eps * (dl + d2 * ub(2)) +
             eps * emax * ub(1.001) * ub(4);
  std::printf("  %-66s %8.4f\n", "total in units of 2^-106 |D|", in_units(series));
  std::printf("  %-66s 2^%.2f\n", "the terms in |E|, absolute", std::log2(mpfr_get_d(e_abs.v, MPFR_RNDU)));
  // All terms against the value (>= 2^-10.002): the factor logarithms and
  // k log 2 (lo within 2^-140), D + E within 2^-102 |D| (times 1/(1 - |D|)),
  // the series, the final sums (Lsum's error term rounded, below 2^-104
  // |Lsum| <= 2^-104 (2^-16.88 + 2^-32.3); two roundings of T, |T| < 2^-66).
  unit_scale = 0x1p110;
  ub absolute = pow2(-140) + pow2(-102) * dl * (one + pow2(-16)) + series * pow2(-106) * dl + e_abs +
                pow2(-104) * (pow2(-16.88) + pow2(-32.3)) + eps * pow2(-66) * ub(2);
  ub rel = absolute * pow2(10.002);
  std::printf("log1p accurate terms, |x| >= 2^-10, relative to the value, units of 2^-110:\n");
  term("all terms (tables, D + E, series, final sums) over 2^-10.002", rel);
  verdict("log1p accurate, |x| >= 2^-10", "2^-99.5 (log1p_terms_round)", rel, 0x1.6ap-100);
}

}  // namespace

int main() {
  std::printf("# Fast-path error budgets of the logarithm family and of log1p's accurate terms\n# (tools/log/log_err_budget.cpp).\n\n");
  check_log();
  check_log_dd();
  check_invhyp();
  check_acosh_near1();
  check_log_scaled("log10", "kLog10FastErr", vl::kLog10InvLn10Hi, vl::kLog10InvLn10Lo, vl::kLog10FastErr);
  check_log_scaled("log2", "kLog2FastErr", vl::kLog2A1Hi, vl::kLog2A1Lo, vl::kLog2FastErr);
  check_log1p_main();
  check_log_near("log", 1.0, 0.0, 1.0);
  check_log_near("log2", vl::kLog2A1Hi, vl::kLog2A1Lo, vl::kLog2NearErrScale);
  check_log_near("log10", vl::kLog10InvLn10Hi, vl::kLog10InvLn10Lo, vl::kLog10NearErrScale);
  check_log1p_acc_small();
  check_log1p_acc_factor();
  std::printf("%s\n", failures ? "FAIL" : "all bounds hold");
  return failures ? 1 : 0;
}
