// The R entry with a rounding direction: the registered routines
//
//   vl_math(fun, x, rounding, dispatch)   fun(x) elementwise, as base R's math
//   vl_logbase(x, base, rounding)         log(x, base) as base R's
//
// behind the cr_<f> wrappers.  `fun` is a function index (1 to the number of
// rows of src/r/table.h, the R wrappers' precomputed index) or a name;
// `rounding` is one of "nearest", "upward", "downward", "towardzero" (unique
// partial matches accepted, the four-name vector of the wrappers' default
// meaning "nearest").
//
// The direction: every argument check and every allocation happens first;
// then, for each block of 2^20 elements, the caller's direction is saved
// (fegetround), the direction asked for set (fesetround, only when it
// differs), the block computed by calls of the library's routines and plain
// code only, and the caller's direction restored.  No R API function runs
// while the direction is changed, so R's arithmetic never sees it, and
// R_CheckUserInterrupt runs between blocks, where an interrupt finds the
// caller's direction in place.
//
// Behaviour as base R's math functions: double, integer and logical input
// (integer and logical NA give NA); complex input is refused with a message
// saying only real arguments are supported, any other type with base R's
// "non-numeric argument to mathematical function"; the result carries every
// attribute of x (as base R copies them, the object and S4 bits included);
// "NaNs produced" is warned when a result is NaN and its argument was not.  An
// object x (a class attribute) with dispatch TRUE is handed to the R function
// .cr_object of the package's namespace, which applies base R's methods for
// it (factors, dates, data frames, S4 classes, ...).
#define R_NO_REMAP
#include <R.h>
#include <Rinternals.h>

#include <cfenv>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "table.h"

