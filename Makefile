# Two commands do all the set-up on a fresh Debian machine:
#   make demo    build the two programs and run quillmark on the sample installation
#   make check   build and run every test, also under the sanitizers, and
#                replay the fuzz targets' saved corpora (built with clang)
# and two more for Windows, cross-built with MinGW-w64 and run under Wine:
#   make windows        build-windows/quillmark.exe and quillmark-control.exe
#   make check-windows  the unit tests under Wine, and the screens of the
#                       Windows build under Wine against the Linux build
# Installation and packages (the section at the end):
#   make install / uninstall   the programs and manual pages under PREFIX
#   make deb                   dist/quillmark_<version>_<arch>.deb
#   make check-deb             the package installed, run, read and purged
#   make windows-dist          a zip of the Windows programs

# The build tool's own "Entering/Leaving directory" lines say nothing here.
MAKEFLAGS += --no-print-directory

JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
WIN_BUILD ?= build-windows
WINE_PREFIX ?= $(CURDIR)/$(WIN_BUILD)/wineprefix
WINE_ENV = WINEPREFIX=$(WINE_PREFIX) WINEDEBUG=-all

.PHONY: all deps build build-asan fuzz demo check test test-asan test-fuzz bench clean \
	deps-windows windows check-windows

all: build

deps:
	@scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=ON -DQM_FAULTS=ON -DQM_BENCH=OFF >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)

# The fuzz targets only: clang, libFuzzer and the sanitizers.
fuzz: deps
	@CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_FUZZ=ON \
	  -DQM_SANITIZE=ON -DQM_TESTS=OFF -DQM_BENCH=OFF \
	  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz

demo: programs
	@cd sample && ../$(BUILD)/quillmark

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: build-asan
	@cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j $(JOBS)

test-fuzz: fuzz
	@cd $(FUZZ_BUILD) && ctest --output-on-failure -j $(JOBS)

check: test test-asan test-fuzz

deps-windows:
	@scripts/install-windows-deps.sh

windows: deps-windows
	@cmake -S . -B $(WIN_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DQM_BENCH=OFF >/dev/null
	@cmake --build $(WIN_BUILD) -j $(JOBS) --target quillmark quillmark-control

check-windows: windows build
	@scripts/install-windows-deps.sh $(WINE_PREFIX)
	@cmake --build $(WIN_BUILD) -j $(JOBS)
	@cd $(WIN_BUILD) && $(WINE_ENV) ctest --output-on-failure -j $(JOBS)
	@cmake --build $(BUILD) -j $(JOBS) --target test_wine
	@$(WINE_ENV) QM_WINDOWS_BUILD=$(CURDIR)/$(WIN_BUILD) $(BUILD)/tests/test_wine

bench: build
	@bench/run.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WIN_BUILD) $(DIST)

# --- Programs, installation and packages -----------------------------------
# The version is the CMake project's; the packages are named after it.
PREFIX ?= /usr/local
DESTDIR ?=
DIST ?= dist
VERSION := $(shell scripts/project-version.sh)
# The Windows build directories whose programs windows-dist zips, one zip
# each, named after the build's target processor; another build joins with
# its directory here and its build target among windows-dist's prerequisites.
WIN_DIST_BUILDS ?= $(WIN_BUILD)

.PHONY: programs install uninstall deps-packaging deb check-deb windows-dist

# Only the two programs, showing the compiler's progress and not the targets
# that are already up to date.
programs: deps
	@scripts/build-programs.sh $(BUILD) $(JOBS)

install: programs
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --strip --prefix "$(PREFIX)"

uninstall:
	@scripts/uninstall.sh $(BUILD)/installed-files.txt "$(DESTDIR)$(PREFIX)"

deps-packaging:
	@scripts/install-packaging-deps.sh

deb: deps deps-packaging
	@scripts/build-deb.sh $(DIST) $(JOBS)

check-deb: deb
	@tests/package/package_test.sh $(DIST)/quillmark_$(VERSION)_$$(dpkg --print-architecture).deb

windows-dist: windows deps-packaging
	@scripts/windows-dist.sh $(DIST) $(VERSION) $(WIN_DIST_BUILDS)
