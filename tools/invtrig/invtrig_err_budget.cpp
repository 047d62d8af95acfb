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

// The evaluation p = (c7 z + c5)(z z) + (z c3 + 1) of the medium and large
// branches, z = e_hat^2, |e_hat| <= emax: |p_hat - P(e_hat^2)| bound.
M fast_poly_eval_error(M emax) {
  const double* c = table::kAtanFastPoly;
  M eps(kEps), one(1);
  M zmax = emax * emax * (one + eps);
  M a = mabs(M(c[0])) * zmax * (one + eps);
  M t_z = mabs(M(c[0])) * zmax * eps;  // z's rounding through c3 z
  M t_a = a * eps;                      // c3 z
  // z c3 + 1 lies in (1 - 2^-15, 1]: rounding below 2^-53 = eps/2.
  M t_s1 = eps / M(2);
  M small = (mabs(M(c[2])) * zmax + mabs(M(c[1]))) * zmax * zmax * M(1.01);
  M t_small = small * M(5) * eps;  // z's error, c7 z, + c5, z z, product
  // The sum lies in (1/2, 1 + eps]: rounding below eps.
  M t_p = eps;
  return t_z + t_a + t_s1 + t_small + t_p;
}

// Medium (row h >= 0) and large branches: kh + g with g = fma(e, p, kl); the
// interval ends are (g -+ u) + kh, u = e m.  For |E| >= emin (E the exact
// reduced argument), the margin m needed, relative to |E|:
//   m |E| (1 - de)(1 - eps)^2 >= de |E| + (1 + de) |E| (poly + dp) + klerr
//                                + eps Gmax + eps Gmax   (fma; g -+ u)
// where Gmax bounds |g| and |g -+ u| (the u part counted as eps m |E| (1 + de)).
M medium_need(M emin, M de, M poly, M dp, M kl_abs, M kl_err, double m, bool print, const char* name) {
  M eps(kEps), one(1);
  M t_e = de * emin;
  M t_poly = (one + de) * emin * poly;
  M t_p = (one + de) * emin * dp;
  M gmax = (one + de) * emin * (one + poly + dp) + kl_abs + kl_err + t_e;
  M t_fma = eps * gmax;
  M t_ends = eps * (gmax + (one + de) * emin * M(m) * (one + eps));
  M err = t_e + t_poly + t_p + kl_err + t_fma + t_ends;
  M scale = emin * (one - de) * (one - eps) * (one - eps);
  M need = err / scale;
  if (print) {
    std::printf("%s (relative to |e|, in eps, at |e| = %.6g):\n", name, emin.d());
    std::printf("  e %.4f, polynomial %.6f, p %.4f, kl %.4f, fma %.4f, interval ends %.4f, u rounded (1 - eps) "
                "and e's error in u: included\n",
                units(t_e / emin), units(t_poly / emin), units(t_p / emin), units(kl_err / emin),
                units(t_fma / emin), units(t_ends / emin));
  }
  return need;
}

