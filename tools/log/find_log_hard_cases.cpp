// Searches arguments whose natural or base-10 logarithm lies very close to a
// rounding boundary (a double or the midpoint of two doubles), and writes
// them as test inputs.
//
//   g++ -std=c++20 -O2 tools/log/find_log_hard_cases.cpp -lmpfr -lgmp -o /tmp/find_log_hard_cases
//   /tmp/find_log_hard_cases > tools/log/log_hard_case_args.h
//
// A search for test inputs, not a generator of the library's tables or
// constants: tools/log/regen.sh does not run it.
//
// The scan walks blocks of 2^16 consecutive doubles.  On a block starting at
// x0 with spacing h, f(x0 + k h) is a cubic in k to far below 2^-80 half-units
// of the result, as long as the block stays in one binade of x and of f(x)
// and |f(x)| is not tiny.  The cubic, in units of half an ulp of the result,
// is stepped by forward differences in 128-bit fixed point modulo 1, so each
// argument costs a few integer additions; the distance of the fraction to 0
// or 1 is the distance to the nearest rounding boundary of any direction.
// The closest arguments of each region are re-checked with MPFR alone.
//
// Regions: random blocks over all normal binades; the start of row 255 of
// the accurate path (x' just above 255/256, z near -2^-8), where its
// polynomial is least accurate, at exponent 0 and at random exponents.
#include <gmp.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

typedef unsigned __int128 u128;

constexpr int kBlockBits = 16;
constexpr long kBlock = 1L << kBlockBits;

struct Candidate {
  double x;
  double dist;  // distance to the nearest boundary, in half-ulps of f(x)
};

bool base10 = false;

// f(x) at the precision of v.
void eval_f(mpfr_ptr v, mpfr_srcptr x) {
  if (base10)
    mpfr_log10(v, x, MPFR_RNDN);
  else
    mpfr_log(v, x, MPFR_RNDN);
}

// frac(c) 2^128 as an integer.
u128 frac128(mpfr_srcptr c) {
  mpfr_t f;
  mpfr_init2(f, mpfr_get_prec(c));
  mpfr_frac(f, c, MPFR_RNDN);
  if (mpfr_sgn(f) < 0) mpfr_add_ui(f, f, 1, MPFR_RNDN);
  mpfr_mul_2si(f, f, 128, MPFR_RNDN);
  mpz_t z;
  mpz_init(z);
  mpfr_get_z(z, f, MPFR_RNDZ);
  mpz_t t;
  mpz_init(t);
  mpz_tdiv_q_2exp(t, z, 64);
  u128 r = static_cast<u128>(mpz_get_ui(t)) << 64;
  mpz_tdiv_r_2exp(t, z, 64);
  r |= mpz_get_ui(t);
  mpz_clears(z, t, (mpz_ptr)0);
  mpfr_clear(f);
  return r;
}

// Exact distance of f(x) to the nearest multiple of half an ulp of f(x), in
// those half-ulps.
double exact_distance(double x) {
  mpfr_t X, y, u;
  mpfr_init2(X, 53);
  mpfr_inits2(600, y, u, (mpfr_ptr)0);
  mpfr_set_d(X, x, MPFR_RNDN);
  eval_f(y, X);
  long ey = mpfr_get_exp(y);  // |y| in [2^(ey-1), 2^ey)
  mpfr_mul_2si(y, y, 54 - ey, MPFR_RNDN);  // half-ulps
  mpfr_frac(u, y, MPFR_RNDN);
  mpfr_abs(u, u, MPFR_RNDN);
  double d = mpfr_get_d(u, MPFR_RNDN);
  mpfr_clears(X, y, u, (mpfr_ptr)0);
  return std::fmin(d, 1 - d);
}

