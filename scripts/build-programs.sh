#!/usr/bin/env bash
# Builds the two programs, quillmark and quillmark-control, and nothing else
# (no tests, no benchmarks), in the build directory given:
#   scripts/build-programs.sh BUILD_DIR [JOBS]
# Shows the compiler's progress; the lines that only say a target is up to
# date are left out, so a build with nothing to do prints nothing.
set -euo pipefail

build=$1
jobs=${2:-$(nproc)}

cmake --preset default -S "$(dirname "$0")/.." -B "$build" >/dev/null
cmake --build "$build" -j "$jobs" --target programs |
  sed -u -e '/\] Built target /d' -e '/^Consolidate compiler generated dependencies/d'
