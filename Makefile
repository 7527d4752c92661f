# Two commands do all the set-up on a fresh Debian machine:
#   make demo    build the two programs and run quillmark on the sample installation
#   make check   build and run every test, also under the sanitizers, and
#                replay the fuzz targets' saved corpora (built with clang)
# A bare "make" is "make build": the programs, the tests and the benchmarks
# in build/, without running anything.
#   make programs      only quillmark and quillmark-control, in build/
#   make test          build, then run the tests (make test-asan, test-tsan,
#                      test-fuzz: those of the sanitizer build, the
#                      inventory's under the thread sanitizer, and the fuzz
#                      targets)
#   make bench         the benchmarks
#   make mutants       how strong the tests are: small faults put into the
#                      sources one at a time, and those no test noticed
#                      (minutes; not part of check). MUTANTS= names the
#                      files or folders (default: what changed since main),
#                      MUTANTS_OPTIONS= more (--count N, --seed N, --e2e)
#   make clean         remove the build directories and dist/
# and two more for Windows, cross-built with MinGW-w64 and run under Wine:
#   make windows        quillmark.exe and quillmark-control.exe for 64-bit
#                       Windows (build-windows) and 32-bit (build-windows-i686)
#   make check-windows  the unit tests under Wine, and the screens of the
#                       Windows builds under Wine against the Linux build
# Installation and packages (the section at the end):
#   make install / uninstall   the programs, manual pages, documents, sample
#                              installation and bash completion under PREFIX
#   make deb                   dist/quillmark_<version>_<arch>.deb
#   make check-deb             the package installed, run, read and purged,
#                              and built a second time to the same bytes
#   make check-deb-clean       the package built in a clean chroot from the
#                              build dependencies debian/control names (slow)
#   make windows-dist          a zip of the Windows programs
#   make help                  this list

# The build tool's own "Entering/Leaving directory" lines say nothing here.
MAKEFLAGS += --no-print-directory

JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
# What the inventory's reader threads touch: the companion with its rooms,
# and the end-to-end runs of the inventory.
TSAN_TOOLS_TESTS = Inventory*:InstallationSearch*:ReadingPool*:WrittenFiles*
TSAN_E2E_TESTS = InventoryParity*:InventoryWalk*
FUZZ_BUILD ?= build-fuzz
WIN_BUILD ?= build-windows
WIN32_BUILD ?= build-windows-i686
WINE_PREFIX ?= $(CURDIR)/$(WIN_BUILD)/wineprefix
WINE_ENV = WINEPREFIX=$(WINE_PREFIX) WINEDEBUG=-all
WINE32 = /usr/lib/wine/wine
# The 32-bit build runs the unit tests of the layers where the two builds
# differ most (the platform, the console with its driver, the core with its
# records and sizes, the error path with its log) and every screen
# comparison; the 64-bit build runs all of them.
WIN32_TESTS = platform console core errors
space := $(subst x, ,x)
WIN_PROGRAMS = quillmark quillmark-control
# The Windows helpers of the screen comparisons.
WINE_HELPERS = console_host hold_for_writing
# Runs only where 32-bit Wine can run programs.
IF_WINE32 = if $(WINE32) --version >/dev/null 2>&1; then

# Every build is configured from its preset in CMakePresets.json, into the
# directory named here.
# $(call windows-build,DIR,TARGET,BUILT) configures one Windows target in
# DIR and builds the targets BUILT there (the programs when none are named;
# "all" for everything).
define windows-build
	@cmake --preset windows-$(2) -B $(1) >/dev/null
	@cmake --build $(1) -j $(JOBS) --target $(or $(3),$(WIN_PROGRAMS))
endef

.PHONY: help all deps build build-asan build-tsan fuzz demo check test test-asan test-tsan \
	test-fuzz bench mutants clean \
	deps-windows windows check-windows

all: build

# The comment at the top of this file.
help:
	@sed -n '/^#/!q; s/^# \{0,1\}//p' $(firstword $(MAKEFILE_LIST))

deps:
	@scripts/install-deps.sh

build: deps
	@cmake --preset default -B $(BUILD) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	@cmake --preset asan -B $(ASAN_BUILD) >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)

# Only what the inventory's threads run, and the programs its tests start.
build-tsan: deps
	@cmake --preset tsan -B $(TSAN_BUILD) >/dev/null
	@cmake --build $(TSAN_BUILD) -j $(JOBS) --target test_tools test_e2e quillmark quillmark-control

# The fuzz targets only: clang, libFuzzer and the sanitizers.
fuzz: deps
	@cmake --preset fuzz -B $(FUZZ_BUILD) >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz

