\name{cr_math}
\alias{cr_math}
% generated aliases (tools/r/gen_r_api.R)
\alias{cr_exp}
\alias{cr_expm1}
\alias{cr_sinh}
\alias{cr_cosh}
\alias{cr_tanh}
\alias{cr_log}
\alias{cr_log2}
\alias{cr_log10}
\alias{cr_log1p}
\alias{cr_asinh}
\alias{cr_acosh}
\alias{cr_atanh}
\alias{cr_sin}
\alias{cr_cos}
\alias{cr_tan}
\alias{cr_sinpi}
\alias{cr_cospi}
\alias{cr_tanpi}
\alias{cr_atan}
\alias{cr_asin}
\alias{cr_acos}
\alias{cr_sqrt}
% end aliases
\title{Correctly Rounded Elementary Functions}
\description{
  Vectorised elementary functions whose every result is the exact
  mathematical value rounded once: to the nearest double by default, or
  upward, downward or toward zero.  They are used like their base \R
  counterparts (\code{\link{exp}}, \code{\link{log}}, \code{\link{sin}},
  \dots) and behave like them for every kind of input, but their results are
  identical on every platform and never differ from the true value by more
  than half a unit in the last place (to nearest) or by a unit in the last
  place on the side asked for (directed rounding).
}
\usage{
cr_math(fun, x, rounding = c("nearest", "upward", "downward", "towardzero"))

% generated usage (tools/r/gen_r_api.R)
  cr_exp(x, rounding = c("nearest", "upward", "downward", "towardzero"))
  cr_expm1(x, rounding = c("nearest", "upward", "downward", "towardzero"))
  cr_sinh(x, rounding = c("nearest", "upward", "downward", "towardzero"))
  cr_cosh(x, rounding = c("nearest", "upward", "downward", "towardzero"))
  cr_tanh(x, rounding = c("nearest", "upward", "downward", "towardzero"))
  cr_log(x, base = exp(1), rounding = c("nearest", "upward", "downward",
  "towardzero"))
  cr_log2(x, rounding = c("nearest", "upward", "downward", "towardzero"))
  cr_log10(x, rounding = c("nearest", "upward", "downward", "towardzero"))
  cr_log1p(x, rounding = c("nearest", "upward", "downward", "towardzero"))
  cr_asinh(x, rounding = c("nearest", "upward", "downward", "towardzero"))
  cr_acosh(x, rounding = c("nearest", "upward", "downward", "towardzero"))
  cr_atanh(x, rounding = c("nearest", "upward", "downward", "towardzero"))
  cr_sin(x, rounding = c("nearest", "upward", "downward", "towardzero"))
  cr_cos(x, rounding = c("nearest", "upward", "downward", "towardzero"))
  cr_tan(x, rounding = c("nearest", "upward", "downward", "towardzero"))
  cr_sinpi(x, rounding = c("nearest", "upward", "downward", "towardzero"))
  cr_cospi(x, rounding = c("nearest", "upward", "downward", "towardzero"))
  cr_tanpi(x, rounding = c("nearest", "upward", "downward", "towardzero"))
  cr_atan(x, rounding = c("nearest", "upward", "downward", "towardzero"))
  cr_asin(x, rounding = c("nearest", "upward", "downward", "towardzero"))
  cr_acos(x, rounding = c("nearest", "upward", "downward", "towardzero"))
  cr_sqrt(x, rounding = c("nearest", "upward", "downward", "towardzero"))
% end usage
}
\arguments{
% generated fun (tools/r/gen_r_api.R)
  \item{fun}{one function name: \code{"exp"}, \code{"expm1"}, \code{"sinh"},
  \code{"cosh"}, \code{"tanh"}, \code{"log"}, \code{"log2"}, \code{"log10"},
  \code{"log1p"}, \code{"asinh"}, \code{"acosh"}, \code{"atanh"},
  \code{"sin"}, \code{"cos"}, \code{"tan"}, \code{"sinpi"}, \code{"cospi"},
  \code{"tanpi"}, \code{"atan"}, \code{"asin"}, \code{"acos"} or
  \code{"sqrt"} (exact, case-sensitive).}
% end fun
  \item{x}{a numeric or logical vector, matrix or array, or a data frame
    or other object as the base functions take it (see Details).}
  \item{base}{for \code{cr_log}: the base of the logarithm, a positive
    number or numeric vector (recycled against \code{x}, as in
    \code{\link{log}}).}
  \item{rounding}{the rounding direction: \code{"nearest"} (the default),
    \code{"upward"}, \code{"downward"} or \code{"towardzero"}; a unique
    abbreviation is enough.}
}
\details{
  The functions:
% generated functions (tools/r/gen_r_api.R)
  \tabular{ll}{
    \code{cr_exp} \tab exponential e^x \cr
    \code{cr_expm1} \tab e^x - 1 \cr
    \code{cr_sinh} \tab hyperbolic sine \cr
    \code{cr_cosh} \tab hyperbolic cosine \cr
    \code{cr_tanh} \tab hyperbolic tangent \cr
    \code{cr_log} \tab natural logarithm \cr
    \code{cr_log2} \tab base-2 logarithm \cr
    \code{cr_log10} \tab base-10 logarithm \cr
    \code{cr_log1p} \tab log(1 + x) \cr
    \code{cr_asinh} \tab inverse hyperbolic sine \cr
    \code{cr_acosh} \tab inverse hyperbolic cosine \cr
    \code{cr_atanh} \tab inverse hyperbolic tangent \cr
    \code{cr_sin} \tab sine (radians) \cr
    \code{cr_cos} \tab cosine (radians) \cr
    \code{cr_tan} \tab tangent (radians) \cr
    \code{cr_sinpi} \tab sine of pi x \cr
    \code{cr_cospi} \tab cosine of pi x \cr
    \code{cr_tanpi} \tab tangent of pi x \cr
    \code{cr_atan} \tab arc tangent \cr
    \code{cr_asin} \tab arc sine \cr
    \code{cr_acos} \tab arc cosine \cr
    \code{cr_sqrt} \tab square root (the IEEE operation) \cr
  }
% end functions

  \strong{Rounding.}  Each result is the exact value of the function at the
  double \code{x} rounded once in the direction asked for, so
  \code{cr_exp(x, rounding = "downward") <= exp(x) <= cr_exp(x, rounding =
  "upward")} holds for the exact value: see \code{\link{cr_enclose}}.  The
  direction is set for the computation only (\R itself always rounds to
  nearest) and restored before the function returns, also when it is
  interrupted.

  \strong{Special values} follow IEEE 754: for example \code{cr_exp(-Inf)}
  is \code{0}, \code{cr_log(0)} is \code{-Inf}, \code{cr_exp(710)} is
  \code{Inf}; \code{cr_log(-1)}, \code{cr_sqrt(-1)}, \code{cr_asin(2)} and
  \code{cr_sin(Inf)} are \code{NaN} with base \R's warning \dQuote{NaNs
  produced}.  \code{NA} gives \code{NA} and any other \code{NaN} gives
  \code{NaN}, without a warning.

  \strong{Pi-scaled functions.}  \code{cr_sinpi}, \code{cr_cospi} and
  \code{cr_tanpi} compute
  \eqn{\sin(\pi x)}{sin(pi x)}, \eqn{\cos(\pi x)}{cos(pi x)} and
  \eqn{\tan(\pi x)}{tan(pi x)} with the exact product \eqn{\pi x}{pi x}, as
  the C23 functions of those
  names: integers and half-integers give exact zeros and ones,
  \code{cr_tanpi(n + 1/4)} is exactly \code{1} and \code{cr_tanpi(n + 3/4)}
  exactly \code{-1}. They differ from base \R's \code{\link{sinpi}},
  \code{\link{cospi}} and \code{\link{tanpi}} (\R 4.2.2 on x86-64 Linux, whose
  results are often one unit in the last place off: four to five arguments in
  ten of \code{runif(n, -4, 4)}) in their signed zeros and poles:
  \code{cr_sinpi(-n)} is \code{-0} for every positive integer \code{n},
  \code{cr_tanpi(n)} is \code{-0} for positive odd and negative even \code{n}
  (base \R gives \code{0} for all of them), and \code{cr_tanpi(n + 1/2)} is
  \code{Inf} for even \code{n} and \code{-Inf} for odd \code{n}, where base \R
  gives \code{NaN} with a warning.

  \strong{Input as in base \R.}  Integer and logical input is converted to
  double (\code{TRUE} is 1, \code{NA} stays \code{NA}).  The result keeps
  every attribute of \code{x} (names, dimensions, dimension names, class),
  as the base functions do.  Factors, dates (\code{Date}, \code{POSIXct},
  \code{POSIXlt}) and \code{difftime} objects give base \R's errors, before
  any computation.  A data frame is computed column by column as base \R's
  \code{Math} method for data frames does.  An object whose class has its
  own method for the function or for the \code{Math} group (S3 or S4) is
  passed to that method, which computes with base \R's functions; such an
  object cannot be asked for a directed rounding (\code{unclass()} it
  first).  Other objects (an S4 class that only extends \code{"numeric"},
  an S3 class without a method) are computed like plain vectors.  Complex
  input is refused: only real arguments are supported.  Any other type gives
  base \R's error \dQuote{non-numeric argument to mathematical function}.

  \strong{Logarithms to a base.}  \code{cr_log(x, base)} computes as
  \code{log(x, base)} does.  For base 2, 10 and \eqn{e} (\code{exp(1)}) it
  is \code{cr_log2}, \code{cr_log10} and \code{cr_log}, correctly rounded in
  every direction.  For another base it is the quotient of two
  logarithms: to nearest, \code{cr_log(x) / cr_log(base)} (each correctly
  rounded, the quotient rounded to nearest, as base \R computes it; the
  quotient itself is not always correctly rounded).  Upward and downward,
  it is a guaranteed bound on the exact \eqn{\log x / \log b}, computed from
  both logarithms' directed roundings and at most a few doubles from the
  exact value; toward zero, the bound on the side of zero.  Exact results
  (\code{x} equal to 1, 0 or \code{Inf}) are exact in every direction.

  \code{cr_math} is the common entry: it takes the function's name.  It
  signals an error when \code{fun} is not one non-missing string or names no
  function of the list above.

  \strong{Speed.}  A call costs a few hundred nanoseconds more than the
  base function's (an \R function around a compiled routine, where the base
  functions are built into \R); on long vectors the correctly rounded
  functions run at the speed of the platform's math library.  A long
  computation can be interrupted: \R's interrupt is checked about every
  million elements.
}
\value{
  A double vector of the length of \code{x} (for \code{cr_log} with a base,
  of the longer of \code{x} and \code{base}), with the attributes of
  \code{x}; for a data frame, a data frame.
}
\seealso{
  \code{\link{cr_enclose}} for guaranteed bounds,
  \code{\link{with_correct_rounding}} to run existing code with these
  functions, \code{\link{Velloran-package}} for what correct rounding
  guarantees; base \R's \code{\link{exp}}, \code{\link{log}},
  \code{\link{Trig}}, \code{\link{cosh}}, \code{\link{sqrt}}.
}
\references{
  IEEE (2019).  \emph{IEEE Standard for Floating-Point Arithmetic}, IEEE Std
  754-2019, section 9.2 (recommended correctly rounded operations).

  Muller, J.-M. (2016).  \emph{Elementary Functions: Algorithms and
  Implementation}, 3rd edition.  Birkh\"auser.
}
\examples{
x <- c(a = 0, b = 1, c = -1, d = 710)
cr_exp(x)

## Same value as base R where the platform's exp happens to round correctly,
## and the correctly rounded value everywhere:
sprintf("\%a", cr_exp(1))

cr_math("exp", 1:3)
cr_exp(matrix(c(0, 0.5, 1, 2), 2))

## The two neighbours around the exact value of e:
sprintf("\%a", c(cr_exp(1, rounding = "downward"), cr_exp(1, rounding = "upward")))

## Logical input and logarithms to a base, as in base R:
cr_exp(TRUE)
cr_log(8, 2)
cr_log(c(9, 10), base = 3)

## Data frames, column by column:
cr_sqrt(data.frame(a = c(1, 4), b = c(9, 16)))

cr_sqrt(c(2, -0, Inf))
}
\keyword{math}
