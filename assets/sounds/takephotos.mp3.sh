# The camera: a shutter of two clicks (open, close) 90 ms apart with a little spring ring.
source "$(dirname "$0")/lib/lib.sh"
gen a.wav synth 0.025 whitenoise vol 0.5 highpass 1800 fade q 0.001 0.025 0.02
gen b.wav synth 0.03 whitenoise vol 0.5 bandpass 1200 800 fade q 0.001 0.03 0.025
gen ring.wav synth 0.08 sine 2600 fade q 0.001 0.08 0.075 vol 0.12
"$SOX" -m "$work/a.wav" "$work/ring.wav" "$work/open.wav"
gen gap.wav trim 0 0.065
"$SOX" "$work/open.wav" "$work/gap.wav" "$work/b.wav" "$work/out.wav" gain -n -3 pad 0 0.05
finish out.wav
