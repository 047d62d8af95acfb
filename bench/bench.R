# Times each cr_<f> against base R's <f> in the same run and prints the
# ratios (cr_ time / base time; below 1 means faster than base R):
#   scalar   one call on one number, in a compiled loop of calls
#   1e3      one call on a vector of 10^3 elements
#   1e7      one call on a vector of 10^7 elements
# Each function of the library (and sqrt) is a row, on the arguments below or,
# for a function not named there, on [-10, 10].  Times are the best of several
# runs (a shared machine adds only delays).
# Usage: Rscript bench/bench.R [n_large]   (n_large defaults to 1e7)
library(Velloran)

args <- commandArgs(trailingOnly = TRUE)
n_large <- if (length(args)) as.numeric(args[1]) else 1e7
set.seed(42)
draw <- list(
  exp = function(n) runif(n, -700, 700), expm1 = function(n) runif(n, -40, 40),
  log = function(n) exp(runif(n, -700, 700)), log2 = function(n) exp(runif(n, -700, 700)),
  log10 = function(n) exp(runif(n, -700, 700)), log1p = function(n) runif(n, -0.9, 100),
  sin = function(n) runif(n, -10, 10), cos = function(n) runif(n, -10, 10),
  tan = function(n) runif(n, -10, 10), asin = function(n) runif(n, -1, 1),
  acos = function(n) runif(n, -1, 1), atan = function(n) runif(n, -100, 100),
  sinh = function(n) runif(n, -700, 700), cosh = function(n) runif(n, -700, 700),
  tanh = function(n) runif(n, -20, 20), sqrt = function(n) runif(n, 0, 1e6),
  acosh = function(n) 1 + exp(runif(n, -30, 10)), atanh = function(n) runif(n, -1, 1))

best_time <- function(f, reps) {
  f()
  min(vapply(seq_len(reps), function(i) system.time(f())[["elapsed"]], 0))
}

# A compiled loop of `calls` calls of fn on one number.
scalar_loop <- function(fn, x, calls) {
  loop <- compiler::cmpfun(function() for (i in seq_len(calls)) fn(x))
  loop
}

cat(sprintf("%-6s %9s %9s %9s %9s %8s %8s %8s\n", "fn", "scalar ns", "base ns",
            "1e3 us", "base us", "scalar", "1e3", sprintf("%.0e", n_large)))
ratios <- NULL
for (f in Velloran:::.cr_names) {
  gen <- if (is.null(draw[[f]])) function(n) runif(n, -10, 10) else draw[[f]]
  ours <- get(paste0("cr_", f))
  theirs <- get(f, baseenv())
  x1 <- gen(1)
  calls <- 2e5
  ts_c <- best_time(scalar_loop(ours, x1, calls), 5) / calls
  ts_b <- best_time(scalar_loop(theirs, x1, calls), 5) / calls
  x3 <- gen(1e3)
  reps3 <- 2000
  t3_c <- best_time(function() for (i in seq_len(reps3)) ours(x3), 5) / reps3
  t3_b <- best_time(function() for (i in seq_len(reps3)) theirs(x3), 5) / reps3
  x7 <- gen(n_large)
  t7_c <- best_time(function() ours(x7), 3)
  t7_b <- best_time(function() theirs(x7), 3)
  r <- c(scalar = ts_c / ts_b, e3 = t3_c / t3_b, e7 = t7_c / t7_b)
  ratios <- rbind(ratios, r)
  cat(sprintf("%-6s %9.0f %9.0f %9.1f %9.1f %8.2f %8.2f %8.2f\n", f, 1e9 * ts_c, 1e9 * ts_b,
              1e6 * t3_c, 1e6 * t3_b, r[1], r[2], r[3]))
}
geo <- exp(colMeans(log(ratios)))
cat(sprintf("%-6s %9s %9s %9s %9s %8.2f %8.2f %8.2f\n", "geomean", "", "", "", "", geo[1], geo[2], geo[3]))
