#!/usr/bin/env bash
# Writes the script of a headless tour of the whole sample issue to standard
# output: every menu page, every article opened from its menu line and paged
# through to its last page, every article exported.
#
#   bash bench/tour_script.sh [SETUP [SHOTS_DIR]]
#
# SETUP is what is typed at the quick setup (default 5, no sound). With
# SHOTS_DIR, a shot of the screen is asked for after every key, named in
# order into that folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
setup=${1:-5}
shots=${2:-}

# The menu lines (1-based) that open the articles, page by page, and the
# page count of every article, read from the issue's sources the build
# makes the reader's tables from (issue/FORMAT.md): a menu line holding
# only @NN opens article NN, and a line holding only @page starts a page.
links=()
for page in 1 2 3 4 5; do
  links+=("$(tr -d '\r' <"$root/issue/menu/$page.txt" | grep -n '^@[0-9][0-9] *$' | cut -d: -f1 | tr '\n' ' ')")
done
counts=()
for a in $(seq -w 1 42); do
  counts+=($(($(tr -d '\r' <"$root/issue/articles/$a.txt" | { grep -c '^@page *$' || true; }) + 1)))
done

t=8000  # ms: the setup answered, the title ended, the menu up
shot=0
echo "0 type $setup"
echo "0 mouse 300 440"
echo "4000 type x"
press() {  # key, hold, gap
  echo "$t key $1 down"; t=$((t + $2)); echo "$t key $1 up"; t=$((t + $3))
  if [ -n "$shots" ]; then
    shot=$((shot + 1))
    printf '%d shot %s/%04d.png\n' $((t - 1)) "$shots" "$shot"
  fi
}
article=0
row=20  # no line marked yet; a page turn keeps the marked row
for page in 1 2 3 4 5; do
  [ "$page" -gt 1 ] && press Right 20 340
  for line in ${links[$((page - 1))]}; do
    target=$((line - 1))
    # Down from no mark would turn the page: mark line 19 with Up first.
    [ "$row" -eq 20 ] && { press Up 20 40; row=19; }
    while [ "$row" -gt "$target" ]; do press Up 20 40; row=$((row - 1)); done
    while [ "$row" -lt "$target" ]; do press Down 20 40; row=$((row + 1)); done
    press Enter 20 700  # the article's pages read, page 1 between two fades
    n=${counts[$article]}
    for ((k = 2; k <= n; k++)); do press Right 20 340; done
    press S 20 60
    press Esc 20 400
    article=$((article + 1))
  done
done
press Esc 20 800
