test_that("cr_variant names the compilation in use", {
  v <- cr_variant()
  expect_true(v %in% c("fma", "soft"))
  # On x86-64 Linux the FMA compilation is chosen exactly where the processor
  # reports FMA and AVX (the kernel lists them only when it saves the AVX
  # registers).
  if (R.version$arch == "x86_64" && file.exists("/proc/cpuinfo")) {
    flags <- grep("^flags", readLines("/proc/cpuinfo"), value = TRUE)[1]
    has_fma <- grepl("\\bfma\\b", flags) && grepl("\\bavx\\b", flags)
    expect_identical(v, if (has_fma) "fma" else "soft")
  }
})
