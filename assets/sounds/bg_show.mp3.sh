# Show time on the night stage: festive, G major, 120 beats a minute, 16 bars (32 s), looping.
source "$(dirname "$0")/lib/lib.sh"
music loop.wav <<'SCORE'
tempo 120
bass on
arpeggio on
chords G D Em C  G D C D  Em C G D  C D G G
melody B4/0.5 D5/0.5 G5/1 F#5/0.5 G5/0.5 D5/1    A4/0.5 D5/0.5 F#5/1 E5/0.5 F#5/0.5 A5/1
melody G5/1 E5/0.5 G5/0.5 B5/1 A5/0.5 G5/0.5     E5/2 r/0.5 C5/0.5 D5/0.5 E5/0.5
melody D5/1 G5/1 B5/1.5 A5/0.5                   A5/1 F#5/1 D5/1 E5/0.5 F#5/0.5
melody G5/1 E5/0.5 C5/0.5 E5/1 G5/1              F#5/2 A5/1 r/1
melody B5/1.5 A5/0.5 G5/1 E5/1                   G5/1.5 E5/0.5 C5/2
melody D5/0.5 G5/0.5 B5/1 D6/1 B5/1              A5/2 F#5/1 D5/1
melody E5/1 G5/1 C6/1 B5/0.5 A5/0.5              F#5/1 A5/1 D6/1 C6/0.5 A5/0.5
melody B5/1 G5/1 D5/1 G5/1                       G5/2 r/2
SCORE
finish loop.wav
