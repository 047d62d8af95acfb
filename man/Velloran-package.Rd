\name{Velloran-package}
\alias{Velloran-package}
\alias{Velloran}
\docType{package}
\title{Velloran: Correctly Rounded Elementary Functions}
\description{
  The functions of this package return, for every double argument, the exact
  mathematical value rounded once to the nearest double.  Most platform math
  libraries return results that are usually, but not always, the nearest
  double: they may be one unit in the last place off for some arguments, and
  which arguments those are differs between platforms and library versions.

  Correct rounding gives:
  \itemize{
    \item reproducibility: the same bits on every machine, operating system
      and compiler, so results and their hashes can be compared across
      platforms;
    \item the best possible accuracy for a double result (at most half a unit
      in the last place);
    \item sound building blocks for interval bounds: the C routines also
      round correctly upward, downward and toward zero.
  }
}
\details{
% generated functions (tools/r/gen_r_api.R)
  The \R functions are \code{\link{cr_exp}}, \code{\link{cr_expm1}},
  \code{\link{cr_sinh}}, \code{\link{cr_cosh}}, \code{\link{cr_tanh}},
  \code{\link{cr_log}}, \code{\link{cr_log2}}, \code{\link{cr_log10}},
  \code{\link{cr_log1p}}, \code{\link{cr_asinh}}, \code{\link{cr_acosh}},
  \code{\link{cr_atanh}}, \code{\link{cr_sin}}, \code{\link{cr_cos}},
  \code{\link{cr_tan}}, \code{\link{cr_atan}}, \code{\link{cr_asin}},
  \code{\link{cr_acos}} and \code{\link{cr_sqrt}} and the common entry
  \code{\link{cr_math}}.
% end functions

  The compiled library also exports plain C routines (\code{vl_cr_exp},
  \code{vl_cr_log}, \dots; header \file{velloran.h} in the package's
  \file{include} directory) that take and return one double and round in the
  rounding direction in force.
}
\examples{
## exp(1) is e rounded to the nearest double:
sprintf("\%a", cr_exp(1))
}
\keyword{package}
