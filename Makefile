# make               builds the converter alone (Release) as build/tle2amsat
# make run           builds it and runs it on the bundled sample in a scratch folder
# make test-build    installs what the tests need when missing and builds everything
#                    (program, tests, benchmarks), warnings as errors
# make test          make test-build, then runs every test through CTest
# make install       installs the program and its manual page under PREFIX (and DESTDIR)
# make package       builds the Debian package build/tle2amsat_<version>_<arch>.deb,
#                    its Maintainer from DEBFULLNAME and DEBEMAIL
# make cross-test    builds for 64- and 32-bit ARM, runs the tests under qemu-user and
#                    compares the outputs with the native build's
# make clang-test    the tests built with clang, in build-clang
# make sanitize-test the tests built with AddressSanitizer and
#                    UndefinedBehaviorSanitizer, in build-asan
# make bench         builds and runs every benchmark: the numeric core, the whole
#                    run, the instructions per record (element lines and OMM), the
#                    idle CPU and the peak memory on hostile sources
# make fresh-check   tries make run and make test in a fresh Debian root (root,
#                    network; not part of make test)
# make clean         removes every build folder

BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
SAMPLE ?= examples/amateur.tle
PREFIX ?= /usr/local

.PHONY: all build run test test-build cross-test install package fresh-check bench clean clang-test sanitize-test

all: build

# The first configuration builds the program alone; `make test` turns the
# tests and benchmarks on in the same folder.
$(BUILD_DIR)/CMakeCache.txt:
	scripts/install_build_deps.sh
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release

build: $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS) --target tle2amsat

run: build
	rm -rf $(BUILD_DIR)/run && mkdir -p $(BUILD_DIR)/run
	cp $(SAMPLE) $(BUILD_DIR)/run/
	cd $(BUILD_DIR)/run && ../tle2amsat $(notdir $(SAMPLE))

test-build:
	scripts/install_test_deps.sh
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DTLE2AMSAT_TESTS=ON -DTLE2AMSAT_BENCH=ON -DTLE2AMSAT_WERROR=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: test-build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

cross-test:
	BUILD_DIR=$(BUILD_DIR) JOBS=$(JOBS) scripts/cross_test.sh

install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

package: build
	cd $(BUILD_DIR) && cpack

fresh-check:
	scripts/fresh_check.sh

bench: $(BUILD_DIR)/CMakeCache.txt
	cmake -S . -B $(BUILD_DIR) -DTLE2AMSAT_BENCH=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)
	if [ -x $(BUILD_DIR)/bench/t2a_numtext_bench ]; then $(BUILD_DIR)/bench/t2a_numtext_bench; \
	else echo "bench: no numeric-core benchmark (needs libbenchmark-dev)"; fi
	$(BUILD_DIR)/bench/t2a_whole_run_bench
	bench/instructions_per_record.sh $(BUILD_DIR)
	bench/omm_instructions_per_record.sh $(BUILD_DIR)
	bench/idle_cpu.sh $(BUILD_DIR)/tle2amsat
	bench/hostile_memory.sh $(BUILD_DIR)/tle2amsat

clean:
	rm -rf $(BUILD_DIR) $(BUILD_DIR)-aarch64-linux-gnu $(BUILD_DIR)-arm-linux-gnueabihf $(BUILD_DIR)-clang $(BUILD_DIR)-asan

clang-test:
	scripts/install_test_deps.sh
	CXX=clang++ cmake -S . -B $(BUILD_DIR)-clang -DCMAKE_BUILD_TYPE=Release -DTLE2AMSAT_TESTS=ON -DTLE2AMSAT_WERROR=ON
	cmake --build $(BUILD_DIR)-clang -j $(JOBS)
	cd $(BUILD_DIR)-clang && ctest --output-on-failure -j $(JOBS)

sanitize-test:
	scripts/install_test_deps.sh
	cmake -S . -B $(BUILD_DIR)-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTLE2AMSAT_TESTS=ON -DTLE2AMSAT_SANITIZE=ON -DTLE2AMSAT_WERROR=ON
	cmake --build $(BUILD_DIR)-asan -j $(JOBS)
	cd $(BUILD_DIR)-asan && ctest --output-on-failure -j $(JOBS)