demo: programs
	@cd sample && ../$(BUILD)/quillmark

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: build-asan
	@cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j $(JOBS)

# A race the sanitizer finds in a program the tests start shows in its
# error stream and its exit status, which the tests compare.
test-tsan: build-tsan
	@TSAN_OPTIONS=exitcode=66 $(TSAN_BUILD)/tests/test_tools --gtest_filter='$(TSAN_TOOLS_TESTS)'
	@TSAN_OPTIONS=exitcode=66 $(TSAN_BUILD)/tests/test_e2e --gtest_filter='$(TSAN_E2E_TESTS)'

test-fuzz: fuzz
	@cd $(FUZZ_BUILD) && ctest --output-on-failure -j $(JOBS)

check: test test-asan test-tsan test-fuzz

deps-windows:
	@scripts/install-windows-deps.sh

windows: deps-windows
	$(call windows-build,$(WIN_BUILD),x86_64)
	$(call windows-build,$(WIN32_BUILD),i686)

# The 32-bit build runs its share where 32-bit Wine can run programs; where
# it cannot (no i386 packages, or a kernel without 32-bit programs) the
# 32-bit programs are built but not run.
check-windows: windows build
	@scripts/install-windows-deps.sh $(WINE_PREFIX)
	$(call windows-build,$(WIN_BUILD),x86_64,all)
	@cd $(WIN_BUILD) && $(WINE_ENV) ctest --output-on-failure -j $(JOBS)
	@cmake --build $(BUILD) -j $(JOBS) --target test_wine
	@$(WINE_ENV) QM_WINDOWS_BUILD=$(CURDIR)/$(WIN_BUILD) $(BUILD)/tests/test_wine
	@$(IF_WINE32) \
	  cmake --build $(WIN32_BUILD) -j $(JOBS) --target $(WINE_HELPERS) \
	    $(addprefix test_,$(WIN32_TESTS)) && \
	  (cd $(WIN32_BUILD) && $(WINE_ENV) ctest --output-on-failure -j $(JOBS) \
	    -R '^($(subst $(space),|,$(WIN32_TESTS)))$$') && \
	  $(WINE_ENV) QM_WINDOWS_BUILD=$(CURDIR)/$(WIN32_BUILD) QM_WINE=$(WINE32) \
	    $(BUILD)/tests/test_wine; \
	else echo "32-bit Wine cannot run programs here: $(WIN32_BUILD) is built, not run"; fi

bench: build
	@bench/run.sh $(BUILD)

# The build directory of its own is configured once and kept.
MUTANTS_BUILD ?= build-mutants
MUTANTS ?= --since main
mutants: deps
	@scripts/mutants.sh --build $(MUTANTS_BUILD) $(MUTANTS_OPTIONS) $(MUTANTS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD) $(WIN_BUILD) $(WIN32_BUILD) \
		$(MUTANTS_BUILD) $(DIST)

# --- Programs, installation and packages -----------------------------------
# The version is the CMake project's; the packages are named after it.
PREFIX ?= /usr/local
DESTDIR ?=
DIST ?= dist
VERSION := $(shell scripts/project-version.sh)
# The Windows build directories whose programs windows-dist zips, one zip
# each, named after the build's target processor; another build joins with
# its directory here and its build target among windows-dist's prerequisites.
WIN_DIST_BUILDS ?= $(WIN_BUILD) $(WIN32_BUILD)

.PHONY: programs install uninstall deps-packaging deb check-deb check-deb-clean windows-dist

# Only the two programs, showing the compiler's progress and not the targets
# that are already up to date.
programs: deps
	@scripts/build-programs.sh $(BUILD) $(JOBS)

install: programs
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --strip --prefix "$(PREFIX)"

uninstall:
	@scripts/uninstall.sh "$(DESTDIR)$(PREFIX)"

deps-packaging:
	@scripts/install-packaging-deps.sh

deb: deps deps-packaging
	@scripts/build-deb.sh $(DIST) $(JOBS)

DEB = $(DIST)/quillmark_$(VERSION)_$$(dpkg --print-architecture).deb

check-deb: deb
	@tests/package/package_test.sh $(DEB)
	@tests/package/reproducible_test.sh $(DEB) $(JOBS)

# Not part of CI: it sets up a whole Debian system first (see the README).
check-deb-clean: deps-packaging
	@scripts/build-deb-clean.sh $(DIST)/clean

windows-dist: windows deps-packaging
	@scripts/windows-dist.sh $(DIST) $(VERSION) $(WIN_DIST_BUILDS)
