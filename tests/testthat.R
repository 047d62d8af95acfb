library(testthat)
library(Velloran)

test_check("Velloran")
