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
# needed).  vl_gen_fingerprint draws the sample of the committed
# sample_points.h: when the regenerated one differs, write it into place
# (bash tools/regen.sh --write) and regenerate again, which then computes the
# expected lines of the new sample.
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
if ! cmp -s "$out/src/fingerprint/sample_points.h" src/fingerprint/sample_points.h; then
  echo "  note: src/fingerprint/sample_points.h changes; inst/fingerprint/expected.txt is computed from the" \
       "committed one: write both and regenerate again" >&2
fi
"./$dir/vl_gen_fingerprint" >"$out/inst/fingerprint/expected.txt"
