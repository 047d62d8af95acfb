// Computes the fingerprint lines (tests/fingerprint/expected.txt) from MPFR,
// the correctly rounded truth, not from the library: for every described
// function and direction, the hash of the correctly rounded results and of the
// flags IEEE 754 defines for them, over the sample of tests/fingerprint/sample.h.
//
// Flags: invalid where the exact result is NaN (or the argument a signaling
// NaN), divide-by-zero at a pole, overflow where the rounded result exceeds
// the range, underflow where it is inexact and tiny after rounding (the
// result rounded to 53 bits with an unbounded exponent is below 2^-1022), as
// x86-64 and AArch64 detect it.
//
// Built by CMake as vl_gen_fingerprint (it takes each function's MPFR
// counterpart from its test description); run by tools/fingerprint/regen.sh.
#include <mpfr.h>

#include <cmath>
#include <cstdio>

#include <velloran.h>

#include "harness.h"
#include "tests/fingerprint/sample.h"

namespace {

// Whether the result of f at x, rounded to 53 bits in direction rnd with an
// unbounded exponent, is inexact and below 2^-1022 in magnitude.
bool tiny_after_rounding(vlt::MpfrFn f, double x, mpfr_rnd_t rnd) {
  mpfr_t a, y;
  mpfr_init2(a, 53);
  mpfr_init2(y, 53);
  mpfr_set_d(a, x, MPFR_RNDN);
  int t = f(y, a, rnd);
  // (A result beyond even MPFR's exponent range comes back as zero.)
  bool tiny = t != 0 && (mpfr_zero_p(y) || (mpfr_number_p(y) && mpfr_get_exp(y) <= -1022));
  mpfr_clear(a);
  mpfr_clear(y);
  return tiny;
}

mpfr_rnd_t to_rnd(int mode) {
  switch (mode) {
    case FE_UPWARD: return MPFR_RNDU;
    case FE_DOWNWARD: return MPFR_RNDD;
    case FE_TOWARDZERO: return MPFR_RNDZ;
    default: return MPFR_RNDN;
  }
}

}  // namespace

#define VL_NAME_(name, family, what) #name,
const char* const kNames[] = {VL_FUNCTIONS(VL_NAME_)};
#undef VL_NAME_

int main() {
  for (const char* name : kNames) {
    const vlt::FunctionDesc* s = vlt::find_function(name);
    if (s == nullptr || s->oracle == nullptr) {
      std::fprintf(stderr, "no test description with an MPFR counterpart for %s\n", name);
      return 1;
    }
    for (const vlfp::Direction& d : vlfp::kDirections) {
      vlfp::Sample sample(name);
      vlfp::Hash h;
      for (long i = 0; i < vlfp::kSampleSize; i++) {
        double x = sample.next();
        vlt::Expected e = vlt::oracle_eval(s->oracle, x, d.mode);
        int fl = 0;
        if (e.must_flags & vlt::F_INVALID) fl |= vlfp::kInvalid;
        if (e.must_flags & vlt::F_DIVBYZERO) fl |= vlfp::kDivByZero;
        if (e.must_flags & vlt::F_OVERFLOW) fl |= vlfp::kOverflow;
        if ((e.may_flags & vlt::F_UNDERFLOW) && std::isfinite(x) && tiny_after_rounding(s->oracle, x, to_rnd(d.mode)))
          fl |= vlfp::kUnderflow;
        h.add(e.y, fl);
      }
      std::printf("%-6s %-10s %016llx\n", name, d.name, static_cast<unsigned long long>(h.value()));
    }
  }
  return 0;
}
