# The R functions against the fingerprint computed from MPFR
# (inst/fingerprint/expected.txt, written by tools/fingerprint/gen_fingerprint.cpp):
# for each function of the list, its sample (src/fingerprint/sample.h: border
# points and their neighbours, arguments near them, hard cases, random bit
# patterns, arguments spread like the oracle tests' samplers), the R
# function's results, and the hash of their bits, which must equal the
# function's "<direction>-bits" line, in each of the four rounding
# directions (the `rounding` argument).  R cannot see flags, so these are the
# lines it checks; the C++ program vl_fingerprint checks the others.
fp_sample <- function(fun) .Call(Velloran:::vl_fingerprint_sample, fun)
fp_hash <- function(y) .Call(Velloran:::vl_fingerprint_hash, y)

# The lines of the expected file: function, kind, hash.
fp_expected <- function() {
  path <- system.file("fingerprint", "expected.txt", package = "Velloran")
  lines <- readLines(path)
  lines <- lines[nzchar(lines) & !startsWith(lines, "#")]
  fields <- strsplit(lines, " +")
  data.frame(fun = vapply(fields, `[`, "", 1), kind = vapply(fields, `[`, "", 2),
             hash = vapply(fields, `[`, "", 3), stringsAsFactors = FALSE)
}

directions <- c("nearest", "upward", "downward", "towardzero")

# The bits-only lines of one direction, named by function.
fp_bits <- function(direction = "nearest") {
  e <- fp_expected()
  e <- e[e$kind == paste0(direction, "-bits"), ]
  setNames(e$hash, e$fun)
}

# y with the lowest bit of element i flipped (a change of one unit in the
# last place, or a subnormal's lowest bit).
flip_low_bit <- function(y, i) {
  b <- writeBin(y[i], raw(), endian = "little")
  b[1] <- xor(b[1], as.raw(1))
  y[i] <- readBin(b, "double", endian = "little")
  y
}

test_that("the expected file is installed and has one bits-only line per function", {
  e <- fp_expected()
  expect_true(nrow(e) > 0)
  expect_true(all(grepl("^[0-9a-f]{16}$", e$hash)))
  expect_setequal(unique(e$kind), c(directions, paste0(directions, "-bits")))
  for (d in directions) {
    want <- fp_bits(d)
    expect_setequal(names(want), Velloran:::.cr_functions$name)
    expect_equal(anyDuplicated(names(want)), 0L)
  }
})

test_that("every function's results hash to the MPFR line in each rounding direction", {
  for (f in Velloran:::.cr_functions$name) {
    x <- fp_sample(f)
    expect_type(x, "double")
    expect_length(x, 100000)
    hashes <- character(0)
    for (d in directions) {
      # (the samples hold arguments outside the domains: NaNs produced)
      y <- suppressWarnings(get(paste0("cr_", f))(x, rounding = d))
      hashes[d] <- fp_hash(y)
      expect_identical(hashes[[d]], fp_bits(d)[[f]], label = sprintf("hash of cr_%s(rounding = \"%s\") over its sample", f, d))
    }
    # Upward and downward results differ (the direction is applied).
    expect_false(identical(hashes[["upward"]], hashes[["downward"]]), label = paste(f, "upward and downward"))
  }
})

test_that("the check fails when one result bit changes", {
  # Not a check that passes whatever the results are: the hash of each
  # function's results with one bit changed (the lowest bit of a finite
  # result, the sign of a zero, a NaN for a number) differs from the line.
  want <- fp_bits("nearest")
  for (f in Velloran:::.cr_functions$name) {
    y <- suppressWarnings(get(paste0("cr_", f))(fp_sample(f)))
    expect_identical(fp_hash(y), want[[f]])
    finite <- which(is.finite(y) & y != 0)
    expect_true(length(finite) > 1000, label = f)
    for (i in finite[c(1, length(finite) %/% 2, length(finite))])
      expect_false(identical(fp_hash(flip_low_bit(y, i)), want[[f]]), label = paste(f, "one bit at", i))
    z <- which(y == 0)
    if (length(z)) {
      y0 <- y
      y0[z[1]] <- -y0[z[1]]
      expect_false(identical(fp_hash(y0), want[[f]]), label = paste(f, "sign of a zero"))
    }
    yn <- y
    yn[finite[1]] <- NaN
    expect_false(identical(fp_hash(yn), want[[f]]), label = paste(f, "NaN for a number"))
  }
})

test_that("the hash counts every NaN as one and sees the order of the results", {
  # R's NA and NaN (different payloads) hash alike, as in the C++ check; the
  # same values in another order do not.
  expect_identical(fp_hash(c(1, NA_real_, 2)), fp_hash(c(1, NaN, 2)))
  expect_identical(fp_hash(c(1, -NaN, 2)), fp_hash(c(1, NaN, 2)))
  expect_false(identical(fp_hash(c(1, 2)), fp_hash(c(2, 1))))
  expect_false(identical(fp_hash(c(0, 1)), fp_hash(c(-0, 1))))
  # The empty vector: the FNV-1a offset basis.
  expect_identical(fp_hash(double(0)), "cbf29ce484222325")
})

test_that("the sample routines refuse bad arguments", {
  expect_error(fp_sample("sqrt"), "No fingerprint sample for 'sqrt'.", fixed = TRUE)
  expect_error(fp_sample(c("exp", "log")), "`fun` must be one non-missing function name.", fixed = TRUE)
  expect_error(fp_hash(1L), "`y` must be a double vector.", fixed = TRUE)
  # The sample does not depend on earlier calls.
  expect_identical(fp_sample("exp"), fp_sample("exp"))
})