// Scans the block of kBlock doubles from x0 upwards; keeps the closest.
void scan_block(double x0, std::vector<Candidate>& best, size_t keep) {
  double xe = x0;
  uint64_t b0;
  std::memcpy(&b0, &x0, 8);
  uint64_t be = b0 + kBlock - 1;
  std::memcpy(&xe, &be, 8);
  if (std::ilogb(x0) != std::ilogb(xe)) return;
  double h = std::nextafter(x0, INFINITY) - x0;
  mpfr_t X, y, ye, c, t, l10;
  mpfr_init2(X, 53);
  mpfr_inits2(400, y, ye, c, t, l10, (mpfr_ptr)0);
  mpfr_set_d(X, xe, MPFR_RNDN);
  eval_f(ye, X);
  mpfr_set_d(X, x0, MPFR_RNDN);
  eval_f(y, X);
  if (mpfr_zero_p(y) || mpfr_get_exp(y) != mpfr_get_exp(ye) || mpfr_sgn(y) != mpfr_sgn(ye) ||
      mpfr_get_exp(y) < -20) {
    mpfr_clears(X, y, ye, c, t, l10, (mpfr_ptr)0);
    return;
  }
  long ey = mpfr_get_exp(y);
  int scale = 54 - static_cast<int>(ey);  // multiply by 2^scale for half-ulps
  // Derivatives: f' = g/x, f'' = -g/x^2, f''' = 2g/x^3, g = 1 or 1/log 10.
  mpfr_set_ui(l10, 10, MPFR_RNDN);
  mpfr_log(l10, l10, MPFR_RNDN);
  mpfr_t r, c1, c2, c3;
  mpfr_inits2(400, r, c1, c2, c3, (mpfr_ptr)0);
  mpfr_set_d(r, h, MPFR_RNDN);
  mpfr_div_d(r, r, x0, MPFR_RNDN);  // h/x
  mpfr_set(c1, r, MPFR_RNDN);        // f' h = g r
  mpfr_sqr(c2, r, MPFR_RNDN);
  mpfr_div_si(c2, c2, -2, MPFR_RNDN);  // f'' h^2 / 2 = -g r^2 / 2
  mpfr_pow_ui(c3, r, 3, MPFR_RNDN);
  mpfr_div_ui(c3, c3, 3, MPFR_RNDN);  // f''' h^3 / 6 = g r^3 / 3
  if (base10) {
    mpfr_div(c1, c1, l10, MPFR_RNDN);
    mpfr_div(c2, c2, l10, MPFR_RNDN);
    mpfr_div(c3, c3, l10, MPFR_RNDN);
  }
  for (mpfr_ptr p : {y, c1, c2, c3}) mpfr_mul_2si(p, p, scale, MPFR_RNDN);
  // Forward differences: D1 = c1 + c2 + c3, D2 = 2 c2 + 6 c3, D3 = 6 c3.
  mpfr_add(t, c1, c2, MPFR_RNDN);
  mpfr_add(t, t, c3, MPFR_RNDN);
  u128 D0 = frac128(y), D1 = frac128(t);
  mpfr_mul_ui(t, c2, 2, MPFR_RNDN);
  mpfr_mul_ui(c, c3, 6, MPFR_RNDN);
  mpfr_add(t, t, c, MPFR_RNDN);
  u128 D2 = frac128(t), D3 = frac128(c);
  // Threshold: keep only fractions within 2^-24 of an integer here.
  const u128 thr = static_cast<u128>(1) << 104;
  for (long k = 0; k < kBlock; k++) {
    if (D0 < thr || D0 > ~thr) {
      u128 d = D0 < thr ? D0 : (~D0 + 1);
      double dist = std::ldexp(static_cast<double>(d), -128);
      double x = x0 + static_cast<double>(k) * h;  // exact in one binade
      if (best.size() < keep || dist < best.back().dist) {
        best.push_back({x, dist});
        std::sort(best.begin(), best.end(), [](const Candidate& a, const Candidate& b) { return a.dist < b.dist; });
        if (best.size() > keep) best.pop_back();
      }
    }
    D0 += D1;
    D1 += D2;
    D2 += D3;
  }
  mpfr_clears(X, y, ye, c, t, l10, r, c1, c2, c3, (mpfr_ptr)0);
}

void region(const char* title, const std::vector<double>& starts, size_t keep, std::vector<Candidate>& out) {
  std::vector<Candidate> best;
  for (double x0 : starts) scan_block(x0, best, keep);
  std::fprintf(stderr, "%s %s: %zu blocks, best 2^%.1f\n", base10 ? "log10" : "log", title, starts.size(),
               best.empty() ? 0.0 : std::log2(best.front().dist));
  for (const Candidate& c : best) {
    double d = exact_distance(c.x);
    if (std::fabs(d - c.dist) > 1e-15 + 1e-6 * d) {
      std::fprintf(stderr, "scan and MPFR disagree at %a: %g vs %g\n", c.x, c.dist, d);
      std::exit(1);
    }
    out.push_back({c.x, d});
  }
}

std::vector<Candidate> search(uint64_t seed, long blocks) {
  std::mt19937_64 rng(seed);
  std::vector<Candidate> out;
  std::vector<double> starts;
  // Random blocks over all normal binades.
  for (long b = 0; b < blocks; b++) {
    uint64_t e = 1 + rng() % 2046;
    uint64_t m = rng() & 0x000fffffffff0000ULL;
    uint64_t bits = (e << 52) | m;
    double x;
    std::memcpy(&x, &bits, 8);
    starts.push_back(x);
  }
  region("all binades", starts, 24, out);
  // Row 255 of the accurate path at exponent 0: x' = 255/256 upwards.
  starts.clear();
  for (long b = 0; b < blocks; b++) starts.push_back(255.0 / 256 + std::ldexp(static_cast<double>(b) * kBlock, -53));
  region("x' from 255/256, exponent 0", starts, 16, out);
  // The same rows at random exponents.
  starts.clear();
  for (long b = 0; b < blocks; b++) {
    int e = static_cast<int>(rng() % 2044) - 1021;
    double off = std::ldexp(static_cast<double>(rng() % 8192) * kBlock, -53);
    starts.push_back(std::ldexp(255.0 / 256 + off, e));
  }
  region("x' from 255/256, any exponent", starts, 16, out);
  return out;
}

void print(const char* name, const std::vector<Candidate>& c) {
  std::printf("static const double %s[] = {\n", name);
  for (const Candidate& k : c) std::printf("    %a,  // 2^%.1f half-ulps from a boundary\n", k.x, std::log2(k.dist));
  std::printf("};\n");
}

}  // namespace

int main(int argc, char** argv) {
  long blocks = argc > 1 ? std::atol(argv[1]) : 16384;
  std::printf("// generated by tools/log/find_log_hard_cases.cpp; do not edit\n");
  std::printf(
      "// Arguments whose logarithm lies closest to a rounding boundary among %ld\n"
      "// scanned per region (%ld blocks of 2^%d doubles), with their distance.\n",
      blocks * kBlock, blocks, kBlockBits);
  std::printf("#ifndef VL_LOG_HARD_CASE_ARGS_H\n#define VL_LOG_HARD_CASE_ARGS_H\n\n");
  base10 = false;
  print("kLogHardArgs", search(0x106, blocks));
  std::printf("\n");
  base10 = true;
  print("kLog10HardArgs", search(0x1010, blocks));
  std::printf("\n#endif  // VL_LOG_HARD_CASE_ARGS_H\n");
  return 0;
}
