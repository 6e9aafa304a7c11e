# Two entry points: `make run` starts the desktop app, `make test` builds and
# runs every test. `make sanitize` runs the sanitizer suites. Each installs
# what is missing on a Debian machine first.

PRESET    ?= release
BUILD_DIR := build/$(PRESET)
JOBS      ?= $(shell nproc)

# Debian packages the build and the tests need (openbox: a window manager
# for the desktop tests, whose windows then have decorations and close boxes).
PACKAGES := g++ cmake ninja-build ccache pkg-config libicu-dev qt6-base-dev libgl-dev \
            libgtest-dev libgmock-dev libbenchmark-dev unicode-data xvfb xauth \
            fonts-dejavu-core libfreetype-dev xdotool qt6-translations-l10n libxcb1-dev \
            openbox

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

# The sanitizer suites: the thread sanitizer on the suites that start
# threads, the address and undefined-behaviour sanitizers on the parsers'
# suites. Each runs in a build of its own (Debug, build/tsan and build/asan);
# any report fails its test. The thread sanitizer of this compiler cannot
# run on kernels that randomise memory more widely than it expects, so its
# tests run without address randomisation.
TSAN_SUITES := cpu68_tests cpu65_tests machine_tests wordprocessor_tests screen_tests platform_tests
ASAN_SUITES := assembler_tests basic_tests convert4d_tests vm_tests tools_tests sanitizer_probe
labels = '^($(shell echo $(1) | tr ' ' '|'))$$'

.PHONY: all deps configure build run test sanitize sanitize-thread sanitize-address clean

all: build

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi

configure: deps
	@[ -f $(BUILD_DIR)/build.ninja ] || cmake --preset $(PRESET)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The display is checked before anything is installed or built.
run:
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "make run: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)"; exit 1; fi
	@$(MAKE) --no-print-directory build
	$(BUILD_DIR)/tavolia

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

sanitize: sanitize-thread sanitize-address

sanitize-thread: deps
	@[ -f build/tsan/build.ninja ] || cmake --preset tsan
	cmake --build build/tsan -j $(JOBS) --target $(TSAN_SUITES)
	setarch $$(uname -m) -R ctest --test-dir build/tsan --output-on-failure -j $(JOBS) -L $(call labels,$(TSAN_SUITES))

sanitize-address: deps
	@[ -f build/asan/build.ninja ] || cmake --preset asan
	cmake --build build/asan -j $(JOBS) --target $(ASAN_SUITES)
	ctest --test-dir build/asan --output-on-failure -j $(JOBS) -L $(call labels,$(ASAN_SUITES))

clean:
	rm -rf build
