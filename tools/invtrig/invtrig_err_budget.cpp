// The error budgets of the arctangent's rounding tests, term by term, with
// every double operation counted at its directed-mode size (eps = 2^-52 of
// its result, or the ulp of the binade its result lies in where that is the
// tighter statement), the roundings of the test's own interval ends
// included.  It reads the margins from src/invtrig/atan.cpp, the polynomial
// bounds from src/invtrig/invtrig_poly.inc, the table from
// src/invtrig/atan_tables.inc and the splits of pi from
// src/invtrig/invtrig_core.h (no copies), evaluates each bound in MPFR at 256
// bits (sums of positive terms; the figures printed in units of eps are
// rounded up to 4 decimals), and prints each term, the total and "holds" or
// "FAIL" against the code's constant.  Run by tools/invtrig/regen.sh into
// tools/invtrig/invtrig_err_budget.txt; exits 1 on any FAIL.
//
//   g++ -std=c++20 -O2 -I. -Iinst/include -Isrc tools/invtrig/invtrig_err_budget.cpp -lmpfr -lgmp
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "src/invtrig/invtrig_core.h"
#include "tools/common/odd_series_budget.h"

namespace table {
#include "src/invtrig/atan_tables.inc"
#include "src/invtrig/asin_tables.inc"
#include "src/invtrig/invtrig_poly.inc"
}  // namespace table

