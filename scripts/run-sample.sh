#!/usr/bin/env bash
# Fresh Debian 12 to the reader on the sample issue: only the packages and
# the build the reader needs (no tests), then the reader.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" reader
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DZINDO_BUILD_BENCH=OFF >/dev/null
cmake --build "$root/build" --parallel --target zindo
# Articles are saved where the reader runs from a terminal: beside the build.
cd "$root/build/bin"
exec ./zindo "$@"
