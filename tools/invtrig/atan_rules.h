// How the rows of the arctangent's tables (src/invtrig/atan_tables.inc) are
// defined, in one place for their generator (tools/invtrig/gen_atan_tables.cpp)
// and their test (tests/cpp/invtrig/atan_tables.cpp):
//   * the point rule: t_h the double nearest to tan(h pi/256), d_h the double
//     nearest to atan(t_h) - h pi/256 (zero where that difference is zero:
//     h = 0 and h = 64);
//   * the index rule: row r of the index table maps the 16 bits f (35..50) of
//     an argument whose pattern shifted right by 51 is 2030 + r to
//     h = (A 2^16 + B f - floor(f^2/2^16) Q) >> 25; the rows (A, B, Q) are
//     frozen values, so results never change between releases, and the check
//     below shows that every argument of the medium branch gets an index in
//     1..127 within 0.55 of atan(|x|) 256/pi.
#ifndef VL_TOOLS_INVTRIG_ATAN_RULES_H
#define VL_TOOLS_INVTRIG_ATAN_RULES_H

#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace atan_rules {

constexpr int kPointPrec = 1000;

// The frozen rows (A, B, Q) of the index table, r = 1..30.
constexpr uint16_t kIndexRows[30][3] = {
    {500, 81, 0},         {582, 163, 0},       {745, 163, 0},       {908, 326, 0},       {1234, 326, 0},
    {1559, 651, 0},       {2210, 650, 1},      {2860, 1299, 3},     {4156, 1293, 4},     {5444, 2569, 24},
    {7989, 2520, 32},     {10476, 4917, 168},  {15224, 4576, 200},  {19601, 8341, 838},  {27105, 6648, 731},
    {33036, 10210, 1998}, {41266, 6292, 1117}, {46469, 7926, 2048}, {52375, 4038, 849},  {55587, 4591, 1291},
    {58906, 2172, 479},   {60612, 2390, 688},  {62325, 1107, 247},  {63192, 1207, 349},  {64056, 556, 124},
    {64491, 605, 175},    {64923, 278, 62},    {65141, 303, 88},    {65358, 139, 31},    {65467, 151, 44},
};

// The medium branch of the fast path: 0x1.b21c475e63629p-8 < |x| <=
// 0x1.2ded8e34a9035p+7 (patterns of the last argument of the polynomial
// branch and of the table branch).
constexpr uint64_t kSmallLastBits = 0x3f7b21c475e63629ULL;
constexpr uint64_t kMediumLastBits = 0x4062ded8e34a9035ULL;

// The index that row c = (A, B, Q) gives for the 16 bits f.
inline uint64_t index_of(const uint16_t c[3], uint64_t f) {
  return ((uint64_t(c[0]) << 16) + uint64_t(c[1]) * f - ((f * f) >> 16) * c[2]) >> 25;
}

// t_h and d_h by the point rule.
inline void point(int h, double* t, double* d) {
  mpfr_t a, v, w;
  mpfr_inits2(kPointPrec, a, v, w, (mpfr_ptr)0);
  mpfr_const_pi(a, MPFR_RNDN);
  mpfr_mul_ui(a, a, h, MPFR_RNDN);
  mpfr_div_ui(a, a, 256, MPFR_RNDN);  // h pi/256
  mpfr_tan(v, a, MPFR_RNDN);
  *t = mpfr_get_d(v, MPFR_RNDN);
  mpfr_set_d(w, *t, MPFR_RNDN);
  mpfr_atan(w, w, MPFR_RNDN);
  mpfr_sub(w, w, a, MPFR_RNDN);
  // atan(t_h) equals h pi/256 exactly only where the tangent is rational
  // (h = 0 and h = 64); there the difference is the noise of the working
  // precision and d_h is 0.  Elsewhere it is far above that noise.
  if (mpfr_zero_p(w) || mpfr_get_exp(w) < -kPointPrec + 100)
    *d = 0;
  else
    *d = mpfr_get_d(w, MPFR_RNDN);
  mpfr_clears(a, v, w, (mpfr_ptr)0);
}

// The result of the index check over the whole medium branch.
struct IndexCheck {
  long runs = 0;           // runs of arguments sent to one index
  long out_of_range = 0;   // runs whose index is outside 1..127
  long too_far = 0;        // run ends farther than 0.55 from the index
  double worst = 0;        // largest |h - atan(|x|) 256/pi| seen
  uint64_t worst_bits = 0; // the argument where it is seen
};

// Checks the index rows `rows` (30 of them) over every argument of the medium
// branch.  h is constant on each run of arguments, and atan is increasing, so
// |h - atan(x) 256/pi| is largest at the ends of each run: those are checked,
// which covers every argument.
inline IndexCheck check_index_rows(const uint16_t rows[30][3]) {
  IndexCheck out;
  mpfr_t v, scale;
  mpfr_init2(v, 128);
  mpfr_init2(scale, 128);
  mpfr_const_pi(scale, MPFR_RNDN);
  mpfr_ui_div(scale, 256, scale, MPFR_RNDN);
  for (uint64_t r = 1; r <= 30; r++) {
    uint64_t f = 0;
    while (f < 65536) {
      uint64_t h = index_of(rows[r - 1], f), g = f;
      while (g + 1 < 65536 && index_of(rows[r - 1], g + 1) == h) g++;
      uint64_t lo = ((2030 + r) << 51) | (f << 35), hi = ((2030 + r) << 51) | (g << 35) | ((1ULL << 35) - 1);
      if (lo <= kSmallLastBits) lo = kSmallLastBits + 1;
      if (hi > kMediumLastBits) hi = kMediumLastBits;
      if (lo <= hi) {
        out.runs++;
        if (h < 1 || h > 127) out.out_of_range++;
        for (uint64_t p : {lo, hi}) {
          mpfr_set_d(v, std::bit_cast<double>(p), MPFR_RNDN);
          mpfr_atan(v, v, MPFR_RNDN);
          mpfr_mul(v, v, scale, MPFR_RNDN);
          mpfr_sub_ui(v, v, h, MPFR_RNDN);
          double dev = std::fabs(mpfr_get_d(v, MPFR_RNDN));
          if (dev > out.worst) {
            out.worst = dev;
            out.worst_bits = p;
          }
          if (!(dev <= 0.55)) out.too_far++;
        }
      }
      f = g + 1;
    }
  }
  mpfr_clears(v, scale, (mpfr_ptr)0);
  return out;
}

}  // namespace atan_rules

#endif  // VL_TOOLS_INVTRIG_ATAN_RULES_H
