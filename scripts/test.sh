#!/bin/bash
# Runs every test: the C++ oracle tests (default flags, -march=native, and
# with AddressSanitizer and UndefinedBehaviorSanitizer; on the test build and
# on the shipped shared library), the fingerprint of the shipped objects of
# each variant, the C interface example, the generated sources against their
# generators, and the R package tests against a fresh install.  Ends with
# one summary line "N passed, M failed".
set -u
cd "$(dirname "$0")/.."
sh scripts/deps.sh || exit 1

JOBS=$(nproc 2>/dev/null || echo 2)
# R CMD INSTALL compiles the package's sources (each in up to three variants)
# with make: on every core.
export MAKEFLAGS="-j$JOBS"
passed=0
failed=0
log=$(mktemp -d)

count_gtest() {  # file, exit status of the run
  local p f
  p=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) test.*/\1/p' "$1" | tail -1)
  f=$(sed -n 's/^\[  FAILED  \] \([0-9]*\) test.*/\1/p' "$1" | tail -1)
  f=${f:-0}
  if [ -z "$p" ]; then  # the run died before its summary
    p=0
    [ "$f" = 0 ] && f=1
  fi
  # A run that failed after its summary (a leak found at exit, ...).
  if [ "$2" != 0 ] && [ "$f" = 0 ]; then
    echo "exit status $2 after all tests passed"
    f=1
  fi
  passed=$((passed + p))
  failed=$((failed + f))
}

run_cpp() {  # build dir, label, extra cmake args...
  local dir=$1 label=$2
  shift 2
  echo "== C++ oracle tests ($label) =="
  if ! cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DVELLORAN_UNITS= "$@" >"$log/cmake-$label.txt" 2>&1 ||
     ! cmake --build "$dir" -j"$JOBS" >"$log/build-$label.txt" 2>&1; then
    tail -40 "$log/cmake-$label.txt" "$log/build-$label.txt" 2>/dev/null
    echo "build ($label) failed"
    failed=$((failed + 1))
    return
  fi
  # The oracle tests in $JOBS shards at once (gtest's sharding: each test
  # runs in exactly one shard), each shard's summary counted.
  local i pids=()
  for ((i = 0; i < JOBS; i++)); do
    GTEST_TOTAL_SHARDS=$JOBS GTEST_SHARD_INDEX=$i "./$dir/vl_tests" --gtest_brief=1 >"$log/tests-$label-$i.txt" 2>&1 &
    pids+=($!)
  done
  for ((i = 0; i < JOBS; i++)); do
    local st=0
    wait "${pids[$i]}" || st=$?
    grep -v '^\[ *\(RUN\|OK\) *\]' "$log/tests-$label-$i.txt"
    count_gtest "$log/tests-$label-$i.txt" "$st"
  done
  echo "== C++ oracle tests on the shipped library ($label: $dir/libvelloran.so) =="
  "./$dir/vl_tests" --gtest_brief=1 --shipped="$dir/libvelloran.so" --gtest_filter='Shipped.*' 2>&1 |
    tee "$log/shipped-$label.txt" | grep -v '^\[ *\(RUN\|OK\) *\]'
  count_gtest "$log/shipped-$label.txt" "${PIPESTATUS[0]}"
  echo "== Fingerprint of results and flags ($label) =="
  local fp
  for fp in vl_fingerprint vl_fingerprint_soft vl_fingerprint_fma; do
    [ -x "$dir/$fp" ] || continue
    if [ "$fp" = vl_fingerprint_fma ] && ! grep -qw fma /proc/cpuinfo 2>/dev/null; then continue; fi
    if "./$dir/$fp" --check inst/fingerprint/expected.txt >"$log/fp.txt"; then
      echo "$fp: $(tail -1 "$log/fp.txt")"
      passed=$((passed + 1))
    else
      echo "$fp: DIFFERS"
      head -20 "$log/fp.txt"
      failed=$((failed + 1))
    fi
  done
}

