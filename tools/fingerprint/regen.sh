#!/bin/bash
# Writes, under OUTDIR at their repository-relative paths:
#   src/fingerprint/sample_points.h  the points, hard cases and sampler spread
#                                    of every function, taken from its test
#                                    description by vl_gen_sample_points
#                                    (tools/fingerprint/gen_sample_points.cpp)
#   inst/fingerprint/expected.txt    the fingerprint lines computed from MPFR
#                                    by vl_gen_fingerprint
#                                    (tools/fingerprint/gen_fingerprint.cpp)
# Both programs are built in $VL_BUILD_DIR (default build/, configured there if
# needed) and take the sample from the test descriptions linked into them, so
# the two files always describe the same sample.
set -e
out=$1
cd "$(dirname "$0")/../.."
dir=${VL_BUILD_DIR:-build}
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DVELLORAN_UNITS= >/dev/null
fi
cmake --build "$dir" --target vl_gen_sample_points vl_gen_fingerprint -j"$(nproc 2>/dev/null || echo 2)" >/dev/null
mkdir -p "$out/src/fingerprint" "$out/inst/fingerprint"
"./$dir/vl_gen_sample_points" >"$out/src/fingerprint/sample_points.h"
"./$dir/vl_gen_fingerprint" >"$out/inst/fingerprint/expected.txt"
