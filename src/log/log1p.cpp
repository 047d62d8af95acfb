// log(1 + x), correctly rounded in the current rounding direction.
//
// The fast approximation, the accurate terms and their rounding test live in
// src/log/log1p_eval.h, shared with asinh, acosh and atanh, which evaluate
// log(1 + y) at an argument of their own, and with log, log2 and log10
// (their near-1 fast path at z = x - 1, log's and log10's accurate terms);
// the budget below is theirs too.
//
// Method.
//   Fast path, by the size of x (kLog1p* of log_consts.h):
//     |x| < 2^-53             x - |x|*2^-54 rounded once (log(1 + x) lies
//                             just below x for either sign);
//     |x| < 2^-4              (x - x^2/2) as a double-double plus x^3 times
//                             a polynomial in x, one evaluation without
//                             branches, the relative bound kLog1pErrMid
//                             |x|^3 + kLogNearErrLin |x| (log's next to 1);
//     otherwise               1 + x = f + m exactly, f = 2^k*f' with f' in
//                             [0x1.6ap-1, 0x1.6ap+0), a tabulated r_i ~ 1/f'
//                             (vl::data::kLog1pInverse) gives v =
//                             r_i*2^-k*(f + m) - 1, |v| <= 2^-7, and
//                             log(1 + x) = k*log 2 - log r_i + log(1 + v),
//                             absolute error bound.
//   When both ends of the error interval round alike the low end is
//   returned.
//   Accurate path: for |x| < 2^-10 a series in x evaluated in double-double.
//   Otherwise N = round(2^16*log2(1 + x)) from the fast result is written as
//   65536*k plus four signed hexadecimal digits; the factors F_j[d_j] ~
//   2^(-(d_j - 8)/16^j) (kLog1pFactor) and 2^-k bring (1 + x) to within about
//   2^-17 of one, and log(1 + x) = k*log 2 - sum log F_j[d_j] + log(1 + D + E)
//   with the factor logarithms (kLog1pFactorLog) and log 2 as
//   triple-doubles.  The sum a + s + s_lo of the accurate terms is rounded
//   once when its error interval (the bound below) holds no rounding
//   boundary; otherwise the last step log1p_last evaluates log(1 + x) on 192
//   bits (vl::log_wide_log1p, log_core.cpp): 2 atanh(x/(2 + x)) for x in
//   [-0.29, 0.41], log of 1 + x formed in wide arithmetic (exact for
//   2^-64 <= |x| < 2^64, within 2^-191 relative otherwise) beyond.
//
// Special cases: NaN, infinities, -1 (pole), x < -1 (invalid); |x| < 2^-53
// (zeros included) by x - |x| 2^-54 rounded once before any path.  log1p 0 =
// 0 is the only exact case (log(1 + x) is irrational for any other double),
// so no argument that reaches the last step can make its rounding decline.
//
// Error budget.
//   Fast path.  Each rounding counted at its directed-mode size (a value of
//   magnitude y errs by < 2^-52 y, by < 2^(k - 53) when |y| < 2^k), the
//   polynomial bounds certified by tools/log/log_poly.sollya, and the
//   rounding test's own ends h -+ l rounded once more before g is added (one
//   end moves inward by up to an ulp of h -+ l):
//     main regime, absolute, units of 2^-67 (|v| <= 2^-7, |P vv| < 2^-14,
//       |g| < 2^10): polynomial 2^-64.81 (4.58); the +0x1.cp-67 bias of the
//       low words of -log r_i (1.75; log_rules.h); the polynomial read at
//       the rounded v, c_v |v| / (1 - |v|) with c_v < 2^-60 (1.01); vv
//       (0.50); M3 v - M2 and the sum into P, times vv (2.00); P vv and the
//       three sums into h (4.00); the ends (1.00); sg, rho, the error terms,
//       cl, k log 2 and the rows' own rounding (below 2^-83).  Total 14.84
//       units: kLog1pErrMain = 0x1p-63 = 16 units;
//     |x| < 2^-4, relative to |x|^3 and to |x| (log's next to 1, counted
//       by tools/log/log_err_budget.cpp for c = 1, src/log/log.cpp): in
//       units of 2^-52 |x|^3 (|Q| <= 0.36; x - g exact, rho rounded once):
//       the polynomial 2^-53.99 relative to x^3 Q (0.09); x2 and x3 (0.72);
//       Q's three sums near 1/3 and the rest (0.76); Q x3 and h (0.72); the
//       ends (0.36): 2.65 units against kLog1pErrMid = 0x1.6p-51 = 2.75; in
//       units of 2^-104 |x|: rho, h's rounding of it and the ends, 1.04
//       each: 3.12 units against kLogNearErrLin = 2^-100 (16 units).  The
//       former branches below 2^-12 (two short polynomials with their own
//       bounds) sent one argument in four of [2^-30, 2^-5] to a mispredicted
//       jump: about 2.4 times glibc's throughput there, 1.1 times now.
//   Earlier frozen bounds (0x1.ap-65 = 6.5 units, 0x1.ap-64 = 3.25 units,
//   0x1.a8p-52 = 1.66 units) had no derivation and were below these
//   counts; in the middle regime errors of 1.08 times the old bound were
//   measured against MPFR, and x = -0x1.6fbc1fcc26a9dp-5 was misrounded
//   toward zero (now a point of tests/cpp/functions/log1p.cpp, found by
//   tools/log/search_fast_misround.cpp).  tools/log/log_err_budget.cpp computes every term
//   and checks the constants, read from log_consts.h (output:
//   tools/log/log_err_budget.txt, written by tools/log/regen.sh);
//   tests/cpp/log/log1p_paths.cpp (Log1pPaths) checks the fast results
//   against the accurate path and MPFR in all four directions.
//   Accurate path, relative to log(1 + x), derived term by term with each
//   rounding counted as 2^-52 of the rounded value (directed modes), the
//   error term of a fast two-sum (exact to nearest) as one rounding of a
//   value below an ulp of the sum; the largest error measured against MPFR
//   is about 2^-111:
//     |x| < 2^-10 (log1p_accurate_terms), units of 2^-106 x^2: the series
//       x - x^2/2 + x^3 H(x) (truncation and coefficients together <=
//       2^-119.99 relative, tools/log/log_poly.sollya); H by Horner's rule
//       from T7 (xi = 2^-10 >= |x|):
//         T7 + x q rounded (|.| < 2^-2.8: 2^-55; q's roundings times x and
//           the unfused product: 2^-63), times |x|^7 <= xi^5 x^2: 2.01;
//         the four double-double steps (-1/6, 1/5, -1/4, 1/3): per step the
//           error term of H2 (below an ulp of H2 <= 2^-54) rounded, pe + TLo
//           (2^-107.3), the bracket (|.| <= 2^-52.8), L x unfused and L2
//           (|.| <= 2^-52.78): <= 2^-103.19 absolute in H, times |x|^3 <= xi
//           x^2 (the earlier steps once more times |x|): 0.01;
//         x^3 = f3 + f3lo (f3lo's two roundings, 2^-102 |x^3|) times |H| <=
//           0.334: 0.01; low (f3lo H, L f3 and the residual, each below 2^-51
//           |x^3|; four roundings; L f3lo dropped): 0.04;
//         S = -x^2/2 + J (d/2 dominates J: its error term <= 2^-104 |S|):
//           2.00; -e/2 + low (|.| <= 2^-52.99 x^2): 2.00; S_lo (|.| <= 2^-52
//           x^2): 4.00;
//       total 10.07 units = 2^-102.67 x^2 <= 2^-112.6 |log(1 + x)|;
//     otherwise (|x| >= 2^-10, so |log(1 + x) + kextra log 2| >= 2^-10.002;
//       log's x with |x - 1| >= 2^-10 alike): the factor logarithms and k
//       log 2 as triple-doubles (hi exact, mid exact sums, lo within 2^-140
//       absolute), D + E = (1 + x) F - 1 with |D| <= 2^-16.89 within 2^-102
//       |D| (|E| <= 2^-67: the roundings of D and sg, below 2^-52 2^-16.8
//       each, and the products' residuals, below 2^-103), the series J + IY
//       of log(1 + D + E) (log1p_factor_series in log1p_eval.h), units of
//       2^-106 |D|:
//         the polynomial (<= 2^-136.53 relative, tools/log/log_poly.sollya)
//           and the low parts KLo[0] D^4, K5Lo D^5 it has and the
//           evaluation leaves out (2^-123.9 |D|): 0.00;
//         E by E (1 - D + D^2 - D^3): |E| D^4/(1 - |D|) + E^2 <= 2^-133
//           absolute;
//         V = Vh + Vl: Vh's error term rounded (2^-106), D rho + KLo[1]
//           and Vl (|.| <= 2^-36.09, three roundings: 2^-86.5), rho's
//           roundings (two of values below |rho| <= 2^-19.21, six below
//           2^-2.58 times D^2) times D (2^-87.1): 2^-85.6 in V, times |D|^3
//           <= 2^-33.78 |D|: 0.0001;
//         c3l rounded (|c3l| <= 2^-51 |c3|), c3 Vl and c3l Vh rounded,
//           c3l Vl left out: 0.0000;
//         J1l and J2l, the rounded error terms of J1 = D - d2/2 and J = J1
//           + P (|P| <= 2^-35.36 |D|; |J1|, |J| <= |D| (1 + 2^-17.8)):
//           4.00 + 4.00;
//         the sums into IY: small (|.| <= 2^-68.85 |D|, five roundings):
//           0.00; J1l + (Et + small) (|.| <= 2^-52 |J1| + 1.001 |E|): 4.00;
//           that + J2l (|.| <= 2^-51 |J| + 1.001 |E|): 8.00; with Et and Et
//           + small, four roundings of a value up to 1.001 |E|: 2^-50 |E| <=
//           2^-117 absolute;
//       total 20.0 units = 2^-101.68 |D|, plus 2^-117 absolute; the final
//       sums: Lsum = Ms + J by a two-sum whose error term is rounded once
//       (2^-104 |Lsum|, |Lsum| <= 2^-16.88 + 2^-32.3), T's two roundings
//       (|T| < 2^-66).  With |D| <= 2^-16.89 and the value at least
//       2^-10.002, all of it stays below 2^-105.8 |log(1 + x)|, and 2^-99.5
//       is the bound the callers use.
//   tools/log/log_err_budget.cpp re-sums both lists with upward rounding
//   (10.06 units of 2^-106 x^2 against the 2^-100.9 x^2 of
//   log_series_round; 18.7 units of 2^-110 against 2^-99.5).
//   The test uses 2^-96 |R| (log1p_accurate): a factor 11 of margin over the
//   2^-99.5, 2^15 over the measured worst case.
//   Last step: vl::log_wide_log1p, relative error < 2^-184.8, rounded with
//   2^-183 (log_core.cpp).
//
// Hard cases.  log1p's own cases (tests/cpp/log/log_cases.h: +-2^-k, whose
// logarithm lies within 2^-3k/3 of a double or midpoint, and the closest
// arguments of a scan of +-m 2^-k (1 + j 2^-52) against MPFR, down to
// 2^-153.8 relative from a boundary) with the family's other hard cases as
// t = x - 1 (the scanned arguments of log and log10 from
// tools/log/log_hard_case_args.h, the arguments next to 1) are the hard cases
// of tests/cpp/functions/log1p.cpp, checked against MPFR in all four
// directions through the whole function, the accurate path alone and the
// last step alone.  Any argument closer to a boundary than the accurate test
// admits goes to the last step, whose 2^-183 leaves no double argument
// undecided (log_core.cpp).
//
// Provenance.  The tables: tools/log/gen_log1p_tables.cpp ->
// src/log/log1p_tables.inc; the polynomials and the splits of log 2:
// tools/log/log_poly.sollya (src/log/log_consts.h); the last step's
// constants: tools/log/gen_log_wide_consts.cpp ->
// src/log/log_wide_consts.inc.  All are regenerated by tools/log/regen.sh.
#include <velloran.h>

