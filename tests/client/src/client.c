/* Calls Velloran's routines from C through its LinkingTo header: the
 * routines are resolved once at load (in R's own rounding direction), then
 * called in directed rounding, which is set around the loops only. */
#include <fenv.h>

#include <R.h>
#include <Rinternals.h>
#include <R_ext/Rdynload.h>

#include <VelloranAPI.h>

SEXP client_exp_upward_c(SEXP x) {
  R_xlen_t n = XLENGTH(x);
  SEXP out = PROTECT(allocVector(REALSXP, n));
  const double* in = REAL(x);
  double* y = REAL(out);
  int saved = fegetround();
  fesetround(FE_UPWARD);
  for (R_xlen_t i = 0; i < n; i++) y[i] = vl_cr_exp(in[i]);
  fesetround(saved);
  UNPROTECT(1);
  return out;
}

SEXP client_log_enclosure_c(SEXP x) {
  R_xlen_t n = XLENGTH(x);
  SEXP out = PROTECT(allocMatrix(REALSXP, (int)n, 2));
  const double* in = REAL(x);
  double* y = REAL(out);
  int saved = fegetround();
  fesetround(FE_DOWNWARD);
  for (R_xlen_t i = 0; i < n; i++) y[i] = vl_cr_log(in[i]);
  fesetround(FE_UPWARD);
  for (R_xlen_t i = 0; i < n; i++) y[n + i] = vl_cr_log(in[i]);
  fesetround(saved);
  UNPROTECT(1);
  return out;
}

SEXP client_variant_c(void) { return mkString(vl_variant()); }

static const R_CallMethodDef call_methods[] = {
    {"client_exp_upward_c", (DL_FUNC)&client_exp_upward_c, 1},
    {"client_log_enclosure_c", (DL_FUNC)&client_log_enclosure_c, 1},
    {"client_variant_c", (DL_FUNC)&client_variant_c, 0},
    {NULL, NULL, 0}};

void R_init_VelloranClient(DllInfo* dll) {
  R_registerRoutines(dll, NULL, call_methods, NULL, NULL);
  R_useDynamicSymbols(dll, FALSE);
  R_forceSymbols(dll, TRUE);
  vl_api_resolve();
}
