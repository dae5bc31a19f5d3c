# make       builds the converter (Release) as build/tle2amsat
# make run   builds it and runs it on the bundled sample in a scratch folder
# make test  builds everything and runs every test through CTest
# make cross-test  builds for 64- and 32-bit ARM, tests under qemu-user, compares outputs

BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
SAMPLE ?= examples/amateur.tle

.PHONY: all build run test cross-test bench clean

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

cross-test:
	BUILD_DIR=$(BUILD_DIR) JOBS=$(JOBS) scripts/cross_test.sh

bench: build
	$(BUILD_DIR)/bench/t2a_numtext_bench

clean:
	rm -rf $(BUILD_DIR) $(BUILD_DIR)-aarch64-linux-gnu $(BUILD_DIR)-arm-linux-gnueabihf
