#!/usr/bin/python3
"""Generate a large lyrics database for benchmarks.

Usage:
    gen_large_db.py --songs N --out FILE [--seed S] [--source data/Texts.lrb]

Songs are copies of the records of the bundled Texts.lrb, taken in turn. Each
title gets the suffix " #<song number>" so that every title is unique, the
authors and album lines are kept as they are (so the album order is built from
the real album values), and a few lyric lines of every song are varied by
swapping or replacing words. The output has the same grammar as the source:
Windows-1252 bytes, CR LF line ends, one closing separator. The same seed
gives the same file.
"""

import argparse
import os
import random
import re
import sys

SEPARATOR = b"-"
ALBUM_PREFIX = b"Album: "
CRLF = b"\r\n"

DEFAULT_SOURCE = os.path.join(
    os.path.dirname(os.path.abspath(__file__)), os.pardir, "data", "Texts.lrb"
)


def read_records(path):
    """Records of the source file as lists of byte lines, separators removed."""
    data = open(path, "rb").read()
    lines = re.split(rb"\r?\n", data)
    records, current = [], None
    for line in lines:
        if line == SEPARATOR:
            if current:
                records.append(current)
            current = []
        elif current is not None:
            current.append(line)
    if current:
        records.append(current)  # tolerate a source without closing separator
    records = [r for r in records if len(r) >= 3 and r[0] and r[2].startswith(ALBUM_PREFIX)]
    if not records:
        raise ValueError(f"{path}: no song records found")
    return records


def make_variant(rng, vocabulary, rate):
    """Return a function that lightly varies one lyric line."""

    def vary(line):
        # Lines without words (" -", "--", Morse dots) and lines with leading
        # blanks stay as they are: they are the cases readers must keep intact.
        if not line[:1].isalpha() or rng.random() >= rate:
            return line
        words = line.split(b" ")
        if len(words) < 2:
            return line
        i = rng.randrange(len(words))
        if rng.random() < 0.5:
            j = i + 1 if i + 1 < len(words) else i - 1
            words[i], words[j] = words[j], words[i]
        else:
            words[i] = rng.choice(vocabulary)
        out = b" ".join(words)
        # Never let a variant turn into a separator or an album line.
        if out == SEPARATOR or out.startswith(ALBUM_PREFIX):
            return line
        return out

    return vary


def generate(records, songs, seed, rate=0.15):
    rng = random.Random(seed)
    vocabulary = sorted(
        {w for r in records for line in r[3:] for w in line.split(b" ") if w.isalpha()}
    )
    vary = make_variant(rng, vocabulary, rate)
    out = [SEPARATOR]
    count = len(records)
    for n in range(1, songs + 1):
        rec = records[(n - 1) % count]
        out.append(rec[0] + b" #%d" % n)
        out.append(rec[1])
        out.append(rec[2])
        out.extend(map(vary, rec[3:]))
        out.append(SEPARATOR)
    return CRLF.join(out) + CRLF


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    ap.add_argument("--songs", type=int, required=True, help="number of songs to write")
    ap.add_argument("--out", required=True, help="output file")
    ap.add_argument("--seed", type=int, default=1, help="random seed (default 1)")
    ap.add_argument("--source", default=DEFAULT_SOURCE, help="database to take the songs from")
    args = ap.parse_args(argv)
    if args.songs < 1:
        ap.error("--songs must be at least 1")
    try:
        records = read_records(args.source)
    except (OSError, ValueError) as exc:
        print(f"error: {exc}", file=sys.stderr)
        return 2
    data = generate(records, args.songs, args.seed)
    with open(args.out, "wb") as f:
        f.write(data)
    print(f"{args.out}: {args.songs} songs, {len(data)} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
