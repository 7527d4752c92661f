#!/usr/bin/env bash
# Installs what packaging needs on a Debian machine, only what is missing:
# Debian's package tools and checker for "make deb", the manual-page reader
# and bash-completion for the package test, and zip for the Windows archive.
set -euo pipefail

packages=(
  dpkg-dev debhelper lintian man-db zip bash-completion
)

"$(dirname "$0")/install-packages.sh" "${packages[@]}"
