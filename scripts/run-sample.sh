#!/usr/bin/env bash
# Fresh Debian 12 to the reader on the sample issue: packages, build, run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" "$root/build"
cd "$root/build/bin"
if [ ! -x ./zindo ]; then
  echo "The desktop reader (zindo) was not built: SDL2 is missing or ZINDO_BUILD_SDL is off." >&2
  exit 1
fi
if [ ! -f zelkofru.n ]; then
  echo "The sample issue (zelkofru.n) is not built yet." >&2
  exit 1
fi
exec ./zindo "$@"
