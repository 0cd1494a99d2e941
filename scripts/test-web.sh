#!/usr/bin/env bash
# The web page's test in a real browser: builds the page (scripts/build-web.sh)
# and drives Debian's Chromium without a screen through it (web/test/),
# beside zindo-replay of the main build, which the test compares with.
#
#   scripts/test-web.sh [web-build-folder] [main-build-folder]   (defaults build-web/, build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$(realpath -m "${1:-$root/build-web}")
main=$(realpath -m "${2:-$root/build}")
bash "$root/scripts/build-web.sh" "$dir" "$main"
cmake --build "$main" --parallel --target zindo-replay
node --test-reporter=spec "$root/web/test/placement_test.mjs"
NODE_PATH="$dir/npm/node_modules" node --test-reporter=spec "$root/web/test/page_test.mjs" \
  "$dir/page" "$main/bin/zindo-replay" "$root/issue"
