#!/usr/bin/env bash
# Fresh Debian 12 to every test run: packages, build (warnings as errors),
# all test suites.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" "$root/build" -DZINDO_WERROR=ON -DBUILD_TESTING=ON -DZINDO_BUILD_BENCH=ON
cd "$root/build"
ctest --output-on-failure --parallel "$(nproc)"

# The web page, built with Emscripten (warnings as errors), in a real browser.
ZINDO_WERROR=ON bash "$root/scripts/test-web.sh" "$root/build-web" "$root/build"
