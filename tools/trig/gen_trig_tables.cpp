// Generates src/trig/trig_tables.inc: the bits of 1/(2 pi), the 256-row
// table of points x_j = j/2048 + c_j (in turns) with their sine and cosine,
// the 128-bit-mantissa tables of cos and sin at j/2048 turns, the same as
// double-doubles, and the Taylor coefficients of the accurate paths'
// polynomials; included by src/trig/trig_data.cpp.
//
// Build and run (tools/trig/regen.sh does this with the corrections file):
//   g++ -std=c++20 -O3 -march=native tools/trig/gen_trig_tables.cpp -lmpfr -lgmp -o /tmp/gen_trig_tables \
//     && /tmp/gen_trig_tables > src/trig/trig_tables.inc            (full search, ~15 min)
//   /tmp/gen_trig_tables --corrections tools/trig/trig_table_corrections.txt > src/trig/trig_tables.inc
// tools/trig/trig_table_corrections.txt holds the corrections c_j found by the
// full search (its FOUND lines, "j c_j"); with it every row is re-checked
// exactly (qualifies() below) instead of searched.
// Options:
//   --corrections FILE  take c_j from FILE (lines "j c_j" with c_j in %a form,
//                       as printed on the "FOUND" lines of the progress log)
//                       instead of searching; every row is still checked.
//   --only J            search row J alone and print its correction.
// Progress of the search goes to stderr.
//
// The correction search.  For row j (1 <= j <= 255) we want c = k 2^-62 with
// |c| < 2^-24 such that sin(2 pi (j/2048 + c)) and cos(2 pi (j/2048 + c)) both
// lie within 2^-16 ulp of a double.  Each condition holds with probability
// about 2^-15, so about one candidate in 2^30 qualifies.  Candidates are taken
// in order of increasing |k|, +k before -k, and the first one that passes the
// exact check is kept, so the result is the qualifying c of smallest
// magnitude.  A candidate must also leave the fast-path combinations within
// their error bounds (trig_row_budget, tools/trig/trig_table_rules.h), which excludes a few
// candidates whose table errors come too close to 2^-16 ulp.
//
// Both values are stepped in 128-bit fixed point (units of 2^-128) along k in
// both directions by second-order forward differences, re-anchored exactly
// with MPFR every BLOCK steps.  Over a block the dropped cubic term is below
// (2 pi 2^-62 BLOCK)^3 / 6 < 2^-120, the rounding of the first difference adds
// at most BLOCK/2 units and that of the second difference at most BLOCK^2/4
// units, so the stepped values stay within 2^-87 of the exact ones.  The
// smallest ulp met is 2^-61 (sin of 1/2048 turn lies in [2^-9, 2^-8)), so the
// error is below 2^-26 ulp.  The prefilter accepts a value whose 15 bits below
// its ulp are all zero or all one, i.e. a distance below 2^-15 ulp to a double
// as computed, which contains every true distance below 2^-16 ulp with room to
// spare; every accepted candidate is then checked exactly with MPFR.
// The whole search steps about 1.3e11 values of |k| (both signs each) and
// takes about 15 minutes of one core; --corrections reproduces the table from
// the FOUND lines of a previous run in well under a second.
#include <gmp.h>
#include <mpfr.h>

#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "trig_table_rules.h"

typedef unsigned __int128 u128;
typedef __int128 i128;

static const mpfr_prec_t PREC = 320;
static const int64_t BLOCK = int64_t(1) << 21;

// v (an integer-valued MPFR number with |v| < 2^127) as a two's-complement i128.
static i128 mpfr_to_i128(mpfr_t v) {
  mpz_t z;
  mpz_init(z);
  mpfr_get_z(z, v, MPFR_RNDN);
  int neg = mpz_sgn(z) < 0;
  mpz_abs(z, z);
  uint64_t lo = 0, hi = 0;
  mpz_t t;
  mpz_init(t);
  mpz_fdiv_r_2exp(t, z, 64);
  lo = mpz_get_ui(t);
  mpz_fdiv_q_2exp(t, z, 64);
  hi = mpz_get_ui(t);
  mpz_clear(t);
  mpz_clear(z);
  u128 u = (u128(hi) << 64) | lo;
  i128 r = i128(u);
  return neg ? -r : r;
}

