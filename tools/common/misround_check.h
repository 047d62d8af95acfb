// Shared by the counterexample searches (tools/<family>/search_fast_misround.cpp):
// loads vl_cr_<name> from a shared library and compares it with MPFR (53
// bits, binary64 exponent range and subnormalization) in the four rounding
// directions.
#ifndef VL_TOOLS_MISROUND_CHECK_H
#define VL_TOOLS_MISROUND_CHECK_H

#include <dlfcn.h>
#include <mpfr.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace vltool {

using MpfrFn = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

struct Checked {
  std::string name;
  double (*fn)(double) = nullptr;
  MpfrFn oracle = nullptr;
};

// vl_cr_<name> of the library at path, with its MPFR counterpart; fn is null
// (and the reason printed) when either cannot be had.
inline Checked load_function(const char* path, const std::string& name, MpfrFn oracle) {
  Checked c;
  c.name = name;
  c.oracle = oracle;
  void* lib = dlopen(path, RTLD_NOW);
  if (lib == nullptr) {
    std::fprintf(stderr, "%s\n", dlerror());
    return c;
  }
  c.fn = reinterpret_cast<double (*)(double)>(dlsym(lib, ("vl_cr_" + name).c_str()));
  if (c.fn == nullptr) std::fprintf(stderr, "%s has no vl_cr_%s\n", path, name.c_str());
  if (oracle == nullptr) {
    std::fprintf(stderr, "no MPFR counterpart for %s\n", name.c_str());
    c.fn = nullptr;
  }
  return c;
}

// The correctly rounded value of the function at x in direction r.
inline double oracle_value(MpfrFn f, double x, mpfr_rnd_t r) {
  mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
  mpfr_set_emin(-1073);
  mpfr_set_emax(1024);
  mpfr_t a, y;
  mpfr_init2(a, 53);
  mpfr_init2(y, 53);
  mpfr_set_d(a, x, MPFR_RNDN);
  int t = f(y, a, r);
  t = mpfr_check_range(y, t, r);
  mpfr_subnormalize(y, t, r);
  double d = mpfr_get_d(y, r);
  mpfr_clear(a);
  mpfr_clear(y);
  mpfr_set_emin(emin);
  mpfr_set_emax(emax);
  return d;
}

// Runs c.fn at x in each direction, prints every result that differs from
// MPFR, and returns how many did.
inline long count_misrounded(const Checked& c, double x) {
  static const int kModes[4] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
  static const mpfr_rnd_t kMpfrModes[4] = {MPFR_RNDN, MPFR_RNDU, MPFR_RNDD, MPFR_RNDZ};
  static const char* const kNames[4] = {"nearest", "upward", "downward", "toward zero"};
  long bad = 0;
  for (int m = 0; m < 4; m++) {
    std::fesetround(kModes[m]);
    double y = c.fn(x);
    std::fesetround(FE_TONEAREST);
    double o = oracle_value(c.oracle, x, kMpfrModes[m]);
    uint64_t by, bo;
    std::memcpy(&by, &y, 8);
    std::memcpy(&bo, &o, 8);
    if (by != bo && !(std::isnan(y) && std::isnan(o))) {
      std::printf("%s(%a) %s: got %a, correct %a\n", c.name.c_str(), x, kNames[m], y, o);
      bad++;
    }
  }
  return bad;
}

}  // namespace vltool

#endif
