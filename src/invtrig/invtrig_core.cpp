// The shared routines of the invtrig family (declared in invtrig_core.h),
// compiled once per variant.
//
// 1. The accurate paths of asin and acos (asin_reduce): sqrt(1 - x^2) as a
//    corrected root, the rotation A = |x| cos(k pi/64) - sqrt(1 - x^2)
//    sin(k pi/64) with B = A^2, and the series in B (error budget in asin.cpp
//    and acos.cpp).
//
// 2. The last steps of atan, asin and acos: the arctangent of a non-negative
//    wide value, and each function's argument for it, in the kit's wide
//    arithmetic (src/kit/vl_wide.h).
//
// Last steps.  Method, for a >= 0:
//   a > 1:      atan a = pi/2 - atan(1/a);
//   a >= 2^-3:  atan a = 2 atan(a / (1 + sqrt(1 + a^2))), applied j times
//               (j <= 3 from a <= 1: after j steps the argument is at most
//               tan(pi/2^(j+2)), and tan(pi/32) < 2^-3);
//   a < 2^-3:   atan a = a (1 - z/3 + z^2/5 - ... + z^30/61), z = a^2 <
//               2^-6, by Horner's rule (31 terms cost less than the six
//               more halvings a shorter series would need).
// and the arguments
//   asin x = atan(x / sqrt(1 - x^2)),  1 - x^2 = (1 - |x|)(1 + |x|);
//   acos x = 2 atan(sqrt((1 - x)/(1 + x)))   (no cancellation anywhere).
//
// Error bound (u = 2^-191; the bounds of each operation are those stated at
// the top of vl_wide.h; first-order sums, the second-order terms are below
// 2^-360):
//   * Relative errors of an argument do not grow: for a >= 0 the relative
//     condition numbers of atan (a/((1 + a^2) atan a)) and of the halving
//     map g(a) = a/(1 + sqrt(1 + a^2)) (1/sqrt(1 + a^2)) are at most 1, and
//     that of 1/a is 1.
//   * One halving step from an exactly known a: a^2 within u, 1 + a^2 within
//     2.01 u (the error of a^2 enters scaled by a^2/(1 + a^2) < 1; the
//     addition of two positive terms u + 2^-255), the root within
//     1.01 u + 32 u, 1 + root within 0.6 * 33.1 u + 1.01 u < 21 u (root >= 1),
//     the quotient within 32 u + 21 u: 54 u per step, 3 steps 162 u.
//   * The reciprocal 1/a: 32 u (wide_div).
//   * Series: the coefficients 1/(2k+1) within u/2 (tools/invtrig/gen_invtrig_wide
//     .cpp, nearest on 192 bits), z within u; each Horner step c_k - z acc
//     within 2.01 u of its own value, earlier errors damped by z acc/c_k <
//     2^-6 * 1.1: the polynomial within 2.7 u, the final product by a
//     within u more; the omitted tail is below z^31/63 < 2^-191 (relative):
//     4.2 u.
//   * pi/2 - atan(1/a): pi/2 within u/2 relative, atan(1/a) <= pi/4 <= the
//     result, the subtraction within u: at most 2 u more.
//   So atan of an argument known within relative d is within
//   d + 32 u + 162 u + 4.2 u + 2 u < d + 201 u.
//   asin: 1 - |x| and 1 + |x| within u each (exact when |x| >= 2^-64), the
//     product within 3 u, its root within 1.5 u + 32 u, the quotient within
//     32 u + 33.5 u: d = 65.5 u, total < 267 u.
//   acos: 1 - x and 1 + x within u each, their quotient within 34 u, the
//     root within 17 u + 32 u: d = 49 u, total < 250 u (times 2 is exact).
// Every result is thus within 300 u = 600 * 2^-192 relative (< 2^-182.7),
// and err_units = 1024 covers it (|v - exact| < eps |exact| and
// |exact| < 2^v.e (1 + eps)).  The hardest binary64 cases of these functions
// lie about 2^-120 relative from a rounding boundary at the closest known:
// the margin is about 2^62.
#include "invtrig_core.h"