// ulp of a finite non-zero double d: 2^(floor(log2 |d|) - 52).
static double ulp_of(double d) {
  int e;
  std::frexp(d, &e);  // |d| = f 2^e, f in [0.5, 1)
  return std::ldexp(1.0, e - 53);
}

// |exact - nearest double| / ulp(nearest double), for exact in the normal range.
static double ulp_distance(mpfr_t exact, double* nearest) {
  double d = mpfr_get_d(exact, MPFR_RNDN);
  mpfr_t diff;
  mpfr_init2(diff, PREC);
  mpfr_sub_d(diff, exact, d, MPFR_RNDN);
  mpfr_div_d(diff, diff, ulp_of(d), MPFR_RNDN);
  double r = std::fabs(mpfr_get_d(diff, MPFR_RNDN));
  mpfr_clear(diff);
  *nearest = d;
  return r;
}

// Angle 2 pi (j/2048 + k 2^-62) and its sine and cosine.
static void sincos_point(int j, int64_t k, mpfr_t s, mpfr_t c) {
  mpfr_t t, pi2;
  mpfr_inits2(PREC, t, pi2, (mpfr_ptr)0);
  mpfr_set_si_2exp(t, k, -62, MPFR_RNDN);  // exact
  mpfr_t jj;
  mpfr_init2(jj, PREC);
  mpfr_set_si_2exp(jj, j, -11, MPFR_RNDN);
  mpfr_add(t, t, jj, MPFR_RNDN);  // exact at this precision
  mpfr_const_pi(pi2, MPFR_RNDN);
  mpfr_mul_2ui(pi2, pi2, 1, MPFR_RNDN);
  mpfr_mul(t, t, pi2, MPFR_RNDN);
  mpfr_sin_cos(s, c, t, MPFR_RNDN);
  mpfr_clears(t, pi2, jj, (mpfr_ptr)0);
}

// Exact check of a candidate; fills the nearest doubles.
static bool qualifies(int j, int64_t k, double* sd, double* cd, double* ds, double* dc) {
  mpfr_t s, c;
  mpfr_inits2(PREC, s, c, (mpfr_ptr)0);
  sincos_point(j, k, s, c);
  *ds = ulp_distance(s, sd);
  *dc = ulp_distance(c, cd);
  mpfr_clears(s, c, (mpfr_ptr)0);
  if (!(*ds < 0x1p-16 && *dc < 0x1p-16)) return false;
  TrigRowBudget b = trig_row_budget(*sd, *cd, *ds * ulp_of(*sd), *dc * ulp_of(*cd));
  return b.sine_comb <= 0.99 && b.cosine_comb <= 0.99;
}

struct Stepper {
  u128 vs, ds1, ds2;  // sine value and its forward differences, units 2^-128
  u128 vc, dc1, dc2;  // cosine
};

