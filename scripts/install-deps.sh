#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that
# are missing, so a brand-new machine needs nothing done by hand.
set -euo pipefail

packages=(
  cmake make g++ pkg-config
  libgtest-dev libbenchmark-dev libpcre2-dev libncurses-dev
  tmux locales time
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# The terminal tests run in a UTF-8 locale.
if ! locale -a 2>/dev/null | grep -qi '^C\.utf-\?8$'; then
  echo "note: no C.UTF-8 locale; terminal tests fall back to what is available" >&2
fi
