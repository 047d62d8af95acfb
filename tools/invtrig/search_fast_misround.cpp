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
#include <mpfr.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "../common/misround_check.h"

namespace {

vltool::MpfrFn mpfr_fn;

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
  std::string name = argv[2];
  mpfr_fn = name == "asin" ? mpfr_asin : name == "acos" ? mpfr_acos : nullptr;
  vltool::Checked f = vltool::load_function(argv[1], name, mpfr_fn);
  if (!f.fn) return 2;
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
    bad += vltool::count_misrounded(f, x);
  }
  std::printf("%s: %ld arguments, %ld near a boundary, %ld misrounded results\n", name.c_str(), count, near, bad);
  return 0;
}
