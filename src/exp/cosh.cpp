// Correctly rounded hyperbolic cosine, cosh x = (e^x + e^-x)/2, in every
// rounding direction.
//
// The function is even: everything is computed on |x|.  Below 1/8 the even
// Taylor series is used.  Above, e^|x|/2 and e^-|x|/2 are written as
// 2^(+-k/4096 - 1) * e^(+-z) with k = round(|x| * 2^12/ln 2), the powers of two
// coming from the two 64-entry tables of the exponential (2^(i/4096) and
// 2^(i/64)); three formulas are chosen by the size of |x| (both exponentials
// up to 5; the negative one in a single word up to 53 ln 2; only the positive
// one beyond, where e^-|x| is below half an ulp of the result).  Each fast
// result comes with an error bound and is accepted when both ends of the error
// interval round alike; otherwise the accurate path recomputes the
// exponentials in double-double, and the few arguments still too close to a
// rounding boundary are answered by a table.
#include <velloran.h>

#include "../kit/vl_kit.h"

namespace {

using vl::bits;
using vl::dd;
using vl::fma_soft;
using vl::from_bits;

#include "cosh_tables.inc"
#include "exp_tables.inc"

constexpr uint64_t kSignMask = 0x8000000000000000ULL;

#include "hyp_exp.h"

// Small arguments: cosh x ~ 1 + x^2 (1/2 + k2 x^2 + k3 x^4 + k4 x^6 + k5 x^8).
constexpr double k2 = 0x1.5555555555554p-5;
constexpr double k3 = 0x1.6c16c16c1d0c0p-10;
constexpr double k4 = 0x1.a01a0075066b4p-16;
constexpr double k5 = 0x1.27faff8dcc1c8p-22;

// Small arguments, accurate: cosh x ~ 1 + a (g2 + g4 a + ... + g16 a^7) with
// a = x^2, the first four coefficients as double-doubles.
constexpr dd g2 = {0x1p-1, -0x1.c7e8db669f624p-111};
constexpr dd g4 = {0x1.5555555555555p-5, 0x1.5555555556135p-59};
constexpr dd g6 = {0x1.6c16c16c16c17p-10, -0x1.f49f4a6e838f2p-65};
constexpr dd g8 = {0x1.a01a01a01a01ap-16, 0x1.a4ffbe15316aap-76};
constexpr double g10 = 0x1.27e4fb7789f5cp-22;
constexpr double g12 = 0x1.1eed8eff9089cp-29;
constexpr double g14 = 0x1.939749ce13dadp-37;
constexpr double g16 = 0x1.ae9891efb6691p-45;

// Borders on the pattern of |x|.
constexpr uint64_t kTinyBorder = 0x3e4fffffffffffff;   // largest double below 2^-26
constexpr uint64_t kSmallBorder = 0x3fbfffffffffffff;  // largest double below 1/8
constexpr uint64_t kFive = 0x4014000000000000;         // 5
constexpr uint64_t k31_4 = 0x403f666666666666;         // 31.4
constexpr uint64_t k53Ln2 = 0x40425e4f7b2737fa;        // nearest double to 53 ln 2
constexpr uint64_t kOverflow = 0x408633ce8fb9f87d;     // largest |x| with a finite cosh
constexpr uint64_t kInfinity = 0x7ff0000000000000;

// Table lookup for the arguments whose cosh lies too close to a rounding
// boundary for the accurate path: returns hi + lo of the row of |x|, or v.
double cosh_hard_case_fix(double x, double v) {
  const double* r = vl::find_row(cosh_hard_cases, 21, abs_of(x));
  return r ? r[1] + r[2] : v;
}

// Final rounding of the accurate paths: S + F is the value, |F| at most an ulp
// of S.  When the low 20 bits of F are within 8 units of a multiple of 2^20
// (F is then near 0, half an ulp or an ulp of S, within the error of the path)
// or F is negligible against S, the value may straddle a rounding boundary and
// the hard-case table decides.
inline double cosh_final(double x, double S, double F, double result) {
  uint64_t fb = bits(F);
  int64_t es = static_cast<int64_t>((bits(S) >> 52) & 0x7ff);
  int64_t ef = static_cast<int64_t>((fb >> 52) & 0x7ff);
  if (((fb + 8) & 0xfffff) <= 16 || es - ef > 103) return cosh_hard_case_fix(x, result);
  return result;
}

// Accurate series for 2^-26 <= |x| < 1/8.
double cosh_small_accurate(double x) {
  double a = x * x;
  double al = fma_soft(x, x, -a);
  double w = (((g16 * a + g14) * a + g12) * a + g10) * a;
  double m = w + g8.hi;
  double l = (w - (m - g8.hi)) + g8.lo;
  constexpr dd tail[3] = {g6, g4, g2};
  for (const dd& c : tail) {
    double q = m * a;
    double r = fma_soft(m, a, -q);
    double mp = c.hi + q;
    l = ((((l * a) + r) + m * al) + c.lo) + (q - (mp - c.hi));
    m = mp;
  }
  // 1 + (a + al) (m + l) = h + s + b.
  double p = a * m;
  double r = fma_soft(a, m, -p);
  double b = ((al * m) + r) + a * l;
  double h = p + 1.0;
  double s = p - (h - 1.0);
  double o = s + b;
  // A tail o whose low 20 bits are all zero may sit exactly on a rounding
  // boundary of h + o while the true tail does not: it is moved one unit
  // towards the rounding error of o; a tail moved towards zero, or one whose
  // low bits are all ones, may belong to a hard case.
  uint64_t ob = bits(o);
  if ((ob & 0xfffff) == 0) {
    double err = b - (o - s);
    if (((ob ^ bits(err)) & kSignMask) == 0) return h + from_bits(ob + 1);
    o = from_bits(ob - 1);
    return cosh_hard_case_fix(x, o + h);
  }
  if ((ob & 0xfffff) == 0xfffff) return cosh_hard_case_fix(x, o + h);
  return h + o;
}

// The accurate path for any x: recomputes the reduction and evaluates the
// branch of |x| with double-double exponentials.
__attribute__((noinline)) double cosh_accurate(double x) {
  uint64_t a = bits(x) & ~kSignMask;
  double ax = from_bits(a);
  if (a <= kSmallBorder) {
    if (a <= kTinyBorder) return fma_soft(ax, 0x1p-55, 1.0);
    return cosh_small_accurate(x);
  }
  if (a > kOverflow) {
    if (a > kInfinity) return x + x;
    if (a == kInfinity) return ax;
    double h = vl::opaque(0x1p+1023);
    return h + h;
  }
  Reduction R = hyp_reduce(ax);
  int64_t k = R.k, km = -k;
  int64_t e = k >> 12, em = km >> 12;
  dd T = hyp_table(k);

  if (a > k53Ln2) {
    dd H = hyp_exp_accurate(ax, R.A, T.hi, T.lo);
    double S = H.lo + H.hi;
    double F = H.lo - (S - H.hi);
    double result = ((F + S) * 2.0) * pow2(e - 2);
    return cosh_final(x, S, F, result);
  }

  double sp = pow2(e - 1), sm = pow2(em - 1);
  double v = T.hi * sp;
  double s, b;
  if (a <= kFive) {
    double u = sp * T.lo;
    dd Tm = hyp_table(km);
    double L = Tm.hi * sm, G = Tm.lo * sm;
    dd H1 = hyp_exp_accurate(ax, R.A, v, u);
    dd H2 = hyp_exp_accurate(-ax, -R.A, L, G);
    s = H1.hi + H2.hi;
    b = ((H2.hi + (H1.hi - s)) + H2.lo) + H1.lo;
  } else {
    double u = T.lo * sp;
    double I = hyp_table_hi(km) * sm;
    dd H1 = hyp_exp_accurate(ax, R.A, v, u);
    if (a > k31_4) {
      s = I + H1.hi;
      b = ((H1.hi - s) + I) + H1.lo;
    } else {
      double G = hyp_table(km).lo * sm;
      dd H2 = hyp_exp_accurate(-ax, -R.A, I, G);
      s = H1.hi + H2.hi;
      b = ((H2.hi + (H1.hi - s)) + H2.lo) + H1.lo;
    }
  }
  double S = s + b;
  double F = b - (S - s);
  return cosh_final(x, S, F, F + S);
}

}  // namespace

