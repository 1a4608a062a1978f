#!/usr/bin/env bash
# One contact sheet of the shared art and of the mascot in motion: every sprite of assets/sprites/shared
# and of both localized sprite folders (drawn by artpreview as the game rasterises them) above frames of
# each of the mascot's animations, taken by the game itself (little-helpers --view-armature, headless)
# and labelled with the animation's name and the time into it.
#
# usage: tools/artpreview/contact.sh OUT.png [LITTLE_HELPERS]
#   LITTLE_HELPERS: the runner to take the frames with (default $LH_APP, else build/app/little-helpers).
#   ARMATURE=Name   another armature of assets/armatures (default Mascot).
#   SAMPLES=N       frames per animation (default 8); KEEP=1 keeps the single frames next to OUT.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${1:?usage: contact.sh OUT.png [LITTLE_HELPERS]}
app=${2:-${LH_APP:-$root/build/app/little-helpers}}
armature=${ARMATURE:-Mascot}
samples=${SAMPLES:-8}
file="$root/assets/armatures/$armature.json"
[ -x "$app" ] || { echo "contact.sh: no runner at $app (build first: make, or pass its path)" >&2; exit 2; }
[ -f "$file" ] || { echo "contact.sh: no armature $file" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/contact.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/frames" "$(dirname "$out")"
# shellcheck disable=SC2046
cc -std=c11 -O2 -Wall -Wextra -Wpedantic -o "$work/artpreview" "$here/artpreview.c" \
  $(pkg-config --cflags --libs sdl2 SDL2_image SDL2_ttf) -lm

"$work/artpreview" sheet "$work/1_shared_sprites.png" --scale 0.5 "$root/assets/sprites/shared" >/dev/null
loc="$root/assets/LanguageLocalization/Sprites"
if [ -d "$loc/CNSprite" ]; then
  "$work/artpreview" sheet "$work/2_localized_sprites_CNSprite.png" --scale 0.5 "$loc/CNSprite" >/dev/null
  "$work/artpreview" sheet "$work/3_localized_sprites_ENGSprite.png" --scale 0.5 "$loc/ENGSprite" >/dev/null
fi

# The viewer plays the animations in file order, each for whole plays lasting at least 2 s, starting
# each one in the frame the previous one completes. Animations are read as "name" followed by
# "duration" (seconds), the way the armature files write them.
dt=0.02
anims=$(grep -o '"name": *"[^"]*", *"duration": *[0-9.]*' "$file" | sed 's/"name": *"\([^"]*\)", *"duration": *\([0-9.]*\)/\1 \2/')
[ -n "$anims" ] || { echo "contact.sh: no animation with a duration in $file" >&2; exit 1; }
echo "$anims" | awk -v dt="$dt" -v n="$samples" -v dir="$work/frames" '
  BEGIN { start = 0; at = 0; printf "[" ; sep = "" }
  {
    name = $1; d = $2 + 0; plays = int(2 / d - 1e-4); if (plays * d < 2 - 1e-4) plays++; if (plays < 1) plays = 1
    for (k = 0; k < n; k++) {
      t = d * k / n
      f = start + int(t / dt + 0.5)
      printf "%s{\"frames\": %d}, {\"screenshot\": \"%s/%s_%02d_%s_%.2fs.png\"}", sep, f - at, dir, NR, k, name, t
      sep = ", "; at = f
    }
    start += int(plays * d / dt + 0.5)
  }
  END { print "]" }' > "$work/script.json"
"$app" --headless --view-armature "$armature" --fixed-dt "$dt" --script "$work/script.json" \
  --dump-state "$work/state.json" >/dev/null || { echo "contact.sh: the runner failed; see $work/state.json" >&2; trap - EXIT; exit 1; }

# Frames: the middle of the 1280 x 720 view, where the figure stands, room above for a jump.
ls "$work"/frames/*.png | sort > "$work/list"
mapfile -t frames < "$work/list"
"$work/artpreview" grid "$work/4_${armature}_animations.png" --cols "$samples" --scale 0.4 --crop 340,0,600,720 "${frames[@]}"
"$work/artpreview" grid "$out" --cols 1 --scale 1 "$work"/[0-9]_*.png
if [ "${KEEP:-0}" = 1 ]; then
  mkdir -p "${out%.png}-frames" && cp "${frames[@]}" "${out%.png}-frames/"
fi
echo "contact sheet: $out"
