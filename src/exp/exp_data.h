// The read-only tables of the exponential family (exp, expm1, sinh, cosh,
// tanh), compiled once in exp_data.cpp from the generated .inc files:
//   kExpFineTable[i]    ~ 2^(i/4096), i = 0..63, double-double
//   kExpCoarseTable[i]  ~ 2^(i/64),   i = 0..63, double-double
//   kExpSmallPoly[j]    1/(j + 3)!, j = 0..6, and 1/10! rounded up: exp's
//                         series for small arguments
//                         (tools/exp/gen_exp_tables.cpp)
//   kExpAccPoly[j]      c1..c7 of z (c1 + c2 z + ... + c7 z^6) ~ e^z - 1, the
//                         accurate e^z of every unit of the family
//   kExpm1SmallTable[j + 32] ~ e^(j/128) - 1, j = -32..32
//   kExpm1SmallPolyDd, kExpm1SmallPolyD: d3..d13 and d14..d19 of
//                         x^3 (d3 + ... + d19 x^16) ~ e^x - 1 - x - x^2/2
//                         (tools/exp/gen_expm1_tables.cpp)
//   kExpWideInvLn2, kExpWideLn2Hi, kExpWideLn2Lo, kExpWideInvFact: the
//                         constants of the wide exponential of the last steps
//                         (tools/exp/gen_exp_wide_constants.cpp)
#ifndef VL_EXP_DATA_H
#define VL_EXP_DATA_H

#include "../kit/vl_kit.h"
#include "../kit/vl_wide.h"

VL_BEGIN_DATA

extern const dd kExpFineTable[64];
extern const dd kExpCoarseTable[64];
extern const double kExpSmallPoly[8];
extern const dd kExpAccPoly[7];
extern const dd kExpm1SmallTable[65];
extern const dd kExpm1SmallPolyDd[11];
extern const double kExpm1SmallPolyD[6];
extern const wide kExpWideInvLn2;
extern const wide kExpWideLn2Hi;
extern const wide kExpWideLn2Lo;
extern const wide kExpWideInvFact[17];

VL_END_DATA

#endif  // VL_EXP_DATA_H
