/* The library's functions: the one list from which the public declarations,
 * the variant selection, the R entry's table, the R wrappers and their help,
 * the tests and the benchmark follow.  A row is
 *
 *   X(name, family, "what it computes")
 *
 * giving the routine vl_cr_<name> (unit src/<family>/<name>.cpp, test
 * description tests/cpp/functions/<name>.cpp) and the R function cr_<name>.
 * Adding a function is one row here plus its unit, its test description and
 * its help text (tools/gen_r_api.R writes the R side from this list).
 */
#ifndef VELLORAN_FUNCTIONS_H
#define VELLORAN_FUNCTIONS_H

#define VL_FUNCTIONS(X)                               \
  X(exp, exp, "exponential e^x")                      \
  X(expm1, exp, "e^x - 1")                            \
  X(sinh, exp, "hyperbolic sine")                     \
  X(cosh, exp, "hyperbolic cosine")                   \
  X(tanh, exp, "hyperbolic tangent")                  \
  X(log, log, "natural logarithm")                    \
  X(log2, log, "base-2 logarithm")                    \
  X(log10, log, "base-10 logarithm")                  \
  X(log1p, log, "log(1 + x)")                         \
  X(asinh, log, "inverse hyperbolic sine")            \
  X(acosh, log, "inverse hyperbolic cosine")          \
  X(atanh, log, "inverse hyperbolic tangent")         \
  X(sin, trig, "sine (radians)")                      \
  X(cos, trig, "cosine (radians)")                    \
  X(tan, trig, "tangent (radians)")                   \
  X(sinpi, trig, "sine of pi x")                      \
  X(cospi, trig, "cosine of pi x")                    \
  X(tanpi, trig, "tangent of pi x")                   \
  X(atan, invtrig, "arc tangent")                     \
  X(asin, invtrig, "arc sine")                        \
  X(acos, invtrig, "arc cosine")

#endif /* VELLORAN_FUNCTIONS_H */