// Anchors a stepper at k0 with step direction dir (+1 or -1).
static void anchor(Stepper& st, int j, int64_t k0, int dir) {
  mpfr_t s, c, a, t, u;
  mpfr_inits2(PREC, s, c, a, t, u, (mpfr_ptr)0);
  sincos_point(j, k0, s, c);
  mpfr_const_pi(a, MPFR_RNDN);
  mpfr_mul_2si(a, a, 1 - 62, MPFR_RNDN);  // alpha = 2 pi 2^-62 (radians per step)
  if (dir < 0) mpfr_neg(a, a, MPFR_RNDN);
  // sine: p(i) = S + i a C - i^2 a^2 S / 2;  d1 = a C - a^2 S / 2;  d2 = -a^2 S
  // cosine: q(i) = C - i a S - i^2 a^2 C / 2; d1 = -a S - a^2 C / 2; d2 = -a^2 C
  mpfr_t a2;
  mpfr_init2(a2, PREC);
  mpfr_sqr(a2, a, MPFR_RNDN);

  auto fix = [&](mpfr_t v) {  // v * 2^128 rounded to an integer
    mpfr_set(u, v, MPFR_RNDN);
    mpfr_mul_2ui(u, u, 128, MPFR_RNDN);
    return mpfr_to_i128(u);
  };
  st.vs = u128(fix(s));
  st.vc = u128(fix(c));
  // sine d1
  mpfr_mul(t, a, c, MPFR_RNDN);
  mpfr_mul(u, a2, s, MPFR_RNDN);
  mpfr_div_2ui(u, u, 1, MPFR_RNDN);
  mpfr_sub(t, t, u, MPFR_RNDN);
  st.ds1 = u128(fix(t));
  mpfr_mul(t, a2, s, MPFR_RNDN);
  mpfr_neg(t, t, MPFR_RNDN);
  st.ds2 = u128(fix(t));
  // cosine d1
  mpfr_mul(t, a, s, MPFR_RNDN);
  mpfr_neg(t, t, MPFR_RNDN);
  mpfr_mul(u, a2, c, MPFR_RNDN);
  mpfr_div_2ui(u, u, 1, MPFR_RNDN);
  mpfr_sub(t, t, u, MPFR_RNDN);
  st.dc1 = u128(fix(t));
  mpfr_mul(t, a2, c, MPFR_RNDN);
  mpfr_neg(t, t, MPFR_RNDN);
  st.dc2 = u128(fix(t));
  mpfr_clears(s, c, a, t, u, a2, (mpfr_ptr)0);
}

// Distance of a fixed-point value below 2^-15 ulp, as computed: the 15 bits
// below the unit in the last place of the double are all zero or all one.
static inline bool near_double(u128 v) {
  uint64_t hi = uint64_t(v >> 64);
  int shift = 60 - __builtin_clzll(hi);  // v >= 2^119 for every value searched
  uint64_t w = uint64_t(v >> shift);
  return ((w + 1) & 0x7fff) <= 1;
}

static uint64_t g_prefilter_hits = 0;

static inline int shift_of(u128 v) { return 60 - __builtin_clzll(uint64_t(v >> 64)); }

// Prefilter with the bit position fixed for the whole block.
static inline bool near_double_at(u128 v, int shift) {
  uint64_t w = uint64_t(v >> shift);
  return ((w + 1) & 0x7fff) <= 1;
}

// Runs one block of both directions from the anchors at +base and -base.
// Returns true and sets *k on a qualifying candidate.  With `fixed`, the
// prefilter bit positions are those of the anchors, which is valid when no
// value left its binade in the scanned part of the block; *binade_ok reports
// that (the values are monotonic over a block, so comparing the last one with
// the anchor suffices), and the caller rescans the block otherwise.
template <bool fixed>
static bool run_block(int j, int64_t base, int64_t* k, bool* binade_ok) {
  Stepper P, N;
  anchor(P, j, base, +1);
  anchor(N, j, -base, -1);
  const int sPs = shift_of(P.vs), sPc = shift_of(P.vc), sNs = shift_of(N.vs), sNc = shift_of(N.vc);
  double sd, cd, ds, dc;
  for (int64_t i = 1; i <= BLOCK; i++) {
    P.vs += P.ds1;
    P.ds1 += P.ds2;
    P.vc += P.dc1;
    P.dc1 += P.dc2;
    N.vs += N.ds1;
    N.ds1 += N.ds2;
    N.vc += N.dc1;
    N.dc1 += N.dc2;
    bool hp, hn;
    if constexpr (fixed) {
      hp = near_double_at(P.vs, sPs) && near_double_at(P.vc, sPc);
      hn = near_double_at(N.vs, sNs) && near_double_at(N.vc, sNc);
    } else {
      hp = near_double(P.vs) && near_double(P.vc);
      hn = near_double(N.vs) && near_double(N.vc);
    }
    if (__builtin_expect(hp, 0)) {
      g_prefilter_hits++;
      if (qualifies(j, base + i, &sd, &cd, &ds, &dc)) {
        *k = base + i;
        goto done;
      }
    }
    if (__builtin_expect(hn, 0)) {
      g_prefilter_hits++;
      if (qualifies(j, -(base + i), &sd, &cd, &ds, &dc)) {
        *k = -(base + i);
        goto done;
      }
    }
  }
  *k = 0;
done:
  // Every value of the scanned part of the block kept the binade of its anchor
  // iff it still has it now.
  *binade_ok = shift_of(P.vs) == sPs && shift_of(P.vc) == sPc && shift_of(N.vs) == sNs &&
               shift_of(N.vc) == sNc;
  return *k != 0;
}

