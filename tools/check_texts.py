#!/usr/bin/python3
"""Validate a Cantrix lyrics database (.lrb) against the album group table.

Usage:
    check_texts.py FILE.lrb [--table src/core/library/albumgrouptable.cpp] [--grammar-only]

Checks the line grammar of the file (separators, titles, album lines, CR LF
line ends, closing separator), reads the 51 album values out of
albumgrouptable.cpp, checks the table's ordering rules and that every row is
reached by at least one song under the album-order matching rule the program
uses, and that each song lands exactly in the groups its album line lists.

All text is handled as bytes: the file is Windows-1252 and must stay so.
Prints a summary and exits with 1 on any failure (2 on usage or I/O errors).
"""

import argparse
import os
import re
import sys

SEPARATOR = b"-"
ALBUM_PREFIX = b"Album: "
TABLE_SIZE = 51
UPPER_ROWS = 28
MIXED_ROWS = (28, 29)  # 0-based rows 29 and 30
LAST_ROW_VALUE = b"[no information]"
LIST_LIMIT = 10  # summary lines listed per kind before "... in all"
# Byte values Windows-1252 leaves undefined.
CP1252_UNDEFINED = {0x81, 0x8D, 0x8F, 0x90, 0x9D}

DEFAULT_TABLE = os.path.join(
    os.path.dirname(os.path.abspath(__file__)), os.pardir, "src", "library", "albumgrouptable.cpp"
)


class Report:
    def __init__(self):
        self.errors = []
        self.warnings = []

    def error(self, msg):
        self.errors.append(msg)

    def warn(self, msg):
        self.warnings.append(msg)


def show(b):
    """Printable form of a byte string (Windows-1252 decoded, escapes kept visible)."""
    return repr(b.decode("cp1252", errors="backslashreplace"))


# ---------------------------------------------------------------------------
# File grammar


def split_lines(data, rep):
    """Split the raw bytes into lines, checking that every line ends with CR LF."""
    if not data:
        rep.error("file is empty")
        return []
    lone_cr = len(re.findall(rb"\r(?!\n)", data))
    bare_lf = len(re.findall(rb"(?<!\r)\n", data))
    if lone_cr:
        rep.error(f"{lone_cr} CR without LF")
    if bare_lf:
        rep.error(f"{bare_lf} LF without CR (line ends must be CR LF)")
    if not data.endswith(b"\n"):
        rep.error("last line has no line end")
    lines = re.split(rb"\r?\n", data)
    if lines and lines[-1] == b"":
        lines.pop()  # the text after the final line end
    return lines


def check_bytes(lines, rep):
    if b"".join(lines).isascii():
        return
    # Two-byte UTF-8 letters (C3 A9 for e-acute) and three-byte punctuation
    # (E2 80 99 for a right quote) read as nonsense pairs in Windows-1252.
    utf8_like = re.compile(rb"[\xC2-\xDF][\x80-\xBF]|\xE2\x80[\x80-\xBF]")
    for no, line in enumerate(lines, 1):
        if utf8_like.search(line):
            rep.error(f"line {no}: {show(line)} looks UTF-8 encoded; the file must be Windows-1252")
    for no, line in enumerate(lines, 1):
        bad = [c for c in line if c in CP1252_UNDEFINED or c < 0x20 or c == 0x7F]
        if bad:
            rep.error(
                f"line {no}: byte 0x{bad[0]:02X} is a control code or undefined in Windows-1252"
            )


