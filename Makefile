# The two commands of the README, plus a few for developers.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# Compile through ccache when it is installed (tools/setup.sh installs it); CCACHE=OFF to build without.
CCACHE ?= ON
# clang: g++ 12 destroys the temporaries of a co_await expression twice when a suspended sequence is
# stopped (a stopped wait would free its condition twice); clang gets it right.
COMPILERS ?= -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++

.PHONY: run test setup build bench clean install package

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

clean:
	rm -rf $(BUILD) $(BUILD).configure.log
