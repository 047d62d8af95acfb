// The R entry: one registered .Call routine, vl_vecfun(fun, x), which applies
// the correctly rounded function named `fun` to every element of the numeric
// vector `x` and returns a new double vector of the same length.
#define R_NO_REMAP
#include <R.h>
#include <Rinternals.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include <velloran.h>

namespace {

// sqrt row: negative arguments (also -infinity) go to the platform sqrt, which
// yields NaN and reports the domain error in its own way; the others get the
// IEEE square root, correctly rounded in the current direction
// (sqrt(-0) = -0, sqrt(+inf) = +inf).
double sqrt_entry(double x) {
  if (x < 0) return std::sqrt(x);
  return __builtin_sqrt(x);
}

struct FunctionRow {
  const char* name;
  double (*fn)(double);
};

// The functions reachable by name: every row of the library's list, and sqrt.
#define VL_ENTRY_ROW_(name, family, what) {#name, vl_cr_##name},
const FunctionRow kFunctions[] = {VL_FUNCTIONS(VL_ENTRY_ROW_){"sqrt", sqrt_entry}};
#undef VL_ENTRY_ROW_
constexpr int kFunctionCount = static_cast<int>(sizeof kFunctions / sizeof kFunctions[0]);

bool is_plain_nan(double v) {
  uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return (b & 0x7ff0000000000000ULL) == 0x7ff0000000000000ULL && (b & 0x000fffffffffffffULL) != 0;
}

}  // namespace

extern "C" SEXP vl_vecfun(SEXP fun, SEXP x) {
  if (TYPEOF(fun) != STRSXP || XLENGTH(fun) != 1 || STRING_ELT(fun, 0) == R_NaString)
    Rf_error("`fun` must be one non-missing function name.");
  const char* name = R_CHAR(STRING_ELT(fun, 0));
  double (*f)(double) = nullptr;
  for (int i = 0; i < kFunctionCount; i++)
    if (std::strcmp(name, kFunctions[i].name) == 0) {
      f = kFunctions[i].fn;
      break;
    }
  if (f == nullptr) Rf_error("Unknown correctly rounded function: '%s'.", name);
  if (TYPEOF(x) != REALSXP && TYPEOF(x) != INTSXP) Rf_error("`x` must be a numeric vector.");

  int nprotect = 1;
  if (TYPEOF(x) == INTSXP) {
    x = Rf_protect(Rf_coerceVector(x, REALSXP));
    nprotect = 2;
  }
  R_xlen_t n = XLENGTH(x);
  SEXP result = Rf_protect(Rf_allocVector(REALSXP, n));
  const double* in = REAL(x);
  double* out = REAL(result);
  for (R_xlen_t j = 0; j < n; j++) {
    double v = in[j];
    if (R_IsNA(v))
      out[j] = NA_REAL;
    else if (is_plain_nan(v))
      out[j] = R_NaN;
    else
      out[j] = f(v);
  }
  Rf_unprotect(nprotect);
  return result;
}

// vl_variant_name(): how the library computes its fused multiply-adds
// ("fma" or "soft"; see vl_variant in velloran.h).
extern "C" SEXP vl_variant_name(void) { return Rf_mkString(vl_variant()); }
