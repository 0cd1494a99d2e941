# shellcheck shell=bash
# Sourced by the web page's benchmarks: leaves root set, with the page
# built (build/ and build-web/) when it is missing, and gives page_bench,
# which runs one of bench/web/'s scripts in node with the page's packages
# as its lock file pins them (the browser driver among them).
#
#   source "$(dirname "$0")/web_page.sh"
#   page_bench SCRIPT.mjs ARGUMENTS...
root=$(cd "$(dirname "$0")/.." && pwd)
[ -f "$root/build-web/page/zindo.wasm" ] || bash "$root/scripts/build-web.sh"

page_bench() {
  NODE_PATH="$root/build-web/npm/node_modules" node "$root/bench/web/$1" "${@:2}"
}
