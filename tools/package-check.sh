#!/usr/bin/env bash
# Installs a build into a temporary prefix, moves the install (a relocated install must keep working),
# runs the installed binary headless, validates the desktop entry and the metainfo, and builds the Debian
# package. Usage: tools/package-check.sh [BUILD]
set -euo pipefail
build=${1:-build}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

cmake --install "$build" --prefix "$tmp/prefix" > "$tmp/install.log"
mv "$tmp/prefix" "$tmp/moved"
app="$tmp/moved/bin/little-helpers"
"$app" --version
SDL_AUDIODRIVER=dummy "$app" --headless --frames 60 --data-dir "$tmp/data" --dump-state "$tmp/dump.json"
grep -q '"scene": "游戏入口"' "$tmp/dump.json" || { echo "the installed game did not reach the entrance"; exit 1; }
grep -q '"errors": \[\]' "$tmp/dump.json" || { echo "the installed game logged errors:"; cat "$tmp/dump.json"; exit 1; }

desktop-file-validate "$tmp/moved/share/applications/"*.desktop
appstreamcli validate --no-net "$tmp/moved/share/metainfo/"*.metainfo.xml
for size in 48 64 128 256 512; do
    test -s "$tmp/moved/share/icons/hicolor/${size}x${size}/apps/org.littlehelpers.LittleHelpers.png"
done

(cd "$build" && cpack -G DEB > "$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log"; exit 1; }
deb=$(ls -t "$build"/package/little-helpers_*.deb | head -n 1)
dpkg-deb --field "$deb" Depends | grep -q 'libsdl2-2.0-0' || { echo "$deb: no computed library dependencies"; exit 1; }
# The two libraries the binary opens at run time, which dpkg-shlibdeps does not see.
for lib in libcurl4 libsdl2-mixer-2.0-0; do
    dpkg-deb --field "$deb" Depends | grep -q "$lib" || { echo "$deb: does not depend on $lib"; exit 1; }
done
dpkg-deb --contents "$deb" > "$tmp/contents"
grep -q '\./usr/bin/little-helpers$' "$tmp/contents" || { echo "$deb: no /usr/bin/little-helpers"; exit 1; }
echo "package-check: $(basename "$deb") ($(du -h "$deb" | cut -f1)), installed and run from a moved prefix"
