#!/usr/bin/env bash
# zindo-replay's memory at rest over long runs: the reader left at its menu
# for 10 minutes, 1 hour and 4 hours of virtual time (--limit), without a
# trace, with the trace streamed to a file, and with the sound rendered
# (--audio) on top. The
# peak memory should not grow with the length of the run; the trace file
# does (about 15 MB per virtual hour at the menu's 60 retraces a second).
#
#   bash bench/replay_memory.sh [BIN_DIR [ISSUE_DIR]]
#
# BIN_DIR holds zindo-replay (default build/bin); ISSUE_DIR holds
# zelkofru.n and frunzelk.o (default BIN_DIR).
set -euo pipefail
# shellcheck source=bench/issue_copy.sh
source "$(dirname "$0")/issue_copy.sh" replay_memory "$@"
cd "$work"
# No sound, the title left with a key, then the menu at rest until the limit.
printf '0 type 5\n4000 type x\n' > rest.txt

printf '%-10s %-24s %10s %8s %12s\n' limit outputs peak_MB wall_s trace_MB
for limit_min in 10 60 240; do
  for outputs in "none" "--trace" "--trace --audio"; do
    flags=()
    case $outputs in
      none) ;;
      --trace) flags=(--trace trace.txt) ;;
      # Four hours of 44.1 kHz stereo are 2.5 GB: the samples go nowhere.
      *) flags=(--trace trace.txt --audio /dev/null) ;;
    esac
    rm -f trace.txt
    code=0
    /usr/bin/time -f "%e %M" -o time.txt "$bin/zindo-replay" --script rest.txt --limit $((limit_min * 60000)) \
      "${flags[@]}" >/dev/null 2>err.txt || code=$?
    # 3: the run was stopped by the limit, as meant.
    [ "$code" -eq 3 ] || { echo "replay_memory: exit $code" >&2; cat err.txt >&2; exit 1; }
    read -r wall_s peak_kb < <(tail -n 1 time.txt)
    trace_mb=$( [ -f trace.txt ] && awk -v b="$(stat -c %s trace.txt)" 'BEGIN { printf "%.1f", b / 1048576 }' || echo -)
    awk -v l="${limit_min}min" -v o="$outputs" -v m="$peak_kb" -v w="$wall_s" -v t="$trace_mb" \
      'BEGIN { printf "%-10s %-24s %10.1f %8.2f %12s\n", l, o, m / 1024, w, t }'
  done
done
