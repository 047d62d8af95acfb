\name{with_correct_rounding}
\alias{with_correct_rounding}
\title{Run Existing Code with Correctly Rounded Functions}
\description{
  Evaluates an \R expression in which the base functions \code{exp},
  \code{log}, \code{sin}, \dots (every function this package offers) are
  replaced by their correctly rounded versions, optionally in one rounding
  direction.  Existing code gets reproducible results without being
  rewritten.
}
\usage{
with_correct_rounding(expr, rounding = c("nearest", "upward", "downward",
  "towardzero"))
}
\arguments{
  \item{expr}{an \R expression.}
  \item{rounding}{the rounding direction of the replaced functions.}
}
\details{
  The expression is evaluated in a new environment, enclosed by the
  caller's, that binds the name of every function the package offers
  (\code{exp}, \code{log} with its \code{base} argument, \code{sin},
  \code{sqrt}, \dots: the list in \code{\link{cr_math}}) to its
  \code{cr_} function with \code{rounding} fixed.  As with
  \code{\link{local}}, assignments made by \code{expr} stay in that
  environment; its value is returned.

  What it cannot reach: functions defined outside \code{expr} (in the
  global environment or inside other packages) look these names up where
  they were defined and keep base \R's math; so do explicit calls such as
  \code{base::exp(x)}.  \R's own arithmetic (\code{+}, \code{*}, \code{/},
  \code{^}) and other functions (\code{pnorm}, \code{gamma}, \dots) always
  round to nearest; \code{rounding} applies to the replaced functions only,
  so an \code{"upward"} run does not make a whole computation an upper
  bound.
}
\value{
  The value of \code{expr}.
}
\seealso{
  \code{\link{cr_math}}, \code{\link{cr_enclose}}.
}
\examples{
x <- c(0.1, 1, 10)
with_correct_rounding(exp(x) * sin(x))
identical(with_correct_rounding(log(x, 2)), cr_log2(x))
with_correct_rounding(exp(x), rounding = "upward") - exp(x)

## A function defined outside the expression keeps base R's exp:
f <- function(v) exp(v)
identical(with_correct_rounding(f(x)), exp(x))
}
\keyword{math}