run_cpp build default
if [ -x build/vl_c_example ]; then
  echo "== C interface =="
  if ./build/vl_c_example; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
fi
if command -v qemu-x86_64 >/dev/null && [ -x build/vl_fingerprint ]; then
  echo "== The shipped library on a processor without FMA (qemu-x86_64 -cpu Nehalem) =="
  out=$(qemu-x86_64 -cpu Nehalem build/vl_c_example 2>/dev/null | grep '^variant:')
  if [ "$out" = "variant: soft" ] &&
     qemu-x86_64 -cpu Nehalem build/vl_fingerprint --check inst/fingerprint/expected.txt >"$log/fp.txt" 2>/dev/null; then
    echo "$out; $(tail -1 "$log/fp.txt")"
    passed=$((passed + 1))
  else
    echo "FAILED: $out"
    head -20 "$log/fp.txt"
    failed=$((failed + 1))
  fi
fi
if [ -x build/vl_first_call_threads ]; then
  echo "== First calls from 8 threads at once (ThreadSanitizer where available) =="
  if ./build/vl_first_call_threads; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
fi
run_cpp build-native "-march=native" -DVELLORAN_NATIVE=ON
# The library, the oracle tests (at their CI size) and the fingerprint programs
# built with AddressSanitizer (leaks included) and UndefinedBehaviorSanitizer:
# any finding stops the program and fails its step.  Optimized at -O1, which
# compiles about three times faster than -O3 under the sanitizers.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_cpp build-asan "sanitizers" -DVELLORAN_SANITIZE=address,undefined \
  -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O1 -DNDEBUG"

echo "== Builds with -ffast-math or its parts stop with a message =="
fm_ok=1
# (clang announces only -ffast-math and -ffinite-math-only to the code; the
# builds' own flags, which come after the user's, undo the other parts.)
for case in "g++ -ffast-math" "g++ -ffinite-math-only" "g++ -freciprocal-math" \
            "g++ -fassociative-math -fno-signed-zeros -fno-trapping-math" \
            "clang++ -ffast-math" "clang++ -ffinite-math-only"; do
  # shellcheck disable=SC2086
  if $case -std=c++20 -Iinst/include -Isrc -fsyntax-only src/log/log.cpp >"$log/fm.txt" 2>&1 ||
     ! grep -q "Velloran cannot be compiled with -ffast-math" "$log/fm.txt"; then
    echo "$case: compiled without the message"
    fm_ok=0
  fi
done
if [ $fm_ok = 1 ]; then echo "refused, with the message"; passed=$((passed + 1)); else failed=$((failed + 1)); fi

echo "== Other platforms and compilers (cross-compiled, run under wine and qemu-user) =="
bash scripts/cross.sh 2>&1 | tee "$log/cross.txt"
cp=$(sed -n 's/^cross: \([0-9]*\) passed, \([0-9]*\) failed$/\1/p' "$log/cross.txt")
cf=$(sed -n 's/^cross: \([0-9]*\) passed, \([0-9]*\) failed$/\2/p' "$log/cross.txt")
if [ -z "$cp" ]; then cp=0; cf=1; fi
passed=$((passed + cp))
failed=$((failed + cf))

echo "== Generated sources against their generators =="
if bash tools/regen.sh >"$log/regen.txt" 2>&1; then
  tail -1 "$log/regen.txt"
  passed=$((passed + 1))
else
  grep -v '^  same:' "$log/regen.txt" | tail -40
  failed=$((failed + 1))
fi

