#!/usr/bin/env bash
# Mirrors the generated assets for the page, with every WAV recording as Ogg Vorbis (the engine reads
# either; the page's download is several times smaller). Only files newer than their copy are redone,
# and copies whose source is gone are removed.
#   tools/web/pack-audio.sh SOURCE-FOLDER TARGET-FOLDER
set -euo pipefail
src=$(cd "${1:?usage: $0 SOURCE TARGET}" && pwd)
dst=${2:?usage: $0 SOURCE TARGET}
mkdir -p "$dst"
dst=$(cd "$dst" && pwd)

export src dst
# One file: its copy, or its Ogg Vorbis form (quality 4: clear speech and music).
pack() {
    local rel=${1#"$src"/} out
    case $rel in
        *.wav) out="$dst/${rel%.wav}.ogg" ;;
        *) out="$dst/$rel" ;;
    esac
    [ "$out" -nt "$1" ] && return 0
    mkdir -p "$(dirname "$out")"
    case $rel in
        *.wav) sox -q "$1" -C 4 "$out.tmp.ogg" && mv "$out.tmp.ogg" "$out" ;;
        *) cp "$1" "$out.tmp" && mv "$out.tmp" "$out" ;;
    esac
}
export -f pack
find "$src" -type f -print0 | xargs -0 -n 1 -P "$(nproc)" bash -c 'pack "$0"'

# Copies whose source went away.
find "$dst" -type f -print0 | while IFS= read -r -d '' f; do
    rel=${f#"$dst"/}
    [ -e "$src/$rel" ] || [ -e "$src/${rel%.ogg}.wav" ] || rm -f "$f"
done
