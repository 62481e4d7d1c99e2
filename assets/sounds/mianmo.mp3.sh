# A brush spreading a face mask, looped while painting: two soft swishes of filtered noise a
# stroke, each rising and falling to silence, so the loop joins at rest.
source "$(dirname "$0")/lib/lib.sh"
gen s1.wav synth 0.55 pinknoise vol 0.5 bandpass 1800 1400 fade q 0.2 0.55 0.3 vol 0.8
gen s2.wav synth 0.5 pinknoise vol 0.5 bandpass 1500 1200 fade q 0.18 0.5 0.28 vol 0.65
gen gap.wav trim 0 0.07
"$SOX" "$work/s1.wav" "$work/gap.wav" "$work/s2.wav" "$work/gap.wav" "$work/out.wav" gain -n -6
finish out.wav