def parse_records(lines, rep):
    """Return the song records as lists of lines (title, authors, album, lyrics...).

    Each record also carries the 0-based file line number of its title.
    """
    if not lines:
        return [], None
    if lines[0] != SEPARATOR:
        rep.error(f"line 1 must be the separator '-', found {show(lines[0])}")
    ending = None
    body = lines
    if lines[-1] == SEPARATOR:
        ending = "separator"
    elif len(lines) >= 2 and lines[-1] == b"" and lines[-2] == SEPARATOR:
        ending = "separator and empty line"
        body = lines[:-1]
    else:
        rep.error(f"file must end with the closing separator, last line is {show(lines[-1])}")

    records = []
    current = None
    for no, line in enumerate(body):
        if line == SEPARATOR:
            if current is not None:
                records.append(current)
            current = {"start": no + 1, "lines": []}
        elif current is not None:
            current["lines"].append(line)
    # The closing separator opens no record. Without one, the unclosed last
    # record is still checked.
    if current is not None and current["lines"]:
        records.append(current)

    for k, rec in enumerate(records, 1):
        rl = rec["lines"]
        where = f"song {k} (line {rec['start'] + 1})"
        if len(rl) < 3:
            rep.error(f"{where}: record has {len(rl)} line(s), needs title, authors and album line")
            continue
        title, authors, album = rl[0], rl[1], rl[2]
        if title == b"":
            rep.error(f"{where}: empty title (it would end the title index)")
        elif title.strip(b" ") == b"":
            rep.warn(f"{where}: title made only of blanks")
        if title.startswith(ALBUM_PREFIX):
            rep.error(f"{where}: title begins with 'Album: '")
        if not album.startswith(ALBUM_PREFIX):
            rep.error(
                f"{where} {show(title)}: line 3 must begin with 'Album: ', found {show(album)}"
                " (a stray '-' line splits a record)"
            )
        elif album == ALBUM_PREFIX:
            rep.error(f"{where}: album line has no album value")
        if authors.startswith(ALBUM_PREFIX):
            rep.error(f"{where}: authors line begins with 'Album: '")
        for j, lyric in enumerate(rl[3:], 4):
            if lyric.startswith(ALBUM_PREFIX):
                rep.error(
                    f"{where}: lyric line {j} begins with 'Album: ' and would join album groups"
                )
        for j, line in enumerate(rl):
            if line != line.rstrip(b" \t"):
                rep.warn(f"{where}: line {j + 1} has trailing white space")
    return records, ending


# ---------------------------------------------------------------------------
# Album group table


def decode_cpp_string(body, rep):
    """Decode the inside of a C++ narrow string literal into bytes."""
    out = bytearray()
    i = 0
    simple = {"n": 10, "t": 9, "r": 13, "0": 0, "\\": 92, '"': 34, "'": 39, "?": 63}
    while i < len(body):
        c = body[i]
        if c != "\\":
            encoded = c.encode("utf-8")
            if len(encoded) > 1:
                rep.error(f"table literal holds a raw non-ASCII character {c!r}: use a \\x escape")
            out += encoded
            i += 1
            continue
        i += 1
        e = body[i]
        if e == "x":
            m = re.match(r"[0-9A-Fa-f]+", body[i + 1 :])
            if not m:
                rep.error("table literal: \\x without hex digits")
                i += 1
                continue
            value = int(m.group(0), 16)  # C++ takes every following hex digit
            if value > 0xFF:
                rep.error(
                    f"table literal: \\x{m.group(0)} is out of range for one byte"
                    " (split the literal before the next hex digit)"
                )
            out.append(value & 0xFF)
            i += 1 + len(m.group(0))
        elif e in simple:
            out.append(simple[e])
            i += 1
        else:
            rep.error(f"table literal: unsupported escape \\{e}")
            i += 1
    return bytes(out)


def parse_table(path, rep):
    try:
        src = open(path, encoding="utf-8").read()
    except OSError as exc:
        rep.error(f"cannot read table {path}: {exc}")
        return None
    m = re.search(r"kAlbumGroupTable\s*=\s*\{\{(.*?)\}\}\s*;", src, re.S)
    if not m:
        rep.error(f"{path}: no 'kAlbumGroupTable = {{{{ ... }}}};' found")
        return None
    text = m.group(1)
    token = re.compile(r'\s+|//[^\n]*|/\*.*?\*/|"((?:[^"\\\n]|\\.)*)"|(,)|(.)', re.S)
    rows, pieces = [], None
    for t in token.finditer(text):
        lit, comma, other = t.group(1), t.group(2), t.group(3)
        if lit is not None:
            pieces = (pieces or b"") + decode_cpp_string(lit, rep)
        elif comma:
            if pieces is None:
                rep.error(f"{path}: empty table entry")
            rows.append(pieces or b"")
            pieces = None
        elif other:
            rep.error(f"{path}: unexpected {other!r} in the table")
    if pieces is not None:
        rows.append(pieces)
    return rows


