// Hard cases of sinpi, cospi and tanpi: the arguments whose value lies
// closest to a rounding boundary of binary64 (a double or the midpoint of two
// doubles), measured with MPFR at 256 bits.  The distance of a value v is
// |2 M - round(2 M)| / 2 in units of the last place, M = |v| / ulp(v) its
// mantissa scaled to [2^52, 2^53).
//
// Coverage.
//   exhaustive: sin(pi x), cos(pi x) and tan(pi x) depend on x modulo 2 only,
//     and every double x >= 2^(52-K) is a multiple of 2^-K: the 2^(K+1)
//     fractions j 2^-K in [0, 2) give every value taken there.  Each is
//     evaluated (multiples of 1/2, and of 1/4 for the tangent, are exact
//     and skipped); the argument recorded is 2^(52-K) + j 2^-K.
//   sampled: S random doubles in every binade [2^e, 2^(e+1)) below 2^(52-K),
//     from the smallest subnormal up (seeded, reproducible); for cospi from
//     2^-29 up (below, its result is decided without evaluation); values
//     below 2^-1022 (subnormal results) are not measured.
//   tiny: below 2^-900 the value is pi x (1 + O(2^-1790)), whose distance to
//     a boundary is that of pi m to an integer or half-integer for the
//     53-bit mantissa m; the continued fraction of pi bounds it: for every
//     q below the first convergent denominator q_(n+1) > 2^54,
//     |q pi - p| >= |q_n pi - p_n|, printed as a relative bound.
// Output: a C header of the closest arguments per function (stdout), a
// summary on stderr.  With --check FILE, the arguments listed in FILE (a
// header written by this program) are evaluated again and the header is
// written from them with the parameters recorded in it: the same text when
// every distance is re-derived (tools/trig/regen.sh does this; the full
// search, a few minutes of one core, runs with TRIG_FULL_SEARCH=1).
//
//   g++ -std=c++20 -O2 tools/trig/search_trigpi_hard_cases.cpp -lmpfr -lgmp -o search
//   ./search [K S N] > tools/trig/trigpi_hard_case_args.h
//   ./search --check tools/trig/trigpi_hard_case_args.h
#include <mpfr.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr mpfr_prec_t kPrec = 256;

struct Hit {
  double x;
  double log2d;  // log2 of the distance in ulps
};

using MpfrFn = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

// log2 of the distance (in ulps) of f(x) to the nearest rounding boundary;
// -1e9 for an exact boundary (a representable value); +1e9 when the value is
// outside the normal range (zero, infinite).
double distance(MpfrFn f, double x, mpfr_t v, mpfr_t w) {
  mpfr_set_d(w, x, MPFR_RNDN);
  f(v, w, MPFR_RNDN);
  if (mpfr_zero_p(v) || !mpfr_number_p(v)) return 1e9;
  mpfr_abs(v, v, MPFR_RNDN);
  long e = mpfr_get_exp(v);  // 2^(e-1) <= v < 2^e
  if (e < -1021) return 1e9;  // subnormal range: not measured here
  mpfr_mul_2si(v, v, 54 - e, MPFR_RNDN);  // 2M in [2^53, 2^54)
  mpfr_t r;
  mpfr_init2(r, kPrec);
  mpfr_rint(r, v, MPFR_RNDN);
  mpfr_sub(v, v, r, MPFR_RNDN);
  mpfr_clear(r);
  if (mpfr_zero_p(v)) return -1e9;
  mpfr_abs(v, v, MPFR_RNDN);
  mpfr_div_2ui(v, v, 1, MPFR_RNDN);
  long ee;
  double d = mpfr_get_d_2exp(&ee, v, MPFR_RNDN);
  return std::log2(d) + ee;
}

struct Search {
  const char* name;
  MpfrFn f;
  std::vector<Hit> best;
  size_t keep;
  long evaluated = 0;
  void consider(double x, double l) {
    evaluated++;
    if (l >= 1e8) return;
    if (l <= -1e8) {
      std::fprintf(stderr, "%s: exact boundary value at %a (not an exact case)\n", name, x);
      std::exit(1);
    }
    if (best.size() < keep || l < best.back().log2d || (l == best.back().log2d && x < best.back().x)) {
      best.push_back(Hit{x, l});
      // Equal distances (symmetric arguments) ordered by the argument, so
      // that the list does not depend on the order of discovery.
      std::sort(best.begin(), best.end(), [](const Hit& a, const Hit& b) {
        return a.log2d < b.log2d || (a.log2d == b.log2d && a.x < b.x);
      });
      if (best.size() > keep) best.pop_back();
    }
  }
};

}  // namespace

