#!/usr/bin/env bash
# Installs a build under a staging root as "make install" does, checks that
# the programs are stripped and run and that the manual pages are there,
# then removes them as "make uninstall" does and checks that nothing the
# install put there is left.
#   tests/package/install_test.sh BUILD_DIR
set -euo pipefail

build=$1
here=$(cd "$(dirname "$0")/../.." && pwd)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
fail() { echo "install_test: $*" >&2; exit 1; }

DESTDIR=$stage cmake --install "$build" --strip --prefix /opt/qm >/dev/null

installed=$(cd "$stage" && find . -type f | sort)
expected=$'./opt/qm/bin/quillmark\n./opt/qm/bin/quillmark-control'
expected+=$'\n./opt/qm/share/man/man1/quillmark-control.1\n./opt/qm/share/man/man1/quillmark.1'
[ "$installed" = "$expected" ] || fail "installed files:"$'\n'"$installed"

for program in quillmark quillmark-control; do
  sections=$(readelf -S "$stage/opt/qm/bin/$program")
  if grep -q -e '\.symtab' -e '\.debug_' <<<"$sections"; then
    fail "$program is not stripped"
  fi
done
version=$("$stage/opt/qm/bin/quillmark-control" --version) ||
  fail "the installed quillmark-control does not run"
[ "$version" = "quillmark-control $("$here/scripts/project-version.sh")" ] || fail "version: $version"

"$here/scripts/uninstall.sh" "$build/installed-files.txt" "$stage/opt/qm" >/dev/null
left=$(cd "$stage" && find . -type f)
[ -z "$left" ] || fail "left after uninstall:"$'\n'"$left"
echo "install and uninstall: ok"
