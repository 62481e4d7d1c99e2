# Dressed up, with a star burst: a quick sparkling arpeggio C6 E6 G6 C7 with a shimmer.
source "$(dirname "$0")/lib/lib.sh"
i=0
for f in 1046.5 1318.5 1568 2093; do
  gen "n$i.wav" synth 0.5 pluck $f sine mix $f fade q 0.003 0.5 0.45 vol 0.5 pad "$(awk -v i=$i 'BEGIN { print i * 0.055 }')"
  i=$((i + 1))
done
gen shimmer.wav synth 0.6 whitenoise vol 0.5 highpass 7000 fade q 0.05 0.6 0.5 vol 0.08
"$SOX" -m "$work/n0.wav" "$work/n1.wav" "$work/n2.wav" "$work/n3.wav" "$work/shimmer.wav" "$work/out.wav" gain -n -3
finish out.wav
