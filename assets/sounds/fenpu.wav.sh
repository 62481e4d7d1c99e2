# A powder brush, looped while brushing: an airy soft "ffff" swirling four times a second.
# A WAV loops sample-exact; the swirl is at its quietest at both ends.
source "$(dirname "$0")/lib/lib.sh"
gen air.wav synth 1.0 pinknoise vol 0.5 highpass 1200 lowpass 6000 tremolo 4 70 fade q 0.01 1.0 0.01
fx air.wav out.wav gain -n -8
finish out.wav