// The continued fraction bound of the tiny part: log2 of the least relative
// distance of pi m to an integer or half-integer over 53-bit m, and the
// convergent denominator q_n that gives it.
double tiny_bound(char* qbuf, size_t qlen) {
  mpfr_t pi, a, fr, qm1, q0, pm1, p0, an, t1;
  mpfr_inits2(1024, pi, a, fr, qm1, q0, pm1, p0, an, t1, (mpfr_ptr)0);
  mpfr_const_pi(pi, MPFR_RNDN);
  mpfr_set(a, pi, MPFR_RNDN);
  // (pm1, p0) = (p_(n-2), p_(n-1)), (qm1, q0) likewise, from p_-2 = 0,
  // p_-1 = 1, q_-2 = 1, q_-1 = 0; the convergents as MPFR integers (exact
  // at 1024 bits).
  mpfr_set_ui(pm1, 0, MPFR_RNDN);
  mpfr_set_ui(p0, 1, MPFR_RNDN);
  mpfr_set_ui(qm1, 1, MPFR_RNDN);
  mpfr_set_ui(q0, 0, MPFR_RNDN);
  double bound = 0;
  for (int it = 0; it < 60; it++) {
    mpfr_floor(an, a);
    mpfr_mul(t1, an, p0, MPFR_RNDN);
    mpfr_add(t1, t1, pm1, MPFR_RNDN);
    mpfr_set(pm1, p0, MPFR_RNDN);
    mpfr_set(p0, t1, MPFR_RNDN);
    mpfr_mul(t1, an, q0, MPFR_RNDN);
    mpfr_add(t1, t1, qm1, MPFR_RNDN);
    mpfr_set(qm1, q0, MPFR_RNDN);
    mpfr_set(q0, t1, MPFR_RNDN);
    if (mpfr_cmp_d(q0, 0x1p54) > 0) {
      // q0 > 2^54 is q_(n+1); qm1 = q_n, pm1 = p_n: |q_n pi - p_n| bounds
      // |q pi - p| for q < q_(n+1), hence for every 53-bit m; relative to
      // p ~ pi m < 2^54.66.
      mpfr_mul(t1, qm1, pi, MPFR_RNDN);
      mpfr_sub(t1, t1, pm1, MPFR_RNDN);
      mpfr_abs(t1, t1, MPFR_RNDN);
      long ee;
      double d = mpfr_get_d_2exp(&ee, t1, MPFR_RNDN);
      bound = std::log2(d) + ee - 54.66;
      mpfr_snprintf(qbuf, qlen, "%.0Rf", qm1);
      break;
    }
    mpfr_sub(fr, a, an, MPFR_RNDN);
    mpfr_ui_div(a, 1, fr, MPFR_RNDN);
  }
  mpfr_clears(pi, a, fr, qm1, q0, pm1, p0, an, t1, (mpfr_ptr)0);
  return bound;
}

