// The bare R entry vl_vecfun(fun, x), which applies the correctly rounded
// function named `fun` to every element of the numeric vector `x` and returns
// a new double vector of the same length (the cr_ wrappers use vl_math,
// src/r/math.cpp; both look names up in src/r/table.h).
#define R_NO_REMAP
#include <R.h>
#include <Rinternals.h>

#include "table.h"


extern "C" SEXP vl_vecfun(SEXP fun, SEXP x) {
  if (TYPEOF(fun) != STRSXP || XLENGTH(fun) != 1 || STRING_ELT(fun, 0) == R_NaString)
    Rf_error("`fun` must be one non-missing function name.");
  const char* name = R_CHAR(STRING_ELT(fun, 0));
  int row = vl_r::find_function(name);
  if (row < 0) Rf_error("Unknown correctly rounded function: '%s'.", name);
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
    else if (vl_r::is_nan_bits(v))
      out[j] = R_NaN;
    else
      out[j] = vl_r::kFunctions[row].fn(v);
  }
  Rf_unprotect(nprotect);
  return result;
}

// vl_variant_name(): how the library computes its fused multiply-adds
// ("fma" or "soft"; see vl_variant in velloran.h).
extern "C" SEXP vl_variant_name(void) { return Rf_mkString(vl_variant()); }
