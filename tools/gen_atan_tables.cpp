// Generates src/invtrig/atan_tables.inc, the constant tables of the
// arctangent unit:
//
//   atan_point_table[h] = (t_h, d_h), h = 0..127: t_h is the double nearest
//     to tan(h*pi/256) and d_h the double nearest to atan(t_h) - h*pi/256,
//     the amount by which the arctangent of the stored point misses the
//     exact multiple of pi/256.
//   atan_index_table[r-1] = (A, B, Q), r = 1..30: an integer quadratic in the
//     16 mantissa bits below the leading one that maps |x| to the index h of
//     a multiple of pi/256 next to atan(|x|).  These coefficients are fixed
//     data; the generator checks, before writing them, that every argument of
//     the medium range gets an index in 1..127 within 0.55 of
//     atan(|x|)*256/pi.
//   atan_hard_cases[i] = (|x|, y, e): arguments whose arctangent lies so
//     close to a rounding boundary that the double-double accurate path
//     cannot decide it.  y is atan(|x|) rounded to nearest and e a tiny value
//     on the side of y where the exact value lies, so that y + e rounds like
//     the exact value in every direction.  The generator checks each row.
//
//   g++ -std=c++20 -O2 tools/gen_atan_tables.cpp -lmpfr -lgmp -o /tmp/gen_atan_tables
//   /tmp/gen_atan_tables > src/invtrig/atan_tables.inc
#include <mpfr.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

static const int kPrec = 1000;

static const uint16_t kIndex[30][3] = {
    {500, 81, 0},       {582, 163, 0},      {745, 163, 0},      {908, 326, 0},     {1234, 326, 0},
    {1559, 651, 0},     {2210, 650, 1},     {2860, 1299, 3},    {4156, 1293, 4},   {5444, 2569, 24},
    {7989, 2520, 32},   {10476, 4917, 168}, {15224, 4576, 200}, {19601, 8341, 838}, {27105, 6648, 731},
    {33036, 10210, 1998}, {41266, 6292, 1117}, {46469, 7926, 2048}, {52375, 4038, 849}, {55587, 4591, 1291},
    {58906, 2172, 479}, {60612, 2390, 688}, {62325, 1107, 247}, {63192, 1207, 349}, {64056, 556, 124},
    {64491, 605, 175},  {64923, 278, 62},   {65141, 303, 88},   {65358, 139, 31},  {65467, 151, 44},
};

static const double kHard[10][3] = {
    {0x1.0dc89a3b5501p-7, 0x1.0dc70ac228717p-7, 0x1p-61},
    {0x1.e3fb41d2d226p-8, 0x1.e3f9013a852f8p-8, 0x1p-62},
    {0x1.7ba49f739829fp-1, 0x1.46ac372243536p-1, 0x1p-109},
    {0x1.a933fe176b375p-3, 0x1.a33f32ac5ceb5p-3, -0x1p-112},
    {0x1.bb04a79820063p-8, 0x1.bb02ed5c5e956p-8, -0x1p-115},
    {0x1.cd30a9499618bp-8, 0x1.cd2eb65f92a46p-8, -0x1p-112},
    {0x1.f44aa37b8e66bp-7, 0x1.f440b04187c87p-7, -0x1p-112},
    {0x1.fd2ac95e57ef9p-8, 0x1.fd2829febc03ap-8, -0x1p-112},
    {0x1.6419079bbf601p-6, 0x1.640aade8f5427p-6, 0x1p-114},
    {0x1.d768804487b07p-3, 0x1.cf5676f373ec1p-3, -0x1p-110},
};

static const uint64_t kSmallBound = 0x3f7b21c475e63629ULL;   // last argument of the polynomial branch
static const uint64_t kMediumBound = 0x4062ded8e34a9035ULL;  // last argument of the table branch

static void fail(const char* what, long a, long b) {
  std::fprintf(stderr, "gen_atan_tables: %s (%ld, %ld)\n", what, a, b);
  std::exit(1);
}

// The index the quadratic of row r gives for the 16 bits f.
static uint64_t index_of(int r, uint64_t f) {
  const uint16_t* c = kIndex[r - 1];
  return ((uint64_t(c[0]) << 16) + uint64_t(c[1]) * f - ((f * f) >> 16) * c[2]) >> 25;
}

// Checks |h - atan(x)*256/pi| <= 0.55 for every argument of the medium range.
// h is constant on each run of arguments sharing the leading bits, and atan is
// increasing, so the two ends of each run are enough.
static void check_index_table() {
  mpfr_t v, scale;
  mpfr_init2(v, 80);
  mpfr_init2(scale, 80);
  mpfr_const_pi(scale, MPFR_RNDN);
  mpfr_ui_div(scale, 256, scale, MPFR_RNDN);
  for (int r = 1; r <= 30; r++) {
    for (uint64_t f = 0; f < 65536; f++) {
      uint64_t lo = (uint64_t(2030 + r) << 51) | (f << 35), hi = lo | ((1ULL << 35) - 1);
      if (lo <= kSmallBound) lo = kSmallBound + 1;
      if (hi > kMediumBound) hi = kMediumBound;
      if (lo > hi) continue;
      uint64_t h = index_of(r, f);
      if (h < 1 || h > 127) fail("index out of range", r, long(f));
      for (uint64_t pat : {lo, hi}) {
        mpfr_set_d(v, std::bit_cast<double>(pat), MPFR_RNDN);
        mpfr_atan(v, v, MPFR_RNDN);
        mpfr_mul(v, v, scale, MPFR_RNDN);
        mpfr_sub_ui(v, v, h, MPFR_RNDN);
        if (mpfr_cmpabs_ui(v, 1) > 0 || std::abs(mpfr_get_d(v, MPFR_RNDN)) > 0.55) fail("index too far", r, long(f));
      }
    }
  }
  mpfr_clears(v, scale, (mpfr_ptr)0);
}

