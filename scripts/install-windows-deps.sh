#!/usr/bin/env bash
# Installs what the Windows builds and their tests need on a Debian
# machine, only what is missing: the MinGW-w64 cross compilers for 64-bit
# and 32-bit Windows, Wine to run the programs (its 32-bit half from the
# i386 packages, where the machine can have them), tmux for the screen
# tests, and the GoogleTest sources that the cross builds compile for their
# targets. Then makes the Wine prefix the tests run in, once.
set -euo pipefail

packages=(
  cmake make g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix mingw-w64 wine64
  googletest nlohmann-json3-dev tmux
)

"$(dirname "$0")/install-packages.sh" "${packages[@]}"

# 32-bit Wine runs the 32-bit build; without it that build is only built.
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo_cmd dpkg --add-architecture i386
fi
"$(dirname "$0")/install-packages.sh" wine32:i386 ||
  echo "no 32-bit Wine on this machine: the 32-bit build will not be run" >&2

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
