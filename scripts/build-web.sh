#!/usr/bin/env bash
# Builds the reader's web page with Emscripten into build-web/page/: the
# whole site, for any static web host (the page, its script and
# WebAssembly, the sample issue, the music player's worklet, the icons,
# the manifest and service worker, the issue's album). From the main build
# it takes only what the page needs (the sample issue, the generated
# tables, the icons, zindo-album), and builds only that: a main build
# folder made here leaves out the tests, the benchmarks and the desktop.
#
#   scripts/build-web.sh [build-folder] [main-build-folder]   (defaults build-web/, build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build-web}
main=${2:-$root/build}
# Debian's Emscripten finds its node modules there even when the node on
# PATH is not Debian's own build.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

# A main build configured before (a developer's, CI's) is used as it is.
if [ ! -f "$main/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$main" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
    -DZINDO_BUILD_BENCH=OFF -DZINDO_BUILD_SDL=OFF -DZINDO_WERROR="${ZINDO_WERROR:-OFF}" >/dev/null
fi
icons=()
for size in 32 64 128 256; do icons+=("icons/hicolor/${size}x${size}/apps/zindo.png"); done
cmake --build "$main" --parallel --target zindo_issue zindo-album generated/vga_font.cpp "${icons[@]}"
emcmake cmake -S "$root/web" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZINDO_MAIN_BUILD="$main" \
  -DZINDO_WERROR="${ZINDO_WERROR:-OFF}" >/dev/null
cmake --build "$dir" --parallel