#include <cstdint>

VL_BEGIN_SHARED

namespace {

using vl::dd;
using vl::fmadd;
using vl::data::kAsinSeriesA4;
using vl::data::kAsinSeriesPairs;
using vl::data::kAsinSeriesTail;
using vl::data::kInvtrigWidePio2;
using vl::data::kInvtrigWideSeries;
using vl::data::kInvtrigWideTerms;
using vl::data::kSinPi64Table;

// Offset around which the two products of the rotation are taken exactly.
constexpr double kRotationOffset = 0.09375;

// sqrt(1 - x^2) = e + ec, ec the first-order correction of the rounded root.
struct asin_root {
  double e, ec;
};

inline asin_root asin_root_of(double x) {
  // 1 - x^2 = d + dl.
  double p = x * x;
  double p_err = fmadd(x, x, -p);
  double d = 1.0 - p;
  double dl = ((-p) - (d - 1.0)) - p_err;
  double v = dl + d;
  double dl2 = dl - (v - d);
  double e = __builtin_sqrt(v);
  double e_err = fmadd(e, e, -v);
  double ec = (dl2 - e_err) * (0.5 / e);
  return asin_root{e, ec};
}

// A = A_hi + A_lo = |x| cos(k pi/64) - sqrt(1 - x^2) sin(k pi/64), and
// B + B_lo = A^2.
struct asin_rotated {
  double A_hi, A_lo, B, B_lo;
};

inline asin_rotated asin_rotate(double ax, asin_root root, int ki) {
  if (ki == 32) {
    // cos(pi/2) = 0, sin(pi/2) = 1: A = -sqrt(1 - x^2) = -(e + ec), taken
    // directly.  The products around the offset below would leave errors of
    // about 2^-103 absolute, large next to A when |x| is next to 1.
    double A_hi = -root.e, A_lo = -root.ec;
    double B = A_hi * A_hi;
    double B_err = fmadd(A_hi, A_hi, -B);
    double t2 = A_hi * A_lo;
    return asin_rotated{A_hi, A_lo, B, (t2 + t2) + B_err};
  }
  // cos(k pi/64) = h1 + g1, sin(k pi/64) = h2 + g2.
  double g1 = kSinPi64Table[32 - ki][0], h1 = kSinPi64Table[32 - ki][1];
  double g2 = kSinPi64Table[ki][0], h2 = kSinPi64Table[ki][1];
  double e = root.e, ec = root.ec;
  // The main part h1 |x| - h2 e is formed as h1 db - h2 da with da = e - h1
  // and db = |x| - h2, both products taken exactly around the offset.
  double da = e - h1;
  double db = ax - h2;
  double u = fmadd(h2, da, kRotationOffset);
  double up = u - kRotationOffset;
  double u_err = fmadd(h2, da, -up);
  double w = fmadd(h1, db, kRotationOffset);
  double wp = w - kRotationOffset;
  double w_err = fmadd(h1, db, -wp);
  double A0 = wp - up;
  double low = (((g1 * db) - (h1 * g2)) - ((h2 * (ec - g1)) + (g2 * da))) - (u_err - w_err);
  double A_hi = low + A0;
  double A_lo = low - (A_hi - A0);
  double B = A_hi * A_hi;
  double B_err = fmadd(A_hi, A_hi, -B);
  double t2 = A_hi * A_lo;
  double B_lo = (t2 + t2) + B_err;
  return asin_rotated{A_hi, A_lo, B, B_lo};
}

// F + G = a0 + a1 B + ... + a7 B^7, the last four steps in double-double.
inline dd asin_series(double B, double B_lo) {
  double E = ((kAsinSeriesTail[2] * B + kAsinSeriesTail[1]) * B + kAsinSeriesTail[0]) * B;
  double F = E + kAsinSeriesA4[0];
  double G = (E - (F - kAsinSeriesA4[0])) + kAsinSeriesA4[1];
  for (int j = 0; j < 4; j++) {
    double C_hi = kAsinSeriesPairs[j][0], C_lo = kAsinSeriesPairs[j][1];
    double H = F * B;
    double H_err = fmadd(F, B, -H);
    double Fp = C_hi + H;
    G = (((H_err + ((G * B) + (F * B_lo))) + C_lo) + (H - (Fp - C_hi)));
    F = Fp;
  }
  return dd{F, G};
}

// The error units of the last steps' results, for wide_round: 300 units of
// 2^-191 relative at most (the budget above), and 1024 covers it.
constexpr uint64_t kInvtrigWideErrUnits = 1024;

}  // namespace

