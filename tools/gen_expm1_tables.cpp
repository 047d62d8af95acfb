// Generates src/exp/expm1_tables.inc: the tables private to vl_cr_expm1.
//
//   g++ -std=c++20 -O2 tools/gen_expm1_tables.cpp -lmpfr -lgmp -o /tmp/gen_expm1_tables
//   /tmp/gen_expm1_tables > src/exp/expm1_tables.inc
//
// expm1_small_table[j + 32] ~ e^(j/128) - 1, j = -32..32, as (hi, lo):
//   hi is the multiple of 2^-53 nearest to e^(j/128) - 1 (an exact double:
//   |hi| < 2^-1), so that for j < 0 it equals the double nearest to
//   e^(j/128), minus 1; lo is the double nearest to (e^(j/128) - 1) - hi.
//   hi + lo is within a relative 2^-101.9 of e^(j/128) - 1.
//
// expm1_exp_poly: the coefficients c1..c7 of z (c1 + c2 z + ... + c7 z^6) ~
// e^z - 1 of the accurate path of e^x (a private copy), double-doubles.
//
// expm1_small_poly_dd / expm1_small_poly_d: d3..d13 (double-doubles) and
// d14..d19 (doubles) of x^3 (d3 + d4 x + ... + d19 x^16) ~ e^x - 1 - x - x^2/2
// on |x| <= 1/4, the accurate path of small arguments.
//
// The coefficients are copied as published; the tests bound their
// approximation errors with MPFR.
//
// expm1_hard_cases: the arguments whose value lies so close to a rounding
// boundary that the accurate path cannot settle it, sorted by their bit
// patterns as unsigned integers.  For each, the candidate is e^x - 1 when
// |x| < 1/4, else (e^x - 1)*2^-e with e = k >> 12, k = round(x*2^12/ln 2).
// With w the double nearest to the candidate, the code is the two low bits of
// w's pattern (packed two bits per entry into expm1_hard_codes) and bit i of
// expm1_hard_sides is set when the exact candidate is below w.  The codes and
// sides are computed here with MPFR; the run stops if they differ from the
// packed words the library has always used.
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "expm1_hard_case_args.h"

static uint64_t bits_of(double x) {
  uint64_t u;
  std::memcpy(&u, &x, 8);
  return u;
}

static const uint64_t kPublishedCodes[2] = {0x76f58b0d65bd5553ULL, 0x0000000000000c06ULL};
static const uint64_t kPublishedSides = 0x000000300e81651cULL;

struct Coef {
  double hi, lo;
};
static const Coef kExpPoly[7] = {
    {0x1p+0, 0},
    {0x1p-1, 0x1.712f72ecec2cfp-99},
    {0x1.5555555555555p-3, 0x1.5555555554d07p-57},
    {0x1.5555555555555p-5, 0x1.55194d28275dap-59},
    {0x1.1111111111111p-7, 0x1.12faa0e1c0f7bp-63},
    {0x1.6c16c16da6973p-10, -0x1.4ba45ab25d2a3p-64},
    {0x1.a01a019eb7f31p-13, -0x1.9091d845ecd36p-67},
};
static const Coef kSmallPolyDD[11] = {
    {0x1.5555555555555p-3, 0x1.5555555555554p-57},   // d3
    {0x1.5555555555555p-5, 0x1.5555555555123p-59},   // d4
    {0x1.1111111111111p-7, 0x1.1111111118167p-63},   // d5
    {0x1.6c16c16c16c17p-10, -0x1.f49f49e220ceap-65},  // d6
    {0x1.a01a01a01a01ap-13, 0x1.a019eff6f919cp-73},   // d7
    {0x1.a01a01a01a01ap-16, 0x1.9fcff48a75b41p-76},   // d8
    {0x1.71de3a556c734p-19, -0x1.c14f73758cd7fp-73},  // d9
    {0x1.27e4fb7789f5cp-22, 0x1.dfce97931018fp-76},   // d10
    {0x1.ae64567f544e3p-26, 0x1.c513da9e4c9c5p-80},   // d11
    {0x1.1eed8eff8d831p-29, 0x1.ca00af84f2b60p-83},   // d12
    {0x1.6124613a86e8fp-33, 0x1.f27ac6000898fp-87},   // d13
};
static const double kSmallPolyD[6] = {
    0x1.93974a8ca5354p-37, 0x1.ae7f3e71e4908p-41, 0x1.ae7f357341648p-45,  // d14 d15 d16
    0x1.952c7f96664cbp-49, 0x1.686f8ce633aaep-53, 0x1.2f49b2fbfb5b6p-57,  // d17 d18 d19
};

[[noreturn]] static void fail(const char* what, int i) {
  std::fprintf(stderr, "gen_expm1_tables: %s (entry %d)\n", what, i);
  std::exit(1);
}

// k = round(x * 0x1.71547652b82fep+12) with the product rounded as `rnd`.
static long reduction_k(double x, mpfr_rnd_t rnd) {
  mpfr_t t;
  mpfr_init2(t, 53);
  mpfr_set_d(t, x, MPFR_RNDN);
  mpfr_mul_d(t, t, 0x1.71547652b82fep+12, rnd);
  mpfr_rint(t, t, MPFR_RNDN);  // ties to even
  long k = mpfr_get_si(t, MPFR_RNDN);
  mpfr_clear(t);
  return k;
}

