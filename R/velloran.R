# The R face of the library.  The wrappers cr_<f> (R/functions.R, generated
# from the function list) call the registered routine vl_math with their
# function's index; it checks the arguments, computes in the rounding
# direction asked for, restores R's direction, copies the attributes of x as
# base R's math functions do and warns "NaNs produced" as they do.  Objects
# (anything with a class attribute) come back here, to .cr_object.

.cr_rounding <- c("nearest", "upward", "downward", "towardzero")

cr_math <- function(fun, x, rounding = c("nearest", "upward", "downward", "towardzero"))
  .Call(vl_math, fun, x, rounding, TRUE)

# The IEEE square root is not a library routine; cr_sqrt is generated with
# the others and reaches the hardware square root through the same entry.

# How the library computes its fused multiply-adds on this machine.
cr_variant <- function() .Call(vl_variant_name)

# Does base R dispatch `name` on x to a method of x's class (S4, or S3 for the
# function itself or for the Math group)?
.cr_has_method <- function(name, x) {
  if (isS4(x)) {
    m <- selectMethod(name, class(x), optional = TRUE)
    return(!is.null(m) && !is.primitive(m))
  }
  for (cl in class(x))
    if (!is.null(getS3method(name, cl, optional = TRUE)) ||
        !is.null(getS3method("Math", cl, optional = TRUE)))
      return(TRUE)
  FALSE
}

# An object x for the function of index `index` (log with a base when `base`
# is given):
#   - a data frame: each column, as base R's Math method for data frames does;
#   - a class with a method for the function (factor, Date, POSIXt and
#     difftime give base R's errors; other classes get their own method,
#     which computes with base R's math): base R's function, which dispatches
#     to it; only to nearest, since the method cannot take a direction;
#   - any other class: computed like a plain vector, every attribute kept.
.cr_object <- function(index, x, rounding, base) {
  name <- .cr_names[index]
  compute <- if (missing(base)) function(v) .Call(vl_math, index, v, rounding, TRUE)
             else function(v) .cr_log_base(v, base, rounding)
  if (is.data.frame(x)) {
    ok <- vapply(x, function(v) is.numeric(v) || is.logical(v) || is.complex(v), NA)
    if (!all(ok)) {
      vnames <- names(x)
      if (is.null(vnames)) vnames <- seq_along(x)
      stop("non-numeric-alike variable(s) in data frame: ",
           paste(vnames[!ok], collapse = ", "), call. = FALSE)
    }
    x[] <- lapply(x, compute)
    return(x)
  }
  if (.cr_has_method(name, x)) {
    rounding <- match.arg(rounding, .cr_rounding)
    base_fun <- get(name, envir = baseenv())
    # Base R's methods for these classes refuse every function of the list.
    refused <- inherits(x, c("factor", "Date", "POSIXt", "difftime"))
    if (rounding != "nearest" && !refused)
      stop(gettextf("objects of class \"%s\" have their own method for %s(), which cannot round %s; use rounding = \"nearest\" or unclass() the object",
                    class(x)[1], name, rounding), call. = FALSE)
    return(if (missing(base)) base_fun(x) else base_fun(x, base))
  }
  if (missing(base)) .Call(vl_math, index, x, rounding, FALSE)
  else .Call(vl_logbase, x, base, rounding)
}

# log(x, base) for a given base (cr_log without one goes straight to vl_math).
.cr_log_base <- function(x, base, rounding) {
  if (is.object(x)) return(.cr_object(match("log", .cr_names), x, rounding, base))
  .Call(vl_logbase, x, base, rounding)
}

# The cr_ function for `fun`: a name of the list, a cr_ function, or the base
# R function of the same name.
.cr_function <- function(fun) {
  if (is.character(fun) && length(fun) == 1 && !is.na(fun)) {
    if (!fun %in% .cr_names)
      stop(gettextf("Unknown correctly rounded function: '%s'.", fun), call. = FALSE)
    return(get(paste0("cr_", fun), envir = asNamespace("Velloran")))
  }
  if (is.function(fun))
    for (name in .cr_names) {
      f <- get(paste0("cr_", name), envir = asNamespace("Velloran"))
      if (identical(fun, f) || identical(fun, get(name, envir = baseenv()))) return(f)
    }
  stop("`fun` must be a function name such as \"exp\", a cr_ function or the base R function of the same name.",
       call. = FALSE)
}

cr_enclose <- function(fun, x, ...) {
  f <- .cr_function(fun)
  list(lower = f(x, ..., rounding = "downward"), upper = f(x, ..., rounding = "upward"))
}

with_correct_rounding <- function(expr, rounding = c("nearest", "upward", "downward", "towardzero")) {
  rounding <- match.arg(rounding)
  env <- new.env(parent = parent.frame())
  for (name in .cr_names) {
    f <- .cr_function(name)
    # The cr_ function with its direction fixed, under the base R name.
    formals(f)$rounding <- rounding
    environment(f) <- asNamespace("Velloran")
    assign(name, f, envir = env)
  }
  eval(substitute(expr), env)
}

# The default of `rounding` in the wrappers is stored as the character vector
# itself rather than as the call c(...) that makes it: it reads the same, and
# no call has to build it again at every use (about half a microsecond).
local({
  env <- parent.env(environment())
  for (name in c(paste0("cr_", .cr_names), "cr_math")) {
    f <- get(name, envir = env)
    formals(f)$rounding <- .cr_rounding
    assign(name, f, envir = env)
  }
})
