\name{cr_enclose}
\alias{cr_enclose}
\title{Guaranteed Bounds on a Function's Exact Values}
\description{
  The exact value of an elementary function at a double is almost never a
  double.  \code{cr_enclose} returns the two doubles around it: the value
  rounded downward and rounded upward, so that
  \code{lower <= f(x) <= upper} holds for the exact mathematical value,
  with \code{lower == upper} exactly where \eqn{f(x)} is a double.  These are
  the bounds interval arithmetic needs, and the tightest that doubles allow.
}
\usage{
cr_enclose(fun, x, ...)
}
\arguments{
  \item{fun}{the function: a name such as \code{"exp"} (see
    \code{\link{cr_math}} for the list), a \code{cr_} function such as
    \code{cr_exp}, or the base \R function of the same name (\code{exp}).}
  \item{x}{the arguments, as for \code{\link{cr_math}}.}
  \item{\dots}{further arguments of the function, such as \code{base} for
    \code{log}.}
}
\value{
  A list of two components, \code{lower} and \code{upper}, each shaped like
  the function's result for \code{x}: \code{fun(x, rounding = "downward")}
  and \code{fun(x, rounding = "upward")}.
}
\details{
  Both bounds are correctly rounded results of the library's functions, so
  they hold for every argument, including the rare ones whose exact value
  lies extremely close to a double.  For \code{log} with a base other than
  2, 10 and \eqn{e} the bounds are guaranteed but may be a few doubles
  apart (see \code{\link{cr_math}}).

  The bounds are on \eqn{f(x)} for the double \code{x} as given: when
  \code{x} itself is a rounded value, enclose its own uncertainty too (for
  a monotone function, by evaluating the bounds at the ends of \code{x}'s
  interval).
}
\seealso{
  \code{\link{cr_math}}, \code{\link{with_correct_rounding}}.
}
\references{
  IEEE (2019).  \emph{IEEE Standard for Floating-Point Arithmetic}, IEEE Std
  754-2019, section 9.2.

  Muller, J.-M. (2016).  \emph{Elementary Functions: Algorithms and
  Implementation}, 3rd edition.  Birkh\"auser.
}
\examples{
e <- cr_enclose("exp", 1)
sprintf("\%a", unlist(e))      # two neighbouring doubles around e

## Exact results are a point:
cr_enclose("log", 1)
cr_enclose(log, 8, base = 2)

## Bounds on sin over a vector:
str(cr_enclose(sin, c(0.5, 1, 2)))
}
\keyword{math}
