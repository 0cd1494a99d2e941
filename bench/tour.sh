#!/usr/bin/env bash
# A headless tour of the whole issue through zindo-replay: every menu page,
# every article opened from its menu line and paged through to its last
# page, every article exported. Reports the virtual seconds the run covered
# per wall-clock second (the median of five runs), and the run's peak memory.
#
#   bash bench/tour.sh [BIN_DIR [ISSUE_DIR]]
#
# BIN_DIR holds zindo-replay (default build/bin); ISSUE_DIR holds
# zelkofru.n and frunzelk.o (default BIN_DIR). The run happens in a
# temporary folder with copies of the issue, so the exports land there.
set -euo pipefail
# shellcheck source=bench/issue_copy.sh
source "$(dirname "$0")/issue_copy.sh" tour "$@"

script="$work/tour.txt"
bash "$root/bench/tour_script.sh" > "$script"

cd "$work"
# The run takes tens of milliseconds: wall time from the nanosecond clock,
# since time(1) counts in steps of 10 ms (time(1) still gives peak memory),
# and the median of five runs, since one is as short as a scheduling hiccup.
walls=()
for _ in 1 2 3 4 5; do
  start_ns=$(date +%s%N)
  /usr/bin/time -f "%M" -o "$work/time.txt" \
    "$bin/zindo-replay" --script "$script" --trace "$work/trace.txt" --limit 3600000 >/dev/null
  end_ns=$(date +%s%N)
  walls+=("$((end_ns - start_ns))")
done
read -r peak_kb < "$work/time.txt"
wall_s=$(printf '%s\n' "${walls[@]}" | sort -n | sed -n 3p | awk '{ printf "%.6f", $1 / 1e9 }')
virtual_us=$(tail -n 1 "$work/trace.txt" | cut -d' ' -f1)
exports=$(grep -c ' export ' "$work/trace.txt" || true)
turns=$(grep -c ' upload 0 256' "$work/trace.txt" || true)
awk -v v="$virtual_us" -v w="$wall_s" -v m="$peak_kb" -v e="$exports" -v u="$turns" 'BEGIN {
  printf "tour: %.1f virtual s in %.4f wall s: %.0f virtual s per wall s\n", v / 1e6, w, (w > 0 ? v / 1e6 / w : 0)
  printf "tour: peak memory %.1f MB; %d exports; %d full palette uploads\n", m / 1024, e, u
}'
[ "$exports" -eq 42 ] || { echo "tour: expected 42 exports, saw $exports" >&2; exit 1; }
