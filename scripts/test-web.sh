#!/usr/bin/env bash
# The web page's test in a real browser: builds the page (scripts/build-web.sh)
# and drives Debian's Chromium without a screen through it (web/test/). The
# main build must be there: the test compares with zindo-replay's run.
#
#   scripts/test-web.sh [web-build-folder] [main-build-folder]   (defaults build-web/, build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build-web}
main=${2:-$root/build}
bash "$root/scripts/build-web.sh" "$dir" "$main"
NODE_PATH="$dir/npm/node_modules" node --test-reporter=spec "$root/web/test/page_test.mjs" \
  "$dir/page" "$main/bin/zindo-replay" "$root/issue"
