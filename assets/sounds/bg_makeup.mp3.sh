# The salon pages (heard the longest): calm and warm, F major, 84 beats a minute, 12 bars
# (34.3 s), looping.
source "$(dirname "$0")/lib/lib.sh"
music loop.wav <<'SCORE'
tempo 84
bass on
arpeggio on
chords Fmaj7 Dm7 Bbmaj7 C  Fmaj7 Am7 Bbmaj7 Csus4  Dm7 Bbmaj7 Gm7 C
melody A5/1.5 G5/0.5 F5/1 C5/1      D5/1.5 F5/0.5 A5/2
melody D6/1 C6/1 A5/1 F5/1          G5/3 r/1
melody A5/1.5 C6/0.5 A5/1 G5/1      E5/1.5 G5/0.5 C6/2
melody D6/1 C6/0.5 Bb5/0.5 A5/1 F5/1   G5/2 F5/1 G5/1
melody F5/1 A5/1 C6/1 A5/1          D6/1.5 C6/0.5 A5/2
melody Bb5/1 A5/1 G5/1 F5/1         E5/2 G5/1 r/1
SCORE
finish loop.wav