def check_table(rows, rep):
    if len(rows) != TABLE_SIZE:
        rep.error(f"table has {len(rows)} rows, expected {TABLE_SIZE}")
    for i, v in enumerate(rows, 1):
        if not v:
            rep.error(f"row {i}: empty value")
        elif v != v.strip(b" "):
            rep.error(f"row {i}: {show(v)} has leading or trailing blanks")
        if b"," in v:
            rep.error(f"row {i}: {show(v)} contains a comma (album values are comma-separated)")
        if v.startswith(ALBUM_PREFIX):
            rep.error(f"row {i}: value must not repeat the 'Album: ' prefix")
    seen = {}
    for i, v in enumerate(rows, 1):
        if v in seen:
            rep.error(f"row {i}: {show(v)} repeats row {seen[v]}")
        seen.setdefault(v, i)
    upper = rows[:UPPER_ROWS]
    for i, v in enumerate(upper, 1):
        text = v.decode("cp1252", errors="replace")
        if text != text.upper():
            rep.error(f"row {i}: {show(v)} is not in upper case")
    for i in range(1, len(upper)):
        if not upper[i - 1] < upper[i]:
            rep.error(
                f"rows {i} and {i + 1}: {show(upper[i - 1])} and {show(upper[i])}"
                " are not in ascending byte order"
            )
    for i in MIXED_ROWS:
        if i < len(rows):
            text = rows[i].decode("cp1252", errors="replace")
            if text == text.upper() or text == text.lower():
                rep.error(f"row {i + 1}: {show(rows[i])} is not in mixed case")
    if len(rows) == TABLE_SIZE and rows[-1] != LAST_ROW_VALUE:
        rep.error(f"row {TABLE_SIZE} must be {show(LAST_ROW_VALUE)}, found {show(rows[-1])}")


# ---------------------------------------------------------------------------
# Album order


def line_matches(line, value):
    """The album-order rule: does this file line put its song into the group of value?"""
    if not line.startswith(ALBUM_PREFIX):
        return False
    p = line.find(value)  # only the first occurrence counts
    if p < 0:
        return False
    end = p + len(value)
    after_is_comma = end < len(line) and line[end] == 0x2C
    return len(line) == len(value) + 7 or after_is_comma or end == len(line)


def build_groups(lines, rows):
    """Song numbers listed under each row, in list order, as the program builds them.

    Walks every line of the file except the last one; a matching line counts
    for the song whose separator came last before it (0 = before any separator).
    """
    candidates = []  # (song number, line) for the lines that can match at all
    n = 0
    for line in lines[:-1]:
        if line == SEPARATOR:
            n += 1
        elif line.startswith(ALBUM_PREFIX):
            candidates.append((n, line))
    return [[song for song, line in candidates if line_matches(line, v)] for v in rows]


def check_groups(records, lines, rows, rep):
    groups = build_groups(lines, rows)
    member = {}  # song number -> set of row indexes
    for r, songs in enumerate(groups):
        for s in songs:
            if s == 0:
                rep.error(f"row {r + 1}: an album line before the first separator matches")
            member.setdefault(s, set()).add(r)
        if not songs:
            rep.error(f"row {r + 1} {show(rows[r])}: no song matches (empty group)")
        elif len(songs) != len(set(songs)):
            rep.error(f"row {r + 1}: a song is listed twice in the group")
    index = {v: r for r, v in enumerate(rows)}
    for k, rec in enumerate(records, 1):
        if len(rec["lines"]) < 3 or not rec["lines"][2].startswith(ALBUM_PREFIX):
            continue
        title = rec["lines"][0]
        values = rec["lines"][2][len(ALBUM_PREFIX) :].split(b", ")
        listed = set()
        for v in values:
            if v not in index:
                rep.error(f"song {k} {show(title)}: album value {show(v)} is not in the table")
            else:
                listed.add(index[v])
        got = member.get(k, set())
        for r in sorted(listed - got):
            rep.error(
                f"song {k} {show(title)}: lists {show(rows[r])} but is not in that group"
                " (an earlier longer value hides it)"
            )
        for r in sorted(got - listed):
            rep.error(f"song {k} {show(title)}: falls into group {show(rows[r])} it does not list")
        if not got:
            rep.error(f"song {k} {show(title)}: is in no album group")
    return groups


