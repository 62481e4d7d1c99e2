# Something stuck on (a strip, a patch, tape): a soft low press and a short papery crinkle.
source "$(dirname "$0")/lib/lib.sh"
gen thump.wav synth 0.09 sine 190-80 fade q 0.002 0.09 0.07 vol 0.8
gen crinkle.wav synth 0.07 brownnoise vol 0.5 bandpass 2200 1500 fade q 0.002 0.07 0.05 vol 0.5 pad 0.015
"$SOX" -m "$work/thump.wav" "$work/crinkle.wav" "$work/out.wav" gain -n -3 pad 0 0.04
finish out.wav
