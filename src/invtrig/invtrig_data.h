// The read-only tables of the invtrig family (atan, asin, acos), defined once
// in invtrig_data.cpp from the generated files named below; the units and the
// shared routines (invtrig_core.cpp) read them from there.
#ifndef VL_INVTRIG_DATA_H
#define VL_INVTRIG_DATA_H

#include <cstdint>

#include "../kit/vl_kit.h"
#include "../kit/vl_wide.h"

VL_BEGIN_DATA

// atan_tables.inc (tools/invtrig/gen_atan_tables.cpp, MPFR):
//   kAtanPointTable[h] = {t_h, d_h}, h = 0..127: t_h the double nearest to
//     tan(h pi/256), d_h the double nearest to atan(t_h) - h pi/256;
//   kAtanIndexTable[r - 1] = {A, B, Q}, r = 1..30: the integer quadratic
//     h = (A 2^16 + B f - floor(f^2/2^16) Q) >> 25 in the 16 bits f = 35..50 of
//     the arguments whose pattern shifted right by 51 is 2030 + r.
extern const double kAtanPointTable[128][2];
extern const uint16_t kAtanIndexTable[30][3];

// asin_tables.inc (tools/invtrig/gen_asin_tables.cpp, MPFR and the fits of
// tools/invtrig/asin_poly_fit.sollya), read by asin and acos:
//   kAsinPolyTable[i], i = 0..32: P0..P7 of the local polynomial of
//     F(s) = arcsin(sqrt(s))/sqrt(s) around s = i/128;
//   kSinPi64Table[k], k = 0..32: (lo, hi), the double-double nearest to
//     sin(k pi/64) (row 32 - k is cos(k pi/64));
//   kAsinPio64: pi/64 in three doubles, the first two with seven trailing
//     zero bits.
extern const double kAsinPolyTable[33][8];
extern const double kSinPi64Table[33][2];
extern const double kAsinPio64[3];

// invtrig_poly.inc (tools/invtrig/invtrig_poly.sollya): the polynomial
// coefficients of the arctangent's fast and accurate paths and of the
// arcsine series of the accurate paths of asin and acos.
//   kAtanFastPoly: c3, c5, c7 of atan e ~ e (1 + c3 z + c5 z^2 + c7 z^3),
//     z = e^2, for |e| <= 0.0068;
//   kAtanAccuratePairs: (hi, lo) of c3, c5, c7 and kAtanAccurateTail: c9, c11,
//     c13, c15 of atan r ~ r + r^3 (c3 + c5 U + ... + c15 U^6), U = r^2, for
//     |r| <= tan(pi/512);
//   kAsinSeriesPairs: (hi, lo) of a3, a2, a1, a0 (the order of the Horner
//     steps), kAsinSeriesA4: (hi, lo) of a4, kAsinSeriesTail: a5, a6, a7 of
//     arcsin A ~ A (a0 + a1 B + ... + a7 B^7), B = A^2, for |A| <= pi/128.
extern const double kAtanFastPoly[3];
extern const double kAtanAccuratePairs[3][2];
extern const double kAtanAccurateTail[4];
extern const double kAsinSeriesPairs[4][2];
extern const double kAsinSeriesA4[2];
extern const double kAsinSeriesTail[3];

// invtrig_wide_consts.inc (tools/invtrig/gen_invtrig_wide.cpp, MPFR): pi/2
// and the coefficients 1/(2k + 1), k = 0..30, of the last steps' series,
// each rounded to nearest on 192 bits.
constexpr int kInvtrigWideTerms = 31;
extern const vl::wide kInvtrigWidePio2;
extern const vl::wide kInvtrigWideSeries[kInvtrigWideTerms];

VL_END_DATA

#endif  // VL_INVTRIG_DATA_H
