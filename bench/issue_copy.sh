# shellcheck shell=bash
# Sourced by the benchmarks that run zindo-replay on a copy of the issue:
# reads [BIN_DIR [ISSUE_DIR]] from the caller's arguments and leaves root,
# bin, issue and work set, with zelkofru.n and frunzelk.o copied into the
# temporary folder work (removed on exit), so that what a run writes there
# (exports, traces) never lands beside the issue it was given.
#
#   source "$(dirname "$0")/issue_copy.sh" NAME "$@"
#
# NAME starts the message when a file of the issue is missing.
name=$1
shift
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$root/build/bin}" && pwd)
issue=$(cd "${2:-$bin}" && pwd)
for f in zelkofru.n frunzelk.o; do
  [ -f "$issue/$f" ] || { echo "$name: $issue/$f is missing (build the sample issue first)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$issue/zelkofru.n" "$issue/frunzelk.o" "$work/"