#include "../kit/vl_kit.h"
#include "log_consts.h"
#include "log_core.h"
#include "log_data.h"
#include "log1p_eval.h"

namespace {

using vl::fmadd;
using vl::Log1pTerms;
using vl::log1p_accurate_terms;
using vl::log1p_fast_eval;

// |x| < 2^-53: x itself, or its neighbour toward -inf where the direction
// asks for it; zeros keep their sign.
inline double log1p_tiny(double x) {
  if (x == 0) return x;
  return fmadd(vl::from_bits(vl::bits(x) & 0x7fffffffffffffffULL), vl::kLog1pNegTiny, x);
}

// The last step, for a finite x > -1.
[[gnu::noinline]] double log1p_last(double x) {
  VL_COUNT_PATH(2);
  return vl::log_wide_round(vl::log_wide_log1p(x));
}

// log(1 + x) for a finite x > -1; y as for log1p_accurate_terms.  With Last
// false the sum R + low' is rounded as if the test had passed (test hook).
//
// The rounding test: R = a + s and Rm = s - (R - a), a fast two-sum (a = x
// dominates -x^2/2, and a non-zero factor part Hs dominates the rest): R - a
// is exact, and Rm is the error of R exactly to nearest and within one
// rounding, <= 2^-52 ulp(R) <= 2^-104 |R|, in the directed modes; low' = Rm
// + s_lo errs by <= 2^-52 |low'|.  With the 2^-99.5 |R| of the terms, the
// exact value lies within B1 = 2^-96 |R| + 2^-52 |low'| of R + low'.  B = 2^-95 |R| + 2^-50 |low'|
// exceeds B1 by more than an ulp of low' +- B even after its own roundings,
// so the rounded ends enclose [low' - B1, low' + B1]; by monotonicity of the
// final rounding, equal ends are the rounding of the exact value.
template <bool Last>
[[gnu::noinline]] double log1p_accurate(double x, double y) {
  if ((vl::bits(x) << 1) <= 0x793fffffffffffffULL) return log1p_tiny(x);
  VL_COUNT_PATH(1);
  double r;
  if (vl::log1p_terms_round(log1p_accurate_terms(x, y), &r) || !Last) return r;
  return log1p_last(x);
}

// The accurate path on its own, for a finite x > -1: the fast approximation
// only supplies y.
template <bool Last>
[[maybe_unused]] double log1p_accurate_alone(double x) {
  if ((vl::bits(x) << 1) <= 0x793fffffffffffffULL) return log1p_accurate<Last>(x, x);
  double g, h, l;
  log1p_fast_eval(x, g, h, l);
  return log1p_accurate<Last>(x, (h - l) + g);
}

// The fast path on its own, for a finite x > -1 with |x| >= 2^-53: its result
// when the rounding test passes, else a NaN.
[[maybe_unused]] double log1p_fast_alone(double x) {
  double g, h, l;
  log1p_fast_eval(x, g, h, l);
  double lo = (h - l) + g;
  double hi = (l + h) + g;
  if (lo == hi) return lo;
  return vl::from_bits(0x7ff8000000000000ULL);
}

}  // namespace