namespace {

using vl_r::kFunctionCount;
using vl_r::kFunctions;

constexpr R_xlen_t kBlock = R_xlen_t{1} << 20;

const char* const kRoundingNames[4] = {"nearest", "upward", "downward", "towardzero"};

#if defined(FE_TONEAREST) && defined(FE_UPWARD) && defined(FE_DOWNWARD) && defined(FE_TOWARDZERO)
constexpr bool kDirected = true;
const int kRoundingModes[4] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
#else
constexpr bool kDirected = false;
const int kRoundingModes[4] = {0, 0, 0, 0};
#endif

// The direction named by `rounding` as an index into kRoundingNames, as
// match.arg(rounding) decides with the four names as choices.
int rounding_index(SEXP rounding) {
  if (TYPEOF(rounding) != STRSXP) Rf_error("`rounding` must be a character string.");
  R_xlen_t n = XLENGTH(rounding);
  if (n == 4) {
    // The wrappers' default, c("nearest", "upward", "downward", "towardzero"),
    // as match.arg takes it: the first.
    const SEXP* s = STRING_PTR_RO(rounding);
    bool is_default = true;
    for (int i = 0; i < 4 && is_default; i++)
      is_default = s[i] != R_NaString && std::strcmp(R_CHAR(s[i]), kRoundingNames[i]) == 0;
    if (is_default) return 0;
  }
  if (n != 1) Rf_error("`rounding` must be of length 1.");
  int found = -1;
  if (STRING_ELT(rounding, 0) != R_NaString) {
    const char* s = R_CHAR(STRING_ELT(rounding, 0));
    size_t len = std::strlen(s);
    int partial = 0;
    for (int i = 0; i < 4 && len > 0; i++) {
      if (std::strcmp(s, kRoundingNames[i]) == 0) {
        found = i;
        partial = 1;
        break;
      }
      if (std::strncmp(s, kRoundingNames[i], len) == 0) {
        found = i;
        partial++;
      }
    }
    if (partial != 1) found = -1;
  }
  if (found < 0)
    Rf_error("`rounding` should be one of \"nearest\", \"upward\", \"downward\", \"towardzero\".");
  if (found != 0 && !kDirected) Rf_error("This platform offers no directed rounding.");
  return found;
}

// The row of `fun`: a function index or a name (with the messages of
// vl_vecfun for a bad name).
int function_row(SEXP fun) {
  if ((TYPEOF(fun) == INTSXP || TYPEOF(fun) == REALSXP) && XLENGTH(fun) == 1) {
    double i = TYPEOF(fun) == INTSXP ? (INTEGER(fun)[0] == NA_INTEGER ? 0 : INTEGER(fun)[0]) : REAL(fun)[0];
    if (i >= 1 && i <= kFunctionCount && i == static_cast<int>(i)) return static_cast<int>(i) - 1;
    Rf_error("`fun` must be a function index from 1 to %d or a function name.", kFunctionCount);
  }
  if (TYPEOF(fun) != STRSXP || XLENGTH(fun) != 1 || STRING_ELT(fun, 0) == R_NaString)
    Rf_error("`fun` must be one non-missing function name.");
  const char* name = R_CHAR(STRING_ELT(fun, 0));
  int row = vl_r::find_function(name);
  if (row < 0) Rf_error("Unknown correctly rounded function: '%s'.", name);
  return row;
}

// x as a double vector (protected: one more on the caller's count), after
// the type checks.
SEXP real_argument(SEXP x, int* nprotect) {
  switch (TYPEOF(x)) {
    case REALSXP:
      return x;
    case INTSXP:
    case LGLSXP:
      ++*nprotect;
      return Rf_protect(Rf_coerceVector(x, REALSXP));
    case CPLXSXP:
      Rf_error("Only real arguments are supported: the correctly rounded functions are not defined for complex numbers.");
    default:
      Rf_error("non-numeric argument to mathematical function");
  }
  return R_NilValue;
}

// The changed region: enter() sets the direction asked for when it is not
// the one in force (R's is to nearest, so the usual call changes nothing),
// leave() puts the caller's back.  Only the direction is changed; the status
// flags the routines raise stay raised, as with any floating-point code.
struct Direction {
  int saved = 0;
  bool changed = false;
  void enter(int mode) {
    if (!kDirected) return;
    saved = std::fegetround();
    changed = saved != kRoundingModes[mode];
    if (changed) std::fesetround(kRoundingModes[mode]);
  }
  void leave() {
    if (changed) std::fesetround(saved);
  }
};

// Elementwise f over in[begin, end): NA stays NA, another NaN gives R's NaN
// (f is not called for either); counts the NaNs f produced.
R_xlen_t apply_block(double (*f)(double), const double* in, double* out, R_xlen_t begin, R_xlen_t end,
                     double na, double nan) {
  R_xlen_t produced = 0;
  for (R_xlen_t j = begin; j < end; j++) {
    double v = in[j];
    if (vl_r::is_nan_bits(v)) {
      out[j] = vl_r::is_r_na_bits(v) ? na : nan;
    } else {
      double r = f(v);
      out[j] = r;
      if (vl_r::is_nan_bits(r)) produced++;
    }
  }
  return produced;
}

// Runs block(begin, end) over [0, n) in blocks of kBlock elements, each in
// the direction `mode` (the changed region), with R's interrupt checked
// between blocks in the caller's direction; returns the sum of the blocks'
// counts of NaNs produced.
template <class Block>
R_xlen_t in_blocks(R_xlen_t n, int mode, Block block) {
  R_xlen_t produced = 0;
  for (R_xlen_t begin = 0; begin < n; begin += kBlock) {
    R_xlen_t end = n - begin > kBlock ? begin + kBlock : n;
    Direction d;
    d.enter(mode);
    produced += block(begin, end);
    d.leave();
    if (end < n) R_CheckUserInterrupt();
  }
  return produced;
}

SEXP call_object_method(int row, SEXP x, SEXP rounding) {
  SEXP ns = Rf_protect(R_FindNamespace(Rf_mkString("Velloran")));
  SEXP index = Rf_protect(Rf_ScalarInteger(row + 1));
  SEXP call = Rf_protect(Rf_lang4(Rf_install(".cr_object"), index, x, rounding));
  SEXP result = Rf_eval(call, ns);
  Rf_unprotect(3);
  return result;
}

// The next double away from v toward +infinity (up) or -infinity, for a
// finite nonzero v: exact integer steps on the bit pattern.
double next_double(double v, bool up) {
  uint64_t b = vl_r::bits_of(v);
  bool negative = (b >> 63) != 0;
  if (up != negative)
    b++;
  else
    b--;
  double r;
  std::memcpy(&r, &b, sizeof r);
  return r;
}

double log_of(int row_log, double v) { return kFunctions[row_log].fn(v); }

// log(a)/log(b) for a base b other than 2, 10 and e, in the changed region
// (direction `mode` in force; only the library's log and plain arithmetic).
double quotient_of_logs(int row_log, double a, double b, int mode) {
  if (mode == 0) return log_of(row_log, a) / log_of(row_log, b);
  double lx[2], lb[2];
  std::fesetround(kRoundingModes[2]);
  lx[0] = log_of(row_log, a);
  lb[0] = log_of(row_log, b);
  std::fesetround(kRoundingModes[1]);
  lx[1] = log_of(row_log, a);
  lb[1] = log_of(row_log, b);
  std::fesetround(kRoundingModes[mode]);
  // A logarithm that is 0, infinite or NaN (x or the base 1, 0, +infinity or
  // negative) is exact, and so is the IEEE quotient (0, an infinity or NaN).
  for (double v : {lx[1], lb[1]})
    if (v == 0 || vl_r::is_nan_bits(v) || (vl_r::bits_of(v) << 1) == 0xffe0000000000000ULL) return lx[1] / lb[1];
  // Both intervals lie on one side of 0; so do the four quotients.
  bool positive = (lx[0] > 0) == (lb[0] > 0);
  bool up = mode == 1 || (mode == 3 && !positive);
  double bound = 0;
  for (int i = 0; i < 2; i++)
    for (int k = 0; k < 2; k++) {
      double q = next_double(lx[i] / lb[k], up);
      if ((i == 0 && k == 0) || (up ? q > bound : q < bound)) bound = q;
    }
  return bound;
}

}  // namespace

