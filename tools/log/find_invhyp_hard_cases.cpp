// Searches arguments whose inverse hyperbolic sine, cosine or tangent lies
// very close to a rounding boundary (a double or the midpoint of two
// doubles), and writes them as test inputs.
//
//   g++ -std=c++20 -O2 tools/log/find_invhyp_hard_cases.cpp -lmpfr -lgmp -o /tmp/find_invhyp_hard_cases
//   /tmp/find_invhyp_hard_cases [BLOCKS] > tools/log/invhyp_hard_case_args.h
//
// A search for test inputs, not a generator of the library's tables or
// constants: tools/log/regen.sh does not run it.
//
// Method (as tools/log/find_log_hard_cases.cpp for log): the scan walks
// blocks of 2^16 consecutive doubles inside one binade of x and of f(x).  On
// a block starting at x0 with spacing h, f(x0 + k h) in units of half an ulp
// of the result is replaced by its cubic Taylor polynomial in k (the three
// derivatives of f computed by MPFR at x0), stepped by forward differences in
// 128-bit fixed point modulo 1, so that each argument costs a few integer
// additions; the distance of the fraction to 0 or 1 is the distance to the
// nearest rounding boundary of any direction.  A block is used only when the
// cubic, stepped to the block's last argument, agrees with MPFR's value
// there to 2^-40 half-units (the neglected fourth-order term grows along the
// block, so this bounds it everywhere in the block; it fails next to the
// singularities, x -> 1 for acosh and atanh, where the direct scans below
// take over).  The closest arguments of each region are re-checked with MPFR
// alone, and the program stops if the two distances disagree.
//
// Regions, for each function: random blocks over the binades where the
// routine evaluates (asinh: 2^-26 to 2^1024; acosh: 1 to 2^1024; atanh:
// 2^-27 to 1), with exponents drawn uniformly; the binades next to the
// thresholds of the units (the tiny bounds, the start of the 2^26 regime of
// asinh and acosh, the binades around 1); and a direct MPFR scan of the arguments next to 1
// (acosh: 1 + j 2^-52; atanh: 1 - j 2^-53).
#include <gmp.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

typedef unsigned __int128 u128;

constexpr int kBlockBits = 16;
constexpr long kBlock = 1L << kBlockBits;

enum class Fn { asinh, acosh, atanh };
Fn fn = Fn::asinh;

struct Candidate {
  double x;
  double dist;  // distance to the nearest boundary, in half-ulps of f(x)
};

void eval_f(mpfr_ptr v, mpfr_srcptr x) {
  switch (fn) {
    case Fn::asinh: mpfr_asinh(v, x, MPFR_RNDN); break;
    case Fn::acosh: mpfr_acosh(v, x, MPFR_RNDN); break;
    case Fn::atanh: mpfr_atanh(v, x, MPFR_RNDN); break;
  }
}

// f'(x), f''(x)/2 and f'''(x)/6 at the precision of the outputs:
//   asinh: (1 + x^2)^-1/2, -x (1 + x^2)^-3/2 / 2, (2x^2 - 1)(1 + x^2)^-5/2 / 6
//   acosh: (x^2 - 1)^-1/2, -x (x^2 - 1)^-3/2 / 2, (2x^2 + 1)(x^2 - 1)^-5/2 / 6
//   atanh: (1 - x^2)^-1,   x (1 - x^2)^-2,      (1 + 3x^2)(1 - x^2)^-3 / 3
void derivatives(mpfr_srcptr x, mpfr_ptr d1, mpfr_ptr d2, mpfr_ptr d3) {
  mpfr_prec_t p = mpfr_get_prec(d1);
  mpfr_t q, s, t;
  mpfr_inits2(p, q, s, t, (mpfr_ptr)0);
  mpfr_sqr(q, x, MPFR_RNDN);  // x^2
  if (fn == Fn::atanh) {
    mpfr_ui_sub(s, 1, q, MPFR_RNDN);  // 1 - x^2
    mpfr_ui_div(d1, 1, s, MPFR_RNDN);
    mpfr_sqr(t, d1, MPFR_RNDN);
    mpfr_mul(d2, t, x, MPFR_RNDN);
    mpfr_mul(t, t, d1, MPFR_RNDN);  // (1 - x^2)^-3
    mpfr_mul_ui(s, q, 3, MPFR_RNDN);
    mpfr_add_ui(s, s, 1, MPFR_RNDN);
    mpfr_mul(d3, t, s, MPFR_RNDN);
    mpfr_div_ui(d3, d3, 3, MPFR_RNDN);
  } else {
    if (fn == Fn::asinh)
      mpfr_add_ui(s, q, 1, MPFR_RNDN);  // 1 + x^2
    else
      mpfr_sub_ui(s, q, 1, MPFR_RNDN);  // x^2 - 1
    mpfr_rec_sqrt(d1, s, MPFR_RNDN);    // s^-1/2
    mpfr_ui_div(t, 1, s, MPFR_RNDN);
    mpfr_mul(t, t, d1, MPFR_RNDN);  // s^-3/2
    mpfr_mul(d2, t, x, MPFR_RNDN);
    mpfr_div_si(d2, d2, -2, MPFR_RNDN);
    mpfr_div(t, t, s, MPFR_RNDN);  // s^-5/2
    mpfr_mul_ui(q, q, 2, MPFR_RNDN);
    if (fn == Fn::asinh)
      mpfr_sub_ui(q, q, 1, MPFR_RNDN);
    else
      mpfr_add_ui(q, q, 1, MPFR_RNDN);
    mpfr_mul(d3, t, q, MPFR_RNDN);
    mpfr_div_ui(d3, d3, 6, MPFR_RNDN);
  }
  mpfr_clears(q, s, t, (mpfr_ptr)0);
}

