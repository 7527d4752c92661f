#!/usr/bin/env bash
# Renders every manual page given and fails on any markup message of mandoc's
# checker (style notes included), or when a page renders empty.
#   tests/man/manual_pages_test.sh PAGE ...
set -euo pipefail

if ! command -v mandoc >/dev/null; then
  echo "manual_pages_test: mandoc is missing (scripts/install-deps.sh installs it)" >&2
  exit 1
fi

failed=0
for page in "$@"; do
  messages=$(mandoc -T lint -W style "$page" 2>&1 || true)
  if [ -n "$messages" ]; then
    echo "$messages"
    failed=1
  fi
  # The terminal rendering, its bold and underline overstrikes taken out.
  rendered=$(mandoc -T utf8 "$page" | sed 's/.\x08//g')
  if ! grep -q '^NAME' <<<"$rendered"; then
    echo "$page: renders without a NAME section" >&2
    failed=1
  fi
done
exit $failed
