#!/usr/bin/env bash
# A headless tour of the whole issue through zindo-replay: every menu page,
# every article opened from its menu line and paged through to its last
# page, every article exported. Reports the virtual seconds the run covered
# per wall-clock second, and the run's peak memory.
#
#   bash bench/tour.sh [BIN_DIR [ISSUE_DIR]]
#
# BIN_DIR holds zindo-replay (default build/bin); ISSUE_DIR holds
# zelkofru.n and frunzelk.o (default BIN_DIR). The run happens in a
# temporary folder with copies of the issue, so the exports land there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$root/build/bin}" && pwd)
issue=$(cd "${2:-$bin}" && pwd)
for f in zelkofru.n frunzelk.o; do
  [ -f "$issue/$f" ] || { echo "tour: $issue/$f is missing (build the sample issue first)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$issue/zelkofru.n" "$issue/frunzelk.o" "$work/"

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
script="$work/tour.txt"
{
  echo "0 type 5"
  echo "0 mouse 300 440"
  echo "4000 type x"
  press() {  # key, hold, gap
    echo "$t key $1 down"; t=$((t + $2)); echo "$t key $1 up"; t=$((t + $3))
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
} > "$script"

cd "$work"
/usr/bin/time -f "%e %M" -o "$work/time.txt" \
  "$bin/zindo-replay" --script "$script" --trace "$work/trace.txt" --limit 3600000 >/dev/null
read -r wall_s peak_kb < "$work/time.txt"
virtual_us=$(tail -n 1 "$work/trace.txt" | cut -d' ' -f1)
exports=$(grep -c ' export ' "$work/trace.txt" || true)
turns=$(grep -c ' upload 0 256' "$work/trace.txt" || true)
awk -v v="$virtual_us" -v w="$wall_s" -v m="$peak_kb" -v e="$exports" -v u="$turns" 'BEGIN {
  printf "tour: %.1f virtual s in %.2f wall s: %.0f virtual s per wall s\n", v / 1e6, w, (w > 0 ? v / 1e6 / w : 0)
  printf "tour: peak memory %.1f MB; %d exports; %d full palette uploads\n", m / 1024, e, u
}'
[ "$exports" -eq 42 ] || { echo "tour: expected 42 exports, saw $exports" >&2; exit 1; }
