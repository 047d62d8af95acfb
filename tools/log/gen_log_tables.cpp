// Generates the tables of the natural and base-10 logarithm units
// (src/log/log_tables.inc, included by src/log/log_data.cpp only).
//
//   g++ -std=c++20 -O2 tools/log/gen_log_tables.cpp -lmpfr -lgmp -o /tmp/gen_log_tables
//   /tmp/gen_log_tables > src/log/log_tables.inc
// (it reads tools/log/log_poly_coeffs.inc, the output of tools/log/log_poly.sollya)
//
// Fast path (363 rows, j = u - 362 with u = floor(512 t'), t' in
// [0x1.6a09e667f3bcdp-1, 0x1.6a09e667f3bccp+0]):
//   r_j    the multiple of 2^-10 nearest to 512/(u + 1/2) for which
//          z = r_j t' - 1 is an exact double for every double t' of the row;
//          rows 149 and 150 are forced to 1;
//   tau_j  -log(r_j) as a double-double whose high part is a multiple of
//          2^-42 (nearest), the low part the double nearest to the rest
//          (both rules written in tools/log/log_rules.h, shared with the
//          test of the tables);
//   kLogFastRows  the natural-log rows {r_j, tau_j} again, 513 rows in the
//          order of the bit pattern of t' (row (bits(t') >> 43) - (1022 *
//          512 + 212); two rows per j where t' < 1), so that the fast path
//          finds its row without telling the two binades of t' apart.
// Accurate path (rows i = 181 .. 362, i = floor(256 x')), 128-bit values
// stored as {hi, lo, expo, sign} with value (-1)^sign (hi 2^64 + lo) 2^(expo-127):
//   R_i    ceil(2^71/i) 2^-63 for i <= 254, (round(2^72/i) + 1) 2^-64 for
//          i >= 257, and 1 for i = 255, 256;
//   T_i    -log(R_i) rounded toward +infinity to 128 bits (0 for R_i = 1);
//   log 2 rounded to nearest on 128 bits;
//   C_1 .. C_13, the coefficients of the degree-13 approximation of
//   log(1 + z) on [-2^-8, 1/181]: frozen values, so results never change
//   between releases, stated (with the bound of their approximation error)
//   by tools/log/log_poly.sollya, whose output tools/log/log_poly_coeffs.inc
//   this generator reads (regen.sh runs the script first).
// The accurate-path tables are shared by both units.
#include <gmp.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "log_rules.h"

