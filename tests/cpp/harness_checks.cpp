// The oracle harness itself: the flags it requires from MPFR's answer, and
// that check_one rejects a result with a wrong inexact flag or a signaling
// NaN, so the oracle tests of every function cannot pass with either fault.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include <velloran.h>

#include "harness.h"

namespace {

using vlt::F_DIVBYZERO;
using vlt::F_INEXACT;
using vlt::F_INVALID;
using vlt::F_OVERFLOW;
using vlt::F_UNDERFLOW;

// Copies the 64-bit pattern unchanged, so a chosen NaN encoding can be written down exactly; a
// numeric conversion of u would give a different value.
double from_bits(uint64_t u) {
  double d;
  std::memcpy(&d, &u, 8);
  return d;
}

// The flags oracle_eval must require (must) and allow (may) for f(x).
struct FlagCase {
  const char* what;
  vlt::MpfrFn f;
  double x;
  int mode;
  // Bit masks of vlt::F_ values. They are equal in each row below, so for these inputs the oracle
  // may leave no flag optional.
  int must, may;
};

// Exact results and exact infinities expect no inexact flag, even in directed modes. Overflow
// toward zero still expects F_OVERFLOW although the result is finite. sin(2^-1074) lies just below
// the smallest subnormal and rounds back up to it, so the result equals x and yet is both tiny and
// inexact.
const FlagCase kFlagCases[] = {
    {"exp(0) = 1 exactly", mpfr_exp, 0.0, FE_TONEAREST, 0, 0},
    {"exp(0) upward", mpfr_exp, 0.0, FE_UPWARD, 0, 0},
    {"log(1) = 0 exactly", mpfr_log, 1.0, FE_DOWNWARD, 0, 0},
    {"sin(0) = 0 exactly", mpfr_sin, 0.0, FE_TONEAREST, 0, 0},
    {"sin(-0) = -0 exactly", mpfr_sin, -0.0, FE_UPWARD, 0, 0},
    {"log2(8) = 3 exactly", mpfr_log2, 8.0, FE_TOWARDZERO, 0, 0},
    {"exp(1) rounded", mpfr_exp, 1.0, FE_TONEAREST, F_INEXACT, F_INEXACT},
    {"exp(1000) overflows", mpfr_exp, 1000.0, FE_TONEAREST, F_OVERFLOW | F_INEXACT, F_OVERFLOW | F_INEXACT},
    {"exp(1000) toward zero: DBL_MAX", mpfr_exp, 1000.0, FE_TOWARDZERO, F_OVERFLOW | F_INEXACT,
     F_OVERFLOW | F_INEXACT},
    {"exp(-1000) underflows to 0", mpfr_exp, -1000.0, FE_TONEAREST, F_UNDERFLOW | F_INEXACT,
     F_UNDERFLOW | F_INEXACT},
    {"sin(2^-1074) = 2^-1074 rounded", mpfr_sin, 0x1p-1074, FE_TONEAREST, F_UNDERFLOW | F_INEXACT,
     F_UNDERFLOW | F_INEXACT},
    {"log(-1) is NaN", mpfr_log, -1.0, FE_TONEAREST, F_INVALID, F_INVALID},
    {"log(0) = -inf", mpfr_log, 0.0, FE_UPWARD, F_DIVBYZERO, F_DIVBYZERO},
    {"log(+inf) = +inf", mpfr_log, INFINITY, FE_TONEAREST, 0, 0},
    {"exp(quiet NaN)", mpfr_exp, NAN, FE_TONEAREST, 0, 0},
};

TEST(Harness, OracleFlagsIncludeInexactExactly) {
  for (const FlagCase& c : kFlagCases) {
    vlt::Expected e = vlt::oracle_eval(c.f, c.x, c.mode);
    // Equality rather than a mask test, so a surplus flag fails as well as a missing one.
    EXPECT_EQ(e.must_flags, c.must) << c.what << ": must" << vlt::flags_to_string(e.must_flags);
    EXPECT_EQ(e.may_flags, c.may) << c.what << ": may" << vlt::flags_to_string(e.may_flags);
  }
}

// Faulty stand-ins for library routines, each wrong only in its flags or in
// the kind of its NaN.
double exp_raising_inexact(double x) {
  double y = vl_cr_exp(x);
  // Raised after the library call, so y keeps the library's value and only the flag differs; for
  // exp(0) = 1 this is a false inexact.
  std::feraiseexcept(FE_INEXACT);
  return y;
}
double exp_hiding_inexact(double x) {
  double y = vl_cr_exp(x);
  // Clears this one flag only: an overflow or underflow raised by the library stays set, so the
  // exp(1000) and exp(-1000) rows turn on inexact alone.
  std::feclearexcept(FE_INEXACT);
  return y;
}
double log_signaling_nan(double x) {
  double y = vl_cr_log(x);
  // Exponent bits all ones, top fraction bit clear and a nonzero fraction make a signaling NaN;
  // results that are not NaN pass through unchanged.
  return std::isnan(y) ? from_bits(0x7ff0000000000001ULL) : y;
}
double log_negative_quiet_nan(double x) {
  double y = vl_cr_log(x);
  // The set top fraction bit makes this NaN quiet. Its sign and payload 0x123 must not matter to
  // check_one.
  return std::isnan(y) ? from_bits(0xfff8000000000123ULL) : y;
}

struct CheckCase {
  const char* what;
  vlt::Fn fn;
  vlt::MpfrFn oracle;
  double x;
  bool accepted;
};

// exp(0), exp(1) and log(-1) each appear with the plain library routine too, which shows that a
// rejection comes from the planted fault and not from the input.
const CheckCase kCheckCases[] = {
    {"exp(0) from the library", vl_cr_exp, mpfr_exp, 0.0, true},
    {"exp(0) with inexact raised", exp_raising_inexact, mpfr_exp, 0.0, false},
    {"exp(1) without inexact", exp_hiding_inexact, mpfr_exp, 1.0, false},
    {"exp(1000) overflowing without inexact", exp_hiding_inexact, mpfr_exp, 1000.0, false},
    {"exp(-1000) underflowing without inexact", exp_hiding_inexact, mpfr_exp, -1000.0, false},
    {"exp(1) from the library", vl_cr_exp, mpfr_exp, 1.0, true},
    {"log(-1) from the library", vl_cr_log, mpfr_log, -1.0, true},
    {"log(-1) as a signaling NaN", log_signaling_nan, mpfr_log, -1.0, false},
    {"log(-1) as a negative quiet NaN with a payload", log_negative_quiet_nan, mpfr_log, -1.0, true},
    {"log(1) from the library", vl_cr_log, mpfr_log, 1.0, true},
    {"sin(0) from the library", vl_cr_sin, mpfr_sin, 0.0, true},
};

TEST(Harness, CheckOneRejectsWrongInexactAndSignalingNaN) {
  for (const CheckCase& c : kCheckCases)
    for (int m : vlt::kModes) {
      // An empty message means check_one found nothing wrong. Each row must get the same verdict
      // in every mode of kModes.
      std::string msg = vlt::check_one(c.fn, c.oracle, c.x, m);
      if (c.accepted)
        EXPECT_EQ(msg, "") << c.what;
      else
        EXPECT_NE(msg, "") << c.what << " is accepted in mode " << m;
    }
}

}  // namespace
