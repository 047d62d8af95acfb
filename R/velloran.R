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

cr_exp   <- function(x) cr_math("exp", x)
cr_expm1 <- function(x) cr_math("expm1", x)
cr_log   <- function(x) cr_math("log", x)
cr_log2  <- function(x) cr_math("log2", x)
cr_log10 <- function(x) cr_math("log10", x)
cr_log1p <- function(x) cr_math("log1p", x)
cr_sin   <- function(x) cr_math("sin", x)
cr_cos   <- function(x) cr_math("cos", x)
cr_tan   <- function(x) cr_math("tan", x)
cr_asin  <- function(x) cr_math("asin", x)
cr_acos  <- function(x) cr_math("acos", x)
cr_atan  <- function(x) cr_math("atan", x)
cr_sinh  <- function(x) cr_math("sinh", x)
cr_cosh  <- function(x) cr_math("cosh", x)
cr_tanh  <- function(x) cr_math("tanh", x)
cr_sqrt  <- function(x) cr_math("sqrt", x)
