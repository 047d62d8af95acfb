# Shows the installed package at work: correctly rounded results next to base R.
library(Velloran)

show <- function(label, x) cat(sprintf("%-34s %s\n", label, paste(sprintf("%a", x), collapse = "  ")))

x <- c(a = 0, b = 1, c = -1, d = 0.5, e = 710, f = -746)
cat("cr_exp(x) keeps the names of x:\n")
print(cr_exp(x))

cat("\nBits of the correctly rounded results (hexadecimal):\n")
show("cr_exp(1)   = e", cr_exp(1))
show("cr_exp(-745.133)", cr_exp(-745.1332191019411))
show("cr_exp(709.78)", cr_exp(709.782712893384))

cat("\nMissing values and IEEE special values:\n")
print(cr_exp(c(NA, NaN, Inf, -Inf)))

cat("\nA matrix keeps its shape:\n")
print(cr_exp(matrix(c(0, 0.5, 1, 2), 2, dimnames = list(c("r1", "r2"), c("c1", "c2")))))

cat("\nThe four rounding directions (rounding =), and guaranteed bounds:\n")
for (d in c("nearest", "upward", "downward", "towardzero"))
  show(sprintf("cr_exp(1, \"%s\")", d), cr_exp(1, rounding = d))
e <- cr_enclose("log", c(1, 10))
show("cr_enclose(\"log\", c(1, 10))$lower", e$lower)
show("cr_enclose(\"log\", c(1, 10))$upper", e$upper)

cat("\nAs base R: logical input, log with a base, data frames, the NaN warning:\n")
print(cr_exp(TRUE))
print(cr_log(c(8, 9), base = c(2, 3)))
print(cr_sqrt(data.frame(a = c(4, 9), b = c(16, 25))))
print(tryCatch(cr_log(-1), warning = function(w) conditionMessage(w)))

cat("\nExisting code with the correctly rounded functions:\n")
print(with_correct_rounding(exp(2) * sin(1), rounding = "upward"))

# Every function against base R over a sample: where they differ, base R (the
# platform's libm) is the one that is off, by the largest difference shown.
cat("\nAgreement with base R on 10^5 random arguments (differences are base R's rounding):\n")
set.seed(1)
funs <- list(exp = c(-700, 700), expm1 = c(-40, 40), log = c(1e-300, 1e300), log2 = c(1e-300, 1e300),
             log10 = c(1e-300, 1e300), log1p = c(-0.99, 1e10), sin = c(-10, 10), cos = c(-10, 10),
             tan = c(-10, 10), asin = c(-1, 1), acos = c(-1, 1), atan = c(-100, 100),
             sinh = c(-700, 700), cosh = c(-700, 700), tanh = c(-20, 20), sqrt = c(0, 1e10),
             acosh = c(1, 1e5), atanh = c(-1, 1))
# (a function not named above is sampled on [-10, 10])
for (f in c(Velloran:::.cr_functions$name, "sqrt")) {
  r <- if (is.null(funs[[f]])) c(-10, 10) else funs[[f]]
  x <- runif(1e5, r[1], r[2])
  ours <- cr_math(f, x)
  theirs <- suppressWarnings(get(f, baseenv())(x))
  ulp <- 2^(floor(log2(abs(ours))) - 52)
  d <- abs(ours - theirs) / ulp
  cat(sprintf("  %-6s %6d of %d results differ from base R (at most %.0f ulp)\n",
              f, sum(d != 0, na.rm = TRUE), length(x), max(d, na.rm = TRUE)))
}
