# Tweezers pluck a hair: a tiny metal tick and a short high snap.
source "$(dirname "$0")/lib/lib.sh"
gen tick.wav synth 0.012 whitenoise vol 0.5 highpass 4000 fade q 0.001 0.012 0.01 vol 0.6
gen snap.wav synth 0.07 pluck 2400 fade q 0.001 0.07 0.06 vol 0.5 pad 0.02
"$SOX" -m "$work/tick.wav" "$work/snap.wav" "$work/out.wav" gain -n -4 pad 0 0.03
finish out.wav
