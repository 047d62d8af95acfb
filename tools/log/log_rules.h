// The rules by which rows of the logarithm family's tables are computed,
// shared by the generators (tools/log/gen_log_tables.cpp,
// tools/log/gen_log2_tables.cpp, tools/log/gen_log1p_tables.cpp) and the
// tests that re-derive every row (tests/cpp/log/log_tables.cpp,
// tests/cpp/log/log2_tables.cpp, tests/cpp/log/log1p_tables.cpp), so that
// each rule is written once.
#ifndef VL_TOOLS_LOG_RULES_H
#define VL_TOOLS_LOG_RULES_H

#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

namespace log_rules {

constexpr mpfr_prec_t kWork = 400;

// A zero entry is +0.
inline double plus_zero(double d) { return d == 0 ? 0.0 : d; }

// v rounded to the nearest double with `bits` significant bits.
inline double round_bits(mpfr_srcptr v, int bits) {
  mpfr_t t;
  mpfr_init2(t, bits);
  mpfr_set(t, v, MPFR_RNDN);
  double d = mpfr_get_d(t, MPFR_RNDN);  // exact
  mpfr_clear(t);
  return d;
}

// v rounded to the nearest multiple of 2^-q; *fits is false when that
// multiple is not a double (then the result is its nearest double).
inline double round_grid(mpfr_srcptr v, int q, bool* fits) {
  mpfr_t t;
  mpfr_init2(t, kWork);
  mpfr_mul_2si(t, v, q, MPFR_RNDN);
  mpfr_rint(t, t, MPFR_RNDN);
  mpfr_mul_2si(t, t, -q, MPFR_RNDN);
  double d = plus_zero(mpfr_get_d(t, MPFR_RNDN));
  *fits = mpfr_cmp_d(t, d) == 0;
  mpfr_clear(t);
  return d;
}

// A split of a value into two or three doubles; fits is false when a grid
// value is not a double.
struct Split {
  double hi, mid, lo;
  bool fits;
};

// v as hi, the nearest multiple of 2^-q, and lo, the double nearest to
// v - hi + bias.
inline Split split2(mpfr_srcptr v, int q, double bias = 0) {
  Split s{0, 0, 0, true};
  mpfr_t r;
  mpfr_init2(r, kWork);
  s.hi = round_grid(v, q, &s.fits);
  mpfr_sub_d(r, v, s.hi, MPFR_RNDN);
  mpfr_add_d(r, r, bias, MPFR_RNDN);
  s.lo = plus_zero(mpfr_get_d(r, MPFR_RNDN));
  mpfr_clear(r);
  return s;
}

// v as hi, the nearest multiple of 2^-40, mid, the multiple of 2^-91 nearest
// to v - hi, and lo, the double nearest to the rest (the factor logarithms
// of both accurate paths).
inline Split split3(mpfr_srcptr v) {
  Split s{0, 0, 0, true};
  bool fits_mid = true;
  mpfr_t r;
  mpfr_init2(r, kWork);
  s.hi = round_grid(v, 40, &s.fits);
  mpfr_sub_d(r, v, s.hi, MPFR_RNDN);
  s.mid = round_grid(r, 91, &fits_mid);
  mpfr_sub_d(r, r, s.mid, MPFR_RNDN);
  s.lo = plus_zero(mpfr_get_d(r, MPFR_RNDN));
  s.fits = s.fits && fits_mid;
  mpfr_clear(r);
  return s;
}

// -log(a) and log2(a) into v.
inline void neglog_of(mpfr_ptr v, double a) {
  mpfr_set_d(v, a, MPFR_RNDN);
  mpfr_log(v, v, MPFR_RNDN);
  mpfr_neg(v, v, MPFR_RNDN);
}
inline void log2_of(mpfr_ptr v, double a) {
  mpfr_set_d(v, a, MPFR_RNDN);
  mpfr_log2(v, v, MPFR_RNDN);
}

// 2^(n/2^k) rounded to `bits` significant bits.
inline double exp2_rounded(long n, int k, int bits) {
  mpfr_t v;
  mpfr_init2(v, kWork);
  mpfr_set_si(v, n, MPFR_RNDN);
  mpfr_div_2ui(v, v, k, MPFR_RNDN);
  mpfr_exp2(v, v, MPFR_RNDN);
  double d = round_bits(v, bits);
  mpfr_clear(v);
  return d;
}

// ---- log and log10, fast path ----
// The reduced mantissas t' lie in [kFastTLow, kFastTHigh]; row j = u - 362
// serves u = floor(512 t').
constexpr double kFastTLow = 0x1.6a09e667f3bcdp-1;
constexpr double kFastTHigh = 0x1.6a09e667f3bccp+0;

// The doubles t' of row u, clipped to the reduced interval, and their
// spacing exponent p (t' is a multiple of 2^-p).
struct FastRow {
  double lo, hi;
  int p;
};
inline FastRow fast_row(int u) {
  int p = (u < 512) ? 53 : 52;
  double lo = std::fmax(u / 512.0, kFastTLow);
  double hi = std::fmin(std::nextafter((u + 1) / 512.0, 0.0), kFastTHigh);
  return {lo, hi, p};
}

// r_u = c/1024 with c nearest to 2^20/(2u + 1) (that is, r_u nearest to
// 512/(u + 1/2)) among the c for which z = (c/1024) t' - 1 is a double for
// every t' of the row: z = Z 2^-(10+p) with Z = c T - 2^(10+p) (t' = T 2^-p),
// a double when |Z| <= 2^(63-q), 2^-q the largest power of two dividing
// c/1024; z is monotonic in t', so both ends of the row decide.  In
// integers, exactly.  Returns 0 (with *why set) when no c within 8 units
// qualifies or two qualify at the same distance.
inline double fast_inverse(int u, const char** why) {
  FastRow rr = fast_row(u);
  const int64_t den = 2 * u + 1;
  int64_t c0 = ((int64_t{1} << 20) + den / 2) / den;
  int64_t best = 0;
  int64_t best_dist = 0;
  bool tie = false;
  for (int64_t c = c0 - 8; c <= c0 + 8; c++) {
    int q = 10 - __builtin_ctzll(static_cast<uint64_t>(c));
    bool ok = true;
    for (double t : {rr.lo, rr.hi}) {
      int64_t T = static_cast<int64_t>(std::ldexp(t, rr.p));
      __int128 Z = static_cast<__int128>(c) * T - (static_cast<__int128>(1) << (10 + rr.p));
      if (Z < 0) Z = -Z;
      if (Z > (static_cast<__int128>(1) << (63 - q))) ok = false;
    }
    if (!ok) continue;
    int64_t dist = std::llabs(c * den - (int64_t{1} << 20));  // |c/1024 - 512/(u+1/2)| * 1024 den
    if (best != 0 && dist == best_dist) tie = true;
    if (best == 0 || dist < best_dist) {
      best = c;
      best_dist = dist;
      tie = false;
    }
  }
  if (best == 0 || best == c0 - 8 || best == c0 + 8) {
    *why = "no candidate strictly within 8 units";
    return 0;
  }
  if (tie) {
    *why = "two candidates at the same distance";
    return 0;
  }
  return std::ldexp(static_cast<double>(best), -10);
}

// ---- log2 ----
// T2[j] = 2^(-j/1024) rounded to 17 significant bits.
inline double log2_fine_inverse(int j) { return exp2_rounded(-j, 10, 17); }
// F[j][d] = 2^(-d/16^(j+1)) rounded to 26 significant bits, d = 0 .. 15
// (row 16 of a level is row 1 of the level above, 0.5 for the first).
inline double log2_factor(int j, int d) { return exp2_rounded(-d, 4 * (j + 1), 26); }

// ---- log1p ----
// r_i = 1/c_i rounded to 26 significant bits, c_i = (91 + i)/128 for
// i <= 36, (27 + i)/64 for i >= 38, and r_37 = 1.
inline double log1p_inverse(int i) {
  if (i == 37) return 1.0;
  mpfr_t v;
  mpfr_init2(v, kWork);
  mpfr_set_ui(v, i <= 36 ? 128 : 64, MPFR_RNDN);
  mpfr_div_ui(v, v, i <= 36 ? 91 + i : 27 + i, MPFR_RNDN);
  double d = round_bits(v, 26);
  mpfr_clear(v);
  return d;
}
// F[j][d] = 2^(-(d - 8)/16^(j+1)) rounded to 26 significant bits.
inline double log1p_factor(int j, int d) { return exp2_rounded(8 - d, 4 * (j + 1), 26); }
// The low words of -log(r_i) carry this uniform bias, which recentres the
// error interval of the fast path.
constexpr double kLog1pNeglogBias = 0x1.cp-67;
// Rows of -log(r_i) kept bit for bit, so that results never change between
// releases: their low words lie within one unit of the rule's nearest double
// (the fast path's error bound covers any value within a few units).
struct FrozenNeglog {
  int i;
  double hi, lo;
};
constexpr FrozenNeglog kLog1pFrozenNeglog[] = {
    {0, -0x1.5d5bde3994p-2, -0x1.f2f8281bade6ap-42}, {1, -0x1.522ae0438cp-2, 0x1.c2843fdd367a4p-42},
    {36, -0x1.01014f588p-7, -0x1.bcda4e198afb0p-44}, {38, 0x1.fc0a891p-7, -0x1.fe0df75092c5ep-42},
    {63, 0x1.5d1bdbbd8p-2, 0x1.394d2371c1d1cp-43},
};

}  // namespace log_rules

#endif  // VL_TOOLS_LOG_RULES_H
