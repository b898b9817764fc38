#!/usr/bin/env python3
"""Composes the bundled melodies and writes them as Standard MIDI Files,
together with the melody index MIDI.dat.

Every tune is made up here from a seeded random walk over a scale, over a
chord progression, with a bass line and a light drum part; rerunning the
script gives the same bytes. Some tunes change tempo halfway, some are
format 0 (one track), the rest format 1 (a tempo track and one track per
part). The index lists its lines in a shuffled order, holds one-, two- and
three-digit song numbers and names one file in a subfolder.

    tools/make_melodies.py [DATA_DIR]     (default: data/ of the source tree)
"""
import os
import random
import struct
import sys

PPQ = 480

SCALES = {
    "major": [0, 2, 4, 5, 7, 9, 11],
    "minor": [0, 2, 3, 5, 7, 8, 10],
    "dorian": [0, 2, 3, 5, 7, 9, 10],
    "mixolydian": [0, 2, 4, 5, 7, 9, 10],
}
# Chord roots as scale degrees.
PROGRESSIONS = [
    [0, 4, 5, 3], [0, 3, 4, 4], [5, 3, 0, 4], [0, 5, 3, 4],
    [0, 6, 5, 4], [0, 0, 3, 4], [1, 4, 0, 0], [0, 3, 0, 4],
]
# Rhythm cells in eighths, each filling one bar of 4/4.
RHYTHMS = [
    [2, 2, 2, 2], [3, 1, 2, 2], [1, 1, 2, 2, 2], [4, 2, 2],
    [2, 1, 1, 4], [1, 1, 1, 1, 2, 2], [6, 2], [2, 2, 4],
]
LEADS = [0, 4, 5, 11, 19, 24, 25, 26, 40, 56, 65, 68, 71, 73, 80, 81]
BASSES = [32, 33, 34, 35, 38]


