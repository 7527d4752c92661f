#!/usr/bin/env bash
# Installs a build under a staging root as "make install" does, checks that
# exactly the listed files are there, that the programs are stripped and run,
# then removes them as "make uninstall" does and checks that nothing the
# install put there is left, folders included, while a file of someone else
# under the prefix stays with its folder.
#   tests/package/install_test.sh BUILD_DIR
set -euo pipefail

build=$1
here=$(cd "$(dirname "$0")/../.." && pwd)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
fail() { echo "install_test: $*" >&2; exit 1; }

DESTDIR=$stage cmake --install "$build" --strip --prefix /opt/qm >/dev/null

installed=$(cd "$stage/opt/qm" && find . -type f | sed 's|^\./||' | sort)
expected=$(sort "$build/installed-files.txt")
[ "$installed" = "$expected" ] || fail "installed files:"$'\n'"$installed"
for file in bin/quillmark share/man/man1/quillmark.1 share/doc/quillmark/examples/FIRMAS.DAT \
  share/bash-completion/completions/quillmark-control share/bash-completion/completions/quillmark; do
  grep -qx "$file" <<<"$installed" || fail "$file is not installed"
done

for program in quillmark quillmark-control; do
  sections=$(readelf -S "$stage/opt/qm/bin/$program")
  if grep -q -e '\.symtab' -e '\.debug_' <<<"$sections"; then
    fail "$program is not stripped"
  fi
done
version=$("$stage/opt/qm/bin/quillmark-control" --version) ||
  fail "the installed quillmark-control does not run"
[ "$version" = "quillmark-control $("$here/scripts/project-version.sh")" ] || fail "version: $version"

mkdir -p "$stage/opt/qm/share/other"
touch "$stage/opt/qm/share/other/file"
# Run from elsewhere, with no build directory at hand.
(cd "$stage" && "$here/scripts/uninstall.sh" "$stage/opt/qm" >/dev/null)
left=$(cd "$stage" && find . -mindepth 1 | sort)
[ "$left" = $'./opt\n./opt/qm\n./opt/qm/share\n./opt/qm/share/other\n./opt/qm/share/other/file' ] ||
  fail "left after uninstall:"$'\n'"$left"
echo "install and uninstall: ok"
