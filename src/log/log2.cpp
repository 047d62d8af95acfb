// Base-2 logarithm, correctly rounded in the current rounding direction.
//
// Method.  x = 2^e * M with M = 1.m in [1, 2).  Powers of two return e
// exactly.
//   Near-1 fast path, |x - 1| < kLogNearWindow = 2^-6: log1p's evaluation
//   g + h of log(1 + z) at z = x - 1 (exact), as for log (src/log/log.cpp),
//   times 1/log 2 = ch + cl (kLog2A1Hi, kLog2A1Lo): g ch as at + er exactly,
//   G = mul_add(h, ch, mul_add(g, cl, er)), h cl dropped (vl::log_near_eval,
//   src/log/log1p_eval.h), with log's near-1 bound times kLog2NearErrScale;
//   when its test fails the accurate path below decides.
//   Fast path away from 1: log's fast evaluation (vl::log_fast_sum,
//   src/log/log_fast_eval.h: one table row r ~ 1/t' of x = 2^e t', z = r t'
//   - 1 exact, s.hi + l ~ e log 2 - log r + log(1 + z)) times 1/log 2 = ch +
//   cl (kLog2A1Hi, kLog2A1Lo): at = s.hi ch with its exact residual er, m1 =
//   l ch + er and g = s.hi cl + m1 (vl::mul_add), l cl left out
//   (log2_fast_value).  The result at + g is within kLog2FastErr of log2 x;
//   when both ends of that interval round alike the low end is returned.
//   Accurate path: the fraction of log2 x, rounded to 16 bits, is cut into
//   four hexadecimal digits d1..d4; the product of the factors
//   F1[d1]*F2[d2]*F3[d3]*F4[d4] ~ 2^-(0.d1d2d3d4 in base 16)
//   (kLog2Factor) is formed exactly as t + te, M*(t + te) - 1 = D + Ed is
//   computed as a double-double, |D| <= 2^-17.5 (|log2(1 + D)| <= 2^-17 +
//   2^-23.5: half a unit of the 16-bit fraction, and four factors rounded to
//   26 bits), and
//     log2 x = e - sum log2(F_k[d_k]) + log2(1 + D + Ed)
//   with the factor logarithms as triple-doubles (kLog2FactorLog) and the
//   series of log2(1 + D) evaluated in double-double.  The sum R + Rm + low
//   of these terms is rounded once when its error interval (the bound below)
//   holds no rounding boundary; otherwise the last step log2_last evaluates
//   log2 x on 192 bits (vl::log_wide_log2, log_core.cpp).
//
// Special cases: NaN, infinities, zeros, negative numbers; powers of two
// return their exponent exactly before any path (they are the only doubles
// whose base-2 logarithm is a rounding boundary, so no other argument can
// make the last step's rounding decline).
//
// Error budget.
//   Near-1 fast path, relative (tools/log/log_err_budget.cpp computes every
//   term and checks kLog2NearErrScale with kLog1pErrMid and kLogNearErrLin,
//   read from log_consts.h): log's count without the ends times |c| <=
//   1.4427, plus G's rounding (and, without the fused instruction, that of
//   its product h ch), the dropped h cl (|cl| <= 2^-55.9 |c|), u = g cl +
//   er (its product too without the instruction), ch + cl against c
//   (2^-105 |c|), and the ends' rounding.  The part in |z|^3: 4.90 units of
//   2^-52 |z|^3 against 2.75 * 1.8125 = 4.98; the part in |z|: 13.21 units
//   of 2^-104 |z| against 16 * 1.8125 = 29.
//   kLog2NearErrScale = 0x1.dp+0, 5/4 of 1/log 2 rounded up.
//   tests/cpp/log/log_near_one.cpp measures the error of at + G against MPFR
//   relative to the bound.
//   Fast path away from 1, absolute, in units of 2^-72 (tools/log/
//   log_err_budget.cpp computes every term and checks kLog2FastErr; output
//   tools/log/log_err_budget.txt):
//     log's budget for s.hi + l without its test's ends, 11.51 units
//       (src/log/log.cpp), times 1/log 2 < 1.4427: 16.61;
//     |l| <= z^2/2 (1 + |z|) + 2^-33.6 <= 2^-18.76 (|z| < 0x1.16p-9), so
//       l ch, m1 (|er| <= 2^-42.5), g (|s.hi cl| < 2^-45.9) and the test's
//       ends lie below 2^-18.23: m1's and g's roundings, and l ch's without
//       the fused instruction, at most 2^-71 each: 6;
//     l cl left out: 0.22; ch + cl against 1/log 2 (2^-107 relative) times
//       |s.hi| <= 745: below 2^-97; s.hi cl's own rounding: below 2^-97;
//     the ends g -+ kLog2FastErr rounded: 2.
//   Total 24.83 units, within kLog2FastErr = 0x1.cp-68 = 28 units (2^-67.19).
//   Log2Paths.FastValueWithinItsBudget measures at + g against MPFR in all
//   four directions (worst seen about 10 units).  The bound is absolute: next
//   to the near-1 window (|log2 x| >= 0.0223 there) about 1 argument in 140
//   reaches the accurate path, falling as 1/|log2 x| away from it (0.03% of
//   [1/2, 2] uniform; Log2Paths.FastPathSettlesOrdinaryArguments).  (The
//   former fast path, a two-level table product and its own polynomial
//   within 2 units, cost about 1.5x glibc's log2; this one shares log's row
//   table and polynomial.)
//   Accurate path, relative to log2 x (term by term, each rounding counted
//   as 2^-52 relative, as in the directed modes; the largest error measured
//   against MPFR is 2^-104.6, next to 1):
//     factor logarithms: hs and ms exact, ls within 4 * 2^-146 + 3 * 2^-145
//       <= 2^-142 absolute;
//     D + Ed = M (t + te) - 1: w, A, Bp, Be and wm exact, the compensations
//       leave <= 8 roundings of terms below 2^-52 |D|: <= 2^-102 |D|;
//     series log2(1 + D + Ed) ~ J + I: the polynomial <= 2^-106 relative on
//       |D| <= 2^-17 (tools/log/log_poly.sollya, truncation and coefficients
//       together), double-double Horner <= 2^-101 |J|, the error of Ed
//       carried over <= 2^-102 |J|;
//     final sums: Op, P and R by fast two-sums (exact to nearest; in the
//       directed modes the error term itself is rounded once, <= 2^-52 ulp),
//       low rounded: <= 2^-103 |P| + 2^-104 |R|.
//   |J + I| <= 2^-16.9 and the result is at least 2^-17 when the factor part
//   is not zero (the fraction is rounded to 16 bits), |J + I| ~ |log2 x| when
//   it is, so all of this stays below 2^-99.5 |log2 x|.  The test uses
//   2^-96 |R| (log2_accurate): a factor 11 of margin over the derivation,
//   2^8.6 over the measured worst case.
//   Last step: vl::log_wide_log2, relative error < 2^-185, rounded with
//   2^-183 (log_core.cpp).
//
// Hard cases.  The family's hard cases (logt::family_cases_for_log of
// tests/cpp/log/log_cases.h: the scanned arguments of log and log10 from
// tools/log/log_hard_case_args.h, the arguments next to 1, log1p's own cases
// as 1 + t) and the borders of the fast path's rows and of the near-1
// window (tests/cpp/functions/log2.cpp) are checked against MPFR in all four
// directions through the whole function, the accurate path alone and the
// last step alone.  Any argument closer to a boundary than the accurate test
// admits goes to the last step, whose 2^-183 leaves no double argument
// undecided (log_core.cpp).
//
// Provenance.  The accurate path's factor tables: tools/log/gen_log2_tables.cpp
// -> src/log/log2_tables.inc; the fast path's row table and polynomial are
// log's (src/log/log.cpp); the accurate polynomial and the split of 1/log 2:
// tools/log/log_poly.sollya (src/log/log_consts.h); the last step's constants:
// tools/log/gen_log_wide_consts.cpp -> src/log/log_wide_consts.inc.  All are
// regenerated by tools/log/regen.sh.
#include <velloran.h>

