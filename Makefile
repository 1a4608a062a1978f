# The two commands of the README, plus a few for developers.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# Compile through ccache when it is installed (tools/setup.sh installs it); CCACHE=OFF to build without.
CCACHE ?= ON
# clang: g++ 12 destroys the temporaries of a co_await expression twice when a suspended sequence is
# stopped (a stopped wait would free its condition twice); clang gets it right.
COMPILERS ?= -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++

.PHONY: run test setup build bench fuzz soak clean install package web web-serve web-test

setup:
	@tools/setup.sh

build: setup
	@cmake -S . -B $(BUILD) -G Ninja $(COMPILERS) -DLH_CCACHE=$(CCACHE) $(CMAKE_FLAGS) > $(BUILD).configure.log 2>&1 || (cat $(BUILD).configure.log; exit 1)
	@cmake --build $(BUILD) -j$(JOBS)

run: build
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  echo "No display to open a window on. Run headless instead: $(BUILD)/app/little-helpers --headless --frames 600 --screenshot shot.png"; \
	else \
	  $(BUILD)/app/little-helpers; \
	fi

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS) --timeout 600

# Installs into PREFIX (default /usr/local); a relocated install works, the binary finds its data beside it.
PREFIX ?= /usr/local
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package in $(BUILD)/package/.
package: build
	@cd $(BUILD) && cpack -G DEB

bench: build
	@$(BUILD)/bench/lh_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

# The libFuzzer targets of tests/fuzz in a build of their own (every file instrumented, ASan and UBSan),
# each run for FUZZ_SECONDS, FUZZ_PARALLEL at a time; FUZZ_TARGETS names some (all by default).
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 300
FUZZ_PARALLEL ?= 1
FUZZ_TARGETS ?=
fuzz: setup
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja $(COMPILERS) -DLH_CCACHE=$(CCACHE) -DLH_FUZZ=ON -DLH_BENCH=OFF $(CMAKE_FLAGS) > $(FUZZ_BUILD).configure.log 2>&1 || (cat $(FUZZ_BUILD).configure.log; exit 1)
	@cmake --build $(FUZZ_BUILD) -j$(JOBS) --target fuzz-targets
	@FUZZ_PARALLEL=$(FUZZ_PARALLEL) tests/fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# Every scene for SOAK_MINUTES (game minutes) of seeded random input, headless and drawn every frame, in
# an AddressSanitizer build of its own; SOAK_PARALLEL runs at once, SOAK_RUNS names some (tests/soak/soak.py).
SOAK_BUILD ?= build-soak
SOAK_MINUTES ?= 10
SOAK_PARALLEL ?= 1
SOAK_SEED ?= 1
SOAK_RUNS ?=
soak: setup
	@cmake -S . -B $(SOAK_BUILD) -G Ninja $(COMPILERS) -DLH_CCACHE=$(CCACHE) -DLH_SANITIZE=ON -DLH_BENCH=OFF $(CMAKE_FLAGS) > $(SOAK_BUILD).configure.log 2>&1 || (cat $(SOAK_BUILD).configure.log; exit 1)
	@cmake --build $(SOAK_BUILD) -j$(JOBS) --target little-helpers
	@tests/soak/soak.py --app $(SOAK_BUILD)/app/little-helpers --out $(SOAK_BUILD)/soak --minutes $(SOAK_MINUTES) \
	  --seed $(SOAK_SEED) --parallel $(SOAK_PARALLEL) $(SOAK_RUNS)

# The browser build in WEB_BUILD (build-web/): the game on WebAssembly, its page in $(WEB_BUILD)/app/. It
# needs the desktop build's generated voices, effects and music, so the desktop build comes first.
# tools/web/setup.sh installs emscripten and Chromium; tools/web/libs.sh builds the libraries once into a
# cache outside the clone (LH_WEB_CACHE).
WEB_BUILD ?= build-web
WEB_PORT ?= 8080
WEB_CMAKE_FLAGS ?=
web: build
	@tools/web/setup.sh
	@emcmake cmake -S . -B $(WEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DLH_CCACHE=$(CCACHE) \
	  -DLH_WEB_GEN_ASSETS=$(abspath $(BUILD))/gen-assets $(WEB_CMAKE_FLAGS) > $(WEB_BUILD).configure.log 2>&1 || (cat $(WEB_BUILD).configure.log; exit 1)
	@cmake --build $(WEB_BUILD) -j$(JOBS) --target little-helpers

# Serves the page on http://127.0.0.1:$(WEB_PORT)/ (loopback only).
web-serve: web
	@node tools/web/serve.mjs $(WEB_BUILD)/app $(WEB_PORT)

# Plays a round in headless Chromium and checks it against the native runner (tools/web/test.mjs).
web-test: web
	@cd tools/web && npm ci --no-audit --no-fund --silent
	@node tools/web/test.mjs --web $(WEB_BUILD)/app --native $(BUILD)/app/little-helpers --out $(WEB_BUILD)/web-test

clean:
	rm -rf $(BUILD) $(BUILD).configure.log
