// The functions the R entry reaches by name: every row of the library's list
// (velloran_functions.h) in its order, then sqrt.  Row i (from 0) is the
// function index i + 1 of the registered routines and the R wrappers.
#ifndef VL_R_TABLE_H
#define VL_R_TABLE_H

#include <cmath>
#include <cstdint>
#include <cstring>

#include <velloran.h>

namespace vl_r {

// sqrt row: negative arguments (also -infinity) go to the platform sqrt, which
// yields NaN and reports the domain error in its own way; the others get the
// IEEE square root, correctly rounded in the current direction
// (sqrt(-0) = -0, sqrt(+inf) = +inf).
inline double sqrt_entry(double x) {
  if (x < 0) return std::sqrt(x);
  return __builtin_sqrt(x);
}

struct FunctionRow {
  const char* name;
  double (*fn)(double);
};

#define VL_ENTRY_ROW_(name, family, what) {#name, vl_cr_##name},
inline constexpr FunctionRow kFunctions[] = {VL_FUNCTIONS(VL_ENTRY_ROW_){"sqrt", sqrt_entry}};
#undef VL_ENTRY_ROW_
inline constexpr int kFunctionCount = static_cast<int>(sizeof kFunctions / sizeof kFunctions[0]);

// The row named `name` (exact, case-sensitive), or -1.
inline int find_function(const char* name) {
  for (int i = 0; i < kFunctionCount; i++)
    if (std::strcmp(name, kFunctions[i].name) == 0) return i;
  return -1;
}

inline uint64_t bits_of(double v) {
  uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// Any NaN, whatever its sign and payload.
inline bool is_nan_bits(double v) {
  uint64_t b = bits_of(v);
  return (b & 0x7ff0000000000000ULL) == 0x7ff0000000000000ULL && (b & 0x000fffffffffffffULL) != 0;
}

// R's NA: a NaN whose low word is 1954 (as R_IsNA decides, without calling
// into R).
inline bool is_r_na_bits(double v) { return is_nan_bits(v) && (bits_of(v) & 0xffffffffULL) == 1954; }

}  // namespace vl_r

#endif  // VL_R_TABLE_H
