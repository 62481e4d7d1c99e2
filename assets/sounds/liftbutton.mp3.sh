# A list item picked: two rising bell notes (E6 then B6).
source "$(dirname "$0")/lib/lib.sh"
gen a.wav synth 0.35 pluck 1318.5 sine mix 1318.5 fade q 0.004 0.35 0.3 vol 0.6
gen b.wav synth 0.45 pluck 1975.5 sine mix 1975.5 fade q 0.004 0.45 0.4 vol 0.5 pad 0.08
"$SOX" -m "$work/a.wav" "$work/b.wav" "$work/out.wav" gain -n -3
finish out.wav
