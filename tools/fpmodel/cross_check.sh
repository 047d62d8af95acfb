#!/bin/bash
# Builds the library's units with a given compiler (test hooks, no path
# counts), the fingerprint program and tools/fpmodel/cmp_run.cpp, runs the
# fingerprint check and the comparison runner on an argument list, and
# compares the runner's output with a reference output when one is given.
# Run from the repository's top directory:
#
#   bash tools/fpmodel/cross_check.sh OUT "CXX" "RUNNER" ARGS REF [FLAGS...]
#
#   OUT     directory for objects and outputs
#   CXX     compiler command, e.g. "clang++ --target=aarch64-linux-gnu"
#   RUNNER  "" natively, or e.g. "qemu-aarch64 -L /usr/aarch64-linux-gnu"
#   ARGS    argument list from cmp_args (or "" to skip the comparison)
#   REF     cmp_run output of a reference build (or "" to skip the diff)
#   FLAGS   extra compiler flags, e.g. -ffp-exception-behavior=strict
#
# The argument list comes from a host build of cmp_args against the test
# descriptions and MPFR, e.g. with an existing build directory:
#   g++ -std=c++20 -O1 -ffp-contract=off -frounding-math -Itests/cpp -Isrc -I. \
#     -Iinst/include tools/fpmodel/cmp_args.cpp tests/cpp/harness.cpp \
#     tests/cpp/functions/*.cpp build/libvelloran_testable.a -lmpfr -lgmp -o cmp_args
#   ./cmp_args > args.txt
# Results of exactly +-2^-1022 may differ in the underflow flag between
# processors that detect tininess before rounding (AArch64) and after it
# (x86-64), which IEEE 754 both allows: compare a build with another build
# for the same processor.
set -e
out=$1; cxx=$2; runner=$3; args=$4; ref=$5; shift 5
mkdir -p "$out"
objs=""
for f in src/exp/*.cpp src/log/*.cpp src/trig/*.cpp src/invtrig/*.cpp; do
  o=$out/$(echo $f | tr / _).o
  $cxx -std=c++20 -O2 -ffp-contract=off -frounding-math "$@" -DVELLORAN_TEST_HOOKS -DVELLORAN_NO_PATH_COUNTS \
    -Iinst/include -c $f -o $o 2>/dev/null &
  objs="$objs $o"
  while [ $(jobs -r | wc -l) -ge 2 ]; do sleep 0.2; done
done
wait
$cxx -std=c++20 -O2 -ffp-contract=off -frounding-math "$@" -Iinst/include tests/fingerprint/fingerprint.cpp $objs \
  -o $out/fp.exe -static-libstdc++ -static-libgcc 2>/dev/null
$cxx -std=c++20 -O2 -ffp-contract=off -frounding-math "$@" -Iinst/include tools/fpmodel/cmp_run.cpp $objs \
  -o $out/cmp_run.exe -static-libstdc++ -static-libgcc 2>/dev/null
$runner $out/fp.exe --check tests/fingerprint/expected.txt | tail -1
if [ -n "$args" ]; then
  $runner $out/cmp_run.exe "$args" > $out/cmp.txt
  if [ -n "$ref" ]; then
    n=$(diff "$ref" $out/cmp.txt | grep -c '^>' || true)
    echo "$n blocks differ from $ref"
    diff "$ref" $out/cmp.txt | grep '^>' | awk '{print $2, $3, $4}' | sort | uniq -c || true
  fi
fi