void medium_and_large() {
  double m = read_hex(kAtan, "kMediumMargin = ");
  double poly_d = read_hex(kPoly, "z = e\\^2, \\|e\\| <= 0.0068; relative error below ");
  M eps(kEps), one(1);
  M poly(poly_d);
  M emax(0.0068);
  // Computed e within de of the exact one: the quotient (x - t)/(t x + 1)
  // (x - t exact by Sterbenz: x and t_h lie within a factor 2), the
  // denominator's two roundings and the division's: (1 + eps)/(1 - eps)^2 - 1.
  M de_med = (one + eps) / ((one - eps) * (one - eps)) - one;
  M dp = fast_poly_eval_error(emax * (one + de_med));
  std::printf("atan p = (c7 z + c5)(z z) + (z c3 + 1), |e| <= 0.0068: within %.4f eps of P(z)\n", units(dp));
  // Sterbenz: t_h/2 <= x <= 2 t_h for x with |atan x - atan t_h| <= atan 0.0068, h >= 1 (x >= kSmallBound,
  // x <= kMediumBound).
  double medium_bound = read_hex(kAtan, "kMediumBound = 0x[0-9a-fA-F]+ULL; +// ");
  bool sterbenz = true;
  for (int h = 1; h < 128; ++h) {
    double t = table::kAtanPointTable[h][0];
    double lo = std::max(std::tan(std::atan(t) - 0.0069), 0x1.b21c475e63629p-8);
    double hi = std::atan(t) + 0.0069 < 1.5707 ? std::tan(std::atan(t) + 0.0069) : INFINITY;
    hi = std::min(hi, medium_bound);
    if (!(lo >= t / 2 && hi <= 2 * t)) sterbenz = false;
  }
  std::printf("  x - t_h exact (x within a factor 2 of t_h on every row h >= 1): %s\n", sterbenz ? "yes" : "NO");
  if (!sterbenz) all_hold = false;

  // Medium rows.  kl = o(o(kPio256FastLo h) + d_h) against the needed
  // atan(t_h) - h kPio256Hi.
  M emin(0x1p-44);  // below: every argument checked (tests/cpp/invtrig/atan_points.cpp)
  M worst(0);
  int worst_h = 0;
  M pio256 = pi_over(256);
  M split_err = mabs(pio256 - M(vl::kPio256Hi) - M(vl::kPio256FastLo));
  for (int h = 0; h < 128; ++h) {
    double t = table::kAtanPointTable[h][0], dh = table::kAtanPointTable[h][1];
    M kl_abs = mabs(M(vl::kPio256FastLo) * M(h)) + mabs(M(dh));
    M dtrue = matan(M(t)) - M(h) * pio256;
    M kl_err = M(h) * split_err + eps * mabs(M(vl::kPio256FastLo) * M(h)) + mabs(M(dh) - dtrue) + eps * kl_abs;
    if (h == 0) kl_err = M(0), kl_abs = M(0);  // kl = 0 exactly
    M need = medium_need(emin, de_med, poly, dp, kl_abs, kl_err, m, false, "");
    if (mpfr_cmp(need.v, worst.v) > 0) worst = need, worst_h = h;
  }
  {
    double t = table::kAtanPointTable[worst_h][0], dh = table::kAtanPointTable[worst_h][1];
    M kl_abs = mabs(M(vl::kPio256FastLo) * M(worst_h)) + mabs(M(dh));
    M dtrue = matan(M(t)) - M(worst_h) * pio256;
    M kl_err = M(worst_h) * split_err + eps * mabs(M(vl::kPio256FastLo) * M(worst_h)) + mabs(M(dh) - dtrue) +
               eps * kl_abs;
    char name[80];
    std::snprintf(name, sizeof name, "atan medium branch, worst row h = %d", worst_h);
    medium_need(emin, de_med, poly, dp, kl_abs, kl_err, m, true, name);
    M big = medium_need(emax, de_med, poly, dp, kl_abs, kl_err, m, false, "");
    std::printf("  (at |e| = 0.0068 the same row needs %.4f eps)\n", units(big));
  }
  verdict("  medium branch, |e| >= 2^-44, every row", worst, m / kEps);

  // Large branch: e = -1/x (one rounding), kl = kPio2Lo, |e| >= 1/kHugeBound.
  M de_large = eps;
  M huge(0x1.d02967c31cdb4p+53);
  M emin_l = one / huge;
  M kl_err_l = mabs(pi_over(2) - M(vl::kPio2Hi) - M(vl::kPio2Lo));
  M need_l = medium_need(emin_l, de_large, poly, dp, M(vl::kPio2Lo), kl_err_l, m, true,
                         "atan large branch, |x| at the huge bound");
  verdict("  large branch, |x| <= 0x1.d02967c31cdb4p+53", need_l, m / kEps);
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
void acos_tiny() {
  double f = read_hex("src/invtrig/acos.cpp", "return vl::asin_fast_sum\\{U, D, ");
  M eps(kEps), one(1);
  M x(0x1p-15);
  M x2 = x * x, x3 = x2 * x, x5 = x3 * x2, x7 = x5 * x2;
  // Left-out series terms: 3 x^5/40 + 15 x^7/336 + ... (the tail below 2 x^7/20 for |x| <= 2^-15).
  M trunc = M(3) * x5 / M(40) + M(2) * x7 / M(20);
  // -x^3/6 when t is left out (|x| <= 0x1.b1...p-55 or so, h <= 0x791967670d2e8fe8): below 2^-160.
  M cubic_out = M(0x1p-160);
  // t: c's error 2^-54 relative, three roundings; D's three sums (|D| <= |t| + 2^-53 + ulp terms).
  M tmax = x3 / M(6) * (one + M(0x1p-50));
  M t_err = tmax * (M(3) * eps + M(0x1p-54));
  M dmax = tmax + M(vl::kPio2Lo) + M(0x1p-52) * M(0x1p-15);
  M d_err = M(3) * eps * dmax;
  M split = mabs(pi_over(2) - M(vl::kPio2Hi) - M(vl::kPio2Lo));
  // The ends D -+ f round by eps |D -+ f|.
  M ends = eps * (dmax + M(f));
  M need = trunc + cubic_out + t_err + d_err + split + ends;
  std::printf("acos tiny branch (absolute, |x| <= 2^-15): series left out 2^%.3f, t 2^%.3f, D's sums 2^%.3f, "
              "pi/2 split 2^%.3f, ends 2^%.3f\n",
              std::log2(trunc.d()), std::log2(t_err.d()), std::log2(d_err.d()), std::log2(split.d()),
              std::log2(ends.d()));
  bool ok = mpfr_cmp(need.v, M(f).v) <= 0;
  if (!ok) all_hold = false;
  std::printf("  acos tiny branch: total %a, f %a: %s\n", need.d(), f, ok ? "holds" : "FAIL");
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
  acos_tiny();
  asin_acos_accurate();
  asin_acos_fast();
  std::printf("%s\n", all_hold ? "all hold" : "SOME FAIL");
  return all_hold ? 0 : 1;
}
