// Search for arguments that a fast path's rounding test misrounds with an
// error bound OLD but that a larger bound NEW sends to the accurate path: if
// the fast error stays below NEW, these are the only arguments OLD can
// misround (an argument accepted under NEW is rounded correctly).  For each
// random argument of the range and each rounding direction the fast path
// alone is run with both bounds; every argument accepted with OLD and
// declined with NEW is compared with MPFR.  Prints each misrounded argument
// and the counts (the candidates, per direction, are the rise of the
// accurate path's share).
//
// The unit is compiled into this program with its bound replaced by a
// variable (the macro renames the constant the unit reads; log_consts.h is
// included first, so its own definitions keep their names):
//   F=2 (log2: kLog2FastErr), F=1 (log: kLogFastErr), F=0 (log10:
//   kLog10FastErr), F=3 (log1p: OLD and NEW are "main,lin,mid" triples,
//   lin standing for kLogNearErrLin, the part of the bound below 2^-4 that
//   is proportional to |x|).
//
//   g++ -std=c++20 -O2 -ffp-contract=off -frounding-math -Iinst/include -I. \
//     -DFN=F tools/log/search_fast_misround.cpp src/log/log_core.cpp \
//     src/log/log_data.cpp -lmpfr -lgmp -o search
//   ./search OLD NEW N SEED LO HI [NEG]   (arguments with bit patterns
//   uniform between those of LO and HI, negated when NEG is 1)
#include <fenv.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "../common/misround_check.h"

#include "src/log/log_consts.h"

namespace vl {
double kSearchErr[3];
}
#if FN == 3
#define kLog1pErrMain kSearchErr[0]
#define kLogNearErrLin kSearchErr[1]
#define kLog1pErrMid kSearchErr[2]
#include "src/log/log1p.cpp"
static double fast(double x) { return log1p_fast_alone(x); }
#define MPFR_FN mpfr_log1p
#elif FN == 2
#define kLog2FastErr kSearchErr[0]
#include "src/log/log2.cpp"
static double fast(double x) { return log2_fast_alone(x); }
#define MPFR_FN mpfr_log2
#elif FN == 1
#define kLogFastErr kSearchErr[0]
#include "src/log/log.cpp"
static double fast(double x) { return log_fast_only(x); }
#define MPFR_FN mpfr_log
#else
#define kLog10FastErr kSearchErr[0]
#include "src/log/log10.cpp"
static double fast(double x) { return log10_fast_only(x); }
#define MPFR_FN mpfr_log10
#endif

extern "C" void vl_test_count_path(int) {}

namespace {
void parse(const char* s, double* v) {
  char* end;
  for (int k = 0; k < 3; k++) {
    v[k] = std::strtod(s, &end);
    s = *end == ',' ? end + 1 : end;
  }
}
void use(const double* v) {
  for (int k = 0; k < 3; k++) vl::kSearchErr[k] = v[k];
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 7) {
    std::fprintf(stderr, "usage: %s OLD NEW N SEED LO HI [NEG]\n", argv[0]);
    return 2;
  }
  double oldc[3], newc[3];
  parse(argv[1], oldc);
  parse(argv[2], newc);
  long n = std::atol(argv[3]);
  std::mt19937_64 gen(std::strtoull(argv[4], nullptr, 10));
  double lo = std::strtod(argv[5], nullptr), hi = std::strtod(argv[6], nullptr);
  bool neg = argc > 7 && std::atoi(argv[7]) == 1;
  uint64_t blo, bhi;
  std::memcpy(&blo, &lo, 8);
  std::memcpy(&bhi, &hi, 8);
  const int modes[4] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
  const mpfr_rnd_t rnd[4] = {MPFR_RNDN, MPFR_RNDU, MPFR_RNDD, MPFR_RNDZ};
  long cand[4] = {0}, bad[4] = {0};
  for (long k = 0; k < n; k++) {
    uint64_t b = blo + gen() % (bhi - blo);
    double x;
    std::memcpy(&x, &b, 8);
    if (neg) x = -x;
    for (int md = 0; md < 4; md++) {
      fesetround(modes[md]);
      use(oldc);
      double a = fast(x);
      if (a != a) continue;
      use(newc);
      double c = fast(x);
      if (c == c) continue;
      cand[md]++;
      fesetround(FE_TONEAREST);
      double y = vltool::oracle_value(MPFR_FN, x, rnd[md]);
      if (std::memcmp(&y, &a, 8) != 0) {
        bad[md]++;
        std::printf("misrounded: direction %d x = %a fast %a correct %a\n", md, x, a, y);
      }
    }
  }
  fesetround(FE_TONEAREST);
  std::printf("n = %ld; candidates N/U/D/Z %ld %ld %ld %ld; misrounded %ld %ld %ld %ld\n", n, cand[0], cand[1], cand[2],
              cand[3], bad[0], bad[1], bad[2], bad[3]);
  return 0;
}
