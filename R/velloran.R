# Vectorised wrappers: each calls the registered entry with the name of its
# function and gives the result the attributes of x (names, dim, dimnames),
# as base R's math functions do.
cr_math <- function(fun, x) {
  y <- .Call(vl_vecfun, fun, x)
  if (is.factor(x))
    stop(gettextf("'%s' not meaningful for factors", fun), call. = FALSE)
  a <- attributes(x)
  if (!is.null(a)) attributes(y) <- a
  y
}

# The wrappers cr_<f> of the library's functions are in R/functions.R,
# generated from the function list; sqrt is not a library routine.
cr_sqrt  <- function(x) cr_math("sqrt", x)

# How the library computes its fused multiply-adds on this machine.
cr_variant <- function() .Call(vl_variant_name)
