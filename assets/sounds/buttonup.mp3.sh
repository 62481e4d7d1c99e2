# A button press: a soft round pop, a sine dropping from 880 to 330 Hz with a short body.
source "$(dirname "$0")/lib/lib.sh"
gen pop.wav synth 0.11 sine 880-330 fade q 0.003 0.11 0.09 vol 0.7
gen body.wav synth 0.11 sine 440-220 fade q 0.003 0.11 0.1 vol 0.35
"$SOX" -m "$work/pop.wav" "$work/body.wav" "$work/out.wav" gain -n -3 pad 0 0.04
finish out.wav
