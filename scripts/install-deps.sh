#!/usr/bin/env bash
# Installs the Debian packages listed under scripts/packages.d/ that are
# missing, as root or through sudo: the lists named (reader, for the
# reader alone), or every list.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
lists=()
if [ $# -eq 0 ]; then
  lists=("$here"/packages.d/*.txt)
else
  for name in "$@"; do lists+=("$here/packages.d/$name.txt"); done
fi
mapfile -t wanted < <(cat "${lists[@]}" | sed 's/#.*//' | tr -s ' \t' '\n' | sed '/^$/d' | sort -u)
missing=()
for entry in "${wanted[@]}"; do
  # "package@command": only wanted when no other package gives the command
  # (a Node.js from elsewhere brings its own npm, which Debian's npm
  # package would conflict with).
  pkg=${entry%@*}
  if [ "$pkg" != "$entry" ] && command -v "${entry#*@}" >/dev/null 2>&1; then continue; fi
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
