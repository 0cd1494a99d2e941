#!/usr/bin/env bash
# Builds the reader's web page with Emscripten into build-web/page/ (the
# page, its script and WebAssembly, the sample issue, the music player's
# worklet): a folder any static web host serves as it is. The main build
# is made first when it is missing: the page takes the sample issue and
# the generated tables from it.
#
#   scripts/build-web.sh [build-folder] [main-build-folder]   (defaults build-web/, build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build-web}
main=${2:-$root/build}
# Debian's Emscripten finds its node modules there even when the node on
# PATH is not Debian's own build.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

if [ ! -f "$main/generated/issue_text_tables.cpp" ] || [ ! -f "$main/bin/zelkofru.n" ]; then
  bash "$root/scripts/build.sh" "$main"
fi
emcmake cmake -S "$root/web" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZINDO_MAIN_BUILD="$main" \
  -DZINDO_WERROR="${ZINDO_WERROR:-OFF}" >/dev/null
cmake --build "$dir" --parallel
