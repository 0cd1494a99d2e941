#!/usr/bin/env bash
# Key to shown frame on the web page, in Debian's Chromium without a
# screen: in the menu, Down and Up sent as the browser's key events (CDP),
# each timed from the keydown the page sees to the start of the first
# animation frame that composes the canvas drawn again (drawn before the
# frame or by its own callbacks); the median and the 99th percentile.
# Other builds of the page given after the rounds take turns with this
# one, a round of presses each (before and after a change).
#
#   bench/web_key_latency.sh [presses-a-round] [rounds] [other-page-folder...]
#   (default 25 presses, 4 rounds; builds build/ and build-web/ when missing)
set -euo pipefail
source "$(dirname "$0")/web_page.sh"
presses=${1:-25}
rounds=${2:-4}
page_bench key_latency.mjs "$presses" "$rounds" "$root/build-web/page" "${@:3}"
