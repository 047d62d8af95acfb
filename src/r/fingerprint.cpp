// Two registered .Call routines for the package's tests, not exported: they
// let tests/testthat/test-fingerprint.R check the R functions against the
// fingerprint computed from MPFR (inst/fingerprint/expected.txt) over the
// same sample as the C++ check (src/fingerprint/sample.h).
//   vl_fingerprint_sample(fun)  the sample of the function named `fun`: a
//                               double vector of vlfp::kSampleSize arguments
//   vl_fingerprint_hash(y)      the bits-only hash of the double vector `y`
//                               (its "<direction>-bits" lines): 16 hex digits
#define R_NO_REMAP
#include <R.h>
#include <Rinternals.h>

#include <cstdio>

#include "../fingerprint/sample_points.h"

extern "C" SEXP vl_fingerprint_sample(SEXP fun) {
  if (TYPEOF(fun) != STRSXP || XLENGTH(fun) != 1 || STRING_ELT(fun, 0) == R_NaString)
    Rf_error("`fun` must be one non-missing function name.");
  const char* name = R_CHAR(STRING_ELT(fun, 0));
  const vlfp::FunctionSample* s = vlfp::find_sample(vlfp_data::kFunctionSamples, name);
  if (s == nullptr) Rf_error("No fingerprint sample for '%s'.", name);
  SEXP result = Rf_protect(Rf_allocVector(REALSXP, vlfp::kSampleSize));
  double* out = REAL(result);
  vlfp::Sample sample(*s);
  for (long i = 0; i < vlfp::kSampleSize; i++) out[i] = sample.next();
  Rf_unprotect(1);
  return result;
}

extern "C" SEXP vl_fingerprint_hash(SEXP y) {
  if (TYPEOF(y) != REALSXP) Rf_error("`y` must be a double vector.");
  vlfp::Hash h;
  const double* in = REAL(y);
  for (R_xlen_t i = 0; i < XLENGTH(y); i++) h.add_bits(in[i]);
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h.value()));
  return Rf_mkString(buf);
}
