#!/usr/bin/env bash
# Installs the Debian packages named, only those that are missing.
#   scripts/install-packages.sh PACKAGE ...
set -euo pipefail

missing=()
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  # Another installation running at the same time holds the package lock;
  # wait for it rather than fail.
  wait_for_lock=(-o DPkg::Lock::Timeout=900)
  $sudo_cmd apt-get "${wait_for_lock[@]}" update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get "${wait_for_lock[@]}" install -y -qq "${missing[@]}" >/dev/null
fi
