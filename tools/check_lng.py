#!/usr/bin/python3
"""Check an interface language file (.lng) of The Cantrix.

The file is read as bytes, the way the program reads it:
  - lines end with CR LF;
  - a line shorter than two characters is skipped;
  - a line whose first two characters are "//" is a comment and is skipped;
  - every other line is one text, blanks included.

Texts 1 to 103 are those of the first version of the program; the texts
the program added later follow them, as listed with their English wording in
kLaterTexts of src/gui/lang/interfacetable.h (read from there).  A complete
file holds all of them.  A file that stops after text 103 or later passes
with a warning: the program shows the English texts for the positions it
lacks.  A file with fewer than 103 texts, or more than the program reads,
fails.  A later text must keep the placeholders ("%1", "%2") of its English
text.

The file must also use CR LF line ends only, declare its code page on a
comment line ("// Code page: 1252") and contain only bytes that are
characters of that code page (UTF-8 is refused).  The texts are printed as
"position: text", decoded, for review.

Usage: check_lng.py [--table interfacetable.h] [--english] FILE.lng [FILE.lng ...]
  --english  the file is the English one: its later texts must be the
             program's own English texts, byte for byte.
Exit status: 0 when every file passes, 1 when any check fails, 2 on bad usage.
"""

import argparse
import codecs
import os
import re
import sys

FIRST_VERSION_COUNT = 103
MAX_LANGUAGE_NAME = 255

DEFAULT_TABLE = os.path.join(
    os.path.dirname(os.path.abspath(__file__)), os.pardir, "src", "gui", "lang", "interfacetable.h"
)

PLACEHOLDER_RE = re.compile(rb"%[1-9]")

# Upper-casing only a-z, text 1 must give these cp1251 bytes ("РУССКИЙ")
# for F1 to open the Russian help.
RUSSIAN_NAME = b"\xd0\xd3\xd1\xd1\xca\xc8\xc9"

CODE_PAGE_RE = re.compile(rb"^//\s*Code page:\s*(\d+)\s*$", re.IGNORECASE)


def split_lines(data, errors):
    """Split the bytes into lines as the reader does (at LF, dropping a CR before it).

    Line ends other than CR LF are reported: LF alone, a CR not followed by LF,
    and a last line without any line end.
    """
    lines = data.split(b"\n")
    if lines[-1] == b"":
        lines.pop()
    elif data:
        errors.append("the last line does not end with CR LF")
    bare_lf = []
    for number, line in enumerate(lines, 1):
        if line.endswith(b"\r"):
            lines[number - 1] = line = line[:-1]
        elif number < len(lines) or data.endswith(b"\n"):
            bare_lf.append(number)
        if b"\r" in line:
            errors.append(f"line {number}: CR without LF")
    if bare_lf:
        errors.append(f"{len(bare_lf)} line(s) end with LF alone, the first is line {bare_lf[0]}")
    return lines


def find_code_page(lines, errors, warnings):
    """Return the code page declared on a comment line, or None."""
    found = []
    for number, line in enumerate(lines, 1):
        if line.startswith(b"//"):
            match = CODE_PAGE_RE.match(line)
            if match:
                found.append((number, int(match.group(1))))
    if not found:
        errors.append('no "// Code page: NNNN" comment line')
        return None
    pages = {page for _, page in found}
    if len(pages) > 1:
        listed = ", ".join(f"{page} (line {number})" for number, page in found)
        errors.append(f"conflicting code page declarations: {listed}")
        return None
    number, page = found[0]
    if number != 1:
        warnings.append(f"the code page is declared on line {number}, not on the first line")
    try:
        codecs.lookup(f"cp{page}")
    except LookupError:
        errors.append(f"unknown code page {page}")
        return None
    return page


def decode_lines(lines, page, errors):
    """Decode each line strictly; report bytes the code page does not define."""
    codec = f"cp{page}"
    decoded = []
    for number, line in enumerate(lines, 1):
        try:
            text = line.decode(codec, errors="strict")
        except UnicodeDecodeError as exc:
            bad = line[exc.start]
            errors.append(
                f"line {number}: byte 0x{bad:02X} at column {exc.start + 1} "
                f"is not a character of code page {page}"
            )
            text = line.decode(codec, errors="replace")
        for column, byte in enumerate(line, 1):
            if (byte < 0x20 and byte != 0x0D) or byte == 0x7F:
                errors.append(f"line {number}: control byte 0x{byte:02X} at column {column}")
        decoded.append(text)
    return decoded


def collect_texts(lines):
    """(line number, index into lines) of every kept line, in file order."""
    kept = []
    for index, line in enumerate(lines):
        if len(line) < 2 or line.startswith(b"//"):
            continue
        kept.append(index)
    return kept


def looks_like_utf8(data):
    """True for valid UTF-8 with non-ASCII bytes: real cp1251/cp1252 text almost never is."""
    if data.isascii():
        return False
    try:
        data.decode("utf-8", errors="strict")
    except UnicodeDecodeError:
        return False
    return True


def ascii_upper(data):
    return bytes(b - 32 if 0x61 <= b <= 0x7A else b for b in data)