extern "C" double vl_cr_cosh(double x) {
  uint64_t a = bits(x) & ~kSignMask;
  if (a <= kSmallBorder) {
    // cosh x - 1 and x 2^-55 both lie strictly between 0 and half an ulp of 1
    // here (x^2/2 < 2^-53), so 1 + |x| 2^-55 rounded once rounds like cosh x;
    // x = 0 gives 1 exactly.
    if (a <= kTinyBorder) return fma_soft(from_bits(a), 0x1p-55, 1.0);
    double x2 = x * x, x4 = x2 * x2;
    double g = ((((k4 * x2 + k3) + k5 * x4) * x4) + (k2 * x2 + 0.5)) * x2;
    double b = 0x1.84p-51 * x2;
    double left = (g - b) + 1.0, right = (g + b) + 1.0;
    if (left == right) return left;
    return cosh_small_accurate(x);
  }
  if (a > kOverflow) {
    if (a > kInfinity) return x + x;
    if (a == kInfinity) return from_bits(a);
    double h = vl::opaque(0x1p+1023);
    return h + h;
  }
  double ax = from_bits(a);
  Reduction R = hyp_reduce(ax);
  int64_t k = R.k;
  int64_t e = k >> 12;
  dd T = hyp_table(k);
  double z = (ax - C1 * R.A) + C2 * R.A;
  double z2 = z * z;
  double Pp = ((q3 + q4 * z) * z2 + (1.0 + 0.5 * z)) * z;

  if (a > k53Ln2) {
    // e^-|x| is below half an ulp of the result: cosh |x| = 2^(e-1) th (1 + P+).
    double Cc = (Pp * T.hi) + T.lo;
    double B = 0x1.1b578c96db19bp-63 * T.hi;
    double left = (Cc - B) + T.hi, right = (Cc + B) + T.hi;
    // Two scalings keep 2^(e-2) a normal double up to e = 1025; an overflow
    // happens, correctly rounded, in the last one.
    if (left == right) return (left * pow2(e - 2)) * 2.0;
    return cosh_accurate(x);
  }

  int64_t km = -k, em = km >> 12;
  double sp = pow2(e - 1), sm = pow2(em - 1);
  double v = T.hi * sp;
  double Pm = ((q3 - q4 * z) * z2 + (1.0 - 0.5 * z)) * (-z);
  if (a <= kFive) {
    double u = sp * T.lo;
    dd Tm = hyp_table(km);
    double L = Tm.hi * sm, G = Tm.lo * sm;
    double M = v + L;
    double r = (v - M) + L;
    double D = (((Pm * L) + G) + r) + ((Pp * v) + u);
    double N = 0x1.c0ap-62 * M;
    double left = (D - N) + M, right = (D + N) + M;
    if (left == right) return left;
    return cosh_accurate(x);
  }
  // 5 < |x| <= 53 ln 2: the negative exponential in one word.
  double u = T.lo * sp;
  double I = hyp_table_hi(km) * sm;
  double D = (((Pm * I) + I) + u) + Pp * v;
  double J = 0x1.202p-63 * v;
  double left = (D - J) + v, right = (D + J) + v;
  if (left == right) return left;
  return cosh_accurate(x);
}

VL_TEST_HOOK(cosh_accurate, cosh_accurate)