asin_reduced asin_reduce(double x, double t) {
  asin_root root = asin_root_of(x);
  double k = vl::roundeven_exact(abs_bits(t) * k64OverPi);
  asin_rotated rot = asin_rotate(abs_bits(x), root, static_cast<int>(k));
  dd series = asin_series(rot.B, rot.B_lo);
  return asin_reduced{k, rot.A_hi, rot.A_lo, series.hi, series.lo};
}

// atan a for a > 0 (a.sign ignored), within 201 u relative of atan of the
// exact a given.
vl::wide invtrig_wide_atan(vl::wide a) {
  using namespace vl;
  a.sign = 0;
  const wide one = wide_from_int(1);
  bool inverted = wide_cmp_abs(a, one) > 0;
  if (inverted) a = wide_div(one, a);
  int64_t halvings = 0;
  while (a.e > -3) {  // a >= 2^-3 (2^(e-1) <= a < 2^e)
    wide r = wide_sqrt(wide_add(one, wide_mul(a, a)));
    a = wide_div(a, wide_add(one, r));
    halvings++;
  }
  wide z = wide_mul(a, a);
  wide acc = kInvtrigWideSeries[kInvtrigWideTerms - 1];
  for (int k = kInvtrigWideTerms - 2; k >= 0; k--) acc = wide_sub(kInvtrigWideSeries[k], wide_mul(z, acc));
  wide r = wide_ldexp(wide_mul(a, acc), halvings);
  if (inverted) r = wide_sub(kInvtrigWidePio2, r);
  return r;
}

// Rounds v (a result within 2^-182.7 relative) in the current direction.
// wide_round declines only when the exact value lies within 2^-182 relative
// of a rounding boundary.  No value of atan, asin or acos at a double is a
// double or a midpoint except atan 0, asin 0 and acos 1, which the units
// settle before any path (the others are transcendental, by Lindemann-
// Weierstrass), and the closest known approaches lie near 2^-120 relative;
// should it decline all the same, the rounding of v is returned.
double invtrig_wide_round(const vl::wide& v) {
  double out;
  vl::wide_round(v, kInvtrigWideErrUnits, &out);
  return out;
}

// arctan x for finite non-zero x.
vl::wide invtrig_wide_atan_of(double x) {
  vl::wide r = invtrig_wide_atan(vl::wide_from_double(x));
  r.sign = x < 0;
  return r;
}

// arcsin x for 0 < |x| < 1.
vl::wide invtrig_wide_asin_of(double x) {
  using namespace vl;
  const wide one = wide_from_int(1);
  wide a = wide_from_double(x);
  a.sign = 0;
  wide p = wide_mul(wide_sub(one, a), wide_add(one, a));
  wide r = invtrig_wide_atan(wide_div(a, wide_sqrt(p)));
  r.sign = x < 0;
  return r;
}

// arccos x for |x| < 1.
vl::wide invtrig_wide_acos_of(double x) {
  using namespace vl;
  const wide one = wide_from_int(1);
  wide a = wide_from_double(x);
  wide q = wide_div(wide_sub(one, a), wide_add(one, a));
  return wide_ldexp(invtrig_wide_atan(wide_sqrt(q)), 1);
}

VL_END_SHARED
