// The read-only tables of sin, cos and tan (declared in trig_data.h),
// compiled once for the whole library.
#include "trig_data.h"

#include <cstdint>

#include "../kit/vl_kit.h"
#include "../kit/vl_wide.h"

VL_BEGIN_DATA

#include "trig_tables.inc"

#include "tan_tables.inc"

#include "trig_wide_consts.inc"

// The accurate-path polynomials (cos: c0 ... c10, sin: s1 ... s11), entries
// {lo, hi, expo, sign}: frozen values, kept bit for bit so that results never
// change between releases.  Their approximation errors (relative, on
// [0, 2^-11] turn: 2^-137.2 for the cosine, 2^-127.7 = 1.19 units of 2^-128
// for the sine) are bounded by tools/trig/trig_poly_bounds.sollya, whose
// output TrigTables.PolynomialsAreTheBoundedOnes compares with these entries.
const ext128 kTrigExtCosPoly[6] = {
    {0x0000000000000000ULL, 0x8000000000000000ULL, 1, 0},  // c0
    {0x56e26cd9808c1949ULL, 0x9de9e64df22ef2d2ULL, 5, 1},  // c2
    {0x9980f00630cb655eULL, 0x81e0f840dad61d9aULL, 7, 0},  // c4
    {0xa508509534006249ULL, 0xaae9e3f1e5ffcfe2ULL, 7, 1},  // c6
    {0x0e0603ce7044eebaULL, 0xf0fa83448dd1e094ULL, 6, 0},  // c8
    {0x0000000000000000ULL, 0xd368f6f4207cfe49ULL, 5, 1},  // c10
};
const ext128 kTrigExtSinPoly[6] = {
    {0xc4c6628b80dc1cd1ULL, 0xc90fdaa22168c234ULL, 3, 0},  // s1
    {0x5dc72f712aa57db4ULL, 0xa55de7312df295f5ULL, 6, 1},  // s3
    {0x3f33be0021aa54d2ULL, 0xa335e33bad570e92ULL, 7, 0},  // s5
    {0xe59d6ab8509a2025ULL, 0x9969667315ec2d9dULL, 7, 1},  // s7
    {0x7d5f8f76fa7d74edULL, 0xa83c1a43bf1c6485ULL, 6, 0},  // s9
    {0x0000000000000000ULL, 0xf16ab2898eae62f9ULL, 4, 1},  // s11
};

VL_END_DATA
