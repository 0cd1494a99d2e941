#!/usr/bin/env bash
# The web page's budgets, measured in Debian's Chromium without a screen:
# what the page fetches (gzip -9 of each file, without the issue's two
# files; before and after a sound card is chosen), the time from the
# navigation to the dialog's first frame, CPU of all the browser's
# processes at rest in the menu (with music and without) beside an empty
# page with a canvas and a requestAnimationFrame loop, the renderer's
# memory, and frame to RGB in WebAssembly against the native build.
#
#   bench/web_measure.sh [seconds]   (default 10; builds build/ and build-web/ when missing)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-10}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
[ -f "$root/build-web/page/zindo.wasm" ] || bash "$root/scripts/build-web.sh"

# The same timing program in both builds, with the same optimisation.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
src=(-std=c++20 -O2 -I"$root/src" "$root/bench/web/frame_rgb_timing.cpp" "$root/src/machine/pc/frame_rgb.cpp")
g++ "${src[@]}" -o "$tmp/native"
emcc "${src[@]}" -sENVIRONMENT=node -sSINGLE_FILE -o "$tmp/wasm.js"
native=$("$tmp/native" | cut -d' ' -f1)
wasm=$(node "$tmp/wasm.js" | cut -d' ' -f1)

NODE_PATH="$root/build-web/npm/node_modules" node "$root/bench/web/measure.mjs" "$root/build-web/page" "$seconds"
awk -v n="$native" -v w="$wasm" 'BEGIN { printf "frame to RGB, 640x480: native %.0f us, wasm %.0f us, ratio %.2f\n", n, w, w / n }'
