#!/usr/bin/env bash
# The web page's budgets, measured in Debian's Chromium without a screen:
# what the page fetches (gzip -9 of each file, without the issue's two
# files; before and after a sound card is chosen), the time from the
# navigation to the dialog's first frame, CPU of all the browser's
# processes at rest in the menu and paging the gallery (a key every
# 200 ms), with music and without, beside an empty page with a canvas and
# a requestAnimationFrame loop, and the memory of the page's renderer (which
# holds its service worker and audio worklet too). Other builds of
# the page given after the rounds are measured in the same run, taking
# turns with this one (before and after a change).
#
#   bench/web_measure.sh [seconds] [rounds] [other-page-folder...]
#   (default 10 s, 1 round; builds build/ and build-web/ when missing)
set -euo pipefail
source "$(dirname "$0")/web_page.sh"
seconds=${1:-10}
rounds=${2:-1}
page_bench measure.mjs "$seconds" "$rounds" "$root/issue" "$root/build-web/page" "${@:3}"
