# A tool hops in place: a rising blip with a soft second partial.
source "$(dirname "$0")/lib/lib.sh"
gen up.wav synth 0.16 sine 320-980 fade q 0.005 0.16 0.07 vol 0.7
gen up2.wav synth 0.16 triangle 640-1960 fade q 0.005 0.16 0.08 vol 0.12
"$SOX" -m "$work/up.wav" "$work/up2.wav" "$work/out.wav" gain -n -3 pad 0 0.03
finish out.wav
