#!/usr/bin/env bash
# Hashes of everything zindo-replay writes on two tours of the sample issue
# (bench/tour_script.sh): one without sound with a shot after every key and
# the bank selections traced, one with sound at 44 KHz stereo recorded to a
# WAV file. The shots, the exports, the traces and the recording are listed
# with their SHA-256, so a build can be compared with one made before a
# change that must not alter any of them.
#
#   bash bench/replay_hashes.sh BIN_DIR > reference.txt
#   bash bench/replay_hashes.sh BIN_DIR reference.txt   # exits 1 on a difference
#
# BIN_DIR holds zindo-replay, zelkofru.n and frunzelk.o.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:?usage: replay_hashes.sh BIN_DIR [REFERENCE]}" && pwd)
reference=${2:-}
[ -z "$reference" ] || reference=$(realpath "$reference")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tour() {  # name, setup, extra flags...
  local name=$1 setup=$2
  shift 2
  mkdir -p "$work/$name/shots"
  cp "$bin/zelkofru.n" "$bin/frunzelk.o" "$work/$name/"
  bash "$root/bench/tour_script.sh" "$setup" shots > "$work/$name.txt"
  (cd "$work/$name" && "$bin/zindo-replay" --script "$work/$name.txt" --trace trace.txt --limit 3600000 "$@" \
     >stdout.txt 2>stderr.txt; echo "exit $?" > status.txt)
  rm "$work/$name/zelkofru.n" "$work/$name/frunzelk.o"
}
tour quiet 5 --trace-banks
tour sound 3942 --audio music.wav

listing=$(cd "$work" && find quiet sound -type f | LC_ALL=C sort | xargs sha256sum)
if [ -z "$reference" ]; then
  echo "$listing"
  exit 0
fi
if diff <(echo "$listing") "$reference" > "$work/diff.txt"; then
  echo "replay_hashes: all $(echo "$listing" | wc -l) files identical to $reference"
else
  echo "replay_hashes: files differ from $reference:" >&2
  cat "$work/diff.txt" >&2
  exit 1
fi
