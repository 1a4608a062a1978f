#!/usr/bin/env bash
# Remakes assets/first-frames.json: the picture rasters each scene's first drawn frame makes, at the
# window's usual sizes, which a loading screen then makes ahead on a player's first visit (a window adds
# what it meets to its own copy in the data folder). Run it after a scene's pictures or layout change;
# a stale file only costs speed, never a wrong picture.
#
#   tools/first-frames.sh [BUILD]      (BUILD defaults to build; the game must be built there)
#
# Each scene is started on its own, headless, drawing every frame, for a few frames at each size.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
game="$build/app/little-helpers"
[ -x "$game" ] || { echo "first-frames: $game is not built" >&2; exit 1; }

out=assets/first-frames.json
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -f "$out"
for size in 1280x720 1920x1080; do
  for scene_file in assets/scenes/*.json; do
    scene=$(basename "$scene_file" .json)
    "$game" --headless --draw-every-frame --size "$size" --scene "$scene" --frames 3 \
      --data-dir "$work/data" --first-frames "$out" > "$work/log" 2>&1 ||
      { echo "first-frames: $scene at $size failed:" >&2; cat "$work/log" >&2; exit 1; }
  done
done
echo "first-frames: $(wc -c < "$out") bytes in $out"
