#!/bin/bash
# Writes OUTDIR/tests/fingerprint/expected.txt: the fingerprint lines computed
# from MPFR by vl_gen_fingerprint (built in $VL_BUILD_DIR, default build/,
# configured there if needed).
set -e
out=$1
cd "$(dirname "$0")/../.."
dir=${VL_BUILD_DIR:-build}
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DVELLORAN_UNITS= >/dev/null
fi
cmake --build "$dir" --target vl_gen_fingerprint -j"$(nproc 2>/dev/null || echo 2)" >/dev/null
mkdir -p "$out/tests/fingerprint"
"./$dir/vl_gen_fingerprint" >"$out/tests/fingerprint/expected.txt"
