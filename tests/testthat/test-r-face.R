# The R functions as a user meets them: the rounding argument, base R's
# behaviour for every kind of input, log with a base, enclosures, code run
# with the correctly rounded functions in place of base R's.

directions <- c("nearest", "upward", "downward", "towardzero")
fun_names <- Velloran:::.cr_names
cr <- function(name) get(paste0("cr_", name), envir = asNamespace("Velloran"))

# TRUE when R's own arithmetic rounds to nearest: 1/3 and -1/3 round toward
# zero there (not upward or downward), 0.1 * 3 away from zero (not toward
# zero).  The operands are variables, so nothing is computed at compile time.
r_rounds_to_nearest <- function() {
  one <- 1; three <- 3; tenth <- 0.1
  identical(one / three, 0x1.5555555555555p-2) && identical(-one / three, -0x1.5555555555555p-2) &&
    identical(tenth * three, 0x1.3333333333334p-2)
}

# The outcome of evaluating `expr`: its value (or the error message) and the
# warning messages.
outcome <- function(expr) {
  warnings <- character(0)
  value <- withCallingHandlers(
    tryCatch(expr, error = function(e) structure(conditionMessage(e), class = "error_message")),
    warning = function(w) {
      warnings <<- c(warnings, conditionMessage(w))
      invokeRestart("muffleWarning")
    })
  list(value = value, warnings = warnings)
}

test_that("the rounding argument takes the four directions, partial names included, and nothing else", {
  expect_identical(cr_exp(1, "upward"), 0x1.5bf0a8b14576ap+1)
  expect_identical(cr_exp(1, "downward"), 0x1.5bf0a8b145769p+1)
  expect_identical(cr_exp(1), 0x1.5bf0a8b145769p+1)
  expect_identical(cr_exp(-1, "towardzero"), cr_exp(-1, "downward"))
  expect_identical(cr_sin(-1, "towardzero"), cr_sin(-1, "upward"))
  expect_false(identical(cr_sin(-1, "upward"), cr_sin(-1, "downward")))
  expect_identical(cr_exp(1, "up"), cr_exp(1, "upward"))
  expect_identical(cr_exp(1, "t"), cr_exp(1, "towardzero"))
  expect_identical(cr_exp(1, rounding = c("nearest", "upward", "downward", "towardzero")), cr_exp(1))
  msg <- "`rounding` should be one of \"nearest\", \"upward\", \"downward\", \"towardzero\"."
  for (bad in list("", "Upward", "x", NA_character_)) expect_error(cr_exp(1, bad), msg, fixed = TRUE)
  expect_error(cr_exp(1, c("upward", "downward")), "`rounding` must be of length 1.", fixed = TRUE)
  expect_error(cr_exp(1, 1), "`rounding` must be a character string.", fixed = TRUE)
  # The default is shown as the four choices, as with match.arg.
  expect_identical(eval(formals(cr_sin)$rounding), directions)
  expect_identical(eval(formals(cr_math)$rounding), directions)
})

test_that("R rounds to nearest again after every call, also after a warning or an error", {
  expect_true(r_rounds_to_nearest())
  for (d in directions) {
    for (f in fun_names) suppressWarnings(cr(f)(c(0.5, -0.25, 3), rounding = d))
    expect_true(r_rounds_to_nearest(), label = d)
    expect_warning(cr_log(-1, rounding = d), "NaNs produced")
    expect_true(r_rounds_to_nearest(), label = paste(d, "after a warning"))
    expect_error(cr_exp("a", rounding = d))
    expect_error(cr_exp(factor(1), rounding = d))
    expect_true(r_rounds_to_nearest(), label = paste(d, "after an error"))
    cr_log(c(9, 0.1, 1), 3, rounding = d)
    expect_true(r_rounds_to_nearest(), label = paste(d, "after log with a base"))
  }
})