// frac(c) 2^128 as an integer.
u128 frac128(mpfr_srcptr c) {
  mpfr_t f;
  mpfr_init2(f, mpfr_get_prec(c));
  mpfr_frac(f, c, MPFR_RNDN);
  if (mpfr_sgn(f) < 0) mpfr_add_ui(f, f, 1, MPFR_RNDN);
  mpfr_mul_2si(f, f, 128, MPFR_RNDN);
  mpz_t z, t;
  mpz_inits(z, t, (mpz_ptr)0);
  mpfr_get_z(z, f, MPFR_RNDZ);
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
  mpfr_inits2(256, y, u, (mpfr_ptr)0);
  mpfr_set_d(X, x, MPFR_RNDN);
  eval_f(y, X);
  long ey = mpfr_get_exp(y);
  mpfr_mul_2si(y, y, 54 - ey, MPFR_RNDN);
  mpfr_frac(u, y, MPFR_RNDN);
  mpfr_abs(u, u, MPFR_RNDN);
  mpfr_ui_sub(y, 1, u, MPFR_RNDN);  // the distance to the next integer, formed before any rounding to double
  if (mpfr_cmp(y, u) < 0) mpfr_set(u, y, MPFR_RNDN);
  double d = mpfr_get_d(u, MPFR_RNDN);
  mpfr_clears(X, y, u, (mpfr_ptr)0);
  return d;
}

void keep_best(std::vector<Candidate>& best, size_t keep, double x, double dist) {
  if (best.size() < keep || dist < best.back().dist) {
    best.push_back({x, dist});
    std::sort(best.begin(), best.end(), [](const Candidate& a, const Candidate& b) { return a.dist < b.dist; });
    if (best.size() > keep) best.pop_back();
  }
}

long blocks_used = 0, blocks_refused = 0;