int main(int argc, char** argv) {
  int K = 20;
  long S = 2000;
  size_t N = 24;
  const char* check_file = nullptr;
  if (argc == 3 && std::strcmp(argv[1], "--check") == 0) {
    check_file = argv[2];
  } else if (argc == 4) {
    K = std::atoi(argv[1]);
    S = std::atol(argv[2]);
    N = static_cast<size_t>(std::atol(argv[3]));
  }
  Search s[3] = {{"sinpi", mpfr_sinpi, {}, N}, {"cospi", mpfr_cospi, {}, N}, {"tanpi", mpfr_tanpi, {}, N}};
  mpfr_t v, w;
  mpfr_inits2(kPrec, v, w, (mpfr_ptr)0);
  if (check_file) {
    FILE* f = std::fopen(check_file, "r");
    if (!f) {
      std::perror(check_file);
      return 1;
    }
    char line[512];
    int cur = -1;
    bool have_params = false;
    while (std::fgets(line, sizeof line, f)) {
      long k, sv, nv;
      if (std::sscanf(line, "// parameters: K=%ld S=%ld N=%ld", &k, &sv, &nv) == 3) {
        K = static_cast<int>(k);
        S = sv;
        N = static_cast<size_t>(nv);
        have_params = true;
      }
      for (int i = 0; i < 3; i++) {
        char head[64];
        std::snprintf(head, sizeof head, "static const double k%c%sHardCaseArgs[]", s[i].name[0] - 32, s[i].name + 1);
        if (std::strncmp(line, head, std::strlen(head)) == 0) cur = i;
      }
      double x;
      if (cur >= 0 && std::sscanf(line, " %la,", &x) == 1 && std::strstr(line, "0x")) {
        s[cur].keep = N;
        s[cur].consider(x, distance(s[cur].f, x, v, w));
      }
    }
    std::fclose(f);
    if (!have_params) {
      std::fprintf(stderr, "%s: no parameters line\n", check_file);
      return 1;
    }
  } else {
    // Exhaustive part: f = j 2^-K in [0, 2), argument 2^(52-K) + f.
    const double base = std::ldexp(1.0, 52 - K);
    const uint64_t J = 1ULL << (K + 1);
    for (uint64_t j = 1; j < J; j++) {
      double x = base + std::ldexp(static_cast<double>(j), -K);
      bool half = (j % (1ULL << (K - 1))) == 0;     // a multiple of 1/2
      bool quarter = (j % (1ULL << (K - 2))) == 0;  // of 1/4
      if (!half) {
        s[0].consider(x, distance(mpfr_sinpi, x, v, w));
        s[1].consider(x, distance(mpfr_cospi, x, v, w));
      }
      if (!quarter) s[2].consider(x, distance(mpfr_tanpi, x, v, w));
    }
    // Sampled part: S doubles in each binade below 2^(52-K).
    std::mt19937_64 rng(0x7069686172646361ULL);
    for (int e = -1074; e < 52 - K; e++) {
      for (long i = 0; i < S; i++) {
        uint64_t bitsx;
        if (e < -1022) {
          // subnormal binade [2^e, 2^(e+1)): mantissa bits below 2^(e+1)
          uint64_t top = 1ULL << (e + 1074);
          bitsx = top | (rng() & (top - 1));
        } else {
          bitsx = (static_cast<uint64_t>(e + 1023) << 52) | (rng() & 0x000fffffffffffffULL);
        }
        double x;
        std::memcpy(&x, &bitsx, sizeof x);
        double m2 = std::ldexp(x, 1);
        bool half = (m2 == std::floor(m2));
        bool quarter = (2 * m2 == std::floor(2 * m2));
        if (!half) {
          s[0].consider(x, distance(mpfr_sinpi, x, v, w));
          // cospi up to 2^-29 is 1 - |x| 2^-28 rounded once (cospi.cpp),
          // decided without evaluation.
          if (e >= -29) s[1].consider(x, distance(mpfr_cospi, x, v, w));
        }
        if (!quarter) s[2].consider(x, distance(mpfr_tanpi, x, v, w));
      }
    }
  }
  char qbuf[64] = "";
  double tb = tiny_bound(qbuf, sizeof qbuf);
  const uint64_t J = 1ULL << (K + 1);
  std::printf("// generated by tools/trig/search_trigpi_hard_cases.cpp; do not edit\n");
  std::printf("// Arguments of sinpi, cospi and tanpi whose value lies closest to a rounding\n");
  std::printf("// boundary (distance in ulps, log2).  Every double |x| >= 2^%d (all %" PRIu64
              " fractions\n// modulo 2) and %ld random doubles in each binade below.\n",
              52 - K, J, S);
  std::printf("// parameters: K=%d S=%ld N=%zu\n", K, S, N);
  std::printf("// Below 2^-900 (pi x): relative distance of pi m from a boundary >= 2^%.1f for\n", tb);
  std::printf("// every 53-bit m (continued fraction of pi, convergent denominator %s).\n", qbuf);
  for (auto& c : s) {
    std::printf("static const double k%c%sHardCaseArgs[] = {\n", c.name[0] - 32, c.name + 1);
    for (auto& h : c.best) std::printf("    %a,  // 2^%.2f ulp\n", h.x, h.log2d);
    std::printf("};\n");
    if (!c.best.empty())
      std::fprintf(stderr, "%s: %ld evaluated, closest 2^%.2f ulp at %a\n", c.name, c.evaluated, c.best[0].log2d,
                   c.best[0].x);
  }
  mpfr_clears(v, w, (mpfr_ptr)0);
  return 0;
}
