#!/usr/bin/env bash
# Builds the reader's web page and serves it on this machine only; prints
# the address to open. Ctrl-C stops the server.
#
#   scripts/serve-web.sh [port]   (default 8017)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
port=${1:-8017}
bash "$root/scripts/build-web.sh"
echo "The reader is at http://localhost:$port/"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$root/build-web/page"