extern "C" SEXP vl_math(SEXP fun, SEXP x, SEXP rounding, SEXP dispatch) {
  int row = function_row(fun);
  int mode = rounding_index(rounding);
  if (OBJECT(x) && Rf_asLogical(dispatch) == TRUE) return call_object_method(row, x, rounding);
  int nprotect = 0;
  SEXP xr = real_argument(x, &nprotect);
  R_xlen_t n = XLENGTH(xr);
  SEXP result = Rf_protect(Rf_allocVector(REALSXP, n));
  nprotect++;
  if (ATTRIB(x) != R_NilValue) SHALLOW_DUPLICATE_ATTRIB(result, x);
  const double* in = REAL(xr);
  double* out = REAL(result);
  double (*f)(double) = kFunctions[row].fn;
  const double na = NA_REAL, nan = R_NaN;
  R_xlen_t produced =
      in_blocks(n, mode, [&](R_xlen_t begin, R_xlen_t end) { return apply_block(f, in, out, begin, end, na, nan); });
  // The warning runs R code (handlers may allocate): the result stays
  // protected until it is given.
  if (produced > 0) Rf_warning("NaNs produced");
  Rf_unprotect(nprotect);
  return result;
}

// log(x, base) elementwise with recycling, as base R's log(x, base): base 2,
// 10 and e (the double nearest e) by their own correctly rounded functions;
// any other base as the quotient of two logarithms.  To nearest that is
// log(x) / log(base), each correctly rounded, the quotient rounded to
// nearest (base R's formula).  In a directed rounding the result is a
// guaranteed bound on the exact log(x)/log(base): both logarithms are taken
// rounded downward and upward, so that each lies in its interval, and the
// bound is the extreme of the four endpoint quotients, each moved one double
// outward.  A quotient rounded in any direction lies strictly within one
// unit of its exact value, so the moved one lies beyond it whatever
// direction the division ran in.  Where the quotient is exact (x = 1, a
// logarithm that is 0, infinite or NaN) it is returned as it is.
extern "C" SEXP vl_logbase(SEXP x, SEXP base, SEXP rounding) {
  int mode = rounding_index(rounding);
  int nprotect = 0;
  SEXP xr = real_argument(x, &nprotect);
  SEXP br = real_argument(base, &nprotect);
  R_xlen_t na = XLENGTH(xr), nb = XLENGTH(br);
  R_xlen_t n = (na == 0 || nb == 0) ? 0 : (na > nb ? na : nb);
  SEXP result = Rf_protect(Rf_allocVector(REALSXP, n));
  nprotect++;
  if (n > 0 && n == na) {
    if (ATTRIB(x) != R_NilValue) SHALLOW_DUPLICATE_ATTRIB(result, x);
  } else if (n > 0 && n == nb) {
    if (ATTRIB(base) != R_NilValue) SHALLOW_DUPLICATE_ATTRIB(result, base);
  }
  const int row_log = vl_r::find_function("log"), row_log2 = vl_r::find_function("log2"),
            row_log10 = vl_r::find_function("log10");
  const double e = 0x1.5bf0a8b145769p+1;
  const double* xs = REAL(xr);
  const double* bs = REAL(br);
  double* out = REAL(result);
  const double na_real = NA_REAL, nan = R_NaN;
  R_xlen_t produced = in_blocks(n, mode, [&](R_xlen_t begin, R_xlen_t end) {
    R_xlen_t nans = 0;
    for (R_xlen_t j = begin; j < end; j++) {
      double a = xs[j % na], b = bs[j % nb];
      if (vl_r::is_nan_bits(a) || vl_r::is_nan_bits(b)) {
        out[j] = (vl_r::is_r_na_bits(a) || vl_r::is_r_na_bits(b)) ? na_real : nan;
        continue;
      }
      double r;
      if (b == 2)
        r = log_of(row_log2, a);
      else if (b == 10)
        r = log_of(row_log10, a);
      else if (b == e)
        r = log_of(row_log, a);
      else
        r = quotient_of_logs(row_log, a, b, mode);
      out[j] = r;
      if (vl_r::is_nan_bits(r)) nans++;
    }
    return nans;
  });
  // The warning runs R code (handlers may allocate): the result stays
  // protected until it is given.
  if (produced > 0) Rf_warning("NaNs produced");
  Rf_unprotect(nprotect);
  return result;
}
