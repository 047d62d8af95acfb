// Registration of the package's compiled code: R calls R_init_Velloran once
// when it loads the library.  The only routine is the .Call entry vl_vecfun
// (src/r/entry.cpp); unregistered symbols are not looked up, and R code must
// reach the routine through its registered symbol object.
#define R_NO_REMAP
#include <R.h>
#include <R_ext/Rdynload.h>
#include <Rinternals.h>

extern "C" SEXP vl_vecfun(SEXP fun, SEXP x);

namespace {
// The routine pointer is stored by R_init_Velloran just before registration.
R_CallMethodDef call_methods[] = {
    {"vl_vecfun", nullptr, 2},
    {nullptr, nullptr, 0},
};
}  // namespace

extern "C" void R_init_Velloran(DllInfo* dll) {
  call_methods[0].fun = reinterpret_cast<DL_FUNC>(vl_vecfun);
  R_registerRoutines(dll, nullptr, call_methods, nullptr, nullptr);
  R_useDynamicSymbols(dll, FALSE);
  R_forceSymbols(dll, TRUE);
}