def read_later_texts(table_path):
    """The English texts of the later positions (104 on), in order, as cp1252 bytes.

    Reads the entries of kLaterTexts: {kName, TextWindow::Window, "text"},
    with the plain escapes a C++ literal may hold.
    """
    with open(table_path, encoding="utf-8") as handle:
        source = handle.read()
    match = re.search(r"kLaterTexts\[\]\s*=\s*\{(.*?)\n\};", source, re.S)
    if not match:
        raise ValueError(f"{table_path}: no kLaterTexts table found")
    entries = re.findall(
        r'\{\s*k\w+\s*,\s*TextWindow::\w+\s*,\s*"((?:[^"\\\n]|\\.)*)"\s*\}', match.group(1)
    )
    if not entries:
        raise ValueError(f"{table_path}: kLaterTexts lists no text")
    simple = {"\\": "\\", '"': '"', "'": "'", "n": "\n", "t": "\t"}
    texts = []
    for literal in entries:
        text = re.sub(r"\\(x[0-9A-Fa-f]{2}|.)",
                      lambda m: chr(int(m.group(1)[1:], 16)) if m.group(1)[0] == "x"
                      else simple.get(m.group(1), m.group(1)), literal)
        texts.append(text.encode("latin-1"))
    return texts


def check_file(path, out, later_texts, english):
    errors = []
    warnings = []
    try:
        with open(path, "rb") as handle:
            data = handle.read()
    except OSError as exc:
        print(f"{path}: cannot read: {exc.strerror}", file=out)
        return False

    if looks_like_utf8(data):
        errors.append("the file is UTF-8, not an 8-bit code page")
    lines = split_lines(data, errors)
    page = find_code_page(lines, errors, warnings)
    decoded = decode_lines(lines, page, errors) if page is not None else None
    kept = collect_texts(lines)

    complete = FIRST_VERSION_COUNT + len(later_texts)
    if len(kept) < FIRST_VERSION_COUNT:
        errors.append(f"{len(kept)} texts, fewer than the first version's {FIRST_VERSION_COUNT}")
    elif len(kept) > complete:
        errors.append(f"{len(kept)} texts, more than the {complete} the program reads")
    elif len(kept) < complete:
        warnings.append(
            f"{len(kept)} texts of {complete}: texts {len(kept) + 1} to {complete} show in English"
        )
    for offset, expected in enumerate(later_texts):
        position = FIRST_VERSION_COUNT + 1 + offset
        if position > len(kept):
            break
        line = lines[kept[position - 1]]
        if english and line != expected:
            errors.append(
                f"text {position} (line {kept[position - 1] + 1}) is "
                f"{line.decode('cp1252', 'replace')!r}, the program's English is "
                f"{expected.decode('cp1252')!r}"
            )
        if sorted(PLACEHOLDER_RE.findall(line)) != sorted(PLACEHOLDER_RE.findall(expected)):
            errors.append(
                f"text {position} (line {kept[position - 1] + 1}) must hold the placeholders of "
                f"{expected.decode('cp1252')!r}"
            )

    for position, index in enumerate(kept, 1):
        line = lines[index]
        if line != line.rstrip(b" \t"):
            warnings.append(f"text {position} (line {index + 1}) ends with a blank")
        if line != line.lstrip(b" \t"):
            warnings.append(f"text {position} (line {index + 1}) starts with a blank")
    if kept and len(lines[kept[0]]) > MAX_LANGUAGE_NAME:
        warnings.append(f"text 1 is longer than {MAX_LANGUAGE_NAME} characters and will be cut")

    print(f"== {path}" + (f" (code page {page})" if page is not None else ""), file=out)
    for position, index in enumerate(kept, 1):
        text = decoded[index] if decoded is not None else lines[index].decode("latin-1")
        print(f"{position}: {text}", file=out)
    if kept:
        russian = ascii_upper(lines[kept[0]]) == RUSSIAN_NAME
        print("F1 opens: " + ("RUSCANTRIX.HLP" if russian else "ENGCANTRIX.HLP"), file=out)

    for warning in warnings:
        print(f"{path}: warning: {warning}", file=out)
    for error in errors:
        print(f"{path}: error: {error}", file=out)
    print(f"{path}: {'FAILED' if errors else 'OK'}", file=out)
    return not errors


def main(argv):
    parser = argparse.ArgumentParser(
        description=__doc__.strip().splitlines()[0],
        epilog="Exit status: 0 when every file passes, 1 when any check fails, 2 on bad usage.",
    )
    parser.add_argument("files", nargs="+", metavar="FILE.lng")
    parser.add_argument("--table", default=DEFAULT_TABLE,
                        help="interfacetable.h to read the later texts from")
    parser.add_argument("--english", action="store_true",
                        help="the later texts must be the program's English ones")
    args = parser.parse_args(argv[1:])
    try:
        later_texts = read_later_texts(args.table)
    except (OSError, ValueError) as exc:
        print(f"cannot read the later texts: {exc}", file=sys.stderr)
        return 2
    out = sys.stdout
    if hasattr(out, "reconfigure"):
        out.reconfigure(errors="backslashreplace")
    passed = True
    for path in args.files:
        passed = check_file(path, out, later_texts, args.english) and passed
    return 0 if passed else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
