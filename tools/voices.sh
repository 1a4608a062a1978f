#!/usr/bin/env bash
# Speaks every line of a lines table in one language into WAV clips.
#
#   voices.sh LANG LINES.tsv OUT_DIR HASH_DIR [COPY_DIR]
#
# LANG is zh (the Chinese column, espeak-ng) or en (the English column, festival with the HTS voice
# cmu_us_slt_arctic_hts). LINES.tsv has a header row, then `name<TAB>chinese<TAB>english` rows ('#' lines
# and empty lines are skipped). The text of each row is spoken into OUT_DIR/<name>.wav and, when COPY_DIR is
# given, the same clip is copied to COPY_DIR/<name>.wav. HASH_DIR keeps a hash of each line's text and of
# the speaking settings, so a line is spoken again only when its text or the settings change; use one
# HASH_DIR per language. Clips of lines that left the table are removed. A line longer than 10 seconds, a
# bad name, a duplicate name or a row without text in LANG fails the run.
#
# No text ever passes through a shell: it reaches espeak-ng on standard input and festival in a file of its
# own, and every name is checked to be a plain file name before it is used in a path.
set -euo pipefail

if [ $# -lt 4 ] || [ $# -gt 5 ]; then
  echo "usage: $0 zh|en LINES.tsv OUT_DIR HASH_DIR [COPY_DIR]" >&2
  exit 2
fi
lang=$1
table=$2
out_dir=$3
hash_dir=$4
copy_dir=${5:-}
rate=22050
max_seconds=10

# Both chains first trim the silence the speaker leaves around the words. The rest is in tools/README.md
# ("Voices"), with the figures the settings were chosen by.
case "$lang" in
zh)
  column=2
  # Mandarin with pinyin rules: the plain "cmn" voice of espeak-ng 1.51 reads the tone digits of its own
  # dictionary out in English ("ni three"). A female variant, a little higher and slower than the default;
  # the low-pass and the treble cut take the edge off the buzz, the bass lift and a small room warm it.
  voice=cmn-latn-pinyin+f4
  speed=140
  pitch=65
  effects=(lowpass 5000 treble -3 bass +2 250 reverb 12 50 30)
  tools=(espeak-ng)
  engine="espeak-ng voice=$voice speed=$speed pitch=$pitch $(espeak-ng --version 2>/dev/null | head -n 1)"
  ;;
en)
  column=3
  # A statistical (HTS) voice of an American woman, spoken at 0.85 of its speed and raised by four
  # semitones, nearer a young child's pitch; the same warming as the Chinese chain, without the low-pass
  # (the voice has little buzz to take off). "Dabao" is taught to the lexicon as DAH-BOW: its own rules
  # say "da-BAH-oh".
  hts_rate=0.85
  effects=(pitch 400 bass +3 250 treble -2 reverb 12 50 30)
  tools=(text2wave)
  festival_setup="(begin (voice_cmu_us_slt_arctic_hts)
    (set! hts_engine_params (append hts_engine_params '((\"-r\" $hts_rate))))
    (lex.add.entry '(\"dabao\" n (((d aa) 1) ((b aw) 1)))))"
  # The voice's own package version too: a new model speaks differently.
  engine="festival cmu_us_slt_arctic_hts $festival_setup $(festival --version 2>/dev/null | head -n 1)
    $(dpkg-query -W -f='${Version}' festvox-us-slt-hts 2>/dev/null || true)"
  ;;
*)
  echo "voices.sh: the language is zh or en, not '$lang'" >&2
  exit 2
  ;;
esac
# Part of every line's hash: change it (or the settings above) and every line is spoken again.
settings="v4 lang=$lang $engine effects=${effects[*]} rate=$rate"

for tool in "${tools[@]}" sox soxi sha256sum; do
  command -v "$tool" >/dev/null || { echo "voices.sh: $tool is missing (run tools/setup.sh)" >&2; exit 1; }
done

mkdir -p -- "$out_dir" "$hash_dir"
[ -n "$copy_dir" ] && mkdir -p -- "$copy_dir"
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT

# Speaks $1 into $work/raw.wav.
speak() {
  if [ "$lang" = zh ]; then
    printf '%s' "$1" | espeak-ng -v "$voice" -s "$speed" -p "$pitch" --stdin -w "$work/raw.wav"
  else
    printf '%s\n' "$1" >"$work/text.txt"
    text2wave -eval "$festival_setup" "$work/text.txt" -o "$work/raw.wav" 2>"$work/festival.log" ||
      { cat -- "$work/festival.log" >&2; return 1; }
    [ -s "$work/raw.wav" ] || { echo "voices.sh: festival wrote nothing" >&2; return 1; }
  fi
}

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
  # Cut by hand: read with IFS=tab would join empty columns.
  name=${row%%$'\t'*}
  rest=${row#*$'\t'}
  if [ "$column" -eq 2 ]; then
    text=${rest%%$'\t'*}
  elif [[ "$rest" == *$'\t'* ]]; then
    text=${rest#*$'\t'}
    text=${text%%$'\t'*}
  else
    text=""
  fi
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
    echo "voices.sh: $table:$line_no: '$name' has no $lang text" >&2
    exit 1
  fi
  seen[$name]=1

  clip="$out_dir/$name.wav"
  copy=""
  [ -n "$copy_dir" ] && copy="$copy_dir/$name.wav"
  hash_file="$hash_dir/$name.sha256"
  hash=$(printf '%s\n%s\n' "$settings" "$text" | sha256sum)
  hash=${hash%% *}
  if [ -f "$clip" ] && [ -f "$hash_file" ] && [ "$(cat -- "$hash_file")" = "$hash" ]; then
    [ -z "$copy" ] || [ -f "$copy" ] || cp -f -- "$clip" "$copy"
    kept=$((kept + 1))
    continue
  fi

  rm -f -- "$hash_file"
  if ! speak "$text"; then
    echo "voices.sh: $table:$line_no: '$name' could not be spoken" >&2
    exit 1
  fi
  # Trim the silence around the words, shape the voice, trim what the room left below the threshold,
  # resample, bring the peak to -1.5 dBFS, soften both ends and pad them with silence. -D: no dither, so
  # the same text gives the same bytes. (The end is trimmed and faded while the sound is reversed: its
  # length is not known before.)
  sox -D "$work/raw.wav" -b 16 -c 1 "$work/out.wav" \
    silence 1 0.01 0.1% reverse silence 1 0.01 0.1% reverse "${effects[@]}" \
    reverse silence 1 0.01 0.05% fade q 0.03 reverse fade q 0.01 \
    rate "$rate" norm -1.5 pad 0.03 0.05
  seconds=$(soxi -D "$work/out.wav")
  if ! awk -v s="$seconds" -v m="$max_seconds" 'BEGIN { exit !(s > 0.2 && s <= m) }'; then
    echo "voices.sh: $table:$line_no: '$name' lasts $seconds s; a line must last 0.2 .. $max_seconds s" >&2
    exit 1
  fi
  mv -f -- "$work/out.wav" "$clip"
  [ -z "$copy" ] || cp -f -- "$clip" "$copy"
  printf '%s\n' "$hash" >"$hash_file"
  spoken=$((spoken + 1))
done <"$table"

# Remove what belongs to lines that are no longer in the table.
removed=0
dirs=("$out_dir" "$hash_dir")
[ -n "$copy_dir" ] && dirs+=("$copy_dir")
for dir in "${dirs[@]}"; do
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

echo "voices.sh ($lang): ${#seen[@]} lines: $spoken spoken, $kept unchanged, $removed stale files removed"