# ---------------------------------------------------------------------------


def summarize(records, groups, rows, ending):
    titles = [rec["lines"][0] if rec["lines"] else b"" for rec in records]
    print(f"songs: {len(records)}")
    if ending:
        print(f"file ends with: {ending}")
    stripped = {}
    for k, t in enumerate(titles, 1):
        stripped.setdefault(t.lstrip(b" "), []).append(k)
    dups = [(t, ks) for t, ks in stripped.items() if len(ks) > 1]
    for t, ks in dups[:LIST_LIMIT]:
        print(f"same title {show(t)}: songs {', '.join(map(str, ks[:LIST_LIMIT]))}")
    blanks = [(k, t) for k, t in enumerate(titles, 1) if t.startswith(b" ")]
    for k, t in blanks[:LIST_LIMIT]:
        print(f"leading blanks: song {k} {show(t)}")
    if len(dups) > LIST_LIMIT or len(blanks) > LIST_LIMIT:
        print(f"({len(dups)} repeated titles, {len(blanks)} titles with leading blanks in all)")
    special = {b" -": [], b"--": []}
    multi = []
    nonascii = []
    for k, rec in enumerate(records, 1):
        rl = rec["lines"]
        for line in rl[3:]:
            if line in special:
                special[line].append(k)
        if len(rl) >= 3 and b", " in rl[2]:
            multi.append(k)
        if not b"".join(rl).isascii():
            nonascii.append(k)
    for line, ks in special.items():
        if ks:
            more = f" and {len(ks) - LIST_LIMIT} more" if len(ks) > LIST_LIMIT else ""
            print(f"lyric line {show(line)}: songs {', '.join(map(str, ks[:LIST_LIMIT]))}{more}")
    if multi:
        print(f"songs on several albums: {len(multi)}")
    if nonascii:
        print(f"songs with non-ASCII bytes: {len(nonascii)}")
    if groups is not None:
        print("album groups:")
        for r, (v, songs) in enumerate(zip(rows, groups), 1):
            print(f"  {r:2d} {len(songs):4d}  {show(v)}")


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    ap.add_argument("lrb", help="lyrics database to check")
    ap.add_argument(
        "--table", default=DEFAULT_TABLE, help="albumgrouptable.cpp to read the table from"
    )
    ap.add_argument("--grammar-only", action="store_true", help="check the file grammar only")
    ap.add_argument("--quiet", action="store_true", help="print failures only")
    args = ap.parse_args(argv)

    try:
        data = open(args.lrb, "rb").read()
    except OSError as exc:
        print(f"error: cannot read {args.lrb}: {exc}", file=sys.stderr)
        return 2

    rep = Report()
    lines = split_lines(data, rep)
    check_bytes(lines, rep)
    records, ending = parse_records(lines, rep)
    if not records and lines:
        rep.error("no song records")

    rows, groups = [], None
    if not args.grammar_only:
        rows = parse_table(args.table, rep)
        if rows is not None:
            check_table(rows, rep)
            groups = check_groups(records, lines, rows, rep)

    if not args.quiet:
        summarize(records, groups, rows, ending)
    for w in rep.warnings:
        print(f"warning: {w}")
    for e in rep.errors:
        print(f"FAIL: {e}")
    counts = f"({len(rep.errors)} failure(s), {len(rep.warnings)} warning(s))"
    print("FAILED" if rep.errors else "OK", counts)
    return 1 if rep.errors else 0


if __name__ == "__main__":
    sys.exit(main())
