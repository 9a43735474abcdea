# Convenience wrapper around CMake. Everything is built in build/; the
# sanitizer, benchmark, fuzz and lint builds in build-asan/, build-bench/,
# build-fuzz/ and build-lint/ beside it.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
FUZZ_SECONDS ?= 60
# Staging root for install and uninstall (make install DESTDIR=stage); made
# absolute so the list of installed files holds paths valid from anywhere.
# `override`, since a value given on the command line would win otherwise.
ifdef DESTDIR
override DESTDIR := $(abspath $(DESTDIR))
export DESTDIR
endif

.PHONY: all configure test sanitize run golden bench memory fuzz install \
        uninstall package lint format format-check check-sources clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

configure:
	cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS)

# First installs the Debian packages the tests use that the machine lacks
# (tools/install-packages.sh, as root or through sudo without a password;
# ROLLCALL_NO_INSTALL=1 installs nothing), and after the run lists every
# test that skipped, with its reason.
test:
	tools/install-packages.sh build tests
	$(MAKE) all
	cd $(BUILD) && status=0 && \
	  { ctest --output-on-failure --no-tests=error -j $(JOBS) || status=$$?; } && \
	  $(CURDIR)/tools/list-skipped-tests.sh Testing/Temporary/LastTest.log && \
	  exit $$status

# The tests built with AddressSanitizer and UndefinedBehaviorSanitizer; any
# report fails the test that caused it.
sanitize:
	$(MAKE) test BUILD=$(BUILD)-asan \
	  CMAKE_FLAGS="-DROLLCALL_SANITIZE=address,undefined $(CMAKE_FLAGS)"

# Lists the sample board in a scratch copy, so examples/board stays
# untouched. First installs cmake and g++ when the machine lacks them, as
# make test does.
run:
	tools/install-packages.sh build
	$(MAKE) all
	rm -rf $(BUILD)/sample-run
	cp -r examples/board $(BUILD)/sample-run
	cd $(BUILD)/sample-run && ../rollcall /F:USERS.LST
	@echo
	@echo "The report is in $(BUILD)/sample-run/USERS.LST"

# Writes the committed reports of the sample board (tests/golden/), which a
# test compares with every build's, again from the program as built: in code
# page 437 (no ROLLCALL_CHARSET) and in UTF-8. Each run lists a fresh copy.
golden: configure
	cmake --build $(BUILD) -j $(JOBS) --target rollcall
	rm -rf $(BUILD)/golden-run
	cp -r examples/board $(BUILD)/golden-run
	cd $(BUILD)/golden-run && env -u ROLLCALL_CHARSET \
	  $(abspath $(BUILD))/rollcall /F:USERS.LST </dev/null >/dev/null
	cp $(BUILD)/golden-run/USERS.LST tests/golden/USERS.LST
	rm -rf $(BUILD)/golden-run
	cp -r examples/board $(BUILD)/golden-run
	cd $(BUILD)/golden-run && ROLLCALL_CHARSET=UTF-8 \
	  $(abspath $(BUILD))/rollcall /F:USERS.LST </dev/null >/dev/null
	cp $(BUILD)/golden-run/USERS.LST tests/golden/USERS-UTF8.LST
	rm -rf $(BUILD)/golden-run

bench:
	tools/install-packages.sh build bench
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DROLLCALL_TESTS=OFF -DROLLCALL_BENCH=ON
	cmake --build $(BUILD)-bench -j $(JOBS)
	$(BUILD)-bench/bench/rollcall_bench
	bench/memory.sh $(BUILD)-bench
	bench/export.sh $(BUILD)-bench

# The peak memory of a run of 10000 users against the program's own.
memory:
	tools/install-packages.sh build bench
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DROLLCALL_TESTS=OFF -DROLLCALL_BENCH=ON
	cmake --build $(BUILD)-bench -j $(JOBS) --target rollcall makeboard
	bench/memory.sh $(BUILD)-bench

