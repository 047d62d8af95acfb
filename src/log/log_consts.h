// The constants of the logarithm units' double-precision paths: the
// polynomial coefficients, the splits of log 2, and the error bounds of the
// fast paths' rounding tests.
//
// Provenance.  Every polynomial coefficient below (and every split of log 2
// or 1/log 10) is printed, with the bound of its polynomial's approximation
// error, by tools/log/log_poly.sollya
// (run by tools/log/regen.sh, which writes tools/log/log_poly_coeffs.inc;
// tests/cpp/log/log_poly.cpp compares that file with these values).  The
// Taylor coefficients are the nearest doubles (or double-doubles) to the
// exact ones; the fitted ones are frozen values, so results never change
// between releases, and the script states them and bounds their error rather
// than refitting them.  The error budget behind each error bound is in the
// top comment of its unit.
#ifndef VL_LOG_CONSTS_H
#define VL_LOG_CONSTS_H

#include <cstdint>

namespace vl {

// ---- log and log10, fast path (src/log/log.cpp, src/log/log10.cpp) ---------
// log 2 = kLogFastLn2Hi + kLogFastLn2Lo, the first on 42 bits so that
// e * kLogFastLn2Hi is exact for every exponent e (|e| <= 1075 < 2^11).
constexpr double kLogFastLn2Hi = 0x1.62e42fefa38p-1;
constexpr double kLogFastLn2Lo = 0x1.ef35793c7673p-45;
// log(1 + z) - z ~ z^2 (C2 + C3 z + C4 z^2 + C5 z^3 + C6 z^4), |z| < 0x1.16p-9.
constexpr double kLogFastC2 = -0x1.ffffffffffffap-2;
constexpr double kLogFastC3 = 0x1.555555554f4d8p-2;
constexpr double kLogFastC4 = -0x1.0000000537df6p-2;
constexpr double kLogFastC5 = 0x1.999a14758b084p-3;
constexpr double kLogFastC6 = -0x1.55362255e0f63p-3;
// 1/log 10 as a double-double (hi the nearest double, lo the nearest to the
// rest), for log10's fast path.
constexpr double kLog10InvLn10Hi = 0x1.bcb7b1526e50ep-2;
constexpr double kLog10InvLn10Lo = 0x1.95355baaafad3p-57;
// log 10 rounded to nearest: turns an approximation of log10 x into one of
// log x for the choice of the accurate path's factors.
constexpr double kLog10Ln10 = 0x1.26bb1bbb55516p+1;
// The largest mantissa field m with 1.m < sqrt(2).
constexpr uint64_t kLogSqrt2Mant = 0x6a09e667f3bccULL;
// The bit pattern of the smallest reduced mantissa t' (just above
// sqrt(2)/2: exponent field 1022, mantissa field kLogSqrt2Mant + 1), and
// (bits(t') >> 43) at it: the first row of vl::data::kLogFastRows.
constexpr uint64_t kLogFastTpMin = (1022ULL << 52) + kLogSqrt2Mant + 1;
constexpr uint64_t kLogFastRowBase = kLogFastTpMin >> 43;
// Absolute error bounds of s + l (log) and of at + g (log10); their budgets
// are in src/log/log.cpp and src/log/log10.cpp, and are checked against these
// values by tools/log/log_err_budget.cpp (13.51 and 9.12 units of 2^-72 with the
// rounding of the test's own ends in the directed modes).
constexpr double kLogFastErr = 0x1p-68;
constexpr double kLog10FastErr = 0x1.3p-69;
// Absolute error bound of vl::log_fast_sum with a low part or a correction
// (asinh, acosh, atanh: src/log/log_fast_eval.h; checked by
// tools/log/log_err_budget.cpp: 13.63 units of 2^-72).
constexpr double kLogDdFastErr = 0x1.2p-68;

// ---- log, log2 and log10 next to 1 (src/log/log.cpp, log2.cpp, log10.cpp) ----
// The window |x - 1| < kLogNearWindow of the near-1 fast path (log1p's
// evaluation of log(1 + z) at z = x - 1, exact there), chosen by the
// accurate shares measured next to 1.
constexpr double kLogNearWindow = 0x1p-6;
// The near-1 bound is kLog1pErrMid |z|^3 + kLogNearErrLin |z|: the count
// for the evaluation of log1p's regime |x| < 2^-4, whose
// polynomial is certified on [-2^-4, 2^-4], and the roundings of rho (the
// error of z - z^2/2), 3.12 units of 2^-104 |z| with their effect on h and
// the ends (budget in src/log/log.cpp; checked by
// tools/log/log_err_budget.cpp).
constexpr double kLogNearErrLin = 0x1p-100;
// The factors of that bound for log(1 + z)/log 2 and log(1 + z)/log 10
// evaluated by vl::log_near_eval (src/log/log1p_eval.h):
// 5/4 of 1/log 2 and of 1/log 10 rounded up (budgets in src/log/log2.cpp and
// src/log/log10.cpp; checked by tools/log/log_err_budget.cpp).
constexpr double kLog2NearErrScale = 0x1.d0p+0;
constexpr double kLog10NearErrScale = 0x1.18p-1;

// ---- asinh and atanh, fast path below 0x1.8p-4 (src/kit/vl_series.h) -----
// f(a) = a + a^3 (c1 + c2 a^2 + ... + c9 a^16) + ..., the Taylor
// coefficients: c1 as a double-double (nearest double, then the nearest to
// the rest), c2 .. c9 the nearest doubles.  asinh: c_k = (-1)^k (2k)!/(4^k
// (k!)^2 (2k + 1)); atanh: c_k = 1/(2k + 1).  (tests/cpp/log/invhyp_series.cpp
// checks every value against its rational with MPFR.)
constexpr double kAsinhSeries[10] = {
    -0x1.5555555555555p-3, -0x1.5555555555555p-57, 0x1.3333333333333p-4,  -0x1.6db6db6db6db7p-5,
    0x1.f1c71c71c71c7p-6,  -0x1.6e8ba2e8ba2e9p-6,  0x1.1c4ec4ec4ec4fp-6,  -0x1.c99999999999ap-7,
    0x1.7a87878787878p-7,  -0x1.3fde50d79435ep-7};
constexpr double kAtanhSeries[10] = {
    0x1.5555555555555p-2, 0x1.5555555555555p-56, 0x1.999999999999ap-3, 0x1.2492492492492p-3,
    0x1.c71c71c71c71cp-4, 0x1.745d1745d1746p-4,  0x1.3b13b13b13b14p-4, 0x1.1111111111111p-4,
    0x1.e1e1e1e1e1e1ep-5, 0x1.af286bca1af28p-5};
// The fast bounds, in units of a^5 (src/kit/vl_series.h; checked by
// tools/log/log_err_budget.cpp: 0.801 and 2.144 units of 2^-52 a^5), and
// the part proportional to a (2^-102.35 a counted) is vl::kOddSeriesErrLin.
constexpr double kAsinhSeriesErr = 0x1p-52;
constexpr double kAtanhSeriesErr = 0x1.4p-51;

// ---- acosh, fast path for 1 < x < 0x1.0078p+0 (src/log/acosh.cpp) ---------
// acosh(1 + t) = sqrt(2t) (1 + c1 t + t^2 (c2 + c3 t + ... + c7 t^5) + ...),
// c_k = (-1)^k (2k)!/(4^k (k!)^2 (2k + 1) 2^k): asinh's coefficients over
// 2^k (c1 = -1/12 as a double-double, nearest double then the nearest to the
// rest; c2 .. c7 the nearest doubles; tests/cpp/log/invhyp_series.cpp checks
// them against their rationals with MPFR).
constexpr double kAcoshSeries[8] = {
    -0x1.5555555555555p-4,  -0x1.5555555555555p-58, 0x1.3333333333333p-6,  -0x1.6db6db6db6db7p-8,
    0x1.f1c71c71c71c7p-10,  -0x1.6e8ba2e8ba2e9p-11, 0x1.1c4ec4ec4ec4fp-12, -0x1.c99999999999ap-14};
// Its bound relative to the value (src/log/acosh.cpp; checked by
// tools/log/log_err_budget.cpp).
constexpr double kAcoshNear1Err = 0x1p-71;

// ---- log2, fast path (src/log/log2.cpp) -------------------------------------
// Absolute error bound of at + g (see the error budget of src/log/log2.cpp;
// checked by tools/log/log_err_budget.cpp: 24.8 units of 2^-72).
constexpr double kLog2FastErr = 0x1.cp-68;

// ---- log2, accurate path ------------------------------------------------------
// 1 + 2^-17: adding it to the fraction of log2 x leaves that fraction
// rounded to 16 bits in the mantissa field.
constexpr double kLog2DigitShift = 0x1.00008p+0;
// log2(1 + D) = D (A1 + D (A2 + D (A3 + D (-A4 + D (A5 + D A6))))), the
// Taylor coefficients (-1)^(k+1)/(k log 2): A1 .. A3 as double-doubles
// (hi, lo), A4 .. A6 as doubles.
constexpr double kLog2A6 = -0x1.ec709dc3eca5dp-3;
constexpr double kLog2A5 = 0x1.2776c50f1ff14p-2;
constexpr double kLog2A4 = 0x1.71547652b82fep-2;
constexpr double kLog2A3Hi = 0x1.ec709dc3a03fdp-2, kLog2A3Lo = 0x1.d27e96be541e5p-56;
constexpr double kLog2A2Hi = -0x1.71547652b82fep-1, kLog2A2Lo = -0x1.777d0ffda0d24p-57;
constexpr double kLog2A1Hi = 0x1.71547652b82fep+0, kLog2A1Lo = 0x1.777d0ffda0d24p-56;

// ---- log1p, fast path (src/log/log1p.cpp) ---------------------------------
// log 2 on the 2^-39 grid (k * kLog1pLn2Hi exact for |k| <= 1024) and the rest.
constexpr double kLog1pLn2Hi = 0x1.62e42fefa4p-1;
constexpr double kLog1pLn2Lo = -0x1.8432a1b0e2634p-43;
// Error bounds of the fast path (see the error budget of src/log/log1p.cpp;
// checked by tools/log/log_err_budget.cpp): absolute for the main regime
// (14.84 units of 2^-67); for |x| < 2^-4 kLog1pErrMid |x|^3 +
// kLogNearErrLin |x| (2.65 units of 2^-52 |x|^3 and 3.12 of 2^-104 |x|, the
// count of log next to 1).
constexpr double kLog1pErrMain = 0x1p-63;
constexpr double kLog1pErrMid = 0x1.6p-51;
// -2^-54: x - |x| 2^-54 rounded once gives log1p x for |x| < 2^-53.
constexpr double kLog1pNegTiny = -0x1p-54;
// |x| < 2^-4: log(1 + x) - (x - x^2/2) ~ x^3 Q(x), Q in pairs
// (p, q) each used as p x + q: Q = sum over k = 2 .. 7 of (Ck_p x + Ck_q) x^(2k - 4).
constexpr double kLog1pC7P = -0x1.28558ad5a7ac4p-4, kLog1pC7Q = 0x1.3ed68744f3d18p-4;
constexpr double kLog1pC6P = -0x1.554fb43e54e0fp-4, kLog1pC6Q = 0x1.7457e81b175f6p-4;
constexpr double kLog1pC5P = -0x1.99999de10510fp-4, kLog1pC5Q = 0x1.c71c75511d70bp-4;
constexpr double kLog1pC4P = -0x1.fffffffe42e43p-4, kLog1pC4Q = 0x1.24924923f39e0p-3;
constexpr double kLog1pC3P = -0x1.555555555583bp-3, kLog1pC3Q = 0x1.9999999999b41p-3;
constexpr double kLog1pC2P = -0x1p-2, kLog1pC2Q = 0x1.5555555555555p-2;
// Main regime, |v| <= 2^-6.5 about: log(1 + v) - v ~ v^2 P(v) with
// P = ((M7 v - M6) v^2 + (M5 v - M4)) v^2 + (M3 v - M2).
constexpr double kLog1pM7 = 0x1.247b887a6e5edp-3, kLog1pM6 = 0x1.555d345bfe6fdp-3;
constexpr double kLog1pM5 = 0x1.99999a3661724p-3, kLog1pM4 = 0x1.ffffffeca2939p-3;
constexpr double kLog1pM3 = 0x1.5555555554cf5p-2, kLog1pM2 = 0x1.000000000003dp-1;
// The scales 1/2, 1/4, 1/8 that keep 2^-k representable for the exponents
// k = 1022, 1023, 1024 of 1 + x.
constexpr double kLog1pTopScale[3] = {0.5, 0.25, 0.125};

// ---- log1p, accurate path -----------------------------------------------------
// log 2 as a triple-double (kLog1pLn2Hi, mid, low).
constexpr double kLog1pLn2Mid = -0x1.8432a1b0e28p-43;
constexpr double kLog1pLn2Low = 0x1.cc01f97b57a08p-87;
constexpr double kLog1pInvLn2x16 = 0x1.71547652b82fep+16;  // 2^16/log 2
// log(1 + D) = D - D^2/2 + D^3/3 - D^4/4 + D^5 (K5 - K6 D + K7 D^2 - K8 D^3 + K9 D^4),
// the last four of the inner list as double-doubles (hi, lo), from D^4 up.
constexpr double kLog1pK9 = 0x1.c71c71c802f68p-4, kLog1pK8 = 0x1.0000000073334p-3;
constexpr double kLog1pK7 = 0x1.2492492492492p-3, kLog1pK6 = 0x1.5555555555555p-3;
constexpr double kLog1pK5Hi = 0x1.999999999999ap-3, kLog1pK5Lo = -0x1.9999999999991p-57;
constexpr double kLog1pKHi[4] = {-0x1p-2, 0x1.5555555555555p-2, -0x1p-1, 1.0};
constexpr double kLog1pKLo[4] = {-0x1.80007ed9858b7p-107, 0x1.5555555555555p-56, 0.0, 0.0};
// |x| < 2^-10: log(1 + x) = x - x^2/2 + x^3 (T3 + T4 x + ... + T7 x^4 - T8 x^5
// + T9 x^6 - T10 x^7 + T11 x^8), T3 .. T7 as double-doubles (hi, lo) from T6
// down to T3 in kLog1pTHi/kLog1pTLo.
constexpr double kLog1pT11 = 0x1.745d51f1817c7p-4, kLog1pT10 = 0x1.9999d44449a31p-4;
constexpr double kLog1pT9 = 0x1.c71c71c7185aap-4, kLog1pT8 = 0x1.fffffffffc555p-4;
constexpr double kLog1pT7Hi = 0x1.2492492492492p-3, kLog1pT7Lo = 0x1.28c490abc528fp-57;
constexpr double kLog1pTHi[4] = {-0x1.5555555555555p-3, 0x1.999999999999ap-3, -0x1p-2, 0x1.5555555555555p-2};
constexpr double kLog1pTLo[4] = {-0x1.588aab185593ap-57, -0x1.999999a91d6cap-57, 0x1.25558eff3c1efp-86,
                                 0x1.5555555555556p-56};

}  // namespace vl

#endif  // VL_LOG_CONSTS_H
