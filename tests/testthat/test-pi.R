# sinpi, cospi and tanpi through the R entry: their exact results, with the
# signs of zero and of the poles, which differ from base R's sinpi, cospi and
# tanpi (see ?cr_math).
is_neg_zero <- function(y) y == 0 & 1 / y < 0
is_pos_zero <- function(y) y == 0 & 1 / y > 0

test_that("integers give signed zeros, half-integers exact ones and poles", {
  n <- c(1, 2, 3, 10, 2^52 + 1, 2^53, 1e300)
  expect_true(all(is_pos_zero(cr_sinpi(n))))
  expect_true(all(is_neg_zero(cr_sinpi(-n))))
  expect_identical(cr_cospi(c(0, 1, 2, 3, -3)), c(1, -1, 1, -1, -1))
  h <- c(0.5, 1.5, 2.5, -0.5, -1.5, 2^51 + 0.5)
  expect_identical(cr_sinpi(h), c(1, -1, 1, -1, 1, 1))
  expect_true(all(is_pos_zero(cr_cospi(h))))
  # tanpi(n): +0 for positive even and negative odd n, -0 otherwise.
  expect_true(all(is_pos_zero(cr_tanpi(c(0, 2, 4, -1, -3)))))
  expect_true(all(is_neg_zero(cr_tanpi(c(-0, 1, 3, -2, -4)))))
  # tanpi(n + 1/2): +Inf for even n, -Inf for odd n.
  expect_identical(cr_tanpi(c(0.5, 1.5, 2.5, -0.5, -1.5)), c(Inf, -Inf, Inf, -Inf, Inf))
  expect_identical(cr_tanpi(c(0.25, 0.75, 1.25, -0.25, 100.75)), c(1, -1, 1, -1, -1))
})

test_that("infinities give NaN; other arguments round like sin(pi x) to nearest", {
  expect_true(all(is.nan(cr_sinpi(c(Inf, -Inf)))))
  expect_true(all(is.nan(cr_cospi(c(Inf, -Inf)))))
  expect_true(all(is.nan(cr_tanpi(c(Inf, -Inf)))))
  # Values whose correct rounding is known from MPFR (mpfr_sinpi etc. at 53 bits).
  expect_identical(sprintf("%a", cr_sinpi(1 / 3)), "0x1.bb67ae8584caap-1")
  expect_identical(sprintf("%a", cr_cospi(0.1)), "0x1.e6f0e134454ffp-1")
  expect_identical(sprintf("%a", cr_tanpi(0.1)), "0x1.4cb7bfb4961afp-2")
})
