#!/usr/bin/env bash
# The install and the package, checked as a packager and a user meet them:
# an install into a temporary prefix, the installed zindo-replay run on the
# installed sample issue (its shot the same as the build tree's), the
# desktop entry, the AppStream metainfo and the manual pages validated, the
# .deb built and lintian run on it. Reuses a build folder that is already
# built (default build/; it is built when missing).
#
#   scripts/check-install.sh [build-folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
[ -f "$build/CMakeCache.txt" ] || bash "$root/scripts/build.sh" "$build"
cmake --build "$build" --parallel >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/zindo-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "check-install: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
echo "== installed into a temporary prefix"
(cd "$prefix" && find . -type f | sort | sed 's|^\./||')

# Exactly these files: nothing missing, and nothing of the tests or the
# build's own tools.
expected=(bin/zindo-album bin/zindo-replay share/doc/zindo/changelog.gz share/doc/zindo/copyright
          share/man/man1/zindo-album.1.gz share/man/man1/zindo-replay.1.gz
          share/zindo/frunzelk.o share/zindo/zelkofru.n)
sizes=(16 22 24 32 48 64 128 256)
if [ -x "$prefix/bin/zindo" ]; then
  expected+=(bin/zindo share/man/man1/zindo.1.gz share/applications/zindo.desktop
             share/metainfo/org.zindo.zindo.metainfo.xml)
  for size in "${sizes[@]}"; do expected+=("share/icons/hicolor/${size}x${size}/apps/zindo.png"); done
else
  echo "check-install: no desktop reader in this build; checking the rest" >&2
  sizes=()
fi
diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$prefix" && find . -type f | sed 's|^\./||' | sort) \
  || fail "the installed files are not the expected ones (< expected, > installed)"
for size in "${sizes[@]}"; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/zindo.png
  file -b "$icon" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" || fail "$icon: not a ${size}x${size} RGBA PNG"
done
cmp -s "$prefix/share/zindo/zelkofru.n" "$build/bin/zelkofru.n" || fail "the installed archive differs from the build's"

echo "== the installed zindo-replay on the installed sample issue"
# "No sound", Esc past the title, a shot of the first menu page, Esc.
printf '%s\n' '100 type 5' '3000 key Esc down' '3050 key Esc up' '8000 shot menu.png' \
  '9000 key Esc down' '9050 key Esc up' >"$work/tour.txt"
mkdir "$work/installed" "$work/built"
(cd "$prefix/share/zindo" && "$prefix/bin/zindo-replay" --script "$work/tour.txt" \
  --trace "$work/installed/trace.txt" >/dev/null) || fail "the installed zindo-replay ended with $?"
grep -qx '[0-9]* exit 0' "$work/installed/trace.txt" || fail "the installed run did not end with exit 0"
mv "$prefix/share/zindo/menu.png" "$work/installed/" 2>/dev/null || fail "the installed run wrote no shot"
(cd "$build/bin" && ./zindo-replay --script "$work/tour.txt" >/dev/null && mv menu.png "$work/built/")
cmp -s "$work/installed/menu.png" "$work/built/menu.png" || fail "the installed run's shot differs from the build's"
echo "exit 0, menu shot as the build tree's"

if [ -x "$prefix/bin/zindo" ]; then
  echo "== the installed zindo as a launcher starts it, on the installed sample issue"
  # The window as the console, from a home folder without the issue, under
  # Xvfb: the test of the build tree's reader, here on the installed one.
  status=0
  python3 "$root/tests/desktop/window_console.py" "$prefix/bin/zindo" "$prefix/bin/zindo-replay" \
    "$prefix/share/zindo" || status=$?
  case $status in
    0) ;;
    77) echo "check-install: no Xvfb or xdotool here; the installed window not tried" >&2 ;;
    *) fail "the installed zindo failed as a launcher starts it" ;;
  esac
fi

echo "== desktop entry, AppStream metainfo, manual pages"
if [ ${#sizes[@]} -gt 0 ]; then
  # desktop-file-validate ends with 0 on mere warnings: any output fails.
  out=$(desktop-file-validate "$prefix/share/applications/zindo.desktop" 2>&1) || true
  [ -z "$out" ] || fail "desktop-file-validate: $out"
  echo "desktop-file-validate: clean"
  appstreamcli validate --strict --no-net "$prefix/share/metainfo/org.zindo.zindo.metainfo.xml"
fi
for page in "$prefix"/share/man/man1/zindo*.1.gz; do
  gzip -dc "$page" | mandoc -Tlint -W warning || fail "$(basename "$page"): mandoc -Tlint warns"
done
echo "mandoc -Tlint: no warnings"

echo "== the Debian package"
(cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work"/package/*.deb)
dpkg-deb -f "$deb" Package Version Depends
# The C library at least, or dpkg-shlibdeps did not read the binaries.
dpkg-deb -f "$deb" Depends | grep -q 'libc6 (>= ' || fail "the package's Depends were not read from the binaries"
dpkg-deb -x "$deb" "$work/root"
[ ${#sizes[@]} -eq 0 ] || appstreamcli validate-tree --strict --no-net "$work/root"
echo "-- lintian $(basename "$deb")"
status=0
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || status=$?
grep -v '^running with root privileges' "$work/lintian.log" || true
[ "$status" -eq 0 ] || fail "lintian reports errors or warnings"
echo "check-install: ok"
