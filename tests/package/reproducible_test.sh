#!/usr/bin/env bash
# The package builds to the same bytes a second time: from another copy of
# the sources, at another path, with other file times, another umask and
# another time zone, some minutes later. Compares the second .deb with the
# one given, which "make deb" built from this checkout.
#   tests/package/reproducible_test.sh PACKAGE.deb [JOBS]
set -euo pipefail

deb=$(realpath "$1")
jobs=${2:-$(nproc)}
here=$(cd "$(dirname "$0")/../.." && pwd)
fail() { echo "reproducible_test: $*" >&2; exit 1; }

[ -f "$deb" ] || fail "no package $deb (make deb builds it)"
work=$(mktemp -d "${TMPDIR:-/tmp}/quillmark-again.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The files git tracks, as they are in the working tree, with the times of
# now (-m) rather than those of the checkout.
copy=$work/elsewhere/quillmark
mkdir -p "$copy"
(cd "$here" && git ls-files -z | tar --null -T - -cf -) | tar -xmf - -C "$copy"

start=$(date +%s)
(cd "$copy" && umask 0002 && TZ=Pacific/Kiritimati QM_LINTIAN=no \
  scripts/build-deb.sh "$work/dist" "$jobs" >/dev/null) ||
  fail "the second build failed"
again=$work/dist/$(basename "$deb")
if ! cmp -s "$deb" "$again"; then
  kept=$(dirname "$deb")/again-$(basename "$deb")
  cp "$again" "$kept"
  fail "the second build differs from $deb; it is kept as $kept" \
    "(diffoscope shows where they part)"
fi
echo "reproducible: built again in $(($(date +%s) - start)) s, the same bytes:" \
  "$(sha256sum "$deb" | cut -d' ' -f1)"
