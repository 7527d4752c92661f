#!/usr/bin/env bash
# Installs what the Windows build and its tests need on a Debian machine,
# only what is missing: the MinGW-w64 cross compiler, Wine to run the
# programs, tmux for the screen tests, and the GoogleTest sources that the
# cross build compiles for its target. Then makes the Wine prefix the tests
# run in, once.
set -euo pipefail

packages=(
  cmake make g++-mingw-w64-x86-64-posix mingw-w64 wine64 googletest nlohmann-json3-dev tmux
)

"$(dirname "$0")/install-packages.sh" "${packages[@]}"

# The prefix: a Windows directory tree of Wine's own, set up once, without a
# display and without offering to install the .NET and HTML runtimes, which
# the programs do not use. Its first start takes a while; later runs reuse
# it.
prefix="${1:-}"
if [ -n "$prefix" ] && [ ! -f "$prefix/system.reg" ]; then
  echo "setting up the Wine prefix $prefix"
  mkdir -p "$prefix"
  export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
  env -u DISPLAY -u WAYLAND_DISPLAY /usr/lib/wine/wine64 wineboot -i </dev/null >/dev/null 2>&1 || true
  /usr/lib/wine/wineserver -w || true
  if [ ! -f "$prefix/system.reg" ]; then
    echo "the Wine prefix $prefix could not be set up" >&2
    exit 1
  fi
fi
