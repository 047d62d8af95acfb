# Checks the client's results against Velloran's own R functions, which reach
# the same routines through Velloran's registered .Call entry, and that R
# rounds to nearest again after the client's calls.
library(VelloranClient)
set.seed(3)
x <- c(0, 1, -1, 1e-300, 709.78, -745.1, runif(1000, -700, 700))
up <- client_exp_upward(x)
stopifnot(identical(up, Velloran::cr_exp(x, rounding = "upward")))
# Upward rounding is never below the nearest one, and above it wherever the
# nearest one is below the exact value.
stopifnot(all(up >= Velloran::cr_exp(x)), any(up > Velloran::cr_exp(x)))
stopifnot(identical(client_exp_upward(1), 0x1.5bf0a8b14576ap+1))
y <- c(1, 2, 10, 0.5, 1e300, runif(1000, 0, 100))
enc <- client_log_enclosure(y)
e <- Velloran::cr_enclose("log", y)
stopifnot(identical(enc[, 1], e$lower), identical(enc[, 2], e$upper), all(enc[, 1] <= enc[, 2]),
          enc[1, 1] == 0, enc[1, 2] == 0)
stopifnot(client_variant() == Velloran::cr_variant())
# R's own arithmetic rounds to nearest after the calls: 1/3 and -1/3 round
# toward zero there (not upward or downward), 0.1 * 3 away from zero (not
# toward zero).
one <- 1; three <- 3; tenth <- 0.1
stopifnot(identical(one / three, 0x1.5555555555555p-2), identical(-one / three, -0x1.5555555555555p-2),
          identical(tenth * three, 0x1.3333333333334p-2))
cat("client package: all checks passed\n")