// Searches row j; returns k.
static int64_t search_row(int j) {
  double sd, cd, ds, dc;
  if (qualifies(j, 0, &sd, &cd, &ds, &dc)) return 0;
  for (int64_t base = 0; base < (int64_t(1) << 38); base += BLOCK) {
    int64_t k;
    bool binade_ok = true;
    if (run_block<true>(j, base, &k, &binade_ok) && binade_ok) return k;
    if (!binade_ok) {
      fprintf(stderr, "row %d: block at %" PRId64 " crosses a binade; rescanning\n", j, base);
      if (run_block<false>(j, base, &k, &binade_ok)) return k;
    }
  }
  fprintf(stderr, "row %d: no correction below 2^-24\n", j);
  exit(1);
}

static std::string hexd(double d) {
  char buf[64];
  if (d == 0)
    snprintf(buf, sizeof buf, "0x0p+0");
  else
    snprintf(buf, sizeof buf, "%a", d);
  return buf;
}

// Rounds v (positive) to the nearest 128-bit mantissa: v = M 2^(expo - 128),
// 2^127 <= M < 2^128.
static void to_ext128(mpfr_t v, uint64_t* lo, uint64_t* hi, int64_t* expo) {
  mpfr_exp_t e = mpfr_get_exp(v);  // v in [2^(e-1), 2^e)
  mpfr_t t;
  mpfr_init2(t, mpfr_get_prec(v));
  mpfr_mul_2si(t, v, 128 - e, MPFR_RNDN);
  mpfr_rint(t, t, MPFR_RNDN);
  mpz_t z;
  mpz_init(z);
  mpfr_get_z(z, t, MPFR_RNDN);
  if (mpz_sizeinbase(z, 2) > 128) {  // rounded up to 2^128
    mpz_fdiv_q_2exp(z, z, 1);
    e += 1;
  }
  mpz_t r;
  mpz_init(r);
  mpz_fdiv_r_2exp(r, z, 64);
  *lo = mpz_get_ui(r);
  mpz_fdiv_q_2exp(r, z, 64);
  *hi = mpz_get_ui(r);
  *expo = e;
  mpz_clears(z, r, (mpz_ptr)0);
  mpfr_clear(t);
}