namespace {

constexpr double kEps = 0x1p-52;
bool all_hold = true;

std::string slurp(const char* path) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path);
    std::exit(2);
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The hex constant after `pattern` (a regular expression ending where the
// constant starts) in the file.
double read_hex(const char* path, const std::string& pattern) {
  std::string text = slurp(path);
  std::smatch m;
  std::regex re(pattern + "(-?0x[0-9a-fA-F.]+p[-+]?[0-9]+)");
  if (!std::regex_search(text, m, re)) {
    std::fprintf(stderr, "no match for %s in %s\n", pattern.c_str(), path);
    std::exit(2);
  }
  return std::strtod(m[1].str().c_str(), nullptr);
}

// Multiprecision scalar with the few operations the budgets need.
struct M {
  mpfr_t v;
  M(double d = 0) {
    mpfr_init2(v, 256);
    mpfr_set_d(v, d, MPFR_RNDN);
  }
  M(const M& o) {
    mpfr_init2(v, 256);
    mpfr_set(v, o.v, MPFR_RNDN);
  }
  M& operator=(const M& o) {
    mpfr_set(v, o.v, MPFR_RNDN);
    return *this;
  }
  ~M() { mpfr_clear(v); }
  double d() const { return mpfr_get_d(v, MPFR_RNDU); }
};
M operator+(const M& a, const M& b) {
  M r;
  mpfr_add(r.v, a.v, b.v, MPFR_RNDU);
  return r;
}
M operator-(const M& a, const M& b) {
  M r;
  mpfr_sub(r.v, a.v, b.v, MPFR_RNDU);
  return r;
}
M operator*(const M& a, const M& b) {
  M r;
  mpfr_mul(r.v, a.v, b.v, MPFR_RNDU);
  return r;
}
M operator/(const M& a, const M& b) {
  M r;
  mpfr_div(r.v, a.v, b.v, MPFR_RNDU);
  return r;
}
M mabs(const M& a) {
  M r;
  mpfr_abs(r.v, a.v, MPFR_RNDN);
  return r;
}
M mmax(const M& a, const M& b) { return mpfr_cmp(a.v, b.v) >= 0 ? a : b; }
M pi_over(long n) {
  M r;
  mpfr_const_pi(r.v, MPFR_RNDN);
  mpfr_div_si(r.v, r.v, n, MPFR_RNDN);
  return r;
}
M matan(const M& a) {
  M r;
  mpfr_atan(r.v, a.v, MPFR_RNDN);
  return r;
}

// In units of eps, rounded up.
double units(const M& a) { return std::ceil(mpfr_get_d((a / M(kEps)).v, MPFR_RNDU) * 1e4) / 1e4; }

void verdict(const char* what, const M& need, double have_units_of_eps) {
  bool ok = units(need) <= have_units_of_eps;
  if (!ok) all_hold = false;
  std::printf("%-58s total %.4f eps, margin %.4f eps: %s\n", what, units(need), have_units_of_eps,
              ok ? "holds" : "FAIL");
}

const char* const kAtan = "src/invtrig/atan.cpp";
const char* const kPoly = "src/invtrig/invtrig_poly.inc";

// The odd series of asin, acos and atan for 2^-27 <= a < 0x1.8p-4
// (vl::odd_series_fast's budget, tools/common/odd_series_budget.h, units of
// 2^-52 a^5), with t = a^2 < 2^-6.83:
//   asin: every coefficient positive, |Q| <= c2 + c3 t/(1 - t) <= 0.0755
//     (c2 = 3/40, c3 = 5/112, c_k decreasing), tail c10 a^21/(1 - t), c10 =
//     20!/(4^10 (10!)^2 21) < 0.0084;
//   atan: alternating and decreasing, |Q| <= 1/5, tail a^21/21.
void series() {
  const double t = 0x1.8p-4 * 0x1.8p-4;
  M t8 = M(t) * M(t) * M(t) * M(t) * M(t) * M(t) * M(t) * M(t);
  if (!odd_series_budget("asin", "kAsinSeriesErr", 0.0755,
                         mpfr_get_d((t8 * M(0.0084) / (M(1) - M(t))).v, MPFR_RNDU), vl::kAsinSeriesErr))
    all_hold = false;
  if (!odd_series_budget("atan", "kAtanSeriesErr", 0.2, mpfr_get_d((t8 / M(21)).v, MPFR_RNDU), vl::kAtanSeriesErr))
    all_hold = false;
}

// Medium and large branches (0x1.8p-4 <= |x| <= kHugeBound): hi + lo =
// s.hi + (s.lo + ((kl + el) + w2)), s = kh + eh exactly, w2 = el*(-z) +
// (eh z) pc, pc = (c7 z + c5) z + c3, z = eh^2, e = eh + el the reduced
// argument (|eh| <= E = 0.0068 (1 + 2^-50)); absolute error, every
// operation at its directed-mode size (eps of its result; the products of
// pc's steps and of w2 rounded apart as well, for the variant without the
// fused instruction).  The interval ends (lo -+ kFastErr) + hi: kFastErr
// must exceed the total plus the rounding of lo -+ kFastErr.
void medium_and_large() {
  double B = read_hex(kAtan, "kFastErr = ");
  double poly_d = read_hex(kPoly, "z = e\\^2, \\|e\\| <= 0.0068; relative error below ");
  const double* c = table::kAtanFastPoly;
  M eps(kEps), one(1);
  M E = M(0.0068) * (one + M(0x1p-50));
  M E2 = E * E, E3 = E2 * E, E4 = E2 * E2;
  // Sterbenz: t_h/2 <= x <= 2 t_h for x with |atan x - atan t_h| <= atan 0.0068, h >= 1 (x >= 0x1.8p-4,
  // x <= kMediumBound); and h >= 1 there (atan x - 0.0069 > 0), so |kh| >= kPio256Hi > E (kh + eh is an
  // exact fast two-sum).
  double medium_bound = read_hex(kAtan, "kMediumBound = 0x[0-9a-fA-F]+ULL; +// ");
  bool sterbenz = true;
  for (int h = 1; h < 128; ++h) {
    double t = table::kAtanPointTable[h][0];
    double lo = std::tan(std::atan(t) - 0.0069), hi = std::atan(t) + 0.0069 < 1.5707 ? std::tan(std::atan(t) + 0.0069) : INFINITY;
    hi = std::min(hi, medium_bound);
    if (hi < 0x1.8p-4) continue;
    if (!(std::max(lo, 0x1.8p-4) >= t / 2 && hi <= 2 * t)) sterbenz = false;
  }
  bool kh_above = std::atan(0x1.8p-4) - 0.0069 > 0 && mpfr_cmp_d(E.v, vl::kPio256Hi) < 0;
  std::printf("atan medium branch: x - t_h exact (x within a factor 2 of t_h on every row used): %s; "
              "h >= 1, |kh| > |eh|: %s\n", sterbenz ? "yes" : "NO", kh_above ? "yes" : "NO");
  if (!sterbenz || !kh_above) all_hold = false;

  // kl against atan(t_h) - h kPio256Hi (every row; the large branch's kPio2Lo against pi/2 - kPio2Hi).
  M pio256 = pi_over(256);
  M split_err = mabs(pio256 - M(vl::kPio256Hi) - M(vl::kPio256FastLo));
  M kl_err = mabs(pi_over(2) - M(vl::kPio2Hi) - M(vl::kPio2Lo)), kl_max = M(vl::kPio2Lo);
  for (int h = 1; h < 128; ++h) {
    double t = table::kAtanPointTable[h][0], dh = table::kAtanPointTable[h][1];
    M kl_abs = mabs(M(vl::kPio256FastLo) * M(h)) + mabs(M(dh));
    M dtrue = matan(M(t)) - M(h) * pio256;
    M err = M(h) * split_err + eps * mabs(M(vl::kPio256FastLo) * M(h)) + mabs(M(dh) - dtrue) + eps * kl_abs;
    kl_err = mmax(kl_err, err);
    kl_max = mmax(kl_max, kl_abs * (one + eps));
  }
  // The reduced argument: |el| <= 2^-51 |eh|; eh + el within 5.75 2^-103 of e
  // relative (dl rounded, 1.5 2^-104; el's five roundings: eh dl, the
  // difference, 1/d.hi, dl left out of the denominator, the product), and
  // atan' <= 1.
  M el_max = M(0x1p-51) * E;
  M t_e = M(5.75 * 0x1p-103) * E;
  // atan(e) - [atan(eh) + el (1 - eh^2)] <= |el| (eh^4 + |el|).
  M t_el = el_max * (E4 + el_max);
  // atan(eh) against eh (1 + z pc(z)) for the exact z: the polynomial.
  M t_poly = M(poly_d) * E;
  // w = (eh z) pc against eh^3 Pc(eh^2): z, eh z and w rounded, pc's error.
  M pc_max = mabs(M(c[0])) + mabs(M(c[1])) * E2 + mabs(M(c[2])) * E4;
  M v_max = mabs(M(c[1])) + mabs(M(c[2])) * E2;
  M d_pc = eps * pc_max + eps * v_max * E2 * M(2) + eps * mabs(M(c[2])) * E2 * E2 +
           (mabs(M(c[1])) + M(2) * mabs(M(c[2])) * E2) * eps * E2 * M(1.01);
  M w_max = E3 * (pc_max + d_pc) * (one + eps) * (one + eps) * (one + eps);
  M t_w = E3 * (pc_max * ((one + eps) * (one + eps) * (one + eps) - one) + d_pc * (one + eps) * (one + eps) * (one + eps));
  // w2 = el (-z) + w: the product (without the fused instruction) and the sum.
  M w2_max = w_max + el_max * E2 * (one + eps);
  M t_w2 = eps * el_max * E2 + eps * w2_max;
  // The sums: kl + el, + w2, s.lo + (..) (|s.lo| <= eps |s.hi| <= eps (pi/2 + E)).
  M s1 = (kl_max + el_max) * (one + eps);
  M s2 = (s1 + w2_max) * (one + eps);
  M slo = eps * (pi_over(2) + E);
  M lo_max = (slo + s2) * (one + eps);
  M t_sums = eps * s1 + eps * s2 + eps * lo_max;
  M t_ends = eps * (lo_max + M(B));
  M total = t_e + t_el + t_poly + t_w + t_w2 + kl_err + t_sums + t_ends;
  auto lg = [](const M& m) { return std::log2(m.d()); };
  std::printf("atan medium and large branches (absolute, log2): reduced argument %.2f, el's second order %.2f, "
              "polynomial %.2f,\n  w %.2f, w2 %.2f, kl %.2f, the three sums %.2f, the ends %.2f: total %.2f\n",
              lg(t_e), lg(t_el), lg(t_poly), lg(t_w), lg(t_w2), lg(kl_err), lg(t_sums), lg(t_ends), lg(total));
  bool ok = mpfr_cmp_d(total.v, B) <= 0;
  if (!ok) all_hold = false;
  std::printf("  medium and large branches: total 2^%.2f, kFastErr = %a: %s\n", lg(total), B, ok ? "holds" : "FAIL");
}


// Accurate path: the budget of atan.cpp's comment, summed, against the
// margin, and the roundings of the interval ends (lo -+ B, then + s).
void accurate() {
  double m = read_hex(kAtan, "kAccurateMargin = ");
  M one(1);
  M sum = M(0x1p-101) + M(0x1p-104) + M(0x1p-102) + M(0x1p-116);
  // |lo| <= 2^-52 |s| (s + lo renormalised, within a few units), B = m |s|:
  // the rounding of lo -+ B is below eps (|lo| + B).
  M ends = M(kEps) * (M(0x1p-51) + M(m));
  std::printf("atan accurate path (relative to |atan x|, |s| within 2^-50 of it): remainder 2^-101, polynomial "
              "2^-104, reassembly 2^-102, the split of pi/256 2^-116, ends %.3g\n",
              ends.d());
  M need = (sum + ends) * (one + M(0x1p-50));
  bool ok = mpfr_cmp(need.v, M(m).v) <= 0;
  if (!ok) all_hold = false;
  std::printf("  accurate path: total 2^%.3f, margin 2^%.3f: %s\n", std::log2(need.d()), std::log2(m),
              ok ? "holds" : "FAIL");
}

// acos, tiny branch |x| <= 2^-15: U + D with U = kPio2Hi - x, D = ((-x - (U
// - kPio2Hi)) + kPio2Lo) + t, t = x^2 (c x) (c = -1/6 rounded); the
// constant f read from acos.cpp, absolute.
void acos_small() {
  double quad = read_hex("src/invtrig/acos.cpp", "constexpr double kSmallQuad = ");
  double abs_c = read_hex("src/invtrig/acos.cpp", "constexpr double kSmallAbs = ");
  const double* c = vl::kAsinSeries.c;
  M eps(kEps), one(1);
  M z = M(0x1.8p-4) * M(0x1.8p-4) * (one + eps);  // z = x^2 rounded, |x| < 0x1.8p-4
  // Pmax = P(z) with every coefficient positive.
  M pmax(0);
  for (int k = 9; k >= 2; k--) pmax = pmax * z + M(c[k]);
  pmax = pmax * z + M(c[0]);
  // In units of eps |x|^3 Pmax: P's last rounding near |P|, and 0.03 for z
  // Q's share (z |Q| <= 2^-8 |P|: Q's 3.1 units, z, the product); c1 as
  // the double c[0], its low part
  // left out (c[0] + c[1] is 1/6 to 2^-106, so c[0] errs by |c[1]|); z,
  // x3, w; D - w and the end; the tail after c9 (below 0.0084 z^9 against
  // P >= 1/6).
  M c1_part = mabs(M(c[1])) / (M(c[0]) * eps);
  M tail = M(0.0084) * z * z * z * z * z * z * z * z * z / (M(c[0]) * eps);
  M units_q = M(1.03) + c1_part + M(2) + M(1) + M(2) + tail;
  M need_q = units_q * eps * pmax;
  // The constant part: (-x) - (U - kPio2Hi) + kPio2Lo rounded, D - w, the
  // end's share (each eps of 2^-51.4), pi/2's split.
  M split = mabs(pi_over(2) - M(vl::kPio2Hi) - M(vl::kPio2Lo));
  M dmax = M(0x1p-52) + mabs(M(vl::kPio2Lo));
  M need_a = M(3) * eps * dmax * (one + eps) + split;
  // f = mul_add(|x3|, kSmallQuad, kSmallAbs): x3 up to 2 eps below |x|^3,
  // f's own roundings 2^-51.
  bool ok = mpfr_cmp(need_q.v, (M(quad) * (one - M(0x1p-49))).v) <= 0 &&
            mpfr_cmp(need_a.v, (M(abs_c) * (one - M(0x1p-50))).v) <= 0;
  std::printf("acos small branch (absolute, |x| < 0x1.8p-4): Pmax %.5f, %.4f units of eps |x|^3 Pmax = %.4f eps |x|^3 "
              "(c1's share %.4f, tail %.6f); constant part 2^%.3f\n",
              pmax.d(), units_q.d(), units(need_q), c1_part.d(), tail.d(), std::log2(need_a.d()));
  if (!ok) all_hold = false;
  std::printf("  acos small branch: kSmallQuad %a, kSmallAbs %a: %s\n", quad, abs_c, ok ? "holds" : "FAIL");
}

// asin and acos accurate paths: the budgets of asin.cpp and acos.cpp summed
// (A within 2^-100.5 absolute, the series and sums within 2^-101 relative,
// |result| >= pi/128 where A is not exact), the margin 2^-90 |R_hi| read from
// each file, and the ends' roundings (|R_lo| <= 2^-52 |R_hi|).
void asin_acos_accurate() {
  const char* files[2] = {"src/invtrig/asin.cpp", "src/invtrig/acos.cpp"};
  for (const char* file : files) {
    double m = read_hex(file, "kAccurateMargin = ");
    M one(1);
    M rel = M(0x1.6a09e667f3bcdp-101) / (pi_over(128)) + M(0x1p-101);  // 2^-100.5 rounded up
    M ends = M(kEps) * (M(0x1p-52) + M(m));
    M need = (rel + ends) * (one + M(0x1p-50));
    bool ok = mpfr_cmp(need.v, M(m).v) <= 0;
    if (!ok) all_hold = false;
    std::printf("%s accurate path: 2^-100.5 / (pi/128) + 2^-101 + ends: total 2^%.3f, margin 2^%.3f: %s\n", file,
                std::log2(need.d()), std::log2(m), ok ? "holds" : "FAIL");
  }
}

// asin and acos fast paths (invtrig_core.h asin_fast_poly): S + L = e_hi +
// e_lo + (z + g)(P0 + P1 + b q(b)), q(b) = P2 + P3 b + ... + P7 b^5 on the
// row, |b| <= 1/256.  The errors proportional to |z b| are counted in units
// of eps |z b| on every row, with Q = max |q(b)| on the row:
//   b = fma(x, x, -i/128) rounded (|x| <= 1/2 only; for |x| > 1/2, b =
//     l/4 - i/128 is exact by Sterbenz): eps |b| times |z| Q -> Q;
//   (P3 b + P2) and the Horner sum giving q: each within the ulp of the
//     binade of q, times |z b| -> 2 * 2^floor(log2 Q);
//   q * b, + P1, * z: each eps of a value below Q |z b| (plus a constant) -> 3 Q;
//   + g P0 (|x| > 1/2 only): eps |V| -> Q; and the left-out g b q (|g| <=
//     ulp(z) <= eps |z|) -> Q;
//   + A_err: eps |V| -> Q;  + e_lo (pi/2 or pi, not for asin |x| <= 1/2 nor
//     acos x > 1/2): -> Q;  L = (A - (S - e_hi)) + V (not exact when e_hi
//     != 0): -> Q;  the interval end L -+ f: -> Q;
//   the roundings inside the b^2 terms (b^2, P5 b + P4, ..., each below
//     2^-16 |q| relative to |z b|): -> 0.001 at most;
//   the rows' error C |b| |z|, C below 2^-54 (the grid bound that
//     tests/cpp/invtrig/asin_tables.cpp checks; 2^-54.46 is the worst row
//     measured): -> 2^-2.
// f's own three roundings (the factor times |z b| rounded, then + the
// constant) are covered by a relative (1 + 2^-50).  The constant terms
// (P0 + P1's error, eps |P1 z|, eps |A_err|, g's roundings, e_lo's ulp)
// stay below 2^-102 |z| in the bound's second term.
void asin_acos_fast() {
  struct branch {
    const char* file;
    const char* pattern;
    const char* name;
    int nq;  // the number of roundings counted at Q
  };
  // asin |x| <= 1/2: b, q b, + P1, * z, + A_err, L - f (g = 0, e = 0, L = V exact).
  // acos |x| <= 1/2: those and + e_lo, L's + V.
  // |x| > 1/2: q b, + P1, * z, + g P0, g b q left out, + A_err, + e_lo, L's + V, L - f.
  const branch br[4] = {
      {"src/invtrig/asin.cpp", "abs_bits\\(x \\* b\\) \\* ", "asin |x| <= 1/2", 6},
      {"src/invtrig/asin.cpp", "abs_bits\\(q \\* b\\) \\* ", "asin 1/2 < |x| < 1", 9},
      {"src/invtrig/acos.cpp", "abs_bits\\(b \\* z\\) \\* ", "acos 2^-15 < |x| <= 1/2", 8},
      {"src/invtrig/acos.cpp", "abs_bits\\(q \\* b\\) \\* ", "acos 1/2 < |x| < 1", 9},
  };
  M eps(kEps), one(1), bmax(0x1p-8);
  M qworst(0);
  M binworst(0);
  for (int i = 0; i <= 32; ++i) {
    const double* P = table::kAsinPolyTable[i];
    M q = mabs(M(P[2]));
    M bk = bmax;
    for (int k = 3; k <= 7; ++k) {
      q = q + mabs(M(P[k])) * bk;
      bk = bk * bmax;
    }
    qworst = mmax(qworst, q);
    int e;
    std::frexp(q.d() * (1 + 0x1p-40), &e);
    binworst = mmax(binworst, M(std::ldexp(1.0, e - 1)));
  }
  std::printf("asin/acos fast paths (errors proportional to |z b|, in eps |z b|), worst row: Q = %.4f, "
              "binade of q %.4f, b^2 terms 0.0010, C 0.2500\n", qworst.d() + 5e-5, binworst.d());
  for (const branch& b : br) {
    double factor = read_hex(b.file, b.pattern);
    M need = (M(b.nq) * qworst + M(2) * binworst + M(0.001) + M(0.25)) * (one + M(0x1p-50));
    bool ok = mpfr_cmp(need.v, (M(factor) / eps).v) <= 0;
    if (!ok) all_hold = false;
    std::printf("  %-26s %d Q + 2 binade + b^2 + C: total %.4f eps, factor %.4f eps: %s\n", b.name, b.nq,
                need.d() + 5e-5, factor / kEps, ok ? "holds" : "FAIL");
  }
}

}  // namespace

int main() {
  std::printf("invtrig rounding-test budgets (tools/invtrig/invtrig_err_budget.cpp); eps = 2^-52\n");
  series();
  medium_and_large();
  accurate();
  acos_small();
  asin_acos_accurate();
  asin_acos_fast();
  std::printf("%s\n", all_hold ? "all hold" : "SOME FAIL");
  return all_hold ? 0 : 1;
}
