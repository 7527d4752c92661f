#!/usr/bin/env bash
# Shows that debian/control names everything the package build needs: builds
# the source package in a fresh Debian chroot that holds only the essential
# packages, build-essential and what "apt-get build-dep" installs from
# debian/control, then builds the binary package there with
# dpkg-buildpackage. Needs root and network access to the Debian mirror.
#   scripts/build-deb-clean.sh [OUT_DIR]     (OUT_DIR defaults to dist/clean)
# The source package is made from the files git tracks, as they are in the
# working tree; the package built in the chroot lands in OUT_DIR with its
# build log.
set -euo pipefail

cd "$(dirname "$0")/.."
out=$(mkdir -p "${1:-dist/clean}" && cd "${1:-dist/clean}" && pwd)
suite=${QM_SUITE:-$(. /etc/os-release && echo "$VERSION_CODENAME")}
version=$(scripts/project-version.sh)

if [ "$(id -u)" -ne 0 ]; then
  echo "build-deb-clean: the chroot is set up as root (run it with sudo)" >&2
  exit 1
fi

"$(dirname "$0")/install-packages.sh" mmdebstrap

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The source package, from the tracked files only: no build trees, no dist/.
mkdir "$work/quillmark-$version"
git ls-files -z | xargs -0 cp --parents -t "$work/quillmark-$version"
(cd "$work" && dpkg-source --build "quillmark-$version" >/dev/null)
rm -rf "${work:?}/quillmark-$version"
echo "source package: $(cd "$work" && ls ./*.dsc)"

mkdir "$work/built"
rm -f "$out"/quillmark_*
start=$(date +%s)
# The buildd variant is the essential packages, apt and build-essential.
mmdebstrap --variant=buildd --mode=root --quiet \
  --customize-hook="mkdir \"\$1/build\"" \
  --customize-hook="copy-in $work/quillmark_$version.dsc $work/quillmark_$version.tar.xz /build" \
  --customize-hook='chroot "$1" sh -c "cd /build && dpkg-source --extract quillmark_*.dsc src >/dev/null"' \
  --customize-hook='chroot "$1" env DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -qq /build/src >/dev/null' \
  --customize-hook='chroot "$1" sh -c "cd /build/src && dpkg-buildpackage --build=binary --no-sign >../build.log 2>&1 || { tail -n 40 ../build.log; exit 1; }"' \
  --customize-hook="sync-out /build $work/built" \
  "$suite" /dev/null
cp "$work/built/build.log" "$work"/built/quillmark_*.deb "$out/"
echo "built in a clean chroot in $(($(date +%s) - start)) s: $(ls "$out"/*.deb)"
