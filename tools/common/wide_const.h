// Shared by the generators of the last steps' constants and by the tests that
// re-derive them: an MPFR value rounded to nearest on 192 bits and printed as
// an initializer of vl::wide ({m0, m1, m2}, e, sign), value
// (-1)^sign (m0 2^128 + m1 2^64 + m2) 2^(e - 192).
#ifndef VL_TOOLS_WIDE_CONST_H
#define VL_TOOLS_WIDE_CONST_H

#include <gmp.h>
#include <mpfr.h>

#include <cstdint>
#include <cstdio>
#include <string>

struct WideConst {
  uint64_t m[3];
  int64_t e;
  int sign;
};

// v (finite, non-zero) rounded to nearest on 192 bits.
inline WideConst wide_const_of(mpfr_srcptr v) {
  mpfr_t r;
  mpfr_init2(r, 192);
  mpfr_set(r, v, MPFR_RNDN);
  WideConst w{{0, 0, 0}, 0, mpfr_signbit(r) ? 1 : 0};
  mpfr_abs(r, r, MPFR_RNDN);
  w.e = mpfr_get_exp(r);
  mpz_t z, limb;
  mpz_inits(z, limb, nullptr);
  mpfr_get_z_2exp(z, r);  // r = z 2^k with z of 192 bits
  for (int i = 2; i >= 0; i--) {
    mpz_fdiv_r_2exp(limb, z, 64);
    if (sizeof(mp_limb_t) == 4)
      w.m[i] = (static_cast<uint64_t>(mpz_getlimbn(limb, 1)) << 32) | static_cast<uint64_t>(mpz_getlimbn(limb, 0));
    else
      w.m[i] = static_cast<uint64_t>(mpz_getlimbn(limb, 0));
    mpz_fdiv_q_2exp(z, z, 64);
  }
  mpz_clears(z, limb, nullptr);
  mpfr_clear(r);
  return w;
}

inline std::string wide_const_text(const WideConst& w) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "{{0x%016llxULL, 0x%016llxULL, 0x%016llxULL}, %lld, %d}",
                static_cast<unsigned long long>(w.m[0]), static_cast<unsigned long long>(w.m[1]),
                static_cast<unsigned long long>(w.m[2]), static_cast<long long>(w.e), w.sign);
  return buf;
}

#endif  // VL_TOOLS_WIDE_CONST_H
