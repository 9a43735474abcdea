# Convenience wrapper around CMake. Everything is built in build/.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local

.PHONY: all configure test run bench fuzz install package lint clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

configure:
	cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS)

test: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Lists the sample board in a scratch copy, so examples/board stays untouched.
run: all
	rm -rf $(BUILD)/sample-run
	cp -r examples/board $(BUILD)/sample-run
	cd $(BUILD)/sample-run && ../rollcall /F:USERS.LST
	@echo
	@echo "The report is in $(BUILD)/sample-run/USERS.LST"

bench:
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DROLLCALL_TESTS=OFF -DROLLCALL_BENCH=ON
	cmake --build $(BUILD)-bench -j $(JOBS)
	$(BUILD)-bench/bench/rollcall_bench

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-fuzz $(BUILD)-asan