extern "C" double vl_cr_log1p(double x) {
  uint64_t b = vl::bits(x);
  uint64_t a2 = b << 1;
  if (a2 <= 0x793fffffffffffffULL) return log1p_tiny(x);
  if (a2 > 0x7f5fffffffffffffULL) {
    if ((b > 0x7fefffffffffffffULL && b < 0x8000000000000000ULL) || b > 0xbfefffffffffffffULL) {
      if (a2 > 0xffe0000000000000ULL) return x + x;  // NaN
      if (b == 0x7ff0000000000000ULL) return x;       // +inf
      if (b == 0xbff0000000000000ULL) return vl::pole_value();
      return vl::invalid_value();  // x < -1
    }
  }
  double g, h, l;
  log1p_fast_eval(x, g, h, l);
  double lo = (h - l) + g;
  double hi = (l + h) + g;
  if (lo == hi) return lo;
  return log1p_accurate<true>(x, lo);
}

#ifdef VELLORAN_TEST_HOOKS
// The three terms of the accurate approximation, for |x| >= 2^-53.
extern "C" void vl_test_log1p_accurate_terms(double x, double* t) {
  double g, h, l;
  log1p_fast_eval(x, g, h, l);
  Log1pTerms a = log1p_accurate_terms(x, (h - l) + g);
  t[0] = a.a;
  t[1] = a.s;
  t[2] = a.s_lo;
}

// The same terms with the factors chosen from the fast value moved by dy
// (src/log/log1p_eval.h: log_factor_terms allows |dy| <= 2^-18.5).
extern "C" void vl_test_log1p_terms_moved(double x, double dy, double* t) {
  double g, h, l;
  log1p_fast_eval(x, g, h, l);
  Log1pTerms a = log1p_accurate_terms(x, ((h - l) + g) + dy);
  t[0] = a.a;
  t[1] = a.s;
  t[2] = a.s_lo;
}
#endif
VL_TEST_HOOK(log1p_accurate, log1p_accurate_alone<true>)
VL_TEST_HOOK(log1p_nolast, log1p_accurate_alone<false>)
VL_TEST_HOOK(log1p_last, log1p_last)
VL_TEST_HOOK(log1p_fast, log1p_fast_alone)