// Scans the block of kBlock doubles from x0 upwards; keeps the closest.
void scan_block(double x0, std::vector<Candidate>& best, size_t keep) {
  uint64_t b0;
  std::memcpy(&b0, &x0, 8);
  uint64_t be = b0 + kBlock - 1;
  double xe;
  std::memcpy(&xe, &be, 8);
  if (std::ilogb(x0) != std::ilogb(xe) || !std::isfinite(xe)) return;
  double h = std::nextafter(x0, INFINITY) - x0;
  mpfr_t X, y, ye, t, c, d1, d2, d3;
  mpfr_init2(X, 53);
  mpfr_inits2(400, y, ye, t, c, d1, d2, d3, (mpfr_ptr)0);
  mpfr_set_d(X, xe, MPFR_RNDN);
  eval_f(ye, X);
  mpfr_set_d(X, x0, MPFR_RNDN);
  eval_f(y, X);
  if (mpfr_zero_p(y) || mpfr_get_exp(y) != mpfr_get_exp(ye)) {
    mpfr_clears(X, y, ye, t, c, d1, d2, d3, (mpfr_ptr)0);
    return;
  }
  int scale = 54 - static_cast<int>(mpfr_get_exp(y));  // multiply by 2^scale for half-ulps
  derivatives(X, d1, d2, d3);
  // c_j = f^(j)(x0) h^j / j!, in half-ulps.
  mpfr_mul_d(d1, d1, h, MPFR_RNDN);
  mpfr_mul_d(d2, d2, h, MPFR_RNDN);
  mpfr_mul_d(d2, d2, h, MPFR_RNDN);
  mpfr_mul_d(d3, d3, h, MPFR_RNDN);
  mpfr_mul_d(d3, d3, h, MPFR_RNDN);
  mpfr_mul_d(d3, d3, h, MPFR_RNDN);
  for (mpfr_ptr p : {y, ye, d1, d2, d3}) mpfr_mul_2si(p, p, scale, MPFR_RNDN);
  // The cubic at the last argument against MPFR's value there.
  {
    double K = static_cast<double>(kBlock - 1);
    mpfr_mul_d(t, d3, K, MPFR_RNDN);
    mpfr_add(t, t, d2, MPFR_RNDN);
    mpfr_mul_d(t, t, K, MPFR_RNDN);
    mpfr_add(t, t, d1, MPFR_RNDN);
    mpfr_mul_d(t, t, K, MPFR_RNDN);
    mpfr_add(t, t, y, MPFR_RNDN);
    mpfr_sub(t, t, ye, MPFR_RNDN);
    if (std::fabs(mpfr_get_d(t, MPFR_RNDN)) > 0x1p-40) {
      blocks_refused++;
      mpfr_clears(X, y, ye, t, c, d1, d2, d3, (mpfr_ptr)0);
      return;
    }
  }
  blocks_used++;
  // Forward differences: D1 = c1 + c2 + c3, D2 = 2 c2 + 6 c3, D3 = 6 c3.
  mpfr_add(t, d1, d2, MPFR_RNDN);
  mpfr_add(t, t, d3, MPFR_RNDN);
  u128 D0 = frac128(y), D1 = frac128(t);
  mpfr_mul_ui(t, d2, 2, MPFR_RNDN);
  mpfr_mul_ui(c, d3, 6, MPFR_RNDN);
  mpfr_add(t, t, c, MPFR_RNDN);
  u128 D2 = frac128(t), D3 = frac128(c);
  const u128 thr = static_cast<u128>(1) << 116;  // fractions within 2^-12 of an integer
  for (long k = 0; k < kBlock; k++) {
    if (D0 < thr || D0 > ~thr) {
      u128 d = D0 < thr ? D0 : (~D0 + 1);
      keep_best(best, keep, x0 + static_cast<double>(k) * h, std::ldexp(static_cast<double>(d), -128));
    }
    D0 += D1;
    D1 += D2;
    D2 += D3;
  }
  mpfr_clears(X, y, ye, t, c, d1, d2, d3, (mpfr_ptr)0);
}

const char* fn_name() { return fn == Fn::asinh ? "asinh" : fn == Fn::acosh ? "acosh" : "atanh"; }

