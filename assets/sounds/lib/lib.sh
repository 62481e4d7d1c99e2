# Shared by the sound recipes. A recipe runs as `bash NAME.EXT.sh OUT` (SOX, LAME and PYTHON may name
# the programs); it builds a mono 44.1 kHz WAV in $work with `gen` and the sox effects it
# likes, then hands it to `finish`, which encodes by OUT's extension.
set -euo pipefail
SOX=${SOX:-sox}
LAME=${LAME:-lame}
out=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# gen FILE SOX-EFFECTS...: a new mono 16-bit 44.1 kHz file made from nothing (synth, pad, ...).
gen() {
  local f=$1
  shift
  "$SOX" -n -r 44100 -c 1 -b 16 "$work/$f" "$@"
}

# fx IN OUT SOX-EFFECTS...: one file through effects.
fx() {
  local in=$1 o=$2
  shift 2
  "$SOX" "$work/$in" "$work/$o" "$@"
}

# finish FILE: writes OUT; .mp3 through lame (VBR, -V 5 unless LAME_OPTIONS says otherwise), .wav as it
# is, or resampled to WAV_RATE Hz when that is set (a smaller download; a loop of whole seconds
# stays a whole number of samples, so its seam stays exact). An mp3 gets 25 ms of silence
# at its end first: decoders keep the encoder's frame padding, and a loop then meets silence on
# both sides of its seam instead of a cut-off tail. Written beside OUT first so a failed recipe
# never leaves half a file behind.
finish() {
  local tmp="$out.part"
  case "$out" in
    *.mp3)
      "$SOX" "$work/$1" "$work/finish_padded.wav" pad 0 0.025
      # shellcheck disable=SC2086 # LAME_OPTIONS is a list of options
      "$LAME" --quiet ${LAME_OPTIONS:--V 5} "$work/finish_padded.wav" "$tmp" ;;
    *.wav)
      if [ -n "${WAV_RATE:-}" ]; then "$SOX" "$work/$1" -t wav "$tmp" rate "$WAV_RATE"; else cp "$work/$1" "$tmp"; fi ;;
    *) echo "unknown sound format: $out" >&2; exit 1 ;;
  esac
  mv "$tmp" "$out"
}

# music: the score on stdin (see lib/music.py) rendered to FILE in $work.
music() {
  "${PYTHON:-python3}" "$here/music.py" "$work/$1" "$work" --sox "$SOX"
}
