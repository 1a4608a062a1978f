#!/usr/bin/env bash
# Builds artpreview and draws a contact sheet of every sprite folder plus the assembled mascot poses.
# usage: tools/artpreview/sheet.sh [OUT_DIR]   (default: /tmp/artpreview; nothing is written in the tree)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${1:-${TMPDIR:-/tmp}/artpreview}
mkdir -p "$out"
# shellcheck disable=SC2046
cc -std=c11 -O2 -Wall -Wextra -Wpedantic -o "$out/artpreview" "$here/artpreview.c" \
  $(pkg-config --cflags --libs sdl2 SDL2_image SDL2_ttf) -lm
status=0
for dir in "$root"/assets/sprites/*/; do
  name=$(basename "$dir")
  ls "$dir"*.svg >/dev/null 2>&1 || continue
  "$out/artpreview" sheet "$out/sheet-$name.png" --scale "${SCALE:-0.5}" "${dir%/}" || status=1
done
if [ -f "$root/assets/sprites/mascot/RIG.md" ]; then
  "$out/artpreview" rig "$out/mascot-poses.png" "$root/assets/sprites/mascot/RIG.md" "$here/mascot_poses.txt" \
    --scale "${SCALE:-0.5}" || status=1
fi
echo "sheets in $out"
exit $status
