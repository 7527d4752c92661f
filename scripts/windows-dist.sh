#!/usr/bin/env bash
# Zips the Windows programs of each build directory given, one zip each:
#   scripts/windows-dist.sh OUT_DIR VERSION BUILD_DIR ...
# gives OUT_DIR/quillmark-VERSION-windows-ARCH.zip, ARCH being the build's
# target processor (as CMake recorded it), holding a folder of the same name
# with quillmark.exe, quillmark-control.exe, README.TXT, a short text, and
# LICENSE.TXT, the licence, both in Windows line endings.
set -euo pipefail

out=$(mkdir -p "$1" && cd "$1" && pwd)
version=$2
shift 2

# The text beside the programs, with CR LF line ends.
write_text() {
  sed 's/$/\r/' >"$1" <<EOT
quillmark $version for Windows ($2)

quillmark.exe          prints the control information of the installation
                       in the current folder: run it in that folder.
quillmark-control.exe  sets up and inspects the files of an installation;
                       quillmark-control --help tells how.

quillmark reads CONTROLE.OVL (else CONTROLE.IC) and FIRMAS.DAT and changes
neither. After a run-time error it writes error.log in the current folder.
Exit status: 0 after the report, 1 after a run-time error.
Both programs run on their own: no other file needs to be installed.
quillmark --help and quillmark --version tell the usage and the version.

quillmark is free software under the MIT licence: see LICENSE.TXT.
EOT
}

for build in "$@"; do
  system=$(cat "$build"/CMakeFiles/*/CMakeSystem.cmake 2>/dev/null || true)
  arch=$(sed -n 's/^set(CMAKE_SYSTEM_PROCESSOR "\(.*\)")$/\1/p' <<<"$system")
  if ! grep -q '^set(CMAKE_SYSTEM_NAME "Windows")$' <<<"$system" || [ -z "$arch" ]; then
    echo "windows-dist: $build is not a configured Windows build" >&2
    exit 1
  fi
  name=quillmark-$version-windows-$arch
  stage=$(mktemp -d)
  mkdir "$stage/$name"
  cp "$build/quillmark.exe" "$build/quillmark-control.exe" "$stage/$name/"
  write_text "$stage/$name/README.TXT" "$arch"
  sed 's/$/\r/' "$(dirname "$0")/../LICENSE" >"$stage/$name/LICENSE.TXT"
  rm -f "$out/$name.zip"
  (cd "$stage" && zip -q -X -r "$out/$name.zip" "$name")
  rm -rf "$stage"
  echo "$out/$name.zip"
done
