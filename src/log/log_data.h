// The read-only tables of the logarithm family, compiled once in
// src/log/log_data.cpp (they do not depend on the fused multiply-add variant).
// Each is generated; the generator is named at its table.
#ifndef VL_LOG_DATA_H
#define VL_LOG_DATA_H

#include <cstdint>

#include "../kit/vl_kit.h"
#include "../kit/vl_wide.h"

VL_BEGIN_DATA

// ---- log and log10 (src/log/log_tables.inc, tools/log/gen_log_tables.cpp) ----
// Fast paths, row j = floor(512 t') - 362 of the reduced mantissa t': r_j, a
// multiple of 2^-10 near 1/t' with z = r_j t' - 1 exact, and -log(r_j) as
// (hi on the 2^-42 grid, lo).  The two units differ in rows 149 and 150 only
// (r = 1 in log's table).
extern const double kLogFastInverse[363];
extern const double kLogFastNeglog[363][2];
// The same rows of log's table as {r_j, hi, lo}, in the order of the bit
// pattern of t' (vl::log_fast_sum): row k = (bits(t') >> 43) -
// kLogFastRowBase (log_consts.h) holds row j = floor(512 t') - 362 (k < 300,
// t' < 1: two rows k per row j).
extern const double kLogFastRows[513][3];
// Accurate path of both, 128-bit values as rows {hi, lo, expo, sign} of
// value (-1)^sign (hi 2^64 + lo) 2^(expo - 127) (a log_f128, log_core.h),
// row i - 181 for i = floor(256 x'): R_i ~ 1/x', T_i = -log(R_i) rounded up,
// the coefficients C_1 .. C_13 of log(1 + z), and log 2.
extern const uint64_t kLogAccurateInverse[182][4];
extern const uint64_t kLogAccurateNeglog[182][4];
extern const uint64_t kLogAccuratePoly[13][4];
extern const uint64_t kLogAccurateLn2[4];
// log10: the bit patterns of 10^k, k = 0 .. 22 (rows 23 .. 31 are 0).
extern const uint64_t kLog10Powers[32];

// ---- log2 (src/log/log2_tables.inc, tools/log/gen_log2_tables.cpp) ----
extern const double kLog2Factor[4][17];
extern const double kLog2FactorLog[4][17][3];

// ---- log1p (src/log/log1p_tables.inc, tools/log/gen_log1p_tables.cpp) ----
extern const double kLog1pInverse[64];
extern const vl::dd kLog1pNeglog[64];
extern const double kLog1pFactor[4][16];
extern const double kLog1pFactorLog[4][16][3];

// ---- last step of all four (src/log/log_wide_consts.inc,
// tools/log/gen_log_wide_consts.cpp): log 2, 1/log 2, 1/log 10 and
// 1/(2k + 1), k = 0 .. 39, rounded to nearest on 192 bits.
extern const vl::wide kLogWideLn2;
extern const vl::wide kLogWideInvLn2;
extern const vl::wide kLogWideInvLn10;
constexpr int kLogWideTermCount = 40;
extern const vl::wide kLogWideAtanhCoef[kLogWideTermCount];

VL_END_DATA

#endif  // VL_LOG_DATA_H
