# make       builds the converter (Release) as build/tle2amsat
# make run   builds it and runs it on the bundled sample in a scratch folder
# make test  builds everything and runs every test through CTest
# make clang-test     the same with clang, in build-clang
# make sanitize-test  the same with AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan

BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
SAMPLE ?= examples/amateur.tle

.PHONY: all build run test bench clean clang-test sanitize-test

all: build

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release

build: $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	rm -rf $(BUILD_DIR)/run && mkdir -p $(BUILD_DIR)/run
	cp $(SAMPLE) $(BUILD_DIR)/run/
	cd $(BUILD_DIR)/run && ../tle2amsat $(notdir $(SAMPLE))

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

bench: build
	$(BUILD_DIR)/bench/t2a_numtext_bench

clean:
	rm -rf $(BUILD_DIR)

clang-test:
	CXX=clang++ cmake -S . -B build-clang -DCMAKE_BUILD_TYPE=Release -DTLE2AMSAT_BENCH=OFF
	cmake --build build-clang -j $(JOBS)
	cd build-clang && ctest --output-on-failure -j $(JOBS)

sanitize-test:
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTLE2AMSAT_SANITIZE=ON -DTLE2AMSAT_BENCH=OFF
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)