echo "== R package =="
mkdir -p build/Rlib
if R CMD INSTALL --preclean -l build/Rlib . >"$log/install.txt" 2>&1; then
  R_LIBS="$PWD/build/Rlib" Rscript -e '
    r <- as.data.frame(testthat::test_dir("tests/testthat", package = "Velloran",
                                          load_package = "installed", stop_on_failure = FALSE,
                                          reporter = "summary"))
    cat(sprintf("R tests: %d passed, %d failed\n", sum(r$passed), sum(r$failed) + sum(r$error)))
  ' 2>&1 | tee "$log/r.txt"
  rp=$(sed -n 's/^R tests: \([0-9]*\) passed, \([0-9]*\) failed$/\1/p' "$log/r.txt")
  rf=$(sed -n 's/^R tests: \([0-9]*\) passed, \([0-9]*\) failed$/\2/p' "$log/r.txt")
  if [ -z "$rp" ]; then rp=0; rf=1; fi
  passed=$((passed + rp))
  failed=$((failed + rf))
else
  tail -30 "$log/install.txt"
  echo "R CMD INSTALL failed"
  failed=$((failed + 1))
fi
./cleanup

rlib="$PWD/build/Rlib"
echo "== A package calling Velloran's routines from C (LinkingTo: Velloran, tests/client) =="
if [ -d build/Rlib/Velloran ] &&
   R_LIBS="$PWD/build/Rlib" R CMD INSTALL --preclean -l build/Rlib tests/client >"$log/client.txt" 2>&1 &&
   (cd tests/client && R_LIBS="$rlib" Rscript tests/run.R) 2>&1 | tee -a "$log/client.txt" |
     grep -q "client package: all checks passed"; then
  echo "client package: all checks passed"
  passed=$((passed + 1))
else
  tail -20 "$log/client.txt"
  echo "client package FAILED"
  failed=$((failed + 1))
fi
rm -f tests/client/src/*.o tests/client/src/*.so

echo "== The vignette, built with the installed package =="
rm -rf "$log/vignette" && mkdir -p "$log/vignette" && cp vignettes/*.Rmd "$log/vignette/"
if [ -d build/Rlib/Velloran ] &&
   (cd "$log/vignette" && R_LIBS="$rlib" Rscript -e '
      for (f in list.files(pattern = "[.]Rmd$")) rmarkdown::render(f, quiet = TRUE)') >"$log/vignette.txt" 2>&1 &&
   grep -q "data:image/png" "$log/vignette/"*.html; then
  echo "vignette built: $(ls "$log/vignette/"*.html | xargs -n1 basename)"
  passed=$((passed + 1))
else
  tail -20 "$log/vignette.txt"
  echo "vignette build FAILED"
  failed=$((failed + 1))
fi

echo "== R package installed by a user whose ~/.R/Makevars has CXX20FLAGS = -O2 -ffast-math =="
mkdir -p build/Rlib-fastmath
printf 'CXX20FLAGS = -O2 -ffast-math\n' >"$log/Makevars-fastmath"
if R_MAKEVARS_USER="$log/Makevars-fastmath" R CMD INSTALL --preclean -l build/Rlib-fastmath . \
     >"$log/install-fm.txt" 2>&1 && grep -q -- "-ffast-math" "$log/install-fm.txt"; then
  # The fingerprint of every function to nearest, and log(-1), sqrt(-1).
  if R_LIBS="$PWD/build/Rlib-fastmath" Rscript -e '
      stopifnot(is.nan(Velloran::cr_log(-1)), is.nan(Velloran::cr_acos(2)))
      r <- as.data.frame(testthat::test_file("tests/testthat/test-fingerprint.R", package = "Velloran",
                                             load_package = "installed", reporter = "silent"))
      cat(sprintf("fingerprint tests: %d passed, %d failed\n", sum(r$passed), sum(r$failed) + sum(r$error)))
      quit(status = as.integer(sum(r$failed) + sum(r$error) > 0 || sum(r$passed) == 0))
    ' 2>&1 | tee "$log/r-fm.txt" && grep -q ", 0 failed$" "$log/r-fm.txt"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
  fi
else
  tail -30 "$log/install-fm.txt"
  echo "R CMD INSTALL with -ffast-math in the user's flags failed"
  failed=$((failed + 1))
fi
./cleanup
rm -rf "$log"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
