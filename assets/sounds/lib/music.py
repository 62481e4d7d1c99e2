#!/usr/bin/env python3
"""Renders a small score into a seamless looping mono WAV with sox.

    music.py OUT.wav WORKDIR [--sox sox] < score

Score (one statement a line, ' #' starts a comment; a bar has four beats):
    tempo 96                       beats per minute
    chords C Am F G ...            one chord a bar: root, then m, 7, m7, maj7, sus2, sus4 or add9
    melody E5/1 G5/0.5 r/0.5 ...   pitch/beats; r is a rest; further melody lines continue it
    arpeggio on                    eighth notes through each chord, high and soft
    bass on                        root on beat 1, fifth on beat 3

Voices: a soft sine pad (slow attack and release), a plucked bass, a plucked and sine-doubled
lead and optional plucked arpeggios. The whole piece is rendered twice in a row through a
reverb and the second copy is kept: its start already carries the tail of its own end, so the
loop point has the same state on both sides and plays on without a seam.
"""
import argparse
import re
import os
import subprocess
import sys

NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
QUALITY = {"": [0, 4, 7], "m": [0, 3, 7], "7": [0, 4, 7, 10], "m7": [0, 3, 7, 10],
           "maj7": [0, 4, 7, 11], "sus2": [0, 2, 7], "sus4": [0, 5, 7], "add9": [0, 4, 7, 14]}


def midi(name):
    """'C#5' -> 73."""
    pc = NOTE[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        pc += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + pc


def freq(m):
    return 440.0 * 2 ** ((m - 69) / 12)


def chord(symbol):
    """Root pitch class and intervals of a chord symbol such as 'Bbmaj7'."""
    n = 2 if len(symbol) > 1 and symbol[1] in "#b" else 1
    root = NOTE[symbol[0]] + (0 if n == 1 else (1 if symbol[1] == "#" else -1))
    quality = symbol[n:]
    if quality not in QUALITY:
        raise ValueError("unknown chord " + symbol)
    return root % 12, QUALITY[quality]


def parse(text):
    score = {"tempo": 96, "chords": [], "melody": [], "arpeggio": False, "bass": False}
    for line in text.splitlines():
        line = re.sub(r"(^|\s)#.*", "", line).split()
        if not line:
            continue
        key, args = line[0], line[1:]
        if key == "tempo":
            score["tempo"] = float(args[0])
        elif key == "chords":
            score["chords"] += [chord(a) for a in args]
        elif key == "melody":
            for a in args:
                pitch, beats = a.split("/")
                score["melody"].append((None if pitch == "r" else midi(pitch), float(beats)))
        elif key in ("arpeggio", "bass"):
            score[key] = args[0] == "on"
        else:
            raise ValueError("unknown statement " + key)
    return score


class Renderer:
    def __init__(self, sox, work):
        self.sox, self.work, self.cache, self.count = sox, work, {}, 0

    def run(self, *args):
        subprocess.run([self.sox, "-V1", *args], check=True)

    def note(self, kind, m, seconds, gain):
        """One note file of exactly `seconds`, or silence when m is None; cached by its recipe."""
        key = (kind, m, round(seconds, 5), gain)
        if key in self.cache:
            return self.cache[key]
        self.count += 1
        path = os.path.join(self.work, "n%d.wav" % self.count)
        head = ["-n", "-r", "44100", "-c", "1", "-b", "16", path]
        if m is None:
            self.run(*head, "trim", "0", "%.5f" % seconds)
        else:
            f = freq(m)
            if kind == "pad":
                body = ["synth", "%.5f" % seconds, "sine", "%.3f" % f, "sine", "mix", "%.3f" % (2 * f),
                        "fade", "q", "%.3f" % min(0.35, seconds / 3), "%.5f" % seconds,
                        "%.3f" % min(0.6, seconds / 2)]
            elif kind == "bass":
                body = ["synth", "%.5f" % seconds, "pluck", "%.3f" % f, "sine", "mix", "%.3f" % f,
                        "fade", "q", "0.01", "%.5f" % seconds, "%.3f" % min(0.25, seconds / 2)]
            elif kind == "lead":
                body = ["synth", "%.5f" % seconds, "pluck", "%.3f" % f, "sine", "mix", "%.3f" % f,
                        "fade", "q", "0.015", "%.5f" % seconds, "%.3f" % min(0.2, seconds / 2)]
            else:  # arpeggio
                body = ["synth", "%.5f" % seconds, "pluck", "%.3f" % f,
                        "fade", "q", "0.005", "%.5f" % seconds, "%.3f" % min(0.12, seconds / 2)]
            self.run(*head, *body, "vol", str(gain))
        self.cache[key] = path
        return path

    def voice(self, name, events):
        """Concatenates (kind, midi, seconds, gain) events into one file."""
        parts = [self.note(*e) for e in events]
        path = os.path.join(self.work, name + ".wav")
        self.run(*parts, path)
        return path


def voicing(root, intervals):
    """Chord tones placed between G3 and G4 so neighbouring chords move little; four voices."""
    tones = sorted(55 + (root + i - 55) % 12 for i in intervals)
    while len(tones) < 4:
        tones.append(tones[0] + 12)
    return tones[:4]


def render(score, out, work, sox):
    beat = 60.0 / score["tempo"]
    bar = 4 * beat
    bars = len(score["chords"])
    r = Renderer(sox, work)
    voices = []
    pads = [[] for _ in range(4)]
    bass, arp = [], []
    for root, intervals in score["chords"]:
        for v, m in enumerate(voicing(root, intervals)):
            pads[v].append(("pad", m, bar, 0.16))
        fifth = 7 if 7 in intervals else intervals[-1]
        bass += [("bass", 36 + root, 2 * beat, 0.55), ("bass", 36 + root + fifth, 2 * beat, 0.45)]
        tones = [72 + (root + i) % 12 for i in intervals[:3]] + [84 + root]
        for k in range(8):
            arp.append(("arp", tones[[0, 1, 2, 3, 2, 1, 0, 1][k]], beat / 2, 0.16))
    for v, p in enumerate(pads):
        voices.append(r.voice("pad%d" % v, p))
    if score["bass"]:
        voices.append(r.voice("bass", bass))
    if score["arpeggio"]:
        voices.append(r.voice("arp", arp))
    lead = [("lead", m, b * beat, 0.42) for m, b in score["melody"]]
    length = sum(b for _, b in score["melody"]) * beat
    if abs(length - bars * bar) > 1e-6:
        raise ValueError("melody lasts %.3f s, the chords %.3f s" % (length, bars * bar))
    voices.append(r.voice("lead", lead))

    twice = []
    for v in voices:
        t = v[:-4] + "_2.wav"
        r.run(v, v, t)
        twice.append(t)
    mixed = os.path.join(work, "mixed.wav")
    args = []
    for t in twice:
        args += ["-v", "1", t]
    r.run("-m", *args, mixed, "reverb", "35", "50", "70", "100", "12", "-2",
          "trim", "%.5f" % (bars * bar), "%.5f" % (bars * bar), "gain", "-n", "-2")
    # The mp3 frame padding leaves a few ms of silence at the ends; meet it at zero.
    r.run(mixed, out, "fade", "t", "0.004", "-0", "0.006")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("out")
    p.add_argument("work")
    p.add_argument("--sox", default="sox")
    a = p.parse_args()
    try:
        render(parse(sys.stdin.read()), a.out, a.work, a.sox)
    except (ValueError, KeyError) as e:
        sys.exit("music.py: %s" % e)


if __name__ == "__main__":
    main()