#include <cmath>

#include "../kit/vl_kit.h"
#include "log1p_eval.h"
#include "log_consts.h"
#include "log_core.h"
#include "log_data.h"
#include "log_fast_eval.h"

namespace {

using vl::fmadd;

using namespace vl::data;

// x = 2^e * (1 + m*2^-52) for a positive finite non-zero x.
struct Log2Split {
  int64_t e;
  uint64_t m;
};

inline Log2Split log2_split(double x) {
  uint64_t b = vl::bits(x);
  uint64_t h = b >> 52;
  int64_t e;
  if (h == 0) {
    int g = __builtin_clzll(b);
    b <<= (g - 11);
    e = -1011 - g;
  } else {
    e = static_cast<int64_t>(h) - 1023;
  }
  return Log2Split{e, b & 0x000fffffffffffffULL};
}

// The fast approximation at + g of log2 x away from 1, for a positive finite
// x: log's fast evaluation times 1/log 2 = kLog2A1Hi + kLog2A1Lo
// (vl::log_fast_scaled, src/log/log_fast_eval.h).
inline vl::LogFast log2_fast_value(double x) { return vl::log_fast_scaled(x, vl::kLog2A1Hi, vl::kLog2A1Lo); }

// Its rounding test with kLog2FastErr: true, with the result in *res, when
// both ends round alike; *res is the high end otherwise (the accurate
// path's approximation).
inline bool log2_fast(double x, double* res) {
  vl::LogFast v = log2_fast_value(x);
  double lo_end = (v.lo - vl::kLog2FastErr) + v.hi;
  double hi_end = (v.lo + vl::kLog2FastErr) + v.hi;
  *res = hi_end;
  return lo_end == hi_end;
}

// The accurate approximation R + Rm + low of log2 x, with R + Rm = hs + P
// exactly; x is positive and finite, y a value close to log2 x (the high end
// of the fast interval), used only to choose the factors.
struct Log2Terms {
  double R, Rm, low;
};

Log2Terms log2_accurate_terms(double x, double y) {
  Log2Split sp = log2_split(x);
  double M = vl::from_bits(sp.m | 0x3ff0000000000000ULL);
  double E = static_cast<double>(sp.e);

  // The fraction of log2 x rounded to 16 bits, as four hexadecimal digits;
  // d1 = 16 when it rounds up to one.
  double q = (y - E) + vl::kLog2DigitShift;
  uint64_t n = vl::bits(q) - 0x3ff0000000000000ULL;
  unsigned d1 = static_cast<unsigned>(n >> 48);
  unsigned d2 = static_cast<unsigned>((n >> 44) & 15);
  unsigned d3 = static_cast<unsigned>((n >> 40) & 15);
  unsigned d4 = static_cast<unsigned>((n >> 36) & 15);

  const double* l1 = kLog2FactorLog[0][d1];
  const double* l2 = kLog2FactorLog[1][d2];
  const double* l3 = kLog2FactorLog[2][d3];
  const double* l4 = kLog2FactorLog[3][d4];
  double hs = ((l1[0] + l2[0]) + (l3[0] + l4[0])) + E;  // exact
  double ms = (l1[1] + l2[1]) + (l3[1] + l4[1]);        // exact
  double ls = (l1[2] + l2[2]) + (l3[2] + l4[2]);

  // t + te = F1*F2*F3*F4 exactly.
  double o = kLog2Factor[0][d1] * kLog2Factor[1][d2];  // exact
  double r = kLog2Factor[2][d3] * kLog2Factor[3][d4];  // exact
  double t = o * r;
  double te = fmadd(o, r, -t);

  // D + Ed ~ M*(t + te) - 1.
  double w = M * t;
  double A = fmadd(t, M, -w);
  double Bp = M * te;
  double Be = fmadd(te, M, -Bp);
  double wm = w - 1.0;  // exact
  double sg = wm + A;
  double D = Bp + sg;
  double bb = D - sg;
  double Ed = (((bb - D) + sg) + (Bp - bb)) + ((A - (sg - wm)) + Be);

  // log2(1 + D + Ed) ~ J + I.
  double K = ((vl::kLog2A6 * D + vl::kLog2A5) * D - vl::kLog2A4) * D;
  double G = K + vl::kLog2A3Hi;
  double H = vl::kLog2A3Lo + ((vl::kLog2A3Hi - G) + K);
  const double chi[2] = {vl::kLog2A2Hi, vl::kLog2A1Hi};
  const double clo[2] = {vl::kLog2A2Lo, vl::kLog2A1Lo};
  for (int k = 0; k < 2; k++) {
    double J = G * D;
    double Lr = fmadd(G, D, -J);
    double O = (G * Ed + H * D) + Lr;
    double Q = J + O;
    double N = chi[k] + Q;
    H = (((chi[k] - N) + Q) + clo[k]) + (O - (Q - J));
    G = N;
  }
  double J = D * G;
  double I = (Ed * G + H * D) + fmadd(G, D, -J);

  // hs + ms + ls + J + I, rounded once.
  double Op = J + I;
  double P = ms + Op;
  double t1 = P - Op;
  double e1 = (ms - t1) + ((t1 - P) + Op);
  double e2 = I - (Op - J);
  double R = hs + P;
  double low = e1 + (e2 + ls);
  double Rm = P - (R - hs);
  return Log2Terms{R, Rm, low};
}

// The last step, for a positive finite x that is not a power of two.
[[gnu::noinline]] double log2_last(double x) {
  VL_COUNT_PATH(2);
  return vl::log_wide_round(vl::log_wide_log2(x));
}

// log2 x for a positive finite x that is not a power of two; y as for
// log2_accurate_terms.  With Last false the sum is rounded as if the test
// had passed (test hook).
//
// The rounding test: with low' = Rm + low (one rounding, <= 2^-52 |low'|),
// the exact value lies within B1 = 2^-96 |R| + 2^-52 |low'| of R + low'.  B
// = 2^-95 |R| + 2^-50 |low'| exceeds B1 by more than an ulp of low' +- B
// even after its own two roundings, so low' - B and low' + B, rounded in any
// direction, still enclose [low' - B1, low' + B1]; by monotonicity of the
// final rounding, when both ends round alike the exact value rounds to that
// same double.
template <bool Last>
[[gnu::noinline]] double log2_accurate(double x, double y) {
  VL_COUNT_PATH(1);
  Log2Terms a = log2_accurate_terms(x, y);
  double low = a.Rm + a.low;
  double B = vl::from_bits(vl::bits(a.R) & 0x7fffffffffffffffULL) * 0x1p-95 +
             vl::from_bits(vl::bits(low) & 0x7fffffffffffffffULL) * 0x1p-50;
  double lo_end = (low - B) + a.R;
  double hi_end = (low + B) + a.R;
  if (!Last) return low + a.R;
  if (lo_end == hi_end) return lo_end;
  return log2_last(x);
}

// The fast path next to 1, for z = x - 1 (exact) with 2^-53 <= |z| <
// kLogNearWindow: log(1 + z)/log 2 with the double-double 1/log 2 (kLog2A1Hi,
// kLog2A1Lo) and the near-1 bound scaled by kLog2NearErrScale.
inline vl::LogNear log2_near_value(double z) {
  return vl::log_near_eval<true>(z, vl::kLog2A1Hi, vl::kLog2A1Lo, vl::kLog2NearErrScale);
}

// Its test: true, with the result in *res, when both ends round alike (*res
// is the low end otherwise).
inline bool log2_near(double z, double* res) { return vl::log_near_round(log2_near_value(z), res); }

// The accurate path on its own: the fast approximation only supplies y.
template <bool Last>
[[maybe_unused]] double log2_accurate_alone(double x) {
  double z = x - 1.0;
  double r;
  if (std::fabs(z) < vl::kLogNearWindow) {
    log2_near(z, &r);
    return log2_accurate<Last>(x, r);
  }
  log2_fast(x, &r);
  return log2_accurate<Last>(x, r);
}

// The fast path on its own, for a positive finite x that is not a power of
// two: its result when the rounding test passes, else a NaN.
[[maybe_unused]] double log2_fast_alone(double x) {
  double z = x - 1.0;
  if (std::fabs(z) < vl::kLogNearWindow) {
    double r;
    if (log2_near(z, &r)) return r;
    return vl::from_bits(0x7ff8000000000000ULL);
  }
  double r;
  if (log2_fast(x, &r)) return r;
  return vl::from_bits(0x7ff8000000000000ULL);
}

}  // namespace

