// Correctly rounded hyperbolic sine, sinh x = (e^x - e^-x)/2, in every
// rounding direction.
//
// The function is odd: everything is computed on |x| and the sign t = +-1 of
// x is applied to the terms of the final sums, so that sinh(-x) = -sinh(x) in
// every direction.  Below 1/4 the odd Taylor series is used.  Above, e^|x|/2
// and e^-|x|/2 are written as 2^(+-k/4096 - 1) * e^(+-z) with
// k = round(|x| * 2^12/ln 2), the powers of two coming from the two 64-entry
// tables of the exponential (2^(i/4096) and 2^(i/64)); three formulas are
// chosen by the size of |x| (both exponentials up to 5; the negative one in a
// single word up to 53 ln 2; only the positive one beyond, where e^-|x| is
// below half an ulp of the result).  Each fast result comes with an error
// bound and is accepted when both ends of the error interval round alike;
// otherwise the accurate path recomputes the exponentials in double-double,
// and the few arguments still too close to a rounding boundary are answered by
// a table.
#include <velloran.h>

#include "../kit/vl_kit.h"

namespace {

using vl::bits;
using vl::dd;
using vl::fma_soft;
using vl::from_bits;

#include "exp_tables.inc"
#include "sinh_tables.inc"

constexpr uint64_t kSignMask = 0x8000000000000000ULL;

#include "hyp_exp.h"

// Small arguments: sinh x ~ x + x^3 (s2 + s3 x^2 + s4 x^4 + s5 x^6 + s6 x^8).
constexpr double s2 = 0x1.5555555555555p-3;
constexpr double s3 = 0x1.111111111151ep-7;
constexpr double s4 = 0x1.a01a019d0c767p-13;
constexpr double s5 = 0x1.71de444a96e11p-19;
constexpr double s6 = 0x1.ae84653752420p-26;

// Small arguments, accurate: sinh x ~ x + x^3 (d3 + d5 x^2 + ... + d17 x^14),
// the first five coefficients as double-doubles.
constexpr dd d3 = {0x1.5555555555555p-3, 0x1.555555555552fp-57};
constexpr dd d5 = {0x1.1111111111111p-7, 0x1.11111115cf00dp-63};
constexpr dd d7 = {0x1.a01a01a01a01ap-13, 0x1.a0011c925b85cp-73};
constexpr dd d9 = {0x1.71de3a556c734p-19, -0x1.b4e2835532bcdp-73};
constexpr dd d11 = {0x1.ae64567f54482p-26, -0x1.defcf17a6ab79p-81};
constexpr double d13 = 0x1.6124613aef206p-33;
constexpr double d15 = 0x1.ae7f36beea815p-41;
constexpr double d17 = 0x1.95785063cd974p-49;

// Borders on the pattern of |x|.
constexpr uint64_t kTinyBorder = 0x3e57137449123ef6;   // 0x1.7137449123ef6p-26
constexpr uint64_t kSmallBorder = 0x3fcfffffffffffff;  // largest double below 1/4
constexpr uint64_t kFive = 0x4014000000000000;         // 5
constexpr uint64_t k31_4 = 0x403f666666666666;         // 31.4
constexpr uint64_t k53Ln2 = 0x40425e4f7b2737fa;        // nearest double to 53 ln 2
constexpr uint64_t kOverflow = 0x408633ce8fb9f87d;     // largest |x| with a finite sinh
constexpr uint64_t kMaxFinite = 0x7fefffffffffffff;

// Table lookup for the arguments whose sinh lies too close to a rounding
// boundary for the accurate path: returns s*hi + s*lo of the row of |x|, or v.
double sinh_hard_case_fix(double x, double v) {
  const double* r = vl::find_row(sinh_hard_cases, 51, abs_of(x));
  if (!r) return v;
  double s = (bits(x) & kSignMask) ? -1.0 : 1.0;
  return s * r[1] + s * r[2];
}

// Final rounding of the accurate paths: S + G is the value, |G| at most an ulp
// of S.  When the low 20 bits of G are within 8 units of a multiple of 2^20
// (G is then near 0, half an ulp or an ulp of S, within the error of the path)
// or G is negligible against S, the value may straddle a rounding boundary and
// the hard-case table decides.
inline double sinh_final(double x, double S, double G, double result) {
  uint64_t gb = bits(G);
  int64_t es = static_cast<int64_t>((bits(S) >> 52) & 0x7ff);
  int64_t eg = static_cast<int64_t>((gb >> 52) & 0x7ff);
  if (((gb + 8) & 0xfffff) <= 16 || es - eg > 103) return sinh_hard_case_fix(x, result);
  return result;
}

// Accurate series for 0x1.7137449123ef6p-26 < |x| < 1/4.
double sinh_small_accurate(double x) {
  double x2 = x * x;
  double x2l = fma_soft(x, x, -x2);
  double w = ((d17 * x2 + d15) * x2 + d13) * x2;
  double m = w + d11.hi;
  double l = (w - (m - d11.hi)) + d11.lo;
  constexpr dd tail[4] = {d9, d7, d5, d3};
  for (const dd& c : tail) {
    double q = m * x2;
    double r = fma_soft(x2, m, -q);
    double mp = c.hi + q;
    l = ((((l * x2) + r) + m * x2l) + c.lo) + (q - (mp - c.hi));
    m = mp;
  }
  // x + x^3 (m + l), with x^2 = x2 + x2l.
  double g = x * m;
  double f = fma_soft(m, x, -g);
  double hh = fma_soft(g, x2, -(x2 * g));
  double s = x + x2 * g;
  double r = x2 * g - (s - x);
  double b = ((x2l * g) + hh) + x2 * ((l * x) + f);
  double o = r + b;
  // A tail o whose low bits are all zero may sit exactly on a rounding
  // boundary of s + o while the true tail does not: move it one unit towards
  // the rounding error of o.
  uint64_t ob = bits(o);
  if ((ob & 0xfffff) == 0) {
    double err = b - (o - r);
    bool same = ((ob ^ bits(err)) & kSignMask) == 0;
    o = from_bits(same ? ob + 1 : ob - 1);
  }
  return s + o;
}

// The accurate path for any x: recomputes the reduction and evaluates the
// branch of |x| with double-double exponentials.
__attribute__((noinline)) double sinh_accurate(double x) {
  uint64_t a = bits(x) & ~kSignMask;
  if (a <= kSmallBorder) {
    if (a <= kTinyBorder) return fma_soft(x, 0x1p-55, x);
    return sinh_small_accurate(x);
  }
  if (a > kOverflow) {
    if (a > kMaxFinite) return x + x;
    double h = vl::opaque((bits(x) & kSignMask) ? -0x1p+1023 : 0x1p+1023);
    return h + h;
  }
  double ax = from_bits(a);
  double t = (bits(x) & kSignMask) ? -1.0 : 1.0;
  Reduction R = hyp_reduce(ax);
  int64_t k = R.k, km = -k;
  int64_t e = k >> 12, em = km >> 12;
  dd T = hyp_table(k);

  if (a > k53Ln2) {
    dd H = hyp_exp_accurate(ax, R.A, T.hi, T.lo);
    double S = H.lo + H.hi;
    double G = H.lo - (S - H.hi);
    double result = ((G * t + S * t) * 2.0) * pow2(e - 2);
    return sinh_final(x, S, G, result);
  }

  double sp = pow2(e - 1), sm = pow2(em - 1);
  double v = T.hi * sp, u = sp * T.lo;
  double E, F;
  if (a <= kFive) {
    dd Tm = hyp_table(km);
    double L = Tm.hi * sm, G = Tm.lo * sm;
    dd H1 = hyp_exp_accurate(ax, R.A, v, u);
    dd H2 = hyp_exp_accurate(-ax, -R.A, L, G);
    E = H1.hi - H2.hi;
    F = (((H1.hi - E) - H2.hi) - H2.lo) + H1.lo;
  } else {
    double I = hyp_table_hi(km) * sm;
    dd H1 = hyp_exp_accurate(ax, R.A, v, u);
    if (a > k31_4) {
      E = H1.hi - I;
      F = ((H1.hi - E) - I) + H1.lo;
    } else {
      double G = hyp_table(km).lo * sm;
      dd H2 = hyp_exp_accurate(-ax, -R.A, I, G);
      E = H1.hi - H2.hi;
      F = (((H1.hi - E) - H2.hi) - H2.lo) + H1.lo;
    }
  }
  double S = E + F;
  double G = F - (S - E);
  double result = G * t + S * t;
  return sinh_final(x, S, G, result);
}

}  // namespace

