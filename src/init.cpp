// Registration of the package's compiled code: R calls R_init_Velloran once
// when it loads the library.  The routines are the .Call entries of
// src/r/entry.cpp: vl_vecfun and vl_variant_name; unregistered symbols are not
// looked up, and R code must reach the routines through their registered
// symbol objects.
#define R_NO_REMAP
#include <R.h>
#include <R_ext/Rdynload.h>
#include <Rinternals.h>

extern "C" SEXP vl_vecfun(SEXP fun, SEXP x);
extern "C" SEXP vl_variant_name(void);

namespace {
// The routine pointers are stored by R_init_Velloran just before registration.
R_CallMethodDef call_methods[] = {
    {"vl_vecfun", nullptr, 2},
    {"vl_variant_name", nullptr, 0},
    {nullptr, nullptr, 0},
};
}  // namespace

extern "C" void R_init_Velloran(DllInfo* dll) {
  call_methods[0].fun = reinterpret_cast<DL_FUNC>(vl_vecfun);
  call_methods[1].fun = reinterpret_cast<DL_FUNC>(vl_variant_name);
  R_registerRoutines(dll, nullptr, call_methods, nullptr, nullptr);
  R_useDynamicSymbols(dll, FALSE);
  R_forceSymbols(dll, TRUE);
}
