// Registration of the package's compiled code: R calls R_init_Velloran once
// when it loads the library.  The routines are the .Call entries vl_vecfun
// and vl_variant_name (src/r/entry.cpp), vl_math and vl_logbase
// (src/r/math.cpp) and, for the package's tests only (not exported),
// vl_fingerprint_sample and vl_fingerprint_hash (src/r/fingerprint.cpp);
// unregistered symbols are not looked up, and R code must reach a routine
// through its registered symbol object.
//
// For the C code of other packages, every routine of the library's list
// (vl_cr_exp, ...) and vl_variant are registered with R_RegisterCCallable
// under their own names; inst/include/VelloranAPI.h resolves them with
// R_GetCCallable.
#define R_NO_REMAP
#include <R.h>
#include <R_ext/Rdynload.h>
#include <Rinternals.h>

#include <velloran.h>

// The one list of .Call routines: X(name, number of arguments, their types).
#define VL_CALL_ROUTINES(X)                \
  X(vl_vecfun, 2, SEXP, SEXP)              \
  X(vl_math, 4, SEXP, SEXP, SEXP, SEXP)    \
  X(vl_logbase, 3, SEXP, SEXP, SEXP)       \
  X(vl_variant_name, 0)                    \
  X(vl_fingerprint_sample, 1, SEXP)        \
  X(vl_fingerprint_hash, 1, SEXP)

#define VL_DECLARE_ROUTINE_(name, nargs, ...) extern "C" SEXP name(__VA_ARGS__);
VL_CALL_ROUTINES(VL_DECLARE_ROUTINE_)
#undef VL_DECLARE_ROUTINE_

extern "C" void R_init_Velloran(DllInfo* dll) {
  // The routine pointers are stored here, when the library is loaded.
#define VL_ROUTINE_ROW_(name, nargs, ...) {#name, reinterpret_cast<DL_FUNC>(name), nargs},
  static const R_CallMethodDef call_methods[] = {VL_CALL_ROUTINES(VL_ROUTINE_ROW_){nullptr, nullptr, 0}};
#undef VL_ROUTINE_ROW_
  R_registerRoutines(dll, nullptr, call_methods, nullptr, nullptr);
  R_useDynamicSymbols(dll, FALSE);
  R_forceSymbols(dll, TRUE);
#define VL_CALLABLE_(name, family, what) \
  R_RegisterCCallable("Velloran", "vl_cr_" #name, reinterpret_cast<DL_FUNC>(vl_cr_##name));
  VL_FUNCTIONS(VL_CALLABLE_)
#undef VL_CALLABLE_
  R_RegisterCCallable("Velloran", "vl_variant", reinterpret_cast<DL_FUNC>(vl_variant));
}
