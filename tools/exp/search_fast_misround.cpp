// Search for misrounded results of the exponential family's fast paths:
// compares vl_cr_<f> of a shared library against MPFR (53 bits, binary64
// exponent range and subnormalization) in the four rounding directions on
// arguments where the fast paths' errors are largest: the reduced argument z
// near its maximum |z| ~ ln2/8192 (for tanh the reduction of -2|x|), th near
// 1 and near 2, the subnormal results of exp, the large negative arguments of
// expm1 (-2^-e far from the result's scale), and the series paths' upper
// ends.  Prints each misrounded argument with its direction.
//
//   g++ -std=c++20 -O2 tools/exp/search_fast_misround.cpp -ldl -lmpfr -lgmp -o search
//   ./search LIBVELLORAN.so FUNCTION COUNT [SEED]
//   ./search LIBVELLORAN.so FUNCTION HEXARG       (one argument)
#include <mpfr.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "../common/misround_check.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s LIB FUNCTION COUNT [SEED]\n", argv[0]);
    return 2;
  }
  std::string name = argv[2];
  vltool::MpfrFn oracle = name == "exp"     ? mpfr_exp
                          : name == "expm1" ? mpfr_expm1
                          : name == "sinh"  ? mpfr_sinh
                          : name == "cosh"  ? mpfr_cosh
                          : name == "tanh"  ? mpfr_tanh
                                            : nullptr;
  vltool::Checked f = vltool::load_function(argv[1], name, oracle);
  if (!f.fn) return 2;
  // An argument in hex instead of a count checks that argument alone.
  bool single = std::strchr(argv[3], 'x') != nullptr;
  double single_x = std::strtod(argv[3], nullptr);
  long count = single ? 1 : std::atol(argv[3]);
  std::mt19937_64 rng(argc > 4 ? std::atoll(argv[4]) : 1);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double step = 0x1.62e42fefa39efp-13;  // ln2/4096
  // Scale of the reduced argument: 2|x| is reduced for tanh.
  double zscale = name == "tanh" ? 0.5 : 1.0;
  double lo = 0.25, hi = 709.0;
  if (name == "sinh" || name == "cosh") hi = 710.0;
  if (name == "tanh") hi = 19.0;
  long bad = 0;
  for (long n = 0; n < count; n++) {
    double x;
    int kind = static_cast<int>(n % 8);
    if (kind < 5) {
      // z near +-ln2/8192, th near 1 or 2 (k mod 4096 near 0) or anywhere.
      double a = lo + (hi - lo) * std::pow(unit(rng), 3.0);
      double k = std::floor(a / (step * zscale));
      if (kind < 2) k = std::floor(k / 4096) * 4096 + (kind == 0 ? (rng() % 4) : 4092 + rng() % 4);
      double zz = (0.5 - std::ldexp(unit(rng), -8)) * (rng() & 1 ? 1 : -1);
      x = (k + zz) * step * zscale;
    } else if (kind == 5) {
      // series paths: the top of their ranges; exp: subnormal results.
      double top = name == "cosh" ? 0.125 : 0.25;
      x = top * (1.0 - std::ldexp(unit(rng), -3));
      if (name == "exp") x = -708.4 - 36.7 * unit(rng);
    } else if (kind == 6) {
      // expm1: large negative arguments; exp: subnormal results near -745.
      x = -(0.25 + 36.0 * unit(rng));
      if (name == "exp") x = -745.1 + 3.0 * unit(rng);
      if (name == "sinh" || name == "cosh" || name == "tanh") x = 0.25 * std::pow(unit(rng), 4.0);
    } else {
      x = (hi - lo) * unit(rng) * (rng() & 1 ? 1 : -1);
    }
    if (rng() & 1) x = -x;
    if (single) x = single_x;
    bad += vltool::count_misrounded(f, x);
  }
  std::printf("%s: %ld arguments, %ld misrounded results\n", name.c_str(), count, bad);
  return 0;
}