namespace {

typedef unsigned __int128 u128;

struct W4 {
  uint64_t hi, lo;
  int64_t expo;
  uint64_t sign;
};

// r_u by the rule of tools/log/log_rules.h; a row without one stops the
// generator.
double inverse_entry(int u) {
  const char* why = "";
  double r = log_rules::fast_inverse(u, &why);
  if (r == 0) {
    std::fprintf(stderr, "row u = %d: %s\n", u, why);
    std::exit(1);
  }
  return r;
}

// (tau_hi, tau_lo) for -log(r): hi on the 2^-42 grid, lo the nearest double
// to the rest (log_rules::split2).
void neglog_entry(double r, double* th, double* tl) {
  mpfr_t v;
  mpfr_init2(v, log_rules::kWork);
  log_rules::neglog_of(v, r);
  log_rules::Split sp = log_rules::split2(v, 42);
  mpfr_clear(v);
  if (!sp.fits) {
    std::fprintf(stderr, "grid value does not fit a double\n");
    std::exit(1);
  }
  *th = sp.hi;
  *tl = sp.lo;
}

// An MPFR value of 128 bits (non-zero) in the {hi, lo, expo, sign} layout.
W4 to_w4(mpfr_srcptr v) {
  mpz_t m;
  mpz_init(m);
  mpfr_exp_t e = mpfr_get_z_2exp(m, v);
  W4 w{};
  w.sign = mpz_sgn(m) < 0;
  mpz_abs(m, m);
  long nb = static_cast<long>(mpz_sizeinbase(m, 2));
  if (nb > 128) {
    std::fprintf(stderr, "more than 128 bits\n");
    std::exit(1);
  }
  mpz_mul_2exp(m, m, 128 - nb);
  e -= 128 - nb;
  mpz_t t;
  mpz_init(t);
  mpz_tdiv_q_2exp(t, m, 64);
  w.hi = mpz_get_ui(t);
  mpz_tdiv_r_2exp(t, m, 64);
  w.lo = mpz_get_ui(t);
  w.expo = e + 127;  // value = M 2^e = M 2^(expo - 127)
  mpz_clears(m, t, (mpz_ptr)0);
  return w;
}

W4 wide_inverse(int i) {
  W4 w{};
  if (i == 255 || i == 256) {
    w.hi = 1ULL << 63;
    w.expo = 0;
    return w;
  }
  if (i <= 254) {
    u128 n = ((static_cast<u128>(1) << 71) + i - 1) / i;
    w.hi = static_cast<uint64_t>(n);
    w.expo = 0;
  } else {
    u128 q = (static_cast<u128>(1) << 72) / i, rem = (static_cast<u128>(1) << 72) % i;
    if (2 * rem > static_cast<u128>(i)) q++;  // 2 rem = i cannot happen
    w.hi = static_cast<uint64_t>(q + 1);
    w.expo = -1;
  }
  return w;
}

// Exact value of a {hi, lo, expo, sign} entry in an MPFR number of >= 128 bits.
void w4_to_mpfr(mpfr_ptr v, const W4& w) {
  mpz_t m;
  mpz_init_set_ui(m, w.hi);
  mpz_mul_2exp(m, m, 64);
  mpz_add_ui(m, m, w.lo);
  mpfr_set_z_2exp(v, m, w.expo - 127, MPFR_RNDN);
  if (w.sign) mpfr_neg(v, v, MPFR_RNDN);
  mpz_clear(m);
}

W4 wide_neglog(int i) {
  if (i == 255 || i == 256) return W4{0, 0, 0, 0};
  W4 r = wide_inverse(i);
  mpfr_t R, t;
  mpfr_init2(R, 256);
  mpfr_init2(t, 128);
  w4_to_mpfr(R, r);
  // -log(R) rounded up is -(log(R) rounded down).
  mpfr_log(t, R, MPFR_RNDD);
  mpfr_neg(t, t, MPFR_RNDN);
  W4 w = to_w4(t);
  mpfr_clears(R, t, (mpfr_ptr)0);
  return w;
}

W4 log2_wide() {
  mpfr_t t;
  mpfr_init2(t, 128);
  mpfr_const_log2(t, MPFR_RNDN);
  W4 w = to_w4(t);
  mpfr_clear(t);
  return w;
}

// The rows "kLogAccuratePoly[n]" of the script's output: C_(n+1) of
// log(1 + z) ~ C_1 z + ... + C_13 z^13 on the accurate path's range of z.
struct ScriptRow {
  const char* name;
  const char* value;
};
const ScriptRow kScriptRows[] = {
#include "log_poly_coeffs.inc"
};

W4 coefficient(int n) {
  std::string want = "kLogAccuratePoly[" + std::to_string(n) + "]";
  for (const ScriptRow& r : kScriptRows) {
    if (want != r.name) continue;
    mpfr_t v;
    mpfr_init2(v, 256);
    if (mpfr_set_str(v, r.value, 0, MPFR_RNDN) != 0) {
      std::fprintf(stderr, "bad value for %s\n", r.name);
      std::exit(1);
    }
    mpfr_t v128;
    mpfr_init2(v128, 128);
    if (mpfr_set(v128, v, MPFR_RNDN) != 0) {
      std::fprintf(stderr, "%s has more than 128 bits\n", r.name);
      std::exit(1);
    }
    W4 w = to_w4(v128);
    mpfr_clears(v, v128, (mpfr_ptr)0);
    return w;
  }
  std::fprintf(stderr, "%s missing from log_poly_coeffs.inc\n", want.c_str());
  std::exit(1);
}

void print_w4(const W4& w, const char* comment) {
  char e[32];
  if (w.expo < 0)
    std::snprintf(e, sizeof e, "-%lldULL", static_cast<long long>(-w.expo));
  else
    std::snprintf(e, sizeof e, "%lld", static_cast<long long>(w.expo));
  std::printf("    {0x%016llxULL, 0x%016llxULL, %s, %llu},%s%s\n", static_cast<unsigned long long>(w.hi),
              static_cast<unsigned long long>(w.lo), e, static_cast<unsigned long long>(w.sign),
              comment[0] ? "  // " : "", comment);
}

// One row as a whole array definition: {hi, lo, expo, sign};
void print_w4_row(const W4& w) {
  std::printf("{0x%016llxULL, 0x%016llxULL, %lldULL, %llu};\n", static_cast<unsigned long long>(w.hi),
              static_cast<unsigned long long>(w.lo), static_cast<long long>(w.expo),
              static_cast<unsigned long long>(w.sign));
}

void print_fast(const char* name) {
  double r[363], th[363], tl[363];
  for (int j = 0; j < 363; j++) {
    int u = j + 362;
    r[j] = (j == 149 || j == 150) ? 1.0 : inverse_entry(u);
    neglog_entry(r[j], &th[j], &tl[j]);
  }
  std::printf("\n// r_j, j = floor(512 t') - 362: z = r_j t' - 1 is exact for every t' of row j.\n");
  std::printf("const double k%sFastInverse[363] = {\n", name);
  for (int j = 0; j < 363; j++) std::printf("    %a,%s", r[j], (j % 6 == 5 || j == 362) ? "\n" : "");
  std::printf("};\n");
  std::printf("\n// (hi, lo) of -log(r_j); hi is a multiple of 2^-42.\n");
  std::printf("const double k%sFastNeglog[363][2] = {\n", name);
  for (int j = 0; j < 363; j++) std::printf("    {%a, %a},\n", th[j], tl[j]);
  std::printf("};\n");
  // The same rows in the order of the bit pattern of t' (log_fast_sum,
  // src/log/log_fast_eval.h): k = (bits(t') >> 43) - (1022 * 512 + 212).
  // t' in (2^-1/2, 1) has the exponent field 1022 and a mantissa field
  // above 0x6a09e667f3bcc (whose top 9 bits are 212): k = 0 .. 299, two k
  // per row j = 256 + (k + 212)/2 - 362; t' in [1, 2^1/2] has the field
  // 1023: k = 300 .. 512, j = 512 + (k - 300) - 362.
  std::printf("\n// {r_j, hi, lo} of row j = floor(512 t') - 362 at k = (bits(t') >> 43) - (1022 * 512 + 212):\n"
              "// j = (k + 212)/2 - 106 for k < 300 (t' < 1), j = k - 150 from k = 300 (t' >= 1).\n");
  std::printf("const double k%sFastRows[513][3] = {\n", name);
  for (int k = 0; k <= 512; k++) {
    int j = k < 300 ? (k + 212) / 2 - 106 : k - 150;
    std::printf("    {%a, %a, %a},  // %d\n", r[j], th[j], tl[j], j);
  }
  std::printf("};\n");
}

void print_accurate() {
  std::printf(
      "\n// 128-bit values {hi, lo, expo, sign}: (-1)^sign (hi 2^64 + lo) 2^(expo - 127).\n"
      "// R_i for i = floor(256 x') from 181 to 362 (row i - 181).\n");
  std::printf("const uint64_t kLogAccurateInverse[182][4] = {\n");
  for (int i = 181; i <= 362; i++) {
    char c[16];
    std::snprintf(c, sizeof c, "%d", i);
    print_w4(wide_inverse(i), c);
  }
  std::printf("};\n");
  std::printf("\n// T_i = -log(R_i) rounded toward +infinity (row i - 181).\n");
  std::printf("const uint64_t kLogAccurateNeglog[182][4] = {\n");
  for (int i = 181; i <= 362; i++) {
    char c[16];
    std::snprintf(c, sizeof c, "%d", i);
    print_w4(wide_neglog(i), c);
  }
  std::printf("};\n");
  std::printf("\n// C_1 .. C_13: log(1 + z) ~ C_1 z + ... + C_13 z^13 for z in [-2^-8, 1/181].\n");
  std::printf("const uint64_t kLogAccuratePoly[13][4] = {\n");
  for (int n = 0; n < 13; n++) {
    char c[16];
    std::snprintf(c, sizeof c, "C%d", n + 1);
    print_w4(coefficient(n), c);
  }
  std::printf("};\n");
  std::printf("\n// log 2 rounded to 128 bits.\n");
  std::printf("const uint64_t kLogAccurateLn2[4] = ");
  print_w4_row(log2_wide());
}

void print_log10_extra() {
  std::printf("\n// Bit patterns of 10^k, k = 0 .. 22 (all exact doubles); rows 23 to 31 are 0.\n");
  std::printf("const uint64_t kLog10Powers[32] = {\n");
  double p = 1.0;
  for (int k = 0; k < 32; k++) {
    uint64_t b = 0;
    if (k <= 22) {
      std::memcpy(&b, &p, 8);
      p *= 10.0;  // exact up to 10^22
    }
    std::printf("    0x%016llxULL,%s", static_cast<unsigned long long>(b), (k % 4 == 3) ? "\n" : "");
  }
  std::printf("};\n");
}

}  // namespace

int main() {
  std::printf("// generated by tools/log/gen_log_tables.cpp; do not edit\n");
  std::printf("// Tables of the natural and base-10 logarithm units, included by\n");
  std::printf("// src/log/log_data.cpp after the declarations of src/log/log_data.h.\n");
  std::printf("\n// ---- fast path of log (src/log/log.cpp) ----\n");
  print_fast("Log");
  std::printf("\n// ---- 128-bit value of log next to 1 (src/log/log_core.cpp) ----\n");
  print_accurate();
  print_log10_extra();
  return 0;
}
