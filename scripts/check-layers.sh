#!/usr/bin/env bash
# Fails when an #include under src/ points up or sideways across the
# layers: the program's folders call down to the machine, never the other
# way, and a backend includes nothing of the program nor of another backend.
#
#   app  ->  sound, input, resources  ->  display  ->  machine
#
# Within machine/, machine.h and backend.h are the contract; pc/ (the
# emulated PC) and player/ serve every backend, host/ the ones that run as
# a host process (the files they write, their command lines); headless/,
# sdl/ and web/ are the backends.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root/src"

# The folders each folder may include from, itself always allowed.
allowed() {
    case $1 in
        app)              echo "resources display input sound machine" ;;
        sound)            echo "display machine" ;;
        input)            echo "display machine" ;;
        resources)        echo "display machine" ;;
        display)          echo "machine" ;;
        machine)          echo "" ;;
        machine/pc)       echo "machine" ;;
        machine/player)   echo "machine" ;;
        machine/host)     echo "machine" ;;
        machine/headless) echo "machine machine/pc machine/host machine/player" ;;
        machine/sdl)      echo "machine machine/pc machine/host machine/player" ;;
        machine/web)      echo "machine machine/pc machine/player" ;;
        .)                echo "app machine machine/host machine/headless machine/sdl machine/web" ;;
        *)                return 1 ;;
    esac
}

# The layer a path under src/ belongs to: its folder, with machine/'s
# subfolders as layers of their own.
layer_of() {
    local dir=${1%/*}
    [ "$dir" = "$1" ] && dir=.
    case $dir in
        machine/*) echo "machine/${dir#machine/}" | cut -d/ -f1-2 ;;
        *) echo "${dir%%/*}" ;;
    esac
}

status=0
while IFS=: read -r file line text; do
    target=$(sed -E 's/^#include "([^"]+)".*/\1/' <<<"$text")
    [ -f "$target" ] || continue  # a generated or system header
    from=$(layer_of "${file#./}")
    to=$(layer_of "$target")
    [ "$from" = "$to" ] && continue
    if ! rules=$(allowed "$from"); then
        echo "src/${file#./}: folder $from has no place in the layers (scripts/check-layers.sh)"
        status=1
        continue
    fi
    if [[ " $rules " != *" $to "* ]]; then
        echo "src/${file#./}:$line: $from includes $target, which is not below it"
        status=1
    fi
done < <(grep -rn --include='*.cpp' --include='*.h' '^#include "' .)
exit $status
