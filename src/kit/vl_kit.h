// The arithmetic kit shared by every function unit.  Each concern has its own
// header; a unit includes this one for all of them:
//   vl_bits.h    bit access, powers of two, special values and their flags
//   vl_fma.h     the fused multiply-add (integer version and dispatching one)
//   vl_exact.h   exact sums and products, double-double steps
//   vl_ext128.h  the 128-bit-mantissa floating type of the accurate paths
//   vl_wide.h    the 192-bit integer-only floating type of the last steps
// (included by the units that need it)
//
// Every routine of the kit is `static inline`.  Routines and tables that
// several units of a family share live in that family's own translation
// units, inside the namespaces opened by VL_BEGIN_SHARED / VL_BEGIN_DATA below,
// so they are compiled once (once per variant for code) and hidden from the
// library's exported symbols.
//
// Every + - * / below is one binary64 operation rounded in the current
// direction, in the written order.  The build passes -ffp-contract=off and
// -frounding-math, so nothing is fused into an FMA or folded at compile time
// under the assumption of round-to-nearest.
#ifndef VL_KIT_H
#define VL_KIT_H

#include <velloran.h>

#include <cfloat>

// Modes that break exact binary64 arithmetic stop the build here.  The
// package's builds put their own floating-point options after the user's, so
// these arise only where a compiler does not take those options.
#if defined(__FAST_MATH__) || (defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__) || \
    defined(__ASSOCIATIVE_MATH__) || defined(__RECIPROCAL_MATH__) || defined(__NO_TRAPPING_MATH__)
#error "Velloran cannot be compiled with -ffast-math or its parts (-ffinite-math-only, -fassociative-math, -freciprocal-math, -fno-trapping-math): they change the results of exact floating-point arithmetic. Remove them from the compiler flags (CXXFLAGS, CXX20FLAGS in ~/.R/Makevars, CMAKE_CXX_FLAGS)."
#endif
#if !defined(FLT_EVAL_METHOD) || FLT_EVAL_METHOD != 0
#error "Velloran needs each double operation rounded to double (FLT_EVAL_METHOD == 0); this target evaluates in a wider format (x87). Compile with -msse2 -mfpmath=sse."
#endif

#include "vl_bits.h"
#include "vl_exact.h"
#include "vl_ext128.h"
#include "vl_fma.h"

// Test builds export each unit's accurate path, so that it can be checked on
// its own; the package build exports nothing but the vl_cr_* routines.
#ifdef VELLORAN_TEST_HOOKS
#define VL_TEST_HOOK(name, fn) \
  extern "C" double vl_test_##name(double x) { return fn(x); }
// Counts entries into the accurate path (1) and the last step (2), for the
// measurements of the tests and the benchmark; nothing in the package build,
// nor in a test build with VELLORAN_NO_PATH_COUNTS (for timing the paths
// exactly as the package runs them).
extern "C" void vl_test_count_path(int which);
#ifdef VELLORAN_NO_PATH_COUNTS
#define VL_COUNT_PATH(which) ((void)0)
#else
#define VL_COUNT_PATH(which) vl_test_count_path(which)
#endif
#else
#define VL_TEST_HOOK(name, fn)
#define VL_COUNT_PATH(which) ((void)0)
#endif

// Symbols of the library's private code: hidden from the shared library's
// exported symbols (Windows DLLs export nothing by default).
#if defined(_WIN32) || defined(__CYGWIN__)
#define VL_PRIVATE
#else
#define VL_PRIVATE __attribute__((visibility("hidden")))
#endif

// Shared routines of a family are compiled once per variant (the integer and
// the hardware fused multiply-add), so each variant's copies live in their
// own namespace (VL_VARIANT, set by the variant header; `plain` for a build
// with one variant).  Shared read-only tables do not depend on the variant
// and are compiled once, in vl::data.
#ifndef VL_VARIANT
#define VL_VARIANT plain
#endif
#define VL_BEGIN_SHARED \
  namespace vl {        \
  inline namespace VL_VARIANT VL_PRIVATE {
#define VL_END_SHARED \
  }                   \
  }
#define VL_BEGIN_DATA \
  namespace vl {      \
  namespace data VL_PRIVATE {
#define VL_END_DATA \
  }                 \
  }

#endif  // VL_KIT_H
