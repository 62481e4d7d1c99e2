# Water spray (the shower), looped while spraying: a bright steady hiss with a slow shimmer,
# faded in and out at the ends so the loop seam (and the mp3 frame padding) never clicks.
source "$(dirname "$0")/lib/lib.sh"
gen hiss.wav synth 1.6 whitenoise vol 0.5 highpass 2500 lowpass 9000 tremolo 5 12 fade q 0.05 1.6 0.06
gen drops.wav synth 1.6 pinknoise vol 0.5 bandpass 900 600 tremolo 9 40 fade q 0.05 1.6 0.06 vol 0.35
"$SOX" -m "$work/hiss.wav" "$work/drops.wav" "$work/out.wav" gain -n -6
finish out.wav