test_that("long inputs are computed in blocks, each in the direction asked for", {
  # More than one block of 2^20 elements: the direction is set again for
  # every block.
  x <- rep(c(1, 0.1, -2.5), length.out = 2^20 + 5)
  up <- cr_exp(x, "upward")
  expect_identical(up[c(1, 2^20 + 1, 2^20 + 2, 2^20 + 3)], cr_exp(x[c(1, 2^20 + 1, 2^20 + 2, 2^20 + 3)], "upward"))
  expect_true(all(up >= cr_exp(x)))
  expect_true(r_rounds_to_nearest())
})

test_that("an interrupted computation leaves R rounding to nearest", {
  # R's elapsed-time limit is enforced where R checks for interrupts: between
  # the blocks of 2^20 elements, where the caller's direction is back.
  x <- rep(c(0.5, 1.5), 2^22)
  msg <- tryCatch({
    setTimeLimit(elapsed = 0.001, transient = TRUE)
    cr_exp(x, rounding = "upward")
    "finished"
  }, error = function(e) conditionMessage(e), finally = setTimeLimit())
  expect_match(msg, "elapsed time limit")
  expect_true(r_rounds_to_nearest())
})

test_that("every function agrees with Rmpfr in all four directions", {
  skip_if_not_installed("Rmpfr")
  # Rmpfr computes to nearest at 256 bits; rounding that to 53 bits in a
  # direction gives the directed result unless the value lies within 2^-256
  # relative of a double, which none of these arguments does.  Results stay
  # normal (Rmpfr's rounding to 53 bits does not make subnormals).
  set.seed(7)
  domains <- list(exp = c(-700, 700), expm1 = c(-30, 700), sinh = c(-700, 700), cosh = c(-700, 700),
                  tanh = c(-19, 19), log = c(1e-300, 1e300), log2 = c(1e-300, 1e300),
                  log10 = c(1e-300, 1e300), log1p = c(-0.999, 1e10), sin = c(-1e5, 1e5),
                  cos = c(-1e5, 1e5), tan = c(-1e5, 1e5), atan = c(-1e3, 1e3), asin = c(-1, 1),
                  acos = c(-1, 1), sqrt = c(0, 1e300), sinpi = c(-1e3, 1e3),
                  cospi = c(-1e3, 1e3), tanpi = c(-1e3, 1e3), asinh = c(-1e300, 1e300),
                  acosh = c(1, 1e300), atanh = c(-1, 1))
  rnd <- c(nearest = "N", upward = "U", downward = "D", towardzero = "Z")
  for (f in fun_names) {
    r <- domains[[f]]
    expect_false(is.null(r), label = f)
    x <- if (r[1] > 0) exp(runif(200, log(r[1]), log(r[2]))) else runif(200, r[1], r[2])
    # (not the half-integers: Rmpfr's tanpi gives 1 at its poles, where the
    # value is infinite; the C++ oracle tests check them with mpfr_tanpi)
    x <- c(x, if (r[1] < 0 && r[2] > 0) c(0.375, -0.375, 1e-3, -1e-3))
    x <- x[x > r[1] & x < r[2]]
    exact <- get(f, envir = asNamespace("Rmpfr"))(Rmpfr::mpfr(x, 256))
    for (d in directions) {
      want <- Rmpfr::asNumeric(Rmpfr::roundMpfr(exact, 53, rnd.mode = rnd[[d]]))
      got <- cr(f)(x, rounding = d)
      expect_identical(got, want, label = sprintf("cr_%s(rounding = \"%s\") against Rmpfr", f, d))
    }
  }
})

