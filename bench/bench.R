# Times cr_<f> against base R's <f> on a 10^6-element vector and prints the
# ratio; each function of the library (and sqrt) is a row, on the arguments
# below or, for a function not named there, on [-10, 10].
# Usage: Rscript bench/bench.R
library(Velloran)

n <- 1e6
set.seed(42)
cases <- list(
  exp = runif(n, -700, 700), expm1 = runif(n, -40, 40), log = exp(runif(n, -700, 700)),
  log2 = exp(runif(n, -700, 700)), log10 = exp(runif(n, -700, 700)), log1p = runif(n, -0.9, 100),
  sin = runif(n, -10, 10), cos = runif(n, -10, 10), tan = runif(n, -10, 10),
  asin = runif(n, -1, 1), acos = runif(n, -1, 1), atan = runif(n, -100, 100),
  sinh = runif(n, -700, 700), cosh = runif(n, -700, 700), tanh = runif(n, -20, 20),
  sqrt = runif(n, 0, 1e6))

best_time <- function(expr_fun, reps = 7) {
  t <- numeric(reps)
  for (i in seq_len(reps)) t[i] <- system.time(expr_fun())[["elapsed"]]
  min(t)
}

cat(sprintf("%-6s %12s %12s %7s\n", "fn", "cr_ ms", "base ms", "ratio"))
for (f in c(Velloran:::.cr_functions$name, "sqrt")) {
  x <- if (is.null(cases[[f]])) runif(n, -10, 10) else cases[[f]]
  ok <- tryCatch({ cr_math(f, x[1:2]); TRUE }, error = function(e) FALSE)
  if (!ok) next
  base_f <- get(f, baseenv())
  tc <- best_time(function() cr_math(f, x))
  tb <- best_time(function() base_f(x))
  cat(sprintf("%-6s %12.1f %12.1f %7.2f\n", f, 1000 * tc, 1000 * tb, tc / tb))
}
