# Facet: set-up, build, run and test. See README.md.
JOBS ?= $(shell nproc)
RELEASE_DIR := build/release
TEST_DIR := build/asan
BENCH_DIR := build/bench
PREFIX ?= /usr/local

.PHONY: setup build run test bench clean install uninstall deb

setup:
	./scripts/setup

$(RELEASE_DIR)/build.ninja:
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DFACET_TESTS=OFF -DFACET_BENCH=OFF

build: setup $(RELEASE_DIR)/build.ninja
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target facet facet_man

run: build
	./$(RELEASE_DIR)/facet $(ARGS)

# The optimised game into PREFIX (DESTDIR is honoured); the installed files are listed in
# $(RELEASE_DIR)/install_manifest.txt, which `make uninstall` removes again.
install: build
	cmake --install $(RELEASE_DIR) --prefix $(PREFIX)

uninstall:
	@test -f $(RELEASE_DIR)/install_manifest.txt || { echo "uninstall: nothing was installed from $(RELEASE_DIR)"; exit 1; }
	xargs -d '\n' rm -f -- < $(RELEASE_DIR)/install_manifest.txt
	rm -f $(RELEASE_DIR)/install_manifest.txt

# facet_<version>_<arch>.deb in $(RELEASE_DIR), installable with apt-get install ./facet_*.deb.
deb: build
	cd $(RELEASE_DIR) && cpack -G DEB

$(TEST_DIR)/build.ninja:
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DFACET_SANITIZE=ON -DFACET_BENCH=OFF

# Every test, in the AddressSanitizer + UndefinedBehaviorSanitizer build.
test: setup $(TEST_DIR)/build.ninja
	cmake --build $(TEST_DIR) -j $(JOBS)
	cd $(TEST_DIR) && ALSOFT_DRIVERS=$${ALSOFT_DRIVERS:-null} FACET_LOG_CONSOLE=0 \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 900

$(BENCH_DIR)/build.ninja:
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DFACET_TESTS=OFF -DFACET_BENCH=ON

bench: setup $(BENCH_DIR)/build.ninja
	cmake --build $(BENCH_DIR) -j $(JOBS)
	@for b in $(BENCH_DIR)/bench/bench_*; do echo "== $$b"; $$b --benchmark_repetitions=5 --benchmark_report_aggregates_only=true || exit 1; done

clean:
	rm -rf build
