#!/bin/sh
# Installs what building and testing Velloran needs on Debian: as root the
# missing packages are installed with apt-get; otherwise they are listed.
#   sh scripts/deps.sh        everything `make test` needs
#   sh scripts/deps.sh --r    only what installing the R package needs (R and
#                             a C++20 compiler), for `make demo`
# Without dpkg (not Debian), nothing is installed: the R package needs only R
# and a C++20 compiler, which are then looked for.
set -e
if [ "${1:-}" = "--r" ]; then
  PKGS="r-base-dev g++ make"
else
  PKGS="g++ make cmake r-base-dev r-cran-testthat libmpfr-dev libgmp-dev libgtest-dev sollya"
  # Other platforms and compilers, checked by cross-compiling and emulation.
  PKGS="${PKGS} clang clang-19 g++-mingw-w64-x86-64 wine64 g++-aarch64-linux-gnu qemu-user"
  # checkbashisms, which R CMD check --as-cran runs on configure (make check).
  PKGS="${PKGS} devscripts"
  # The R tests' second oracle (Rmpfr) and the vignette (knitr, rmarkdown, pandoc).
  PKGS="${PKGS} r-cran-rmpfr r-cran-knitr r-cran-rmarkdown pandoc"
  # qpdf, which R CMD check --as-cran uses on the vignette's PDFs (make check).
  PKGS="${PKGS} qpdf"
fi
if ! command -v dpkg-query >/dev/null 2>&1; then
  if command -v R >/dev/null 2>&1; then exit 0; fi
  echo "R was not found: install R (https://cran.r-project.org) and a C++20 compiler." >&2
  exit 1
fi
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