test_that("enclosures hold the exact value, are one double wide where inexact, a point where exact", {
  x <- c(0, 1, 2, 0.1, -3, 100)
  for (f in c("exp", "sin", "atan", "tanh", "expm1")) {
    e <- cr_enclose(f, x)
    expect_true(all(e$lower <= e$upper), label = f)
    expect_identical(e$lower, cr(f)(x, rounding = "downward"))
    expect_identical(e$upper, cr(f)(x, rounding = "upward"))
    # Exact at 0 (exp 1, expm1, sin, atan, tanh 0), one step wide elsewhere.
    expect_identical(e$lower[1], e$upper[1], label = f)
    inexact <- x != 0
    expect_true(all(e$upper[inexact] > e$lower[inexact]), label = f)
    expect_true(all(e$upper[inexact] - e$lower[inexact] <= 2^(floor(log2(abs(e$upper[inexact]))) - 51)), label = f)
  }
  # Exact results: a point.
  expect_identical(cr_enclose("log", 1), list(lower = 0, upper = 0))
  expect_identical(cr_enclose("sqrt", 4), list(lower = 2, upper = 2))
  expect_identical(cr_enclose("log2", 1024), list(lower = 10, upper = 10))
  expect_identical(cr_enclose(log, 8, base = 2), list(lower = 3, upper = 3))
  # fun given as a name, a cr_ function or the base function of that name.
  expect_identical(cr_enclose(exp, 1), cr_enclose("exp", 1))
  expect_identical(cr_enclose(cr_exp, 1), cr_enclose("exp", 1))
  expect_error(cr_enclose("gamma", 1), "Unknown correctly rounded function: 'gamma'.", fixed = TRUE)
  expect_error(cr_enclose(function(x) x, 1), "`fun` must be")
  # The shape of x is kept in both bounds.
  m <- matrix(c(1, 2, 3, 4), 2)
  expect_identical(dim(cr_enclose("log", m)$upper), c(2L, 2L))
  skip_if_not_installed("Rmpfr")
  y <- c(0.1, 3, 1e-10, 123.456)
  for (f in c("exp", "log", "sin", "cos", "tan", "atan")) {
    e <- cr_enclose(f, y)
    exact <- get(f, envir = asNamespace("Rmpfr"))(Rmpfr::mpfr(y, 256))
    expect_true(all(Rmpfr::mpfr(e$lower, 256) <= exact & exact <= Rmpfr::mpfr(e$upper, 256)), label = f)
  }
})

test_that("log with a base: 2, 10 and e by their own functions, another base as a guaranteed quotient", {
  x <- c(8, 1000, 0.1, 3, 1, 0, Inf)
  for (d in directions) {
    expect_identical(cr_log(x, 2, rounding = d), cr_log2(x, rounding = d))
    expect_identical(cr_log(x, 10, rounding = d), cr_log10(x, rounding = d))
    expect_identical(cr_log(x, exp(1), rounding = d), cr_log(x, rounding = d))
    expect_identical(cr_log(x, base = 2L, rounding = d), cr_log2(x, rounding = d))
  }
  # To nearest, another base is log(x)/log(base), as base R computes it.
  y <- c(9, 27, 10, 0.5, 7)
  expect_identical(cr_log(y, 3), cr_log(y) / cr_log(3))
  expect_identical(cr_log(9, 3), 2)
  # Directed: bounds on the exact quotient.  Each logarithm's interval is one
  # double wide (2^-52 relative at most), so the quotient's is 2^-51
  # relative, at most 4 units of the result; each bound adds its division's
  # rounding and one step outward: 8 units at most.  Exact cases (x = 1, 0,
  # Inf) are exact in every direction.
  lo <- cr_log(y, 3, rounding = "downward")
  hi <- cr_log(y, 3, rounding = "upward")
  expect_true(all(lo < hi))
  expect_true(all(hi - lo <= 8 * 2^(floor(log2(abs(hi))) - 52)))
  expect_identical(cr_log(y, 3, rounding = "towardzero"), ifelse(lo > 0, lo, hi))
  expect_identical(cr_log(c(1, 0, Inf), 3, rounding = "upward"), c(0, -Inf, Inf))
  expect_identical(cr_log(0.5, 3, rounding = "towardzero"), cr_log(0.5, 3, rounding = "upward"))
  # Recycling and attributes as base R's log(x, base).
  expect_identical(length(cr_log(8, c(2, 10, 3))), 3L)
  expect_identical(cr_log(c(a = 8), 2), c(a = 3))
  expect_identical(cr_log(8, numeric(0)), numeric(0))
  expect_identical(dim(cr_log(matrix(1:4, 2), 2)), c(2L, 2L))
  skip_if_not_installed("Rmpfr")
  exact <- log(Rmpfr::mpfr(y, 256)) / log(Rmpfr::mpfr(3, 256))
  expect_true(all(Rmpfr::mpfr(lo, 256) <= exact & exact <= Rmpfr::mpfr(hi, 256)))
})