# libFuzzer targets, built with clang and both sanitizers, each run for
# FUZZ_SECONDS.
fuzz:
	cmake -S . -B $(BUILD)-fuzz -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DROLLCALL_TESTS=OFF -DROLLCALL_FUZZ=ON \
	  -DROLLCALL_SANITIZE=address,undefined
	cmake --build $(BUILD)-fuzz -j $(JOBS)
	fuzz/run_fuzzers.sh $(BUILD)-fuzz $(FUZZ_SECONDS)

# The program (stripped), its man page and its documents under PREFIX, or
# under DESTDIR/PREFIX. Every file installed is added to
# $(BUILD)/installed-files.txt (CMake's own list leaves DESTDIR out), which
# make uninstall reads.
install: configure
	cmake --build $(BUILD) -j $(JOBS) --target rollcall_programs rollcall_docs
	cmake --install $(BUILD) --prefix $(PREFIX) --strip
	sed 's|^|$(DESTDIR)|' $(BUILD)/install_manifest.txt \
	  >>$(BUILD)/installed-files.txt
	sort -u -o $(BUILD)/installed-files.txt $(BUILD)/installed-files.txt

# Removes exactly the files that make install installed from this build
# folder, and the program's own folders (share/doc/rollcall and those in
# it) once empty, the deepest first; shared folders such as bin/ stay.
uninstall:
	@test -f $(BUILD)/installed-files.txt || \
	  { echo "Nothing to uninstall: $(BUILD)/installed-files.txt is missing."; exit 1; }
	xargs -d '\n' rm -f -- <$(BUILD)/installed-files.txt
	awk '{ at = index($$0, "/share/doc/rollcall/"); if (!at) next; \
	       top = at + length("/share/doc/rollcall") - 1; path = $$0; \
	       while (length(path) > top) { sub("/[^/]*$$", "", path); print path } }' \
	  $(BUILD)/installed-files.txt | \
	  sort -ru | xargs -r -d '\n' rmdir --ignore-fail-on-non-empty --
	rm -f $(BUILD)/installed-files.txt

# A Debian package: $(BUILD)/rollcall_VERSION_ARCH.deb. Its Depends come
# from dpkg-shlibdeps, installed first when missing; without it CPack would
# build a package that names no dependency, so then this stops.
package:
	tools/install-packages.sh build package
	@command -v dpkg-shlibdeps >/dev/null && command -v file >/dev/null || \
	  { echo "make package needs dpkg-shlibdeps and file, for the package's dependencies: apt-get install --no-install-recommends dpkg-dev file" >&2; exit 1; }
	$(MAKE) configure
	cmake --build $(BUILD) -j $(JOBS) --target rollcall_programs rollcall_docs
	rm -f $(BUILD)/rollcall_*.deb
	cd $(BUILD) && cpack -G DEB
	@ls $(BUILD)/rollcall_*.deb

# clang-tidy over src/, with the checks of .clang-tidy; any finding fails.
lint:
	cmake -S . -B $(BUILD)-lint -DCMAKE_CXX_COMPILER=clang++ \
	  -DROLLCALL_TESTS=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
	run-clang-tidy -quiet -p $(BUILD)-lint -j $(JOBS) \
	  '$(CURDIR)/src/.*\.cc$$'

# Every C++ file of the project as clang-format writes it, with the style of
# .clang-format: format-check changes nothing and fails on any difference,
# format rewrites the files.
FORMAT_FILES = find src tests bench fuzz tools -name '*.cc' -o -name '*.h'
format-check:
	$(FORMAT_FILES) | xargs clang-format --dry-run -Werror

format:
	$(FORMAT_FILES) | xargs clang-format -i

# The source layers in their order, operating-system headers only in
# src/platform/, and no header that nothing includes.
check-sources:
	tools/check_sources.sh

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-fuzz $(BUILD)-asan $(BUILD)-lint
