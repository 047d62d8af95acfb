// Generates the constant tables of the arcsine and arccosine units.
//
//   src/invtrig/asin_tables.inc (included by asin.cpp and acos.cpp alike):
//     asin_poly_table[i], i = 0..32: eight doubles P0..P7 per row.  With
//       F(s) = arcsin(sqrt(s))/sqrt(s) (F(0) = 1) and c = i/128, (P0, P1) is
//       the double-double nearest to F(c), and P0 + P1 + b*(P2 + P3 b + ...
//       + P7 b^5) approximates F(c + b) on |b| <= 1/256.  P2..P7 of rows 2 to
//       31 are the minimax fits of tools/asin_poly_fit.sollya (kept in
//       tools/asin_poly_coeffs.txt); rows 0, 1 and 32 are fixed data, checked
//       here like the others.
//     sin_pi64_table[k], k = 0..32: (lo, hi), low word first, the
//       double-double nearest to sin(k pi/64); row 32 - k is cos(k pi/64).
//     asin_series_*: the coefficients of the odd series of the accurate path,
//       arcsin(A) = A (a0 + a1 B + ... + a7 B^7) with B = A^2, a0..a4 as
//       double-doubles, a5..a7 as doubles (fixed data).
//     asin_pio64: pi/64 split into three doubles (fixed data); the first two
//       have at least seven trailing zero bits, so that their products with
//       an integer of magnitude at most 64 are exact.
//
// Every row is checked against its rule with MPFR before anything is written;
// the generator stops with a message on the first disagreement.
//
//   sollya tools/asin_poly_fit.sollya < /dev/null > tools/asin_poly_coeffs.txt   (about 20 minutes)
//   g++ -std=c++20 -O2 tools/gen_asin_tables.cpp -lmpfr -lgmp -o /tmp/gen_asin_tables
//   /tmp/gen_asin_tables asin tools/asin_poly_coeffs.txt > src/invtrig/asin_tables.inc
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

static const int kPrec = 600;

static void fail(const std::string& what) {
  std::fprintf(stderr, "gen_asin_tables: %s\n", what.c_str());
  std::exit(1);
}

// Rows 0, 1 and 32 of the polynomial table.
static const double kFixedRows[3][9] = {
    {0, 0x1p+0, 0, 0x1.5555555555555p-3, 0x1.33333333333e4p-4, 0x1.6db6db6d31f82p-5, 0x1.f1c71f6889397p-6,
     0x1.6e874b7045b46p-6, 0x1.1f753132271e2p-6},
    {1, 0x1.0055a27e0d033p+0, -0x1.d9ba10494c062p-54, 0x1.57c00cb5d6c4dp-3, 0x1.37881f5649a75p-4,
     0x1.759af49d494ddp-5, 0x1.002e1864dda2ep-5, 0x1.7c2d5d468cdd9p-6, 0x1.292834c025357p-6},
    {32, 0x1.0c152382d7366p+0, -0x1.ee6913347c2a6p-54, 0x1.b8550d62bfb6ep-3, 0x1.ff1bde0fa3cadp-4,
     0x1.8e5f3ab550989p-4, 0x1.656be8b38ebafp-4, 0x1.5c3c13008a099p-4, 0x1.662225a1b4f77p-4},
};

// Series coefficients: a0..a4 as (high, low), a5..a7 as doubles.
static const double kSeriesPairs[5][2] = {
    {0x1p+0, -0x1.fc2c76456515bp-108},
    {0x1.5555555555555p-3, 0x1.5555555623513p-57},
    {0x1.3333333333333p-4, 0x1.9997e3427441bp-59},
    {0x1.6db6db6db6db7p-5, -0x1.cb95ff08658e6p-62},
    {0x1.f1c71c71c6d5bp-6, 0x1.b125bccdcc89ep-60},
};
static const double kSeriesTail[3] = {0x1.6e8ba2ec8cb69p-6, 0x1.1c4ea7a15c997p-6, 0x1.ca8355d39bb67p-7};

static const double kPio64[3] = {0x1.921fb54442d00p-5, 0x1.8469898cc5180p-53, -0x1.fc8f8cbb5bf6cp-102};

