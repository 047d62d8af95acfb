#!/bin/bash
# Builds the library, the C example and the fingerprint programs for other
# platforms and compilers and runs them here: Windows x86-64 (MinGW-w64 GCC,
# under wine), Linux aarch64 (GCC, clang and clang-19, under qemu-user), and
# x86-64 with clang; on x86-64 the dispatching library is also run on an
# emulated processor without FMA (qemu-x86_64 -cpu Nehalem), where it must
# choose the integer variant.  The Windows R package's objects are compiled
# as Rtools would compile them, and those of Linux aarch64 with clang 14
# (scripts/rpkg_cross.sh).  Every program
# compares the results and flags of every function in all four rounding
# directions with inst/fingerprint/expected.txt (computed from MPFR).
#
#   scripts/cross.sh [TARGET...]    TARGET: windows windows-rpkg aarch64-gcc
#                                   aarch64-clang aarch64-clang-rpkg
#                                   aarch64-clang-19 x86_64-clang
#                                   (default: all)
# Prints one verdict line per program and ends with "cross: N passed, M failed".
set -u -o pipefail
cd "$(dirname "$0")/.."
JOBS=$(nproc 2>/dev/null || echo 2)
expected=$PWD/inst/fingerprint/expected.txt
passed=0
failed=0
log=$(mktemp -d)
export WINEPREFIX=${WINEPREFIX:-$PWD/build-cross/wineprefix} WINEDEBUG=-all
WINE=$(command -v wine || command -v wine64 || ls /usr/lib/wine/wine64 2>/dev/null || echo wine)

verdict() {  # label, ok (0/1), detail
  if [ "$2" = 0 ]; then
    echo "PASS $1: $3"
    passed=$((passed + 1))
  else
    echo "FAIL $1: $3"
    failed=$((failed + 1))
  fi
}

build() {  # dir, cmake args...: configures and builds; 0 on success
  local dir=$1
  shift
  if cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DVELLORAN_TESTS=OFF -DVELLORAN_UNITS= "$@" \
       >"$log/cmake.txt" 2>&1 && cmake --build "$dir" -j"$JOBS" >"$log/build.txt" 2>&1; then
    return 0
  fi
  tail -30 "$log/cmake.txt" "$log/build.txt" 2>/dev/null
  return 1
}

run_programs() {  # label, dir, exe suffix, runner...
  local label=$1 dir=$2 ext=$3
  shift 3
  local p out
  if out=$(cd "$dir" && "$@" "./vl_c_example$ext" 2>&1 | tail -2 | tr '\n' ' '); then
    verdict "$label C example" 0 "$out"
  else
    verdict "$label C example" 1 "$out"
  fi
  # (ThreadSanitizer's runtime does not run under qemu-user.)
  if [ -f "$dir/vl_first_call_threads$ext" ] && [ "${NO_FMA:-0}" != 1 ]; then
    if out=$(cd "$dir" && "$@" "./vl_first_call_threads$ext" 2>&1 | tail -2 | tr '\n' ' '); then
      verdict "$label first calls from 8 threads" 0 "$out"
    else
      verdict "$label first calls from 8 threads" 1 "$out"
    fi
  fi
  for p in vl_fingerprint vl_fingerprint_soft vl_fingerprint_fma; do
    [ -f "$dir/$p$ext" ] || continue
    [ "$p" = vl_fingerprint_fma ] && [ "${NO_FMA:-0}" = 1 ] && continue  # would stop at its first FMA
    if out=$(cd "$dir" && "$@" "./$p$ext" --check "$expected" 2>&1); then
      verdict "$label $p" 0 "$(echo "$out" | tail -1)"
    else
      verdict "$label $p" 1 "$(echo "$out" | grep -v '^same' | head -20)"
    fi
  done
}

target() {  # name
  local dir=build-cross/$1
  echo "== $1 =="
  case $1 in
    windows)
      if build "$dir" -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/x86_64-w64-mingw32.cmake; then
        run_programs "windows (mingw-w64 g++, wine)" "$dir" .exe "$WINE"
      else
        verdict "windows build" 1 "failed"
      fi ;;
    aarch64-gcc)
      if build "$dir" -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake; then
        run_programs "aarch64 (g++, qemu)" "$dir" "" qemu-aarch64 -L /usr/aarch64-linux-gnu
      else
        verdict "aarch64-gcc build" 1 "failed"
      fi ;;
    aarch64-clang | aarch64-clang-19)
      local suffix=${1#aarch64-clang}
      if build "$dir" -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu-clang.cmake \
           -DVL_CLANG_SUFFIX="$suffix"; then
        run_programs "aarch64 ($(clang++$suffix --version | head -1 | sed 's/ (.*//'), qemu)" "$dir" "" \
          qemu-aarch64 -L /usr/aarch64-linux-gnu
      else
        verdict "$1 build" 1 "failed"
      fi ;;
    x86_64-clang)
      if build "$dir" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang; then
        run_programs "x86-64 (clang++)" "$dir" ""
        NO_FMA=1 run_programs "x86-64 (clang++) on a processor without FMA (qemu -cpu Nehalem)" "$dir" "" \
          qemu-x86_64 -cpu Nehalem
      else
        verdict "x86_64-clang build" 1 "failed"
      fi ;;
    windows-rpkg | aarch64-clang-rpkg)
      local out what
      what="${1%-rpkg} R package (configure, make with that platform's rules)"
      if out=$(bash scripts/rpkg_cross.sh "${1%-rpkg}" "$dir" 2>&1); then
        verdict "$what" 0 "$(echo "$out" | tail -1)"
      else
        verdict "$what" 1 "$(echo "$out" | tail -20)"
      fi ;;
    *) echo "unknown target $1" >&2; failed=$((failed + 1)) ;;
  esac
}

mkdir -p build-cross
[ $# -eq 0 ] && set -- windows windows-rpkg aarch64-gcc aarch64-clang aarch64-clang-rpkg aarch64-clang-19 x86_64-clang
for t in "$@"; do target "$t"; done
rm -rf "$log"
echo "cross: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
