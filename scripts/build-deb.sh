#!/usr/bin/env bash
# Builds the binary package with Debian's own tools, from the debian/
# directory of this checkout:
#   scripts/build-deb.sh [OUT_DIR [JOBS]]      (OUT_DIR defaults to dist)
# Everything the build writes stays inside the checkout: the package, its
# .buildinfo, .changes and build log go into OUT_DIR; the build tree (obj-*/)
# and the staging directory under debian/ are cleaned away afterwards. Then
# lintian checks the package, pedantic and informational tags included, and
# fails the build on any tag that debian/quillmark.lintian-overrides does not
# explain (QM_LINTIAN=no leaves the check out, for a build that is only
# compared with another).
set -euo pipefail

cd "$(dirname "$0")/.."
out=$(mkdir -p "${1:-dist}" && cd "${1:-dist}" && pwd)
jobs=${2:-$(nproc)}

version=$(scripts/project-version.sh)
packaged=$(dpkg-parsechangelog --show-field Version)
if [ "$version" != "$packaged" ]; then
  echo "build-deb: the project is version $version, debian/changelog's newest entry $packaged;" \
    "add a changelog entry for $version (dch -v $version)" >&2
  exit 1
fi

if [ "$(head -n 1 NEWS)" != "quillmark $version" ]; then
  echo "build-deb: NEWS does not begin with quillmark $version; tell there what it holds" >&2
  exit 1
fi

arch=$(dpkg --print-architecture)
base=quillmark_${version}_${arch}
rm -f "$out/$base".*

echo "building $base.deb"
QM_DEB_DESTDIR=$out DEB_BUILD_OPTIONS="nocheck parallel=$jobs ${DEB_BUILD_OPTIONS:-}" \
  dpkg-buildpackage --build=binary --no-sign --post-clean \
  --buildinfo-file="$out/$base.buildinfo" --buildinfo-option="-u$out" \
  --changes-file="$out/$base.changes" --changes-option="-u$out" \
  >"$out/$base.build.log" 2>&1 || {
  tail -n 40 "$out/$base.build.log" >&2
  echo "build-deb: the package build failed; the whole log is $out/$base.build.log" >&2
  exit 1
}

if [ "${QM_LINTIAN:-yes}" != no ]; then
  echo "checking $base.deb with lintian"
  lintian --fail-on error,warning,info,pedantic --display-info --pedantic --info "$out/$base.deb"
fi
echo "$out/$base.deb"
