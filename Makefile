# Velloran: correctly rounded elementary functions for R and C.
#   make demo    install the R package (into build/Rlib) and show it working;
#                needs only R and a C++20 compiler
#   make install install the R package into R's library (R CMD INSTALL .)
#   make test    run every test (C++ oracle tests, C example, R tests)
#   make soak    the oracle tests with millions of random inputs per function
#   make bench   C++ and R benchmarks against the platform libm / base R: the
#                speed table (both variants, every domain), then details
#                (VL_BENCH="exp log" limits the C++ benchmark to some functions)
#   make check   R CMD build + R CMD check
#   make tables  regenerate every table, polynomial and the R interface from
#                their generators (tools/) and fail on any difference
R ?= R
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: deps demo install test soak bench check cmake clean tables

deps:
	@sh scripts/deps.sh

install:
	@sh scripts/deps.sh --r
	$(R) CMD INSTALL --preclean .
	./cleanup

demo:
	@sh scripts/deps.sh --r
	mkdir -p build/Rlib
	$(R) CMD INSTALL --preclean -l build/Rlib .
	./cleanup
	R_LIBS="$(CURDIR)/build/Rlib" Rscript scripts/demo.R

test:
	bash scripts/test.sh

cmake: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVELLORAN_UNITS=
	cmake --build build -j$(JOBS)

soak: cmake
	VELLORAN_SOAK=$${VELLORAN_SOAK:-1} ./build/vl_tests

bench: cmake
	cmake -S . -B build-native -DCMAKE_BUILD_TYPE=Release -DVELLORAN_UNITS= -DVELLORAN_NATIVE=ON
	cmake --build build-native -j$(JOBS)
	@echo "== C++ speed table: both variants against the platform libm, per domain (throughput, latency, accurate-path share) =="
	./build/vl_bench --table $(VL_BENCH)
	@echo "== C++, integer fused multiply-add (processors without FMA) =="
	./build/vl_bench $(VL_BENCH)
	@echo "== C++, hardware fused multiply-add (what the library uses where the processor has FMA) =="
	./build-native/vl_bench $(VL_BENCH)
	mkdir -p build/Rlib
	$(R) CMD INSTALL --preclean -l build/Rlib . >/dev/null 2>&1 && ./cleanup
	R_LIBS=$(CURDIR)/build/Rlib Rscript bench/bench.R

# R CMD build copies the whole folder before it drops what .Rbuildignore
# names, so it gets a copy without the build folders.
check: deps
	rm -rf build/check && mkdir -p build/check/Velloran
	tar --exclude='./build' --exclude='./build-*' --exclude='./.git' -cf - . | tar -xf - -C build/check/Velloran
	cd build/check && $(R) CMD build Velloran && _R_CHECK_FORCE_SUGGESTS_=false $(R) CMD check --as-cran --no-manual Velloran_*.tar.gz

tables: deps
	bash tools/regen.sh

clean:
	rm -rf build build-* 
	./cleanup
