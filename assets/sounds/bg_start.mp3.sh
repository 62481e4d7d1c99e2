# Start screen: bright and bouncy, C major, 112 beats a minute, 12 bars (25.7 s), looping.
source "$(dirname "$0")/lib/lib.sh"
music loop.wav <<'SCORE'
tempo 112
bass on
arpeggio on
chords C G Am F  C G F G  Am F C G
melody G5/1 E5/0.5 G5/0.5 C6/1.5 r/0.5    B5/1 G5/0.5 B5/0.5 D6/1 B5/1
melody C6/1 A5/0.5 C6/0.5 E6/1.5 D6/0.5   C6/1 A5/1 F5/1 A5/1
melody G5/1 E5/0.5 G5/0.5 C6/1.5 r/0.5    D6/1 B5/0.5 G5/0.5 D6/1.5 r/0.5
melody C6/1 A5/1 F5/0.5 G5/0.5 A5/1       G5/3 r/1
melody E5/0.5 A5/0.5 C6/1 B5/0.5 A5/0.5 E5/1   F5/0.5 A5/0.5 C6/1 A5/1 F5/1
melody E5/0.5 G5/0.5 C6/1 D6/0.5 E6/0.5 C6/1   D6/1 B5/1 G5/1 r/1
SCORE
finish loop.wav
