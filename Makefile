# Two entry points: `make run` starts the desktop app, `make test` builds and
# runs every test, then the sanitizer runs that fit CI's time. `make
# sanitize` runs all of the sanitizer suites. Each installs what is missing
# on a Debian machine first.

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
# threads, the address and undefined-behaviour sanitizers on every suite.
# Each runs in a build of its own (build/tsan and build/asan); any report
# fails its test. The thread sanitizer of this compiler cannot run on kernels
# that randomise memory more widely than it expects, so its tests run without
# address randomisation.
#
# `make test` runs, after the release tests, the kinds in TEST_SANITIZERS,
# each *_WHOLE suite's binary whole (one process, shuffled; only these
# binaries are built), and the probes that a report fails the run: what fits
# CI's time on two cores. `make sanitize` runs every suite of both kinds test
# by test (one process per test) and every suite whole as well. The screen's
# and the word processor's suites (TSAN_EACH) are left out of the thread
# sanitizer's part of `make test`: their thread-sanitizer build and runs
# would take CI on two cores past three quarters of its time.
TEST_SANITIZERS ?= thread address
TSAN_WHOLE := cpu68_tests cpu65_tests machine_tests platform_tests basic_tests
TSAN_EACH  := screen_tests wordprocessor_tests
ASAN_WHOLE := tools_tests platform_tests screen_tests vm_tests cpu68_tests cpu65_tests machine_tests \
              assembler_tests basic_tests convert4d_tests wordprocessor_tests
ASAN_EACH  := sanitizer_probe
TSAN_SUITES := $(TSAN_WHOLE) $(TSAN_EACH)
ASAN_SUITES := $(ASAN_WHOLE) $(ASAN_EACH)
TSAN_RUN := setarch $(shell uname -m) -R
labels = '^($(shell echo $(1) | tr ' ' '|'))$$'

# sanitized(preset, suites, label list): builds the suites' binaries in the
# preset's build and runs the tests that carry one of the labels.
define sanitized
	@[ -f build/$(1)/build.ninja ] || cmake --preset $(1)
	cmake --build build/$(1) -j $(JOBS) --target $(2)
	$(if $(filter tsan,$(1)),$(TSAN_RUN)) ctest --test-dir build/$(1) --output-on-failure -j $(JOBS) -L $(call labels,$(3))
endef

.PHONY: all deps configure build run test test-thread test-address sanitize sanitize-thread sanitize-address clean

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
	@for kind in $(TEST_SANITIZERS); do $(MAKE) --no-print-directory test-$$kind || exit 1; done

test-thread: deps
	$(call sanitized,tsan,$(TSAN_WHOLE),$(addsuffix .whole,$(TSAN_WHOLE)))

test-address: deps
	$(call sanitized,asan,$(ASAN_SUITES),$(addsuffix .whole,$(ASAN_WHOLE)) $(ASAN_EACH))

sanitize: sanitize-thread sanitize-address

sanitize-thread: deps
	$(call sanitized,tsan,$(TSAN_SUITES),$(TSAN_SUITES) $(addsuffix .whole,$(TSAN_SUITES)))

sanitize-address: deps
	$(call sanitized,asan,$(ASAN_SUITES),$(ASAN_SUITES) $(addsuffix .whole,$(ASAN_WHOLE)))

clean:
	rm -rf build
