# Front door: installs what is missing, then hands over to CMake presets.
#   make run    build and start the window
#   make test   build and run every test
#   make test-asan   every test under AddressSanitizer and UndefinedBehaviorSanitizer
#   make test-fuzz   every fuzz target for 20 s (clang, libFuzzer)
#   make fuzz SECONDS=600 [JOBS=2]   every fuzz target that long, JOBS at a time
#   make bench  build, then run the benchmarks and the whole-process comparison
PRESET   ?= default
BUILD    := build
PACKAGES := cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev \
            libgtest-dev libgmock-dev libbenchmark-dev \
            xvfb xauth xdotool fonts-liberation2 fonts-dejavu-core \
            clang libclang-rt-14-dev

SUDO := $(shell [ "$$(id -u)" -eq 0 ] || echo sudo)

.PHONY: all deps configure build run test test-asan test-fuzz fuzz bench clean

all: build

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "krlc: installing missing packages:$$missing"; \
	  $(SUDO) apt-get update -q && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -q --no-install-recommends $$missing; \
	fi

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET)

run: build
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  echo "krlc: no display to open the window on (DISPLAY is not set); use $(BUILD)/bin/krlc-cli from a terminal."; \
	else \
	  $(BUILD)/bin/krlc; \
	fi

test: build
	@ctest --preset $(PRESET)

test-asan:
	@$(MAKE) --no-print-directory PRESET=asan test

# The fuzz targets keep what they find in build-fuzz/fuzz/<target>/corpus; the
# seeds in fuzz/corpus are only read. A failure leaves its input in
# build-fuzz/fuzz/<target>/artifacts.
SECONDS ?= 600
JOBS    ?= 1

test-fuzz:
	@$(MAKE) --no-print-directory PRESET=fuzz build
	@ctest --preset fuzz -L fuzz

fuzz:
	@$(MAKE) --no-print-directory PRESET=fuzz build
	@KRLC_FUZZ_SECONDS=$(SECONDS) ctest --preset fuzz -L fuzz -j $(JOBS) --verbose

# Repetitions in random order, reported as medians: other work on the machine
# then slows all cases alike instead of a few.
BENCH_FLAGS ?= --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
               --benchmark_display_aggregates_only=true
WHOLE_PROCESS_FLAGS ?= --runs 7

bench: build
	@$(BUILD)/bin/recoding_bench $(BENCH_FLAGS)
	@if [ -x $(BUILD)/bin/window_benchmark ]; then $(BUILD)/bin/window_benchmark; fi
	@bench/whole-process.sh --build $(BUILD) $(WHOLE_PROCESS_FLAGS)

clean:
	rm -rf $(BUILD) build-asan build-fuzz