// t_h and d_h.
static void point(int h, double* t, double* d) {
  mpfr_t a, v, w;
  mpfr_inits2(kPrec, a, v, w, (mpfr_ptr)0);
  mpfr_const_pi(a, MPFR_RNDN);
  mpfr_mul_ui(a, a, h, MPFR_RNDN);
  mpfr_div_ui(a, a, 256, MPFR_RNDN);  // h*pi/256
  mpfr_tan(v, a, MPFR_RNDN);
  *t = mpfr_get_d(v, MPFR_RNDN);
  mpfr_set_d(w, *t, MPFR_RNDN);
  mpfr_atan(w, w, MPFR_RNDN);
  mpfr_sub(w, w, a, MPFR_RNDN);
  // atan(t_h) equals h*pi/256 exactly only where the tangent is rational
  // (h = 0 and h = 64); there the difference is the noise of the working
  // precision and d_h is 0.  Elsewhere it is far above that noise.
  if (mpfr_zero_p(w) || mpfr_get_exp(w) < -kPrec + 100)
    *d = 0;
  else
    *d = mpfr_get_d(w, MPFR_RNDN);
  mpfr_clears(a, v, w, (mpfr_ptr)0);
}

// y must be atan(x) to nearest and e must lie on the side of the exact value,
// so that y + e rounds like the exact value in every direction.
static void check_hard_cases() {
  mpfr_t v, y, s;
  mpfr_inits2(kPrec, v, y, s, (mpfr_ptr)0);
  for (int i = 0; i < 10; i++) {
    mpfr_set_d(v, kHard[i][0], MPFR_RNDN);
    mpfr_atan(v, v, MPFR_RNDN);
    if (mpfr_get_d(v, MPFR_RNDN) != kHard[i][1]) fail("hard case: y is not the nearest double", i + 1, 0);
    mpfr_set_d(y, kHard[i][1], MPFR_RNDN);
    mpfr_sub(s, v, y, MPFR_RNDN);
    if (mpfr_sgn(s) * (kHard[i][2] > 0 ? 1 : -1) <= 0) fail("hard case: e on the wrong side", i + 1, 0);
    for (mpfr_rnd_t rnd : {MPFR_RNDN, MPFR_RNDU, MPFR_RNDD, MPFR_RNDZ}) {
      mpfr_set_d(s, kHard[i][1], MPFR_RNDN);
      mpfr_add_d(s, s, kHard[i][2], MPFR_RNDN);  // exact at this precision
      if (mpfr_get_d(s, rnd) != mpfr_get_d(v, rnd)) fail("hard case: y + e rounds differently", i + 1, rnd);
    }
  }
  mpfr_clears(v, y, s, (mpfr_ptr)0);
}

int main() {
  check_index_table();
  check_hard_cases();
  std::printf("// generated by tools/gen_atan_tables.cpp; do not edit\n");
  std::printf("// atan_point_table[h] = {t_h, d_h}: t_h nearest to tan(h*pi/256), d_h nearest to\n");
  std::printf("// atan(t_h) - h*pi/256.\n");
  std::printf("static constexpr double atan_point_table[128][2] = {\n");
  for (int h = 0; h < 128; h++) {
    double t, d;
    point(h, &t, &d);
    std::printf("    {%a, %a},  // %d\n", t, d, h);
  }
  std::printf("};\n");
  std::printf("// atan_index_table[r - 1] = {A, B, Q} for the arguments whose pattern shifted right\n");
  std::printf("// by 51 is 2030 + r: h = (A*2^16 + B*f - floor(f^2/2^16)*Q) >> 25, f = bits 35..50.\n");
  std::printf("static constexpr uint16_t atan_index_table[30][3] = {\n");
  for (int r = 1; r <= 30; r++)
    std::printf("    {%u, %u, %u},  // %d\n", unsigned(kIndex[r - 1][0]), unsigned(kIndex[r - 1][1]),
                unsigned(kIndex[r - 1][2]), r);
  std::printf("};\n");
  std::printf("// atan_hard_cases[i] = {|x|, y, e}: atan(|x|) rounds like y + e in every direction,\n");
  std::printf("// y being its nearest double.  Searched in this order.\n");
  std::printf("static constexpr double atan_hard_cases[10][3] = {\n");
  for (int i = 0; i < 10; i++)
    std::printf("    {%a, %a, %a},\n", kHard[i][0], kHard[i][1], kHard[i][2]);
  std::printf("};\n");
}
