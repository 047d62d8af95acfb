\name{cr_variant}
\alias{cr_variant}
\title{How Velloran Computes Fused Multiply-Adds on This Machine}
\description{
  Tells which compilation of the library's functions this machine uses.  On
  x86-64 the package holds two: one that uses the processor's fused
  multiply-add instruction, chosen where the processor has FMA instructions,
  and one that computes fused multiply-adds with integer arithmetic, for the
  others.  Both give the same results, bit for bit; the first is faster.
  Elsewhere (aarch64, for example) there is one compilation.
}
\usage{
cr_variant()
}
\value{
  \code{"fma"} (the processor's instruction) or \code{"soft"} (integer
  arithmetic).
}
\seealso{
  \code{\link{cr_math}}, \code{\link{Velloran-package}}.
}
\examples{
cr_variant()
}
\keyword{math}
