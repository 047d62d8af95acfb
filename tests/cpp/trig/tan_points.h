// Arguments of the tangent next to multiples of pi/2 and pi/4, computed from
// pi with MPFR, shared by the tangent's oracle description and its
// reduction tests.
#ifndef VL_TEST_TAN_POINTS_H
#define VL_TEST_TAN_POINTS_H

#include <gmp.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace vlt_tan {

// The double nearest to k * pi * num / den (k >= 0), to nearest.
inline double nearest_multiple_of_pi(double k, long num, long den) {
  mpfr_t v;
  mpfr_init2(v, 400);
  mpfr_const_pi(v, MPFR_RNDN);
  mpfr_mul_d(v, v, k, MPFR_RNDN);
  mpfr_mul_si(v, v, num, MPFR_RNDN);
  mpfr_div_si(v, v, den, MPFR_RNDN);
  double r = mpfr_get_d(v, MPFR_RNDN);
  mpfr_clear(v);
  return r;
}

// For each binade E (doubles m 2^(E-52), 2^52 <= m < 2^53), doubles whose
// quotient by pi/2 is unusually close to an integer: with beta the fractional
// part of 2^(E-52) 2/pi, the best approximations of beta by fractions p/q
// (convergents of its continued fraction) give ||q beta|| < 1/q', q' the
// next denominator.  The largest two denominators below 2^53 are scaled by
// the smallest factor that brings them into [2^52, 2^53).
inline std::vector<double> doubles_near_quarter_turns() {
  std::vector<double> out;
  const long kFracBits = 320;  // bits of beta kept: enough for q up to 2^150
  mpfr_t c;
  mpz_t B, D, num, den, a, t, h1, h2, k1, k2, hn, kn, two52, two53;
  mpz_inits(B, D, num, den, a, t, h1, h2, k1, k2, hn, kn, two52, two53, (mpz_ptr)0);
  mpz_ui_pow_ui(two52, 2, 52);
  mpz_ui_pow_ui(two53, 2, 53);
  for (long E = 0; E <= 1023; E++) {
    mpfr_init2(c, E + kFracBits + 64);
    mpfr_const_pi(c, MPFR_RNDN);
    mpfr_ui_div(c, 2, c, MPFR_RNDN);
    mpfr_mul_2si(c, c, E - 52 + kFracBits, MPFR_RNDN);
    mpfr_get_z(B, c, MPFR_RNDZ);
    mpfr_clear(c);
    mpz_ui_pow_ui(D, 2, kFracBits);
    mpz_fdiv_r(B, B, D);  // beta = B / D in [0, 1)
    // Convergents h_n / k_n of beta = [0; a_1, a_2, ...]: start from
    // h_0/k_0 = 0/1 and h_-1/k_-1 = 1/0, and expand 1/beta = D/B.
    std::vector<uint64_t> dens;
    mpz_set(num, D);
    mpz_set(den, B);
    mpz_set_ui(h1, 0);
    mpz_set_ui(h2, 1);
    mpz_set_ui(k1, 1);
    mpz_set_ui(k2, 0);
    while (mpz_sgn(den) != 0) {
      mpz_fdiv_qr(a, t, num, den);
      mpz_set(num, den);
      mpz_set(den, t);
      mpz_mul(hn, a, h1);
      mpz_add(hn, hn, h2);
      mpz_mul(kn, a, k1);
      mpz_add(kn, kn, k2);
      if (mpz_cmp(kn, two53) >= 0) break;
      dens.push_back(mpz_get_ui(kn));
      mpz_set(h2, h1);
      mpz_set(h1, hn);
      mpz_set(k2, k1);
      mpz_set(k1, kn);
    }
    for (size_t i = dens.size() >= 2 ? dens.size() - 2 : 0; i < dens.size(); i++) {
      uint64_t q = dens[i];
      if (q == 0) continue;
      uint64_t f = ((1ULL << 52) + q - 1) / q;
      uint64_t m = f * q;
      if (m >= (1ULL << 52) && m < (1ULL << 53)) out.push_back(std::ldexp(static_cast<double>(m), E - 52));
    }
  }
  mpz_clears(B, D, num, den, a, t, h1, h2, k1, k2, hn, kn, two52, two53, (mpz_ptr)0);
  return out;
}

}  // namespace vlt_tan

#endif  // VL_TEST_TAN_POINTS_H
