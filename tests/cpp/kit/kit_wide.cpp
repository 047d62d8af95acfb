// The last-step arithmetic `wide` against MPFR: every operation within its
// stated bound (cancellation and alignment cases included), and wide_round in
// all four directions, next to doubles and midpoints, on the subnormal grid
// and at the top of the range, with its flags.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "harness.h"
#include "kit/vl_wide.h"
#include "wide_mpfr.h"
#include "tools/common/wide_const.h"

namespace {

using vl::wide;
using vlt::wide_to_mpfr;

// The wide nearest below |x| in magnitude (truncated to 192 bits).
wide from_mpfr(const mpfr_t x) {
  wide w{{0, 0, 0}, 0, static_cast<uint64_t>(mpfr_signbit(x) ? 1 : 0)};
  if (mpfr_zero_p(x)) return w;
  mpfr_t t;
  mpfr_init2(t, mpfr_get_prec(x) + 64);
  mpfr_abs(t, x, MPFR_RNDN);
  long e = mpfr_get_exp(t);  // |x| = f 2^e, f in [1/2, 1)
  mpfr_mul_2si(t, t, 192 - e, MPFR_RNDN);
  mpfr_rint(t, t, MPFR_RNDZ);
  // Limbs by repeated division by 2^64.
  for (int i = 2; i >= 0; i--) {
    mpfr_t q, r;
    mpfr_init2(q, 256);
    mpfr_init2(r, 256);
    mpfr_div_2ui(q, t, 64, MPFR_RNDN);
    mpfr_rint(q, q, MPFR_RNDZ);
    mpfr_mul_2ui(r, q, 64, MPFR_RNDN);
    mpfr_sub(r, t, r, MPFR_RNDN);
    w.m[i] = static_cast<uint64_t>(mpfr_get_uj(r, MPFR_RNDN));
    mpfr_set(t, q, MPFR_RNDN);
    mpfr_clear(q);
    mpfr_clear(r);
  }
  w.e = e;
  mpfr_clear(t);
  return w;
}

wide random_wide(std::mt19937_64& g, int emin, int emax) {
  wide w;
  w.m[0] = g() | (1ULL << 63);
  w.m[1] = g();
  w.m[2] = g();
  w.e = emin + static_cast<int>(g() % static_cast<uint64_t>(emax - emin + 1));
  w.sign = g() & 1;
  return w;
}

// log2 of |got - want| / |want| (or -inf when exact).
double rel_err_log2(const wide& got, const mpfr_t want) {
  mpfr_t g, d;
  mpfr_init2(g, 192);
  mpfr_init2(d, 1024);
  wide_to_mpfr(g, got);
  mpfr_sub(d, g, want, MPFR_RNDN);
  if (mpfr_zero_p(d)) {
    mpfr_clears(g, d, static_cast<mpfr_ptr>(nullptr));
    return -INFINITY;
  }
  mpfr_div(d, d, want, MPFR_RNDN);
  mpfr_abs(d, d, MPFR_RNDN);
  mpfr_log2(d, d, MPFR_RNDU);
  double r = mpfr_get_d(d, MPFR_RNDU);
  mpfr_clears(g, d, static_cast<mpfr_ptr>(nullptr));
  return r;
}

TEST(KitWide, ConversionsAreExact) {
  std::mt19937_64 g(11);
  mpfr_t a;
  mpfr_init2(a, 192);
  for (int i = 0; i < 20000; i++) {
    double x = vlt::any_double(g);
    if (!std::isfinite(x) || x == 0) continue;
    wide w = vl::wide_from_double(x);
    wide_to_mpfr(a, w);
    ASSERT_EQ(mpfr_get_d(a, MPFR_RNDN), x) << std::hexfloat << x;
    ASSERT_TRUE(w.m[0] >> 63);
  }
  for (int64_t n : {1LL, -1LL, 3LL, -7LL, 1LL << 62, -(1LL << 62) - 5, 123456789LL}) {
    wide_to_mpfr(a, vl::wide_from_int(n));
    EXPECT_EQ(mpfr_cmp_si(a, static_cast<long>(n)), 0) << n;
  }
  mpfr_clear(a);
}

// Each operation against MPFR at 1024 bits, on random operands and on
// operands built to cancel.
TEST(KitWide, OperationsWithinTheirBounds) {
  std::mt19937_64 g(12);
  mpfr_t A, B, R;
  mpfr_inits2(1024, A, B, R, static_cast<mpfr_ptr>(nullptr));
  double worst_mul = -INFINITY, worst_add = -INFINITY, worst_div = -INFINITY, worst_sqrt = -INFINITY,
         worst_u = -INFINITY;
  long n = vlt::scaled(5000);
  for (long i = 0; i < n; i++) {
    wide a = random_wide(g, -40, 40), b = random_wide(g, -40, 40);
    int kind = static_cast<int>(i % 4);
    if (kind == 1) {  // b close to -a: deep cancellation in a + b
      b = a;
      b.sign ^= 1;
      b.m[2] ^= g() >> (g() % 64);
      b.m[1] ^= (i & 8) ? (g() >> 40) : 0;
    } else if (kind == 2) {  // exponents far apart
      b.e = a.e - 60 - static_cast<int64_t>(g() % 200);
    }
    wide_to_mpfr(A, a);
    wide_to_mpfr(B, b);

    mpfr_mul(R, A, B, MPFR_RNDN);
    worst_mul = std::max(worst_mul, rel_err_log2(vl::wide_mul(a, b), R));

    mpfr_add(R, A, B, MPFR_RNDN);
    if (!mpfr_zero_p(R)) {
      wide s = vl::wide_add(a, b);
      // |r - (a+b)| < 2^-191 |a+b| + 2^-255 max(|a|,|b|)
      mpfr_t G, D, M;
      mpfr_inits2(1024, G, D, M, static_cast<mpfr_ptr>(nullptr));
      wide_to_mpfr(G, s);
      mpfr_sub(D, G, R, MPFR_RNDN);
      mpfr_abs(D, D, MPFR_RNDN);
      mpfr_abs(M, R, MPFR_RNDN);
      mpfr_mul_2si(M, M, -191, MPFR_RNDN);
      mpfr_t mx;
      mpfr_init2(mx, 1024);
      if (mpfr_cmpabs(A, B) > 0) mpfr_abs(mx, A, MPFR_RNDN); else mpfr_abs(mx, B, MPFR_RNDN);
      mpfr_mul_2si(mx, mx, -255, MPFR_RNDN);
      mpfr_add(M, M, mx, MPFR_RNDN);
      ASSERT_LT(mpfr_cmp(D, M), 0) << "wide_add beyond its bound, case " << i;
      if (kind == 1) {
        // Exponents within 64: exact before the final truncation.
        worst_add = std::max(worst_add, rel_err_log2(s, R));
      }
      mpfr_clears(G, D, M, mx, static_cast<mpfr_ptr>(nullptr));
      mpfr_sub(R, A, B, MPFR_RNDN);
      if (!mpfr_zero_p(R)) ASSERT_LT(rel_err_log2(vl::wide_sub(a, b), R), -186.0 + 65.0) << i;
    }

    mpfr_div(R, A, B, MPFR_RNDN);
    worst_div = std::max(worst_div, rel_err_log2(vl::wide_div(a, b), R));

    wide pa = a;
    pa.sign = 0;
    wide_to_mpfr(A, pa);
    mpfr_sqrt(R, A, MPFR_RNDN);
    worst_sqrt = std::max(worst_sqrt, rel_err_log2(vl::wide_sqrt(pa), R));

    uint64_t k = g() >> (g() % 64);
    if (k == 0) k = 3;
    mpfr_mul_ui(R, A, static_cast<unsigned long>(k), MPFR_RNDN);
    worst_u = std::max(worst_u, rel_err_log2(vl::wide_mul_u64(pa, k), R));
    mpfr_div_ui(R, A, static_cast<unsigned long>(k), MPFR_RNDN);
    worst_u = std::max(worst_u, rel_err_log2(vl::wide_div_u64(pa, k), R));
  }
  EXPECT_LT(worst_mul, -191.0);
  EXPECT_LT(worst_add, -191.0);
  EXPECT_LT(worst_u, -190.0);
  EXPECT_LT(worst_div, -186.0);
  EXPECT_LT(worst_sqrt, -186.0);
  std::printf("wide: worst log2 relative errors: mul %.2f, add (cancelling) %.2f, mul/div by integer %.2f, div %.2f, sqrt %.2f\n",
              worst_mul, worst_add, worst_u, worst_div, worst_sqrt);
  mpfr_clears(A, B, R, static_cast<mpfr_ptr>(nullptr));
}

// wide_round: whenever it claims success, every point of [v - err, v + err]
// rounds (by MPFR, with the binary64 range and subnormals) to its result in
// the current direction; when it declines, two points of the interval round
// apart in some direction or an end lies on a boundary.
struct RoundCheck {
  long claimed = 0, declined = 0;
  std::string first;
  int bad = 0;
};

int fe_flags() { return std::fetestexcept(FE_OVERFLOW | FE_UNDERFLOW | FE_INVALID | FE_DIVBYZERO); }

double mpfr_round_binary64(const mpfr_t x, mpfr_rnd_t rnd) {
  mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
  mpfr_set_emin(-1073);
  mpfr_set_emax(1024);
  mpfr_t y;
  mpfr_init2(y, 53);
  int t = mpfr_set(y, x, rnd);
  t = mpfr_check_range(y, t, rnd);
  mpfr_subnormalize(y, t, rnd);
  double d = mpfr_get_d(y, rnd);
  mpfr_clear(y);
  mpfr_set_emin(emin);
  mpfr_set_emax(emax);
  return d;
}

void check_round(RoundCheck& c, const wide& v, uint64_t err) {
  static const mpfr_rnd_t kR[4] = {MPFR_RNDN, MPFR_RNDU, MPFR_RNDD, MPFR_RNDZ};
  mpfr_t V, lo, hi, E;
  mpfr_inits2(400, V, lo, hi, E, static_cast<mpfr_ptr>(nullptr));
  wide_to_mpfr(V, v);
  mpfr_set_ui(E, static_cast<unsigned long>(err), MPFR_RNDN);
  mpfr_mul_2si(E, E, v.e - 192, MPFR_RNDN);
  mpfr_sub(lo, V, E, MPFR_RNDN);
  mpfr_add(hi, V, E, MPFR_RNDN);
  for (int m = 0; m < 4; m++) {
    std::fesetround(vlt::kModes[m]);
    std::feclearexcept(FE_ALL_EXCEPT);
    double out;
    bool ok = vl::wide_round(v, err, &out);
    int fl = fe_flags();
    std::fesetround(FE_TONEAREST);
    double a = mpfr_round_binary64(lo, kR[m]), b = mpfr_round_binary64(hi, kR[m]),
           mid = mpfr_round_binary64(V, kR[m]);
    if (ok) {
      c.claimed++;
      bool good = vl::bits(out) == vl::bits(a) && vl::bits(out) == vl::bits(b) && vl::bits(out) == vl::bits(mid);
      // Underflow: tininess before rounding (|v| < 2^-1022), which IEEE 754
      // allows; the oracle harness accepts it for a result of exactly 2^-1022.
      bool want_uf = v.e - 1 < -1022;
      // Overflow: the result rounded with an unbounded exponent exceeds the
      // largest double (an infinite result, or any value from 2^1024 on).
      bool want_of = std::isinf(out) || v.e > 1024;
      if (want_uf != ((fl & FE_UNDERFLOW) != 0) || want_of != ((fl & FE_OVERFLOW) != 0)) good = false;
      if (fl & (FE_INVALID | FE_DIVBYZERO)) good = false;
      if (!good && c.bad++ == 0) {
        char buf[200];
        std::snprintf(buf, sizeof buf, "mode %s: got %a, ends round to %a and %a, flags %d", vlt::kModeNames[m], out, a,
                      b, fl);
        c.first = buf;
      }
    } else {
      c.declined++;
    }
  }
  // A declined interval must hold a boundary: its ends round apart in some
  // direction, or its lower end is a double or a midpoint.
  bool any_ok = false, boundary = false;
  for (int m = 0; m < 4; m++) {
    std::fesetround(vlt::kModes[m]);
    double out;
    any_ok = vl::wide_round(v, err, &out) || any_ok;
    std::fesetround(FE_TONEAREST);
    if (vl::bits(mpfr_round_binary64(lo, kR[m])) != vl::bits(mpfr_round_binary64(hi, kR[m]))) boundary = true;
  }
  for (mpfr_ptr end : {static_cast<mpfr_ptr>(lo), static_cast<mpfr_ptr>(hi)}) {
    if (mpfr_round_binary64(end, MPFR_RNDU) == mpfr_round_binary64(end, MPFR_RNDD)) boundary = true;
    mpfr_t a, b;
    mpfr_inits2(2000, a, b, static_cast<mpfr_ptr>(nullptr));
    mpfr_set(a, end, MPFR_RNDN);
    mpfr_set(b, end, MPFR_RNDN);
    mpfr_nextbelow(a);
    mpfr_nextabove(b);
    if (mpfr_round_binary64(a, MPFR_RNDN) != mpfr_round_binary64(b, MPFR_RNDN)) boundary = true;
    mpfr_clears(a, b, static_cast<mpfr_ptr>(nullptr));
  }
  if (!any_ok && !boundary && c.bad++ == 0) {
    char buf[200];
    std::snprintf(buf, sizeof buf, "declined an interval without a boundary: v = %016lx %016lx %016lx (e %ld), err %lu",
                  (unsigned long)v.m[0], (unsigned long)v.m[1], (unsigned long)v.m[2], static_cast<long>(v.e), static_cast<unsigned long>(err));
    c.first = buf;
  }
  mpfr_clears(V, lo, hi, E, static_cast<mpfr_ptr>(nullptr));
}

// A wide equal to the double d plus `off` units of 2^(e - 192) (off signed).
wide near_double(double d, int64_t off) {
  wide w = vl::wide_from_double(d);
  wide o = vl::wide_from_int(off);
  o.e += w.e - 192;
  return vl::wide_add(w, o);
}

TEST(KitWide, RoundingIsDecidedOnlyInsideOneCell) {
  std::mt19937_64 g(13);
  RoundCheck c;
  long n = vlt::scaled(3000);
  for (long i = 0; i < n; i++) {
    // Random values over the range, the subnormal grid and its neighbours.
    int band = static_cast<int>(i % 3);
    wide v = band == 0 ? random_wide(g, -1000, 1000) : band == 1 ? random_wide(g, -1080, -1015) : random_wide(g, 1020, 1025);
    check_round(c, v, g() >> (g() % 64));
    // Next to a double and to a midpoint, on both sides, with errors that
    // reach the boundary and that do not.
    double d = vlt::any_double(g);
    if (!std::isfinite(d) || d == 0) continue;
    int64_t off = static_cast<int64_t>(g() % 4096) - 2048;
    uint64_t err = g() % 3000;
    check_round(c, near_double(d, off), err);
    double dn = std::nextafter(d, 0.0);
    if (dn != 0 && std::isfinite(dn)) {
      // midpoint of d and dn, moved by off units
      mpfr_t M;
      mpfr_init2(M, 200);
      mpfr_set_d(M, d, MPFR_RNDN);
      mpfr_t N2;
      mpfr_init2(N2, 200);
      mpfr_set_d(N2, dn, MPFR_RNDN);
      mpfr_add(M, M, N2, MPFR_RNDN);
      mpfr_div_2ui(M, M, 1, MPFR_RNDN);
      wide mid = from_mpfr(M);
      wide o = vl::wide_from_int(off);
      o.e += mid.e - 192;
      check_round(c, vl::wide_add(mid, o), err);
      mpfr_clears(M, N2, static_cast<mpfr_ptr>(nullptr));
    }
  }
  // Exactly on boundaries, the overflow threshold and the bottom of the range.
  check_round(c, near_double(0x1.fffffffffffffp+1023, 1LL << 40), 5);
  check_round(c, near_double(0x1p-1074, 3), 1);
  check_round(c, near_double(0x1p-1074, -3), 1);
  check_round(c, near_double(0x1p-1022, -7), 2);
  check_round(c, near_double(0x1p-1060, 0), 0);
  EXPECT_EQ(c.bad, 0) << c.first;
  EXPECT_GT(c.claimed, 0);
  EXPECT_GT(c.declined, 0);
}

// The generators' rounding of constants: nearest on 192 bits.
TEST(KitWide, ConstantsRoundToNearest) {
  mpfr_t c, back, d;
  mpfr_inits2(600, c, back, d, static_cast<mpfr_ptr>(nullptr));
  mpfr_const_pi(c, MPFR_RNDN);
  for (int k = -3; k <= 3; k++) {
    mpfr_t v;
    mpfr_init2(v, 600);
    mpfr_mul_si(v, c, k == 0 ? 7 : k, MPFR_RNDN);
    mpfr_div_ui(v, v, 3, MPFR_RNDN);
    WideConst w = wide_const_of(v);
    wide_to_mpfr(back, wide{{w.m[0], w.m[1], w.m[2]}, w.e, static_cast<uint64_t>(w.sign)});
    mpfr_sub(d, back, v, MPFR_RNDN);
    mpfr_div(d, d, v, MPFR_RNDN);
    mpfr_abs(d, d, MPFR_RNDN);
    EXPECT_LT(mpfr_get_d(d, MPFR_RNDU), 0x1p-192) << k;
    EXPECT_TRUE(w.m[0] >> 63);
    mpfr_clear(v);
  }
  mpfr_clears(c, back, d, static_cast<mpfr_ptr>(nullptr));
}

}  // namespace
