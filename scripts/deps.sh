#!/bin/sh
# Installs what building and testing Velloran needs on Debian: as root the
# missing packages are installed with apt-get; otherwise they are listed.
set -e
PKGS="g++ make cmake r-base-dev r-cran-testthat libmpfr-dev libgmp-dev libgtest-dev sollya"
# Other platforms and compilers, checked by cross-compiling and emulation.
PKGS="${PKGS} clang clang-19 g++-mingw-w64-x86-64 wine64 g++-aarch64-linux-gnu qemu-user"
missing=""
for p in ${PKGS}; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="${missing} $p"
  fi
done
[ -z "${missing}" ] && exit 0
if [ "$(id -u)" = "0" ]; then
  echo "Installing:${missing}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # shellcheck disable=SC2086
  apt-get install -y -qq --no-install-recommends ${missing} >/dev/null
else
  echo "Missing Debian packages:${missing}" >&2
  echo "Install them with: sudo apt-get install${missing}" >&2
  exit 1
fi
