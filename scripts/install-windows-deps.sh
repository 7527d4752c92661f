#!/usr/bin/env bash
# Installs what the Windows build and its tests need on a Debian machine,
# only what is missing: the MinGW-w64 cross compiler, Wine to run the
# programs, tmux for the screen tests, and the GoogleTest sources that the
# cross build compiles for its target. Then makes the Wine prefix the tests
# run in, once.
set -euo pipefail

packages=(
  cmake make g++-mingw-w64-x86-64-posix mingw-w64 wine64 googletest tmux
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# The prefix: a Windows directory tree of Wine's own, set up once. Its
# first start takes a while; later runs reuse it.
prefix="${1:-}"
if [ -n "$prefix" ] && [ ! -f "$prefix/system.reg" ]; then
  echo "setting up the Wine prefix $prefix"
  mkdir -p "$prefix"
  WINEPREFIX="$prefix" WINEDEBUG=-all /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1 || true
  WINEPREFIX="$prefix" /usr/lib/wine/wineserver -w || true
fi