int main(int argc, char** argv) {
  std::map<int, double> given;
  for (int a = 1; a < argc; a++) {
    if (!strcmp(argv[a], "--corrections") && a + 1 < argc) {
      FILE* f = fopen(argv[++a], "r");
      if (!f) {
        perror(argv[a]);
        return 1;
      }
      int j;
      char buf[128];
      while (fscanf(f, "%d %127s", &j, buf) == 2) given[j] = strtod(buf, nullptr);
      fclose(f);
    } else if (!strcmp(argv[a], "--only") && a + 1 < argc) {
      // Searches one row and reports it (timing runs).
      int j = atoi(argv[++a]);
      auto t0 = std::chrono::steady_clock::now();
      int64_t k = search_row(j);
      double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      printf("row %d: c = %s (k = %" PRId64 "), %.1f s\n", j, hexd(std::ldexp((double)k, -62)).c_str(), k, secs);
      return 0;
    } else {
      fprintf(stderr, "usage: %s [--corrections FILE | --only J]\n", argv[0]);
      return 1;
    }
  }

  printf("// generated by tools/trig/gen_trig_tables.cpp; do not edit\n");
  printf("//\n// Tables of the trigonometric reduction and of sin, cos and tan.\n\n");

  // kTrigInvTwoPiBits: floor(2^1280 / (2 pi)) in 20 words, most significant first.
  {
    mpfr_t v;
    mpfr_init2(v, 1600);
    mpfr_const_pi(v, MPFR_RNDN);
    mpfr_mul_2ui(v, v, 1, MPFR_RNDN);
    mpfr_ui_div(v, 1, v, MPFR_RNDN);
    mpfr_mul_2ui(v, v, 1280, MPFR_RNDN);
    mpz_t z, w;
    mpz_inits(z, w, (mpz_ptr)0);
    mpfr_get_z(z, v, MPFR_RNDZ);
    printf("// First 1280 bits of 1/(2 pi) after the binary point, most significant\n");
    printf("// word first, truncated.\n");
    printf("const uint64_t kTrigInvTwoPiBits[20] = {\n");
    for (int k = 0; k < 20; k++) {
      mpz_fdiv_q_2exp(w, z, 64 * (19 - k));
      mpz_fdiv_r_2exp(w, w, 64);
      printf("%s0x%016" PRIx64 "ULL,%s", (k % 3 == 0) ? "    " : " ", (uint64_t)mpz_get_ui(w),
             (k % 3 == 2 || k == 19) ? "\n" : "");
    }
    printf("};\n\n");
    mpz_clears(z, w, (mpz_ptr)0);
    mpfr_clear(v);
  }

  // kTrigSincosTable
  {
    printf("// Rows (c_j, s_j, co_j): x_j = j/2048 + c_j turns, |c_j| < 2^-24 a multiple of\n");
    printf("// 2^-62, s_j and co_j the doubles nearest sin and cos of 2 pi x_j, both within\n");
    printf("// 2^-16 ulp of the exact values.\n");
    printf("const double kTrigSincosTable[256][3] = {\n");
    printf("    {0x0p+0, 0x0p+0, 0x1p+0},\n");
    auto t_all = std::chrono::steady_clock::now();
    for (int j = 1; j < 256; j++) {
      auto t0 = std::chrono::steady_clock::now();
      int64_t k;
      if (given.count(j)) {
        double c = given[j];
        double kk = std::ldexp(c, 62);
        k = (int64_t)kk;
        if ((double)k != kk) {
          fprintf(stderr, "row %d: correction %a is not a multiple of 2^-62\n", j, c);
          return 1;
        }
      } else {
        k = search_row(j);
      }
      double sd, cd, ds, dc;
      if (!qualifies(j, k, &sd, &cd, &ds, &dc) || std::llabs(k) >= (int64_t(1) << 38)) {
        fprintf(stderr, "row %d: correction k=%" PRId64 " does not qualify\n", j, k);
        return 1;
      }
      double c = std::ldexp((double)k, -62);  // exact: |k| < 2^38
      double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      double tot = std::chrono::duration<double>(std::chrono::steady_clock::now() - t_all).count();
      fprintf(stderr, "FOUND %d %s k=%" PRId64 " dist_s=%.3g dist_c=%.3g row_s=%.1f total_s=%.1f prefilter=%" PRIu64 "\n",
              j, hexd(c).c_str(), k, ds, dc, secs, tot, g_prefilter_hits);
      fflush(stderr);
      printf("    {%s, %s, %s},\n", hexd(c).c_str(), hexd(sd).c_str(), hexd(cd).c_str());
    }
    printf("};\n\n");
  }

  // kTrigCosExtTable, kTrigSinExtTable
  for (int which = 0; which < 2; which++) {
    const char* name = which == 0 ? "kTrigCosExtTable" : "kTrigSinExtTable";
    printf("// %s of 2 pi j/2048, rounded to the nearest 128-bit mantissa: {lo, hi, expo, sign}.\n",
           which == 0 ? "cos" : "sin");
    printf("const vl::ext128 %s[256] = {\n", name);
    for (int j = 0; j < 256; j++) {
      if (which == 1 && j == 0) {
        printf("    {0x0000000000000000ULL, 0x0000000000000000ULL, 128, 0},\n");
        continue;
      }
      mpfr_t s, c;
      mpfr_inits2(600, s, c, (mpfr_ptr)0);
      mpfr_t t;
      mpfr_init2(t, 600);
      mpfr_const_pi(t, MPFR_RNDN);
      mpfr_mul_ui(t, t, j, MPFR_RNDN);
      mpfr_div_2ui(t, t, 10, MPFR_RNDN);
      mpfr_sin_cos(s, c, t, MPFR_RNDN);
      uint64_t lo, hi;
      int64_t expo;
      to_ext128(which == 0 ? c : s, &lo, &hi, &expo);
      printf("    {0x%016" PRIx64 "ULL, 0x%016" PRIx64 "ULL, %" PRId64 ", 0},\n", lo, hi, expo);
      mpfr_clears(s, c, t, (mpfr_ptr)0);
    }
    printf("};\n%s", which == 0 ? "\n" : "");
  }

  // kTrigAccTable: sin and cos of 2 pi j/2048 as double-doubles {s_hi, s_lo,
  // c_hi, c_lo}, hi the double nearest the value and lo the double nearest
  // the rest (so hi + lo is within 2^-106 relative of the value).
  {
    printf("\n// sin and cos of 2 pi j/2048 as double-doubles {s_hi, s_lo, c_hi, c_lo}: hi the\n");
    printf("// double nearest the value, lo the double nearest the rest.\n");
    printf("const double kTrigAccTable[256][4] = {\n");
    for (int j = 0; j < 256; j++) {
      mpfr_t s, c, t, r;
      mpfr_inits2(600, s, c, t, r, (mpfr_ptr)0);
      mpfr_const_pi(t, MPFR_RNDN);
      mpfr_mul_ui(t, t, j, MPFR_RNDN);
      mpfr_div_2ui(t, t, 10, MPFR_RNDN);
      mpfr_sin_cos(s, c, t, MPFR_RNDN);
      double v[4];
      for (int w = 0; w < 2; w++) {
        mpfr_ptr x = w == 0 ? s : c;
        v[2 * w] = mpfr_get_d(x, MPFR_RNDN);
        mpfr_sub_d(r, x, v[2 * w], MPFR_RNDN);  // exact at 600 bits
        v[2 * w + 1] = mpfr_get_d(r, MPFR_RNDN);
      }
      printf("    {%s, %s, %s, %s},\n", hexd(v[0]).c_str(), hexd(v[1]).c_str(), hexd(v[2]).c_str(),
             hexd(v[3]).c_str());
      mpfr_clears(s, c, t, r, (mpfr_ptr)0);
    }
    printf("};\n");
  }

  // kTrigAccCosPoly, kTrigAccSinPoly: the Taylor coefficients of cos(2 pi q)
  // in z = q^2, (-1)^k (2 pi)^(2k) / (2k)!, and of sin(2 pi q) / q,
  // (-1)^k (2 pi)^(2k+1) / (2k+1)!, k = 0 ... 4, as double-doubles {hi, lo}
  // rounded to nearest as above.
  for (int which = 0; which < 2; which++) {
    printf("\n// %s: (-1)^k (2 pi)^(2k%s) / (2k%s)!, k = 0 ... 4, as double-doubles {hi, lo}.\n",
           which == 0 ? "kTrigAccCosPoly" : "kTrigAccSinPoly", which == 0 ? "" : "+1", which == 0 ? "" : "+1");
    printf("const double %s[5][2] = {\n", which == 0 ? "kTrigAccCosPoly" : "kTrigAccSinPoly");
    for (int k = 0; k < 5; k++) {
      int n = 2 * k + which;
      mpfr_t v, f, r;
      mpfr_inits2(600, v, f, r, (mpfr_ptr)0);
      mpfr_const_pi(v, MPFR_RNDN);
      mpfr_mul_2ui(v, v, 1, MPFR_RNDN);
      mpfr_pow_ui(v, v, n, MPFR_RNDN);
      mpfr_fac_ui(f, n, MPFR_RNDN);  // exact: n! < 2^600
      mpfr_div(v, v, f, MPFR_RNDN);
      if (k & 1) mpfr_neg(v, v, MPFR_RNDN);
      double hi = mpfr_get_d(v, MPFR_RNDN);
      mpfr_sub_d(r, v, hi, MPFR_RNDN);
      double lo = mpfr_get_d(r, MPFR_RNDN);
      printf("    {%s, %s},\n", hexd(hi).c_str(), hexd(lo).c_str());
      mpfr_clears(v, f, r, (mpfr_ptr)0);
    }
    printf("};\n");
  }
  return 0;
}
