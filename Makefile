# Convenience targets over CMake. `make run` and `make test` install what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run run-cli test check sanitize fuzz fuzz-build fuzz-replay bench clean format lint

all: build

deps:
	scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	scripts/run-quorvel $(BUILD)

run-cli: build
	$(BUILD)/cli/quorvel-cli --positive --adducts H+,Na+ "C10H22(OH)3"

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 120 -j $(JOBS)

# The sanitizer build of the whole test suite.
sanitize: deps
	cmake -S . -B build-asan -G Ninja -DQUORVEL_SANITIZE=ON -DQUORVEL_BUILD_BENCH=OFF
	cmake --build build-asan -j $(JOBS)
	cd build-asan && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp ctest --output-on-failure --timeout 120 -j $(JOBS)

SECONDS ?= 60
fuzz-build: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DQUORVEL_FUZZ=ON -DQUORVEL_BUILD_GUI=OFF \
	  -DQUORVEL_BUILD_TESTS=OFF -DQUORVEL_BUILD_BENCH=OFF
	cmake --build build-fuzz -j $(JOBS)

fuzz: fuzz-build
	scripts/run-fuzzers build-fuzz $(SECONDS)

fuzz-replay: fuzz-build
	scripts/run-fuzzers build-fuzz replay

# The project's own sources, for formatting and lint.
SOURCE_DIRS = chem spectra scoring fileio profile cli app output render python tests bench fuzz
empty :=
space := $(empty) $(empty)

# Every source formatted as .clang-format says, and the .clang-tidy checks over
# the build's compile_commands.json (the build also makes the generated moc files).
lint: build
	find $(SOURCE_DIRS) -name '*.h' -o -name '*.cpp' | xargs -r clang-format --dry-run -Werror
	run-clang-tidy -quiet -p $(BUILD) -j $(JOBS) '^$(CURDIR)/($(subst $(space),|,$(SOURCE_DIRS)))/'

# Everything CI runs: lint, the tests, the sanitizer build of the tests, the fuzz corpora.
check: lint test sanitize fuzz-replay

# The Debian package (build/quorvel_VERSION_ARCH.deb), and its check as a user gets it.
.PHONY: package package-check
package: build
	cmake --build $(BUILD) --target package

package-check: build
	scripts/check-package $(BUILD)

check: package-check

bench: build
	$(BUILD)/bench/quorvel-bench

clean:
	rm -rf $(BUILD)

format:
	find $(SOURCE_DIRS) -name '*.h' -o -name '*.cpp' 2>/dev/null | xargs -r clang-format -i