static void small_row(int j) {
  mpfr_t v, h, r;
  mpfr_inits2(400, v, h, r, (mpfr_ptr)0);
  mpfr_set_si(v, j, MPFR_RNDN);
  mpfr_div_2ui(v, v, 7, MPFR_RNDN);
  mpfr_expm1(v, v, MPFR_RNDN);
  mpfr_mul_2ui(h, v, 53, MPFR_RNDN);
  mpfr_rint(h, h, MPFR_RNDN);
  mpfr_div_2ui(h, h, 53, MPFR_RNDN);
  double hi = mpfr_get_d(h, MPFR_RNDN);
  if (mpfr_cmp_d(h, hi) != 0) fail("high word not exact", j);
  mpfr_sub_d(r, v, hi, MPFR_RNDN);
  double lo = mpfr_get_d(r, MPFR_RNDN);
  std::printf("    {%a, %a},  // %d\n", hi, lo, j);
  mpfr_clears(v, h, r, (mpfr_ptr)0);
}

int main() {
  // Hard cases: codes and sides from the exact values.
  uint64_t codes[2] = {0, 0}, sides = 0;
  mpfr_t v, w;
  mpfr_init2(v, 600);
  mpfr_init2(w, 53);
  if (sizeof(kExpm1HardArgs) / sizeof(double) != 38) fail("expected 38 hard cases", -1);
  for (int i = 0; i < 38; i++) {
    double x = kExpm1HardArgs[i];
    if (i > 0 && bits_of(kExpm1HardArgs[i - 1]) >= bits_of(x)) fail("patterns not sorted", i);
    long e = 0;
    if (std::fabs(x) >= 0.25) {
      long ku = reduction_k(x, MPFR_RNDU), kd = reduction_k(x, MPFR_RNDD);
      // floor division by 4096, as the arithmetic shift k >> 12
      long eu = (ku >= 0) ? ku / 4096 : -((-ku + 4095) / 4096);
      long ed = (kd >= 0) ? kd / 4096 : -((-kd + 4095) / 4096);
      if (eu != ed) fail("the scale depends on the rounding direction", i);
      e = eu;
    }
    mpfr_set_d(v, x, MPFR_RNDN);
    mpfr_expm1(v, v, MPFR_RNDN);
    mpfr_mul_2si(v, v, -e, MPFR_RNDN);
    int inex = mpfr_set(w, v, MPFR_RNDN);
    if (inex == 0) fail("exact value is a double", i);
    uint64_t code = bits_of(mpfr_get_d(w, MPFR_RNDN)) & 3;
    codes[i / 32] |= code << (2 * (i % 32));
    if (mpfr_cmp(v, w) < 0) sides |= 1ULL << i;
  }
  mpfr_clears(v, w, (mpfr_ptr)0);
  if (codes[0] != kPublishedCodes[0] || codes[1] != kPublishedCodes[1] || sides != kPublishedSides)
    fail("codes or sides differ from the published words", -1);

  std::printf("// generated by tools/gen_expm1_tables.cpp; do not edit\n");
  std::printf("// expm1_small_table[j + 32] ~ e^(j/128) - 1 for j = -32..32, as (hi, lo): hi the\n");
  std::printf("// multiple of 2^-53 nearest to it, lo the double nearest to the remainder.\n");
  std::printf("static constexpr vl::dd expm1_small_table[65] = {\n");
  for (int j = -32; j <= 32; j++) small_row(j);
  std::printf("};\n");
  std::printf("// e^z - 1 ~ z (c1 + c2 z + ... + c7 z^6), shared with e^x.\n");
  std::printf("static constexpr vl::dd expm1_exp_poly[7] = {\n");
  for (int i = 0; i < 7; i++) std::printf("    {%a, %a},  // c%d\n", kExpPoly[i].hi, kExpPoly[i].lo, i + 1);
  std::printf("};\n");
  std::printf("// e^x - 1 - x - x^2/2 ~ x^3 (d3 + d4 x + ... + d19 x^16) on |x| <= 1/4.\n");
  std::printf("static constexpr vl::dd expm1_small_poly_dd[11] = {\n");
  for (int i = 0; i < 11; i++)
    std::printf("    {%a, %a},  // d%d\n", kSmallPolyDD[i].hi, kSmallPolyDD[i].lo, i + 3);
  std::printf("};\n");
  std::printf("static constexpr double expm1_small_poly_d[6] = {\n");
  for (int i = 0; i < 6; i++) std::printf("    %a,  // d%d\n", kSmallPolyD[i], i + 14);
  std::printf("};\n");
  std::printf("// Arguments too close to a rounding boundary for the accurate path, sorted as\n");
  std::printf("// unsigned patterns; two-bit result codes packed per entry, and bit i of the\n");
  std::printf("// side mask set when the exact value lies below the nearest double.\n");
  std::printf("static constexpr int kExpm1HardCount = 38;\n");
  std::printf("static constexpr uint64_t expm1_hard_cases[38] = {\n");
  for (int i = 0; i < 38; i++)
    std::printf("    0x%016llxULL,  // %a\n", (unsigned long long)bits_of(kExpm1HardArgs[i]), kExpm1HardArgs[i]);
  std::printf("};\n");
  std::printf("static constexpr uint64_t expm1_hard_codes[2] = {0x%016llxULL, 0x%016llxULL};\n",
              (unsigned long long)codes[0], (unsigned long long)codes[1]);
  std::printf("static constexpr uint64_t expm1_hard_sides = 0x%016llxULL;\n", (unsigned long long)sides);
  return 0;
}