extern "C" double vl_cr_log2(double x) {
  uint64_t b = vl::bits(x);
  uint64_t h = b >> 52;
  if (h == 0) {
    if (b == 0) return vl::pole_value();
  } else if (h > 0x7fe) {
    if ((b << 1) == 0) return vl::pole_value();
    if ((b << 1) > 0xffe0000000000000ULL) return x + x;
    if ((b >> 63) == 0) return x;
    return vl::invalid_value();
  }
  Log2Split sp = log2_split(x);
  if (sp.m == 0) return static_cast<double>(sp.e);
  double z = x - 1.0;  // exact when |z| < kLogNearWindow
  if (std::fabs(z) < vl::kLogNearWindow) {
    double r;
    if (log2_near(z, &r)) return r;
    return log2_accurate<true>(x, r);
  }

  double r;
  if (log2_fast(x, &r)) return r;
  return log2_accurate<true>(x, r);
}

#ifdef VELLORAN_TEST_HOOKS
// The three terms of the accurate approximation, before the final summation.
extern "C" void vl_test_log2_accurate_terms(double x, double* t) {
  double r;
  log2_fast(x, &r);
  Log2Terms a = log2_accurate_terms(x, r);
  t[0] = a.R;
  t[1] = a.Rm;
  t[2] = a.low;
}
// The fast approximation away from 1 (log2_fast_value), for any positive
// finite x: at, g.
extern "C" void vl_test_log2_fast_value(double x, double* t) {
  vl::LogFast v = log2_fast_value(x);
  t[0] = v.hi;
  t[1] = v.lo;
}
// The near-1 approximation of log2 x (|x - 1| < kLogNearWindow, x != 1):
// hi, lo and the bound.
extern "C" void vl_test_log2_near_parts(double x, double* t) {
  vl::LogNear v = log2_near_value(x - 1.0);
  t[0] = v.hi;
  t[1] = v.lo;
  t[2] = v.err;
}
#endif
VL_TEST_HOOK(log2_accurate, log2_accurate_alone<true>)
VL_TEST_HOOK(log2_nolast, log2_accurate_alone<false>)
VL_TEST_HOOK(log2_last, log2_last)
VL_TEST_HOOK(log2_fast, log2_fast_alone)
