#!/usr/bin/env bash
# Removes what "make install" put under a prefix:
#   scripts/uninstall.sh LIST ROOT
# LIST names the installed files one a line, relative to the prefix (the build
# writes it from its install rules); ROOT is DESTDIR and PREFIX joined.
set -euo pipefail

list=$1
root=$2

if [ ! -f "$list" ]; then
  echo "uninstall: $list is missing; configure the build first (make programs)" >&2
  exit 1
fi

while IFS= read -r file; do
  [ -n "$file" ] || continue
  if [ -e "$root/$file" ] || [ -L "$root/$file" ]; then
    rm -f -- "$root/$file"
    echo "removed $root/$file"
  fi
done <"$list"