# The table of inputs: base R's behaviour and ours.  `same` means the same
# outcome (value with the same attributes and class, or the same error, and
# the same warnings); values may differ in the last bit where base R's libm
# does not round correctly (checked within one unit).
setClass("VlNum", contains = "numeric")
setClass("VlNumMath", contains = "numeric")
setMethod("Math", "VlNumMath", function(x) new("VlNumMath", callGeneric(x@.Data)))
base_r_table <- list(
  list("double vector with names", quote(exp(c(a = 1, b = 2))), "same"),
  list("matrix with dimnames", quote(exp(matrix(1:4, 2, dimnames = list(c("a", "b"), NULL)))), "same"),
  list("integer with NA", quote(log(c(1L, NA, 8L))), "same"),
  list("logical TRUE", quote(exp(TRUE)), "same"),
  list("logical NA", quote(exp(NA)), "same"),
  list("logical with names", quote(sqrt(c(a = TRUE, b = FALSE))), "same"),
  list("empty integer", quote(sin(integer(0))), "same"),
  list("custom attribute", quote(exp(structure(1, unit = "m"))), "same"),
  list("S3 class without a method", quote(exp(structure(1, class = "vl_plain"))), "same"),
  list("factor", quote(exp(factor(c("1", "2")))), "same"),
  list("Date", quote(exp(as.Date("2020-01-01"))), "same"),
  list("POSIXct", quote(log(as.POSIXct("2020-01-01", tz = "UTC"))), "same"),
  list("difftime", quote(sin(as.difftime(1, units = "secs"))), "same"),
  list("data frame", quote(exp(data.frame(a = 1:2, b = c(TRUE, NA)))), "same"),
  list("data frame, character column", quote(exp(data.frame(a = 1, b = "x"))), "same"),
  list("S4 class extending numeric", quote(exp(new("VlNum", c(1, 2)))), "same"),
  list("S4 class with a Math method", quote(exp(new("VlNumMath", 1))), "same"),
  list("character", quote(exp("1")), "same"),
  list("list", quote(exp(list(1))), "same"),
  list("NULL", quote(exp(NULL)), "same"),
  list("log of a negative number", quote(log(-1)), "same"),
  list("sqrt of a negative number", quote(sqrt(c(4, -1))), "same"),
  list("asin outside [-1, 1]", quote(asin(2)), "same"),
  list("sin of Inf", quote(sin(Inf)), "same"),
  list("log1p below -1", quote(log1p(-2)), "same"),
  list("NaN in, no warning", quote(exp(c(NaN, NA))), "same"),
  list("log(x, base)", quote(log(8, 2)), "same"),
  list("log(x, base = )", quote(log(100, base = 10)), "same"),
  list("log, base 3", quote(log(c(9, 10), 3)), "same"),
  list("log, recycled bases", quote(log(8, c(2, 10))), "same"),
  list("log, negative base", quote(log(8, -1)), "same"),
  list("log, base 1", quote(log(2, 1)), "same"),
  list("log, NA base", quote(log(8, NA)), "same"),
  list("log, character base", quote(log(8, "a")), "same"),
  list("log of a data frame, base 2", quote(log(data.frame(a = c(2, 4)), 2)), "same"),
  list("complex", quote(exp(1i)), "error: only real arguments"))

ours <- function(call) {
  call[[1]] <- as.name(paste0("cr_", as.character(call[[1]])))
  call
}