void finish(const char* title, std::vector<Candidate>& best, long count, std::vector<Candidate>& out) {
  std::fprintf(stderr, "%s %s: %ld arguments, best 2^%.1f\n", fn_name(), title, count,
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

void region(const char* title, const std::vector<double>& starts, size_t keep, std::vector<Candidate>& out) {
  std::vector<Candidate> best;
  long before = blocks_used;
  for (double x0 : starts) scan_block(x0, best, keep);
  finish(title, best, (blocks_used - before) * kBlock, out);
}

// Direct scan with MPFR of the arguments x(j), j = 0 .. n - 1.
template <class F>
void direct(const char* title, long n, F x_of, size_t keep, std::vector<Candidate>& out) {
  std::vector<Candidate> best;
  for (long j = 0; j < n; j++) {
    double x = x_of(j);
    keep_best(best, keep, x, exact_distance(x));
  }
  finish(title, best, n, out);
}

// The binades 2^e, e = -27 .. -19, of asinh and atanh, where f(x) = x -+
// x^3/k + O(x^5) (k = 6, 3): f(x) lies n half-units of x from x where
// x^3/k ~ n 2^(e - 53), and the distance to that boundary changes by about
// x^2 half-units per argument, so that the closest arguments sit next to
// the solutions x_n = (k n 2^(e - 53))^(1/3).  Each x_n (with the next term of
// the series, by one Newton step) and its neighbours within 3 ulps are
// measured with MPFR.
void tiny_crossings(std::vector<Candidate>& out, size_t keep) {
  double k = fn == Fn::asinh ? 6.0 : 3.0;
  double k5 = fn == Fn::asinh ? -3.0 / 40 : 1.0 / 5;  // coefficient of x^5, signed as x^3's
  double s3 = fn == Fn::asinh ? -1.0 / 6 : 1.0 / 3;
  std::vector<Candidate> best;
  long count = 0;
  for (int e = -27; e <= -19; e++) {
    double lo = std::ldexp(1.0, e), hi = std::ldexp(1.0, e + 1);
    double hu = std::ldexp(1.0, e - 53);
    long n0 = static_cast<long>(std::floor(lo * lo * lo / k / hu)), n1 = static_cast<long>(std::ceil(hi * hi * hi / k / hu));
    for (long n = std::max(1L, n0); n <= n1; n++) {
      double x = std::cbrt(k * static_cast<double>(n) * hu);
      // g(x) = |s3| x^3 + sign(s3) k5 x^5 - n hu = 0, one Newton step.
      double g = std::fabs(s3) * x * x * x + (s3 < 0 ? -k5 : k5) * x * x * x * x * x - static_cast<double>(n) * hu;
      double dg = 3 * std::fabs(s3) * x * x;
      x -= g / dg;
      if (x < lo || x >= hi) continue;
      for (int d = -3; d <= 3; d++) {
        double y = x;
        for (int i = 0; i < std::abs(d); i++) y = std::nextafter(y, d < 0 ? 0.0 : 1.0);
        keep_best(best, keep, y, exact_distance(y));
        count++;
      }
    }
  }
  finish("tiny binades, crossings", best, count, out);
}

// Random block starts with the exponent uniform in [elo, ehi] (biased
// exponents) and the mantissa's top bits random; below 1 for atanh.
std::vector<double> random_starts(std::mt19937_64& rng, long blocks, int elo, int ehi) {
  std::vector<double> starts;
  for (long b = 0; b < blocks; b++) {
    uint64_t e = static_cast<uint64_t>(elo + static_cast<int>(rng() % static_cast<uint64_t>(ehi - elo + 1)));
    uint64_t m = rng() & 0x000fffffffff0000ULL;
    uint64_t bits = (e << 52) | m;
    double x;
    std::memcpy(&x, &bits, 8);
    starts.push_back(x);
  }
  return starts;
}

std::vector<Candidate> search(uint64_t seed, long blocks) {
  std::mt19937_64 rng(seed);
  std::vector<Candidate> out;
  switch (fn) {
    case Fn::asinh:
      region("2^-26 to 2^1024", random_starts(rng, blocks, 1023 - 26, 2046), 24, out);
      tiny_crossings(out, 16);
      region("1/4 to 4", random_starts(rng, blocks / 4, 1021, 1024), 8, out);
      region("2^25 to 2^27", random_starts(rng, blocks / 4, 1023 + 25, 1023 + 26), 8, out);
      break;
    case Fn::acosh:
      region("1 to 2^1024", random_starts(rng, blocks, 1023, 2046), 24, out);
      region("1 to 4", random_starts(rng, blocks / 4, 1023, 1024), 8, out);
      region("2^25 to 2^27", random_starts(rng, blocks / 4, 1023 + 25, 1023 + 26), 8, out);
      direct("1 + j 2^-52", 1L << 17, [](long j) { return 1.0 + std::ldexp(j + 1, -52); }, 12, out);
      break;
    case Fn::atanh:
      region("2^-27 to 1", random_starts(rng, blocks, 1023 - 27, 1022), 24, out);
      tiny_crossings(out, 16);
      region("1/2 to 1", random_starts(rng, blocks / 4, 1022, 1022), 8, out);
      direct("1 - j 2^-53", 1L << 17, [](long j) { return 1.0 - std::ldexp(j + 1, -53); }, 12, out);
      break;
  }
  std::sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) { return a.dist < b.dist; });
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
  std::printf("// generated by tools/log/find_invhyp_hard_cases.cpp; do not edit\n");
  std::printf(
      "// Arguments whose inverse hyperbolic sine, cosine or tangent lies closest to\n"
      "// a rounding boundary, per region of tools/log/find_invhyp_hard_cases.cpp\n"
      "// (%ld random blocks of 2^%d doubles over the whole range, a quarter of that\n"
      "// in each narrower region, 2^17 arguments in each direct scan), with their\n"
      "// distance.\n",
      blocks, kBlockBits);
  std::printf("#ifndef VL_INVHYP_HARD_CASE_ARGS_H\n#define VL_INVHYP_HARD_CASE_ARGS_H\n\n");
  fn = Fn::asinh;
  print("kAsinhHardArgs", search(0xa5, blocks));
  std::printf("\n");
  fn = Fn::acosh;
  print("kAcoshHardArgs", search(0xac, blocks));
  std::printf("\n");
  fn = Fn::atanh;
  print("kAtanhHardArgs", search(0xa7, blocks));
  std::printf("\n#endif  // VL_INVHYP_HARD_CASE_ARGS_H\n");
  std::fprintf(stderr, "blocks used %ld, refused (cubic off by more than 2^-40) %ld\n", blocks_used, blocks_refused);
  return 0;
}
