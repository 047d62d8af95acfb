// The R entry: one registered .Call routine, vl_vecfun(fun, x), which applies
// the correctly rounded function named `fun` to every element of the numeric
// vector `x` and returns a new double vector of the same length.
#define R_NO_REMAP
#include <R.h>
#include <Rinternals.h>

#include <cstring>

#include "table.h"

namespace {

using vl_r::kFunctions;
using vl_r::kFunctionCount;

bool is_plain_nan(double v) { return vl_r::is_nan_bits(v); }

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