extern "C" double vl_cr_sinh(double x) {
  uint64_t a = bits(x) & ~kSignMask;
  if (a <= kSmallBorder) {
    // sinh x - x and x 2^-55 both lie strictly between 0 and half an ulp of x
    // here, so x (1 + 2^-55) rounded once rounds like sinh x.
    if (a <= kTinyBorder) return fma_soft(x, 0x1p-55, x);
    double x2 = x * x, x4 = x2 * x2, x3 = x * x2;
    double f = ((s3 * x2 + s2) + ((s5 * x2 + s4) + s6 * x4) * x4) * x3;
    double b = x3 * 0x1.cp-53;
    double left = (f - b) + x, right = (f + b) + x;
    if (left == right) return left;
    return sinh_small_accurate(x);
  }
  if (a > kOverflow) {
    if (a > kMaxFinite) return x + x;
    double h = vl::opaque((bits(x) & kSignMask) ? -0x1p+1023 : 0x1p+1023);
    return h + h;
  }
  double ax = from_bits(a);
  double t = (bits(x) & kSignMask) ? -1.0 : 1.0;
  Reduction R = hyp_reduce(ax);
  int64_t k = R.k;
  int64_t e = k >> 12;
  dd T = hyp_table(k);
  double z = (ax - C1 * R.A) + C2 * R.A;
  double z2 = z * z;
  double Pp = ((q3 + q4 * z) * z2 + (1.0 + 0.5 * z)) * z;

  if (a > k53Ln2) {
    // e^-|x| is below half an ulp of the result: sinh |x| = 2^(e-1) th (1 + P+).
    double Cc = ((Pp * T.hi) + T.lo) * t;
    double B = 0x1.1b6p-63 * T.hi;
    double left = (Cc - B) + T.hi * t, right = (Cc + B) + T.hi * t;
    // Two scalings keep 2^(e-2) a normal double up to e = 1025; an overflow
    // happens, correctly rounded, in the last one.
    if (left == right) return (left * pow2(e - 2)) * 2.0;
    return sinh_accurate(x);
  }

  int64_t km = -k, em = km >> 12;
  double sp = pow2(e - 1), sm = pow2(em - 1);
  double v = T.hi * sp, u = sp * T.lo;
  double Pm = ((q3 - q4 * z) * z2 + (1.0 - 0.5 * z)) * (-z);
  if (a <= kFive) {
    dd Tm = hyp_table(km);
    double L = Tm.hi * sm, G = Tm.lo * sm;
    double d = v - L;
    double M = d * t;
    double r = (v - d) - L;
    double D = ((r - ((Pm * L) + G)) + ((Pp * v) + u)) * t;
    double N = 0x1.c0ap-62 * M;
    double left = (D - N) + M, right = (D + N) + M;
    if (left == right) return left;
    return sinh_accurate(x);
  }
  // 5 < |x| <= 53 ln 2: the negative exponential in one word.
  double I = hyp_table_hi(km) * sm;
  double D = ((u - ((Pm * I) + I)) + (Pp * v)) * t;
  double J = 0x1.202p-63 * (v * t);
  double left = (D - J) + v * t, right = (D + J) + v * t;
  if (left == right) return left;
  return sinh_accurate(x);
}

VL_TEST_HOOK(sinh_accurate, sinh_accurate)
