// Read-only tables of sin, cos and tan, defined once in trig_data.cpp (which
// includes the generated files named below) and shared by the three units
// and by the family's routines in trig_core.cpp.
#ifndef VL_TRIG_DATA_H
#define VL_TRIG_DATA_H

#include <cstdint>

#include "../kit/vl_kit.h"
#include "../kit/vl_wide.h"

VL_BEGIN_DATA

// trig_tables.inc (tools/trig/gen_trig_tables.cpp):
//   kTrigInvTwoPiBits   the first 1280 bits of 1/(2 pi) after the binary
//                       point, in 64-bit words, most significant first,
//                       truncated;
//   kTrigSincosTable    rows (c_j, s_j, co_j), j = 0 ... 255: the point
//                       x_j = j/2048 + c_j turns (|c_j| < 2^-24, a multiple of
//                       2^-62) and the doubles nearest sin and cos of 2 pi x_j,
//                       each within 2^-16 ulp of the exact value;
//   kTrigCosExtTable,   cos and sin of 2 pi j/2048 rounded to the nearest
//   kTrigSinExtTable    128-bit mantissa (the sine of row 0 is zero);
//   kTrigAccTable       sin and cos of 2 pi j/2048 as double-doubles
//                       {s_hi, s_lo, c_hi, c_lo} (hi the nearest double, lo
//                       the double nearest the rest: within 2^-106 relative);
//   kTrigAccCosPoly,    the Taylor coefficients (-1)^k (2 pi)^(2k) / (2k)! of
//   kTrigAccSinPoly     cos(2 pi q) in z = q^2 and (-1)^k (2 pi)^(2k+1) /
//                       (2k+1)! of sin(2 pi q) / q, k = 0 ... 4, as
//                       double-doubles {hi, lo} (within 2^-106 relative).
extern const uint64_t kTrigInvTwoPiBits[20];
extern const double kTrigSincosTable[256][3];
extern const ext128 kTrigCosExtTable[256];
extern const ext128 kTrigSinExtTable[256];
extern const double kTrigAccTable[256][4];
extern const double kTrigAccCosPoly[5][2];
extern const double kTrigAccSinPoly[5][2];

// The accurate-path polynomials (written in trig_data.cpp; frozen values
// whose approximation errors tools/trig/trig_poly_bounds.sollya bounds),
// cos(2 pi q) ~ c0 + c2 z + ... + c10 z^5 and sin(2 pi q) ~
// q (s1 + s3 z + ... + s11 z^5), z = q^2, 0 <= q <= 2^-11 (entry k holds
// c_2k, resp. s_2k+1).
extern const ext128 kTrigExtCosPoly[6];
extern const ext128 kTrigExtSinPoly[6];

// tan_tables.inc (tools/trig/gen_tan_tables.cpp): the seeds of the integer
// reciprocal of the tangent's quotient, kTanRecipTable[k] =
// floor(2^127 / (2^63 + (k + 1) 2^55 - 1)).
extern const uint64_t kTanRecipTable[256];

// trig_wide_consts.inc (tools/trig/gen_trig_wide.cpp), for the last step:
// floor(2^1536 2/pi) in 64-bit words, pi/2 and 1/n! (n = 0 ... 47) rounded to
// nearest on 192 bits, floor(log2 n!).
extern const uint64_t kTrigWideTwoOverPi[24];
extern const wide kTrigWidePiOverTwo;
extern const wide kTrigWideInvFact[48];
extern const int kTrigWideLog2Fact[48];

VL_END_DATA

#endif  // VL_TRIG_DATA_H