def var_len(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


def track_bytes(events):
    """events: (tick, bytes) with full status bytes; written with running
    status for channel messages."""
    events = sorted(events, key=lambda e: (e[0], e[2] if len(e) > 2 else 0))
    out = bytearray()
    now = 0
    status = None
    for ev in events:
        tick, data = ev[0], ev[1]
        out += var_len(tick - now)
        now = tick
        first = data[0]
        if first < 0xF0 and first == status:
            out += data[1:]
        else:
            out += data
            status = first if first < 0xF0 else None
    out += b"\x00\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(out)) + bytes(out)


def meta(kind, payload):
    return bytes([0xFF, kind]) + var_len(len(payload)) + payload


def tempo_event(bpm):
    return meta(0x51, struct.pack(">I", round(60_000_000 / bpm))[1:])


def compose(rng, title):
    scale = SCALES[rng.choice(list(SCALES))]
    tonic = rng.randrange(55, 67)
    prog = rng.choice(PROGRESSIONS)
    bpm = rng.randrange(84, 150)
    seconds = rng.uniform(70, 200)
    bar_seconds = 4 * 60 / bpm
    bars = max(8, int(seconds / bar_seconds) // 4 * 4)
    change = rng.random() < 0.35
    bar_ticks = 4 * PPQ
    eighth = PPQ // 2
    lead_prog = rng.choice(LEADS)
    bass_prog = rng.choice(BASSES)

    tempo = [(0, tempo_event(bpm), 0)]
    if change:
        at = (bars // 2) // 4 * 4
        tempo.append((at * bar_ticks, tempo_event(max(60, bpm + rng.choice([-30, -20, 16, 24]))), 0))
        tempo.append(((at + 8) * bar_ticks, tempo_event(bpm), 0))

    def pitch(degree, octave=0):
        octave += degree // 7
        return tonic + 12 * octave + scale[degree % 7]

    # A phrase of four bars is made once per section and repeated with
    # small variations, so each tune has a recognisable line.
    phrases = []
    for _ in range(2):
        phrase = []
        degree = rng.randrange(0, 5)
        for bar in range(4):
            cell = rng.choice(RHYTHMS)
            notes = []
            for length in cell:
                degree = max(-3, min(11, degree + rng.choice([-2, -1, -1, 0, 1, 1, 2, 3, -3])))
                if rng.random() < 0.08:
                    notes.append((length, None))
                else:
                    notes.append((length, degree))
            phrase.append(notes)
        phrases.append(phrase)

    lead, bass, drums = [], [], []
    form = "AABA"
    for bar in range(bars):
        start = bar * bar_ticks
        section = form[(bar // 4) % 4]
        phrase = phrases[0 if section == "A" else 1]
        notes = phrase[bar % 4]
        t = start
        root = prog[bar % 4]
        for length, degree in notes:
            dur = length * eighth
            if degree is not None:
                if rng.random() < 0.1:
                    degree += rng.choice([-1, 1])
                p = pitch(degree)
                vel = 70 + rng.randrange(0, 30)
                lead.append((t, bytes([0x90, p, vel]), 1))
                lead.append((t + dur - 20, bytes([0x90, p, 0]), 0))
            t += dur
        for beat in range(4):
            p = pitch(root, -2) if beat % 2 == 0 else pitch(root + 4, -2)
            bass.append((start + beat * PPQ, bytes([0x91, p, 80]), 1))
            bass.append((start + beat * PPQ + PPQ - 30, bytes([0x81, p, 64]), 0))
        for beat in range(4):
            drum = 36 if beat % 2 == 0 else 38
            drums.append((start + beat * PPQ, bytes([0x99, drum, 70]), 1))
            drums.append((start + beat * PPQ + 60, bytes([0x89, drum, 0]), 0))
            drums.append((start + beat * PPQ + eighth, bytes([0x99, 42, 50]), 1))
            drums.append((start + beat * PPQ + eighth + 60, bytes([0x89, 42, 0]), 0))
    end = bars * bar_ticks
    setup = [
        (0, bytes([0xC0, lead_prog]), 0),
        (0, bytes([0xC1, bass_prog]), 0),
        (0, bytes([0xB0, 7, 100]), 0),
        (0, bytes([0xB1, 7, 90]), 0),
    ]
    name = meta(0x03, title)
    return tempo, setup, lead, bass, drums, end, name


def write_smf(path, fmt, parts, with_sysex):
    tempo, setup, lead, bass, drums, end, name = parts
    sysex = [(0, b"\xf0\x05\x7e\x7f\x09\x01\xf7", 0)] if with_sysex else []
    timesig = [(0, meta(0x58, b"\x04\x02\x18\x08"), 0)]
    if fmt == 0:
        tracks = [track_bytes([(0, name, 0)] + sysex + timesig + tempo + setup + lead + bass + drums
                              + [(end, meta(0x01, b"end"), 2)])]
    else:
        tracks = [
            track_bytes([(0, name, 0)] + sysex + timesig + tempo),
            track_bytes([(0, meta(0x03, b"Lead"), 0)] + setup[0:1] + setup[2:3] + lead),
            track_bytes([(0, meta(0x03, b"Bass"), 0)] + setup[1:2] + setup[3:4] + bass),
            track_bytes([(0, meta(0x03, b"Drums"), 0)] + drums + [(end, meta(0x01, b"end"), 2)]),
        ]
    head = b"MThd" + struct.pack(">IHHH", 6, fmt, len(tracks), PPQ)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(head + b"".join(tracks))


def titles(data_dir):
    with open(os.path.join(data_dir, "Texts.lrb"), "rb") as f:
        lines = f.read().replace(b"\r\n", b"\n").split(b"\n")
    names = [lines[i + 1].lstrip(b" ") for i, l in enumerate(lines[:-1]) if l == b"-"]
    while names and not names[-1]:
        names.pop()  # the separator that closes the last record
    return names


def main():
    data_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "data")
    names = titles(data_dir)
    rng = random.Random(1997)
    # Songs with a melody: the first nine (one digit), a spread of two-digit
    # numbers and a few three-digit ones.
    songs = list(range(1, 10)) + list(range(10, 100, 3)) + [42, 100, 104, 111, 123, 140, 156]
    songs = [n for n in songs if n <= len(names)]
    records = []
    for n in songs:
        folder = "MIDI"
        if n in (42, 123):
            folder = "MIDI\\Live"  # a record with a subfolder
        rel = "%s\\%03d.mid" % (folder, n)
        fmt = 0 if n % 5 == 0 else 1
        parts = compose(random.Random(rng.random()), names[n - 1])
        write_smf(os.path.join(data_dir, rel.replace("\\", "/")), fmt, parts, with_sysex=n % 4 == 1)
        records.append(("%d)" % n).ljust(4).encode() + rel.encode())
    rng.shuffle(records)
    with open(os.path.join(data_dir, "MIDI.dat"), "wb") as f:
        f.write(b"\r\n".join(records) + b"\r\n")
    print("%d melodies written" % len(records))


if __name__ == "__main__":
    main()
