# Convenience targets over CMake. `make run` and `make test` install what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run run-cli test bench clean format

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
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	$(BUILD)/bench/quorvel-bench

clean:
	rm -rf $(BUILD)

format:
	find chem cli app output tests bench fuzz -name '*.h' -o -name '*.cpp' 2>/dev/null | xargs -r clang-format -i
