\name{Velloran-package}
\alias{Velloran-package}
\alias{Velloran}
\docType{package}
\title{Velloran: Correctly Rounded Elementary Functions}
\description{
  The functions of this package return, for every double argument, the exact
  mathematical value rounded once to the nearest double, or upward, downward
  or toward zero when asked (the \code{rounding} argument).  Most platform math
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
    \item sound building blocks for interval bounds: every function also
      rounds correctly upward, downward and toward zero
      (\code{\link{cr_enclose}}), which \R's own arithmetic cannot.
  }
}
\details{
% generated functions (tools/r/gen_r_api.R)
  The \R functions are \code{\link{cr_exp}}, \code{\link{cr_expm1}},
  \code{\link{cr_sinh}}, \code{\link{cr_cosh}}, \code{\link{cr_tanh}},
  \code{\link{cr_log}}, \code{\link{cr_log2}}, \code{\link{cr_log10}},
  \code{\link{cr_log1p}}, \code{\link{cr_asinh}}, \code{\link{cr_acosh}},
  \code{\link{cr_atanh}}, \code{\link{cr_sin}}, \code{\link{cr_cos}},
  \code{\link{cr_tan}}, \code{\link{cr_sinpi}}, \code{\link{cr_cospi}},
  \code{\link{cr_tanpi}}, \code{\link{cr_atan}}, \code{\link{cr_asin}},
  \code{\link{cr_acos}} and \code{\link{cr_sqrt}} and the common entry
  \code{\link{cr_math}}.
% end functions

  \code{\link{with_correct_rounding}} runs existing code with these
  functions in place of base \R's.

  Other packages reach the routines from their C or C++ code: with
  \code{LinkingTo: Velloran} and \code{#include <VelloranAPI.h>} they call
  \code{vl_cr_exp(x)}, \code{vl_cr_log(x)}, \dots, which take and return
  one double and round in the rounding direction in force (the routines are
  registered with \code{R_RegisterCCallable}).  The same routines are a
  plain C library outside \R (header \file{velloran.h}).
}
\seealso{
  \code{\link{cr_math}}, \code{\link{cr_enclose}},
  \code{\link{with_correct_rounding}}, \code{\link{cr_variant}};
  \code{vignette("correct-rounding", package = "Velloran")}.
}
\references{
  IEEE (2019).  \emph{IEEE Standard for Floating-Point Arithmetic}, IEEE Std
  754-2019, section 9.2 (recommended correctly rounded operations).

  Muller, J.-M. (2016).  \emph{Elementary Functions: Algorithms and
  Implementation}, 3rd edition.  Birkh\"auser.
}
\examples{
## exp(1) is e rounded to the nearest double; upward, the next double:
sprintf("\%a", cr_exp(1))
sprintf("\%a", cr_exp(1, rounding = "upward"))
}
\keyword{package}
