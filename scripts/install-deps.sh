#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that
# are missing, so a brand-new machine needs nothing done by hand.
set -euo pipefail

packages=(
  cmake make g++ pkg-config
  libgtest-dev libbenchmark-dev libpcre2-dev
  nlohmann-json3-dev libutf8proc-dev tmux locales time
  strace valgrind
  libfuse3-dev fuse3
  mandoc
  acl e2fsprogs
  clang libclang-rt-14-dev
)

"$(dirname "$0")/install-packages.sh" "${packages[@]}"

# The terminal tests run in a UTF-8 locale.
if ! locale -a 2>/dev/null | grep -qi '^C\.utf-\?8$'; then
  echo "note: no C.UTF-8 locale; terminal tests fall back to what is available" >&2
fi