test_that("base R's behaviour for every kind of input (the table)", {
  for (row in base_r_table) {
    label <- row[[1]]
    theirs_call <- row[[2]]
    base_outcome <- outcome(eval(theirs_call))
    our_outcome <- outcome(eval(ours(theirs_call), envir = asNamespace("Velloran")))
    if (row[[3]] == "same") {
      expect_identical(our_outcome$warnings, base_outcome$warnings, label = label)
      b <- base_outcome$value
      o <- our_outcome$value
      expect_identical(class(o), class(b), label = label)
      if (inherits(b, "error_message")) {
        expect_identical(unclass(o), unclass(b), label = label)
      } else {
        expect_identical(isS4(o), isS4(b), label = label)
        if (isS4(b)) expect_true(validObject(o), label = label)
        strip <- function(v) if (is.data.frame(v)) unlist(v) else as.vector(unclass(v))
        expect_identical(attributes(unclass(o)), attributes(unclass(b)), label = label)
        bv <- strip(b); ov <- strip(o)
        expect_identical(is.na(ov), is.na(bv), label = label)
        ok <- !is.na(bv) & is.finite(bv)
        ulp <- 2^(floor(log2(pmax(abs(bv[ok]), 2^-1022))) - 52)
        expect_true(all(abs(ov[ok] - bv[ok]) <= ulp), label = label)
        expect_identical(ov[!ok & !is.na(bv)], bv[!ok & !is.na(bv)], label = label)
      }
    } else {
      expect_s3_class(our_outcome$value, "error_message")
      expect_match(unclass(our_outcome$value), "Only real arguments are supported", fixed = TRUE, label = label)
    }
  }
})

test_that("objects with their own method cannot be asked for a direction", {
  expect_error(cr_exp(new("VlNumMath", 1), rounding = "upward"), "own method for exp\\(\\)")
  expect_s4_class(cr_exp(new("VlNumMath", 1)), "VlNumMath")
  # Without a method, the S4 object is computed in the direction asked for.
  up <- cr_exp(new("VlNum", 1), rounding = "upward")
  expect_true(isS4(up))
  expect_identical(up@.Data, cr_exp(1, "upward"))
  # Data frames in a direction, column by column.
  expect_identical(cr_exp(data.frame(a = 1), "upward")$a, cr_exp(1, "upward"))
  expect_error(cr_exp(factor(1), "upward"), "not meaningful for factors")
})

test_that("with_correct_rounding runs code with the correctly rounded functions", {
  x <- c(0.1, 2, 10)
  expect_identical(with_correct_rounding(exp(x) + log(x)), cr_exp(x) + cr_log(x))
  for (d in directions) {
    got <- with_correct_rounding(list(exp(x), sin(x), log(x, 3), log(x), sqrt(x), atan(x)), rounding = d)
    want <- list(cr_exp(x, d), cr_sin(x, d), cr_log(x, 3, rounding = d), cr_log(x, rounding = d),
                 cr_sqrt(x, d), cr_atan(x, d))
    expect_identical(got, want, label = d)
  }
  expect_true(r_rounds_to_nearest())
  # Every function the package offers is replaced.
  for (f in fun_names)
    expect_identical(with_correct_rounding(get(f)(0.75), "upward"), cr(f)(0.75, rounding = "upward"), label = f)
  # The caller's variables are seen; functions defined elsewhere keep base
  # R's math.
  y <- 0.5
  outside <- function(v) exp(v)
  expect_identical(with_correct_rounding(exp(y), "upward"), cr_exp(0.5, "upward"))
  expect_identical(with_correct_rounding(outside(y), "upward"), exp(0.5))
  expect_identical(with_correct_rounding((function(v) exp(v))(y), "upward"), cr_exp(0.5, "upward"))
  expect_error(with_correct_rounding(exp(1), "sideways"))
})

test_that("the C API registers every routine for other packages", {
  # The LinkingTo header names every routine of the list; each is registered
  # (its resolution is exercised by the client package under tests/client).
  header <- system.file("include", "VelloranAPI.h", package = "Velloran")
  expect_true(nzchar(header))
  expect_true(any(grepl("R_GetCCallable", readLines(header))))
  expect_true(nzchar(system.file("include", "velloran_functions.h", package = "Velloran")))
})
