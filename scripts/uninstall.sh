#!/usr/bin/env bash
# Removes what "make install" put under a prefix, and the folders it leaves
# empty there:
#   scripts/uninstall.sh ROOT
# ROOT is DESTDIR and PREFIX joined. The list of installed files comes from
# cmake/installed-files.cmake, so no build directory is needed. Under the
# system's own prefixes (/usr/local, /usr) the shared folders (bin,
# share/man/man1, ...) stay even when empty; only quillmark's own go.
set -euo pipefail

root=${1%/}
here=$(cd "$(dirname "$0")/.." && pwd)
list=$(cmake -P "$here/cmake/installed-files.cmake" 2>&1) || {
  echo "uninstall: cannot read the list of installed files: $list" >&2
  exit 1
}

case "$root" in
  /usr/local | /usr) shared_folders_stay=1 ;;
  *) shared_folders_stay=0 ;;
esac

folders=()
while IFS= read -r file; do
  [ -n "$file" ] || continue
  if [ -e "$root/$file" ] || [ -L "$root/$file" ]; then
    rm -f -- "$root/$file"
    echo "removed $root/$file"
  fi
  folder=$(dirname "$file")
  while [ "$folder" != . ]; do
    folders+=("$folder")
    folder=$(dirname "$folder")
  done
done <<<"$list"

# Deepest first, so a folder is empty once what it held is gone.
printf '%s\n' "${folders[@]}" | sort -u -r | while IFS= read -r folder; do
  if [ "$shared_folders_stay" -eq 1 ] && [[ "$folder" != */quillmark && "$folder" != */quillmark/* ]]; then
    continue
  fi
  if [ -d "$root/$folder" ] && rmdir -- "$root/$folder" 2>/dev/null; then
    echo "removed $root/$folder/"
  fi
done
