vecfun <- function(fun, x) .Call(Velloran:::vl_vecfun, fun, x)

# A double from its 64-bit pattern given as 16 hex digits.
from_hex_bits <- function(hex) {
  bytes <- as.raw(strtoi(substring(hex, seq(15, 1, -2), seq(16, 2, -2)), 16L))
  readBin(bytes, "double", size = 8, endian = "little")
}

test_that("a bad `fun` is reported first, whatever `x` is", {
  msg <- "`fun` must be one non-missing function name."
  for (fun in list(c("exp", "log"), character(0), NA_character_, 1, NULL, list("exp"))) {
    expect_error(vecfun(fun, 1), msg, fixed = TRUE)
    expect_error(vecfun(fun, TRUE), msg, fixed = TRUE)
  }
})

test_that("names are matched exactly, and an unknown name is reported before a bad `x`", {
  for (fun in c("EXP", "exp ", " exp", "Exp", "gamma", "")) {
    expect_error(vecfun(fun, 1), sprintf("Unknown correctly rounded function: '%s'.", fun), fixed = TRUE)
    expect_error(vecfun(fun, "a"), sprintf("Unknown correctly rounded function: '%s'.", fun), fixed = TRUE)
  }
  expect_error(vecfun("", 1), "Unknown correctly rounded function: ''.", fixed = TRUE)
})

test_that("a non-numeric `x` is refused once `fun` is valid", {
  msg <- "`x` must be a numeric vector."
  for (x in list(TRUE, NA, "1", 1i, list(1), NULL, quote(a))) {
    expect_error(vecfun("exp", x), msg, fixed = TRUE)
  }
  # The wrappers take logical input, as base R does.
  expect_identical(cr_exp(TRUE), cr_exp(1))
})

test_that("NA stays NA and every other NaN becomes R's NaN", {
  other_nans <- c(from_hex_bits("7ff8000000000001"), from_hex_bits("fff8000000000000"),
                  from_hex_bits("7ff0000000000001"), from_hex_bits("fff00000deadbeef"))
  y <- vecfun("exp", c(NA_real_, NaN, other_nans, 0))
  expect_true(is.na(y[1]) && !is.nan(y[1]))
  expect_true(all(is.nan(y[2:6])))
  expect_identical(y[7], 1)
  # R's NaN has one pattern: the result does not carry the input's payload.
  expect_identical(writeBin(y[3], raw()), writeBin(NaN, raw()))
})

test_that("integers are converted exactly and an integer NA becomes NA_real_", {
  y <- vecfun("exp", c(1L, NA_integer_, 0L, -3L))
  expect_type(y, "double")
  expect_identical(y[c(1, 3, 4)], vecfun("exp", c(1, 0, -3)))
  expect_true(is.na(y[2]) && !is.nan(y[2]))
})

test_that("empty input gives an empty double vector", {
  expect_identical(vecfun("exp", double(0)), double(0))
  expect_identical(vecfun("exp", integer(0)), double(0))
  expect_identical(cr_exp(numeric(0)), numeric(0))
})

test_that("the bare entry drops attributes, the wrappers keep them", {
  x <- c(a = 0, b = 1)
  m <- matrix(c(0, 1, 2, 3), 2, dimnames = list(c("r1", "r2"), c("c1", "c2")))
  expect_null(attributes(vecfun("exp", x)))
  expect_null(attributes(vecfun("exp", m)))
  expect_identical(names(cr_exp(x)), c("a", "b"))
  expect_identical(dim(cr_exp(m)), c(2L, 2L))
  expect_identical(dimnames(cr_exp(m)), dimnames(m))
  expect_identical(dim(cr_math("exp", array(1:8, c(2, 2, 2)))), c(2L, 2L, 2L))
  expect_error(cr_exp(factor("a")), "not meaningful for factors")
  # x itself is not modified
  x0 <- c(a = 0, b = 1)
  cr_exp(x0)
  expect_identical(x0, c(a = 0, b = 1))
})

test_that("exp gives the correctly rounded values and the IEEE special values", {
  y <- cr_exp(c(a = 0, b = NA, c = NaN, d = 710))
  expect_identical(names(y), c("a", "b", "c", "d"))
  expect_identical(unname(y[c(1, 4)]), c(1, Inf))
  expect_true(is.na(y[["b"]]) && !is.nan(y[["b"]]))
  expect_true(is.nan(y[["c"]]))
  expect_identical(sprintf("%a", cr_exp(1)), "0x1.5bf0a8b145769p+1")
  expect_identical(cr_exp(-Inf), 0)
  expect_identical(cr_exp(Inf), Inf)
  # the largest argument with a finite result, and the deepest subnormal
  expect_identical(sprintf("%a", cr_exp(0x1.62e42fefa39efp+9)), "0x1.fffffffffff2ap+1023")
  expect_identical(cr_exp(-0x1.74910d52d3051p+9), 2^-1074)
  expect_identical(cr_exp(-746), 0)
})

test_that("the sqrt row follows IEEE 754", {
  expect_identical(1 / cr_sqrt(-0), -Inf)
  expect_identical(cr_sqrt(Inf), Inf)
  expect_warning(y <- cr_sqrt(c(-1, -Inf, -1e-300)), "NaNs produced")
  expect_true(all(is.nan(y)))
  expect_identical(cr_sqrt(2), sqrt(2))
  expect_identical(cr_sqrt(c(4L, 9L)), c(2, 3))
})

test_that("every row of the function table computes its own function", {
  # Each row against base R at arguments inside every domain: base R's libm is
  # within a unit in the last place (the pi functions excepted, see below), so
  # a larger difference means a wrong row.
  # Arguments are kept where base R's result is finite, so every function is
  # checked inside its domain.
  x <- c(-0.9, -0.3, 0.1, 0.5, 0.75, 0.99, 1.5, 3)
  funs <- c(Velloran:::.cr_functions$name, "sqrt")
  expect_true(all(c("exp", "log", "sin", "atan") %in% funs))
  for (f in funs) {
    ref <- suppressWarnings(get(f, baseenv())(x))
    arg <- x[is.finite(ref)]
    ref <- ref[is.finite(ref)]
    expect_true(length(arg) >= 2, label = f)
    ours <- cr_math(f, arg)
    ulp <- 2^(floor(log2(abs(ref))) - 52)
    # Base R's sinpi, cospi and tanpi compute sin(pi r) of a reduced r rounded
    # once more, which costs them up to a dozen units near their zeros (12 for
    # sinpi(0.99)); a row computing another function is off by far more.
    tol <- if (f %in% c("sinpi", "cospi", "tanpi")) 16 else 1
    expect_true(all(abs(ours - ref) <= tol * ulp), label = f)
    expect_identical(get(paste0("cr_", f))(arg), ours)
  }
})
