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
\alias{cr_atan}
\alias{cr_asin}
\alias{cr_acos}
\alias{cr_sqrt}
% end aliases
\title{Correctly Rounded Elementary Functions}
\description{
  Vectorised elementary functions whose every result is the exact
  mathematical value rounded once to the nearest double.  They are used like
  their base \R counterparts (\code{\link{exp}}, \code{\link{log}},
  \code{\link{sin}}, \dots), but their results are identical on every platform
  and never differ from the true value by more than half a unit in the last
  place.
}
\usage{
cr_math(fun, x)

% generated usage (tools/r/gen_r_api.R)
cr_exp(x)
cr_expm1(x)
cr_sinh(x)
cr_cosh(x)
cr_tanh(x)
cr_log(x)
cr_log2(x)
cr_log10(x)
cr_log1p(x)
cr_asinh(x)
cr_acosh(x)
cr_atanh(x)
cr_sin(x)
cr_cos(x)
cr_tan(x)
cr_atan(x)
cr_asin(x)
cr_acos(x)
cr_sqrt(x)
% end usage
}
\arguments{
% generated fun (tools/r/gen_r_api.R)
  \item{fun}{one function name: \code{"exp"}, \code{"expm1"}, \code{"sinh"},
  \code{"cosh"}, \code{"tanh"}, \code{"log"}, \code{"log2"}, \code{"log10"},
  \code{"log1p"}, \code{"asinh"}, \code{"acosh"}, \code{"atanh"},
  \code{"sin"}, \code{"cos"}, \code{"tan"}, \code{"atan"}, \code{"asin"},
  \code{"acos"} or \code{"sqrt"} (exact, case-sensitive).}
% end fun
  \item{x}{a numeric (double or integer) vector, matrix or array.}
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
    \code{cr_atan} \tab arc tangent \cr
    \code{cr_asin} \tab arc sine \cr
    \code{cr_acos} \tab arc cosine \cr
    \code{cr_sqrt} \tab square root (the IEEE operation) \cr
  }
% end functions

  Each element is passed to the compiled routine of the function, except
  that \code{NA} gives \code{NA} and any other \code{NaN} gives \code{NaN}.
  Integer input is converted to double first.  Infinities and signed zeros
  follow IEEE 754: for example \code{cr_exp(-Inf)} is \code{0},
  \code{cr_log(0)} is \code{-Inf}, \code{cr_log(-1)} and \code{cr_sin(Inf)}
  are \code{NaN}, and \code{cr_exp(710)} is \code{Inf}.

  The results keep the attributes of \code{x} (names, dimensions and
  dimension names), as the base functions do.

  \code{cr_math} is the common entry of all wrappers; it signals an error
  when \code{fun} is not one non-missing string, when it names no function
  of the list above, or when \code{x} is not numeric.
}
\value{
  A double vector of the length of \code{x}, with the attributes of \code{x}.
}
\seealso{
  \code{\link{Velloran-package}} for what correct rounding guarantees.
}
\examples{
x <- c(a = 0, b = 1, c = -1, d = 710)
cr_exp(x)

## Same value as base R where the platform's exp happens to round correctly,
## and the correctly rounded value everywhere:
sprintf("\%a", cr_exp(1))

cr_math("exp", 1:3)
cr_exp(matrix(c(0, 0.5, 1, 2), 2))

cr_sqrt(c(2, -0, Inf))
}
\keyword{math}