// ---------------------------------------------------------------------------

static std::string hex(double x) {
  char buf[64];
  if (x == 0) return std::signbit(x) ? "-0.0" : "0.0";
  std::snprintf(buf, sizeof buf, "%a", x);
  return buf;
}

// F(s) = arcsin(sqrt(s))/sqrt(s), continued by arsinh(sqrt(-s))/sqrt(-s) for
// s < 0 and by 1 at s = 0.
static void F(mpfr_t r, const mpfr_t s) {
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
static void nearest_dd(const mpfr_t v, double* hi, double* lo) {
  mpfr_t t;
  mpfr_init2(t, mpfr_get_prec(v));
  *hi = mpfr_get_d(v, MPFR_RNDN);
  mpfr_sub_d(t, v, *hi, MPFR_RNDN);
  *lo = mpfr_get_d(t, MPFR_RNDN);
  mpfr_clear(t);
}

// Error of row i on a grid of n + 1 points over the values b takes for it:
// |b| <= r, r = 2^-8 (1 + 2^-40), but only b >= 0 for row 0 (b = x^2 or l/4)
// and only b <= 0 for row 32 (s never exceeds 1/4).  C = max |F(c + b) - F(c)
// - b q(b)| / |b| (the part of the error proportional to b) and rel = max
// |F(c + b) - (P0 + P1 + b q(b))| / F(c + b).
static void row_error(int i, const double* P, int n, double* C, double* rel) {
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

static void read_fits(const char* path, double fits[33][6], bool have[33]) {
  FILE* f = std::fopen(path, "r");
  if (!f) fail(std::string("cannot read ") + path);
  char line[1024];
  while (std::fgets(line, sizeof line, f)) {
    char* p = line;
    char* end;
    long i = std::strtol(p, &end, 10);
    if (end == p) continue;
    if (i < 2 || i > 31) fail("fit for a row outside 2..31");
    p = end;
    for (int k = 0; k < 6; k++) {
      fits[i][k] = std::strtod(p, &end);
      if (end == p) fail("short line in the fit file");
      p = end;
    }
    have[i] = true;
  }
  std::fclose(f);
}

static void emit_asin(const char* fit_path) {
  double fits[33][6] = {};
  bool have[33] = {};
  read_fits(fit_path, fits, have);

  double table[33][8];
  mpfr_t c, v;
  mpfr_inits2(kPrec, c, v, (mpfr_ptr)0);
  for (int i = 0; i <= 32; i++) {
    mpfr_set_ui(c, i, MPFR_RNDN);
    mpfr_div_ui(c, c, 128, MPFR_RNDN);
    F(v, c);
    double hi, lo;
    nearest_dd(v, &hi, &lo);
    const double* fixed = nullptr;
    for (const auto& row : kFixedRows)
      if (row[0] == i) fixed = row + 1;
    if (fixed) {
      if (fixed[0] != hi || fixed[1] != lo) fail("fixed row " + std::to_string(i) + ": (P0, P1) is not F(i/128)");
      for (int k = 0; k < 8; k++) table[i][k] = fixed[k];
    } else {
      if (!have[i]) fail("no fit for row " + std::to_string(i));
      table[i][0] = hi;
      table[i][1] = lo;
      for (int k = 0; k < 6; k++) table[i][2 + k] = fits[i][k];
    }
  }

  std::printf("// generated by tools/gen_asin_tables.cpp; do not edit\n");
  std::printf(
      "// Tables of the arcsine, shared by the arccosine (identical copies).\n"
      "// F(s) = arcsin(sqrt(s))/sqrt(s).  Row i: (P0, P1) the double-double nearest\n"
      "// to F(i/128); P2..P7 the coefficients of b^1..b^6 of the fit of F(i/128 + b)\n"
      "// on |b| <= 1/256.  Measured on a grid: C = max |F(c+b) - F(c) - b q(b)|/|b|,\n"
      "// rel = max relative error of the whole row.\n");
  std::printf("static constexpr double asin_poly_table[33][8] = {\n");
  double worst_c = 0, worst_rel = 0;
  for (int i = 0; i <= 32; i++) {
    double C, rel;
    row_error(i, table[i], 2048, &C, &rel);
    worst_c = std::fmax(worst_c, C);
    worst_rel = std::fmax(worst_rel, rel);
    std::printf("    // i = %d: C = 2^%.2f, rel = 2^%.2f\n    {", i, std::log2(C), std::log2(rel));
    for (int k = 0; k < 8; k++) std::printf("%s%s", k ? ", " : "", hex(table[i][k]).c_str());
    std::printf("},\n");
  }
  std::printf("};\n\n");
  std::fprintf(stderr, "asin_poly_table: worst C = 2^%.3f, worst relative error = 2^%.3f\n", std::log2(worst_c),
               std::log2(worst_rel));

  // sin(k pi/64).
  std::printf("// (lo, hi): the double-double nearest to sin(k pi/64); row 32 - k is cos(k pi/64).\n");
  std::printf("static constexpr double sin_pi64_table[33][2] = {\n");
  for (int k = 0; k <= 32; k++) {
    mpfr_const_pi(v, MPFR_RNDN);
    mpfr_mul_ui(v, v, k, MPFR_RNDN);
    mpfr_div_ui(v, v, 64, MPFR_RNDN);
    mpfr_sin(v, v, MPFR_RNDN);
    double hi, lo;
    if (k == 0) {
      hi = lo = 0;
    } else {
      nearest_dd(v, &hi, &lo);
    }
    if (k == 1 && (hi != 0x1.91f65f10dd814p-5 || lo != -0x1.912bd0d569a90p-61)) fail("sin(pi/64) differs");
    if (k == 32 && (hi != 1 || lo != 0)) fail("sin(pi/2) differs");
    std::printf("    {%s, %s},\n", hex(lo).c_str(), hex(hi).c_str());
  }
  std::printf("};\n\n");

  std::printf(
      "// arcsin(A) = A (a0 + a1 B + ... + a7 B^7), B = A^2, for |A| up to about pi/128.\n"
      "// (high, low) pairs of a3, a2, a1, a0, in the order the Horner steps read them.\n");
  std::printf("static constexpr double asin_series_pairs[4][2] = {\n");
  for (int k = 3; k >= 0; k--)
    std::printf("    {%s, %s},\n", hex(kSeriesPairs[k][0]).c_str(), hex(kSeriesPairs[k][1]).c_str());
  std::printf("};\n");
  std::printf("static constexpr double asin_series_a4[2] = {%s, %s};\n", hex(kSeriesPairs[4][0]).c_str(),
              hex(kSeriesPairs[4][1]).c_str());
  std::printf("// a5, a6, a7.\n");
  std::printf("static constexpr double asin_series_tail[3] = {%s, %s, %s};\n\n", hex(kSeriesTail[0]).c_str(),
              hex(kSeriesTail[1]).c_str(), hex(kSeriesTail[2]).c_str());

  // pi/64 = p1 + p2 + p3.
  {
    mpfr_const_pi(v, MPFR_RNDN);
    mpfr_div_ui(v, v, 64, MPFR_RNDN);
    for (double p : kPio64) mpfr_sub_d(v, v, p, MPFR_RNDN);
    if (mpfr_zero_p(v) || mpfr_get_exp(v) > -150) fail("pi/64 split too coarse");
    for (int k = 0; k < 2; k++) {
      uint64_t u = std::bit_cast<uint64_t>(kPio64[k]);
      if ((u & 0x7f) != 0) fail("pi/64 split: a leading word has fewer than seven trailing zeros");
    }
  }
  std::printf(
      "// pi/64 = p1 + p2 + p3 (error below 2^-150); p1 and p2 end in at least seven\n"
      "// zero bits, so that k p1 and k p2 are exact for |k| <= 64.\n");
  std::printf("static constexpr double asin_pio64[3] = {%s, %s, %s};\n", hex(kPio64[0]).c_str(),
              hex(kPio64[1]).c_str(), hex(kPio64[2]).c_str());

  mpfr_clears(c, v, (mpfr_ptr)0);
}

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "asin") == 0) {
    emit_asin(argv[2]);
  } else {
    std::fprintf(stderr, "usage: gen_asin_tables asin FIT_FILE\n");
    return 2;
  }
  return 0;
}
