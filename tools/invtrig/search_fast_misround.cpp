// Search for misrounded results of the fast paths of asin and acos: compares
// vl_cr_asin / vl_cr_acos of a shared library against MPFR (53 bits) in the
// four rounding directions on arguments where the fast paths' error bound is
// largest, |b| next to 1/256 (s = x^2 for |x| <= 1/2, s = (1 - |x|)/2 above,
// s next to (i +- 1/2)/128), keeping those whose value lies within
// 3 eps |z b| of a rounding boundary (a double or a midpoint, found from a
// 128-bit MPFR value), where a short error bound would let a wrong result
// through.  Prints each misrounded argument with its direction.
//
//   g++ -std=c++20 -O2 tools/invtrig/search_fast_misround.cpp -ldl -lmpfr -lgmp -o search
//   ./search LIBVELLORAN.so asin|acos COUNT [SEED]
#include <dlfcn.h>
#include <mpfr.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

using fn_t = double (*)(double);

uint64_t bits(double d) {
  uint64_t u;
  std::memcpy(&u, &d, 8);
  return u;
}

const int kModes[4] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
const mpfr_rnd_t kMpfrModes[4] = {MPFR_RNDN, MPFR_RNDU, MPFR_RNDD, MPFR_RNDZ};
const char* kNames[4] = {"nearest", "upward", "downward", "toward zero"};

int (*mpfr_fn)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

double oracle(double x, mpfr_rnd_t r) {
  mpfr_t a, y;
  mpfr_init2(a, 53);
  mpfr_init2(y, 53);
  mpfr_set_d(a, x, MPFR_RNDN);
  mpfr_fn(y, a, r);
  double d = mpfr_get_d(y, r);
  mpfr_clear(a);
  mpfr_clear(y);
  return d;
}

// Distance of the function's value at x from the nearest double or midpoint
// between doubles, in units of the value's ulp (0 .. 1/4).
double boundary_distance(double x) {
  mpfr_t a, y;
  mpfr_init2(a, 53);
  mpfr_init2(y, 128);
  mpfr_set_d(a, x, MPFR_RNDN);
  mpfr_fn(y, a, MPFR_RNDN);
  int e = mpfr_get_exp(y);  // y = m 2^e, 1/2 <= |m| < 1
  mpfr_mul_2si(y, y, 54 - e, MPFR_RNDN);  // units of half an ulp
  mpfr_t fr;
  mpfr_init2(fr, 128);
  mpfr_frac(fr, y, MPFR_RNDN);
  double d = std::fabs(mpfr_get_d(fr, MPFR_RNDN));
  mpfr_clear(a);
  mpfr_clear(y);
  mpfr_clear(fr);
  return 0.5 * std::fmin(d, 1.0 - d);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s LIB asin|acos COUNT [SEED]\n", argv[0]);
    return 2;
  }
  void* h = dlopen(argv[1], RTLD_NOW);
  if (!h) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 2;
  }
  std::string name = argv[2];
  fn_t f = reinterpret_cast<fn_t>(dlsym(h, ("vl_cr_" + name).c_str()));
  if (!f) return 2;
  mpfr_fn = name == "asin" ? mpfr_asin : mpfr_acos;
  long count = std::atol(argv[3]);
  std::mt19937_64 rng(argc > 4 ? std::atoll(argv[4]) : 1);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  long bad = 0, near = 0;
  for (long n = 0; n < count; n++) {
    int i = static_cast<int>(rng() % 33);
    double side = rng() & 1 ? 0.5 : -0.5;
    double s = (i + side * (1.0 - std::ldexp(unit(rng), -6))) / 128.0;
    if (s <= 0 || s >= 0.25) continue;
    bool small = rng() & 1;
    double x = small ? std::sqrt(s) : 1.0 - 2.0 * s;
    if (rng() & 1) x = -x;
    double zb = (small ? std::fabs(x) : std::sqrt(4.0 * s)) * (1.0 / 256);
    double y = name == "asin" ? std::asin(x) : std::acos(x);
    double ulp = std::ldexp(1.0, std::ilogb(y) - 52);
    if (boundary_distance(x) > 3.0 * 0x1p-52 * zb / ulp) continue;
    near++;
    for (int m = 0; m < 4; m++) {
      std::fesetround(kModes[m]);
      double r = f(x);
      std::fesetround(FE_TONEAREST);
      double o = oracle(x, kMpfrModes[m]);
      if (bits(r) != bits(o)) {
        std::printf("%s(%a) %s: got %a, correct %a\n", name.c_str(), x, kNames[m], r, o);
        bad++;
      }
    }
  }
  std::printf("%s: %ld arguments, %ld near a boundary, %ld misrounded results\n", name.c_str(), count, near, bad);
  return 0;
}
