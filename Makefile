# Two entry points: `make run` starts the desktop app, `make test` builds and
# runs every test. Each installs what is missing on a Debian machine first.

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

.PHONY: all deps configure build run test clean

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

clean:
	rm -rf build
