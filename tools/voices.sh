#!/usr/bin/env bash
# Speaks every line of a lines table into a WAV clip with espeak-ng and sox.
#
#   voices.sh LINES.tsv AUDIO_DIR HASH_DIR
#
# LINES.tsv has a header row, then `name<TAB>chinese<TAB>english` rows ('#' lines and empty lines are
# skipped). The Chinese text of each row is spoken into AUDIO_DIR/Voices/<name>.wav, and the same clip is
# copied to AUDIO_DIR/Voice/<name>.wav. HASH_DIR keeps a hash of each line's text and of the speaking
# settings, so a line is spoken again only when its text or the settings change. Clips of lines that left
# the table are removed. A line longer than 10 seconds, a bad name or a duplicate name fails the run.
#
# No text ever passes through a shell: it reaches espeak-ng on standard input, and every name is checked
# to be a plain file name before it is used in a path.
set -euo pipefail

if [ $# -ne 3 ]; then
  echo "usage: $0 LINES.tsv AUDIO_DIR HASH_DIR" >&2
  exit 2
fi
table=$1
audio_dir=$2
hash_dir=$3

# Mandarin with pinyin rules: the plain "cmn" voice of espeak-ng 1.51 reads the tone digits of its own
# dictionary out in English ("ni three"). A female variant, a little higher and slower than the default.
voice=cmn-latn-pinyin+f4
speed=150
pitch=60
rate=22050
max_seconds=10
# Part of every line's hash: change it (or the settings above) and every line is spoken again.
settings="v3 voice=$voice speed=$speed pitch=$pitch rate=$rate $(espeak-ng --version 2>/dev/null | head -n 1)"

for tool in espeak-ng sox soxi sha256sum; do
  command -v "$tool" >/dev/null || { echo "voices.sh: $tool is missing (run tools/setup.sh)" >&2; exit 1; }
done

mkdir -p -- "$audio_dir/Voices" "$audio_dir/Voice" "$hash_dir"
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT

declare -A seen=()
spoken=0
kept=0
line_no=0
header=1
while IFS= read -r row || [ -n "$row" ]; do
  line_no=$((line_no + 1))
  row=${row%$'\r'}
  [ -z "$row" ] && continue
  [ "${row:0:1}" = "#" ] && continue
  if [ "$header" -eq 1 ]; then
    header=0
    continue
  fi
  if [[ "$row" != *$'\t'* ]]; then
    echo "voices.sh: $table:$line_no: expected name<TAB>chinese<TAB>english" >&2
    exit 1
  fi
  name=${row%%$'\t'*}
  text=${row#*$'\t'}
  text=${text%%$'\t'*}
  # A plain file name: no path separators, no leading dot, no control characters.
  if [ -z "$name" ] || [ "${#name}" -gt 100 ] || [[ "$name" == */* || "$name" == *\\* || "$name" == .* ||
    "$name" =~ [[:cntrl:]] ]]; then
    echo "voices.sh: $table:$line_no: '$name' is not a usable clip name" >&2
    exit 1
  fi
  if [ -n "${seen[$name]+x}" ]; then
    echo "voices.sh: $table:$line_no: '$name' is listed twice" >&2
    exit 1
  fi
  if [ -z "${text//[[:space:]]/}" ]; then
    echo "voices.sh: $table:$line_no: '$name' has no Chinese text" >&2
    exit 1
  fi
  seen[$name]=1

  clip="$audio_dir/Voices/$name.wav"
  copy="$audio_dir/Voice/$name.wav"
  hash_file="$hash_dir/$name.sha256"
  hash=$(printf '%s\n%s\n' "$settings" "$text" | sha256sum)
  hash=${hash%% *}
  if [ -f "$clip" ] && [ -f "$hash_file" ] && [ "$(cat -- "$hash_file")" = "$hash" ]; then
    [ -f "$copy" ] || cp -f -- "$clip" "$copy"
    kept=$((kept + 1))
    continue
  fi

  rm -f -- "$hash_file"
  printf '%s' "$text" | espeak-ng -v "$voice" -s "$speed" -p "$pitch" --stdin -w "$work/raw.wav"
  # Trim the silence espeak leaves around the words, resample, bring the peak to -1.5 dBFS, soften both
  # ends and pad them with silence. -D: no dither, so the same text gives the same bytes.
  # (The end is trimmed and faded while the sound is reversed: its length is not known before.)
  sox -D "$work/raw.wav" -b 16 -c 1 "$work/out.wav" \
    silence 1 0.01 0.1% reverse silence 1 0.01 0.1% fade q 0.03 reverse fade q 0.01 \
    rate "$rate" norm -1.5 pad 0.03 0.05
  seconds=$(soxi -D "$work/out.wav")
  if ! awk -v s="$seconds" -v m="$max_seconds" 'BEGIN { exit !(s > 0.2 && s <= m) }'; then
    echo "voices.sh: $table:$line_no: '$name' lasts $seconds s; a line must last 0.2 .. $max_seconds s" >&2
    exit 1
  fi
  mv -f -- "$work/out.wav" "$clip"
  cp -f -- "$clip" "$copy"
  printf '%s\n' "$hash" >"$hash_file"
  spoken=$((spoken + 1))
done <"$table"

# Remove what belongs to lines that are no longer in the table.
removed=0
for dir in "$audio_dir/Voices" "$audio_dir/Voice" "$hash_dir"; do
  for file in "$dir"/*; do
    [ -e "$file" ] || continue
    base=${file##*/}
    base=${base%.wav}
    base=${base%.sha256}
    if [ -z "${seen[$base]+x}" ]; then
      rm -f -- "$file"
      removed=$((removed + 1))
    fi
  done
done

echo "voices.sh: ${#seen[@]} lines: $spoken spoken, $kept unchanged, $removed stale files removed"
