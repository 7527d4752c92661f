#!/usr/bin/env bash
# Prints the project's version, as project() in CMakeLists.txt declares it.
set -euo pipefail
sed -n 's/^project(quillmark VERSION \([^ )]*\).*/\1/p' "$(dirname "$0")/../CMakeLists.txt"
