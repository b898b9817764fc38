#!/usr/bin/python3
"""Check an interface language file (.lng) of The Cantrix.

The file is read as bytes, the way the program reads it:
  - lines end with CR LF;
  - a line shorter than two characters is skipped;
  - a line whose first two characters are "//" is a comment and is skipped;
  - every other line is one text, blanks included.

The file must hold exactly 103 texts, use CR LF line ends only, declare its
code page on a comment line ("// Code page: 1252") and contain only bytes
that are characters of that code page (UTF-8 is refused).  The texts are
printed as "position: text", decoded, for review.

Usage: check_lng.py FILE.lng [FILE.lng ...]
Exit status: 0 when every file passes, 1 when any check fails, 2 on bad usage.
"""

import codecs
import re
import sys

TEXT_COUNT = 103
MAX_LANGUAGE_NAME = 255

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


def check_file(path, out):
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

    if len(kept) != TEXT_COUNT:
        errors.append(f"{len(kept)} texts instead of {TEXT_COUNT}")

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
    if len(argv) < 2 or argv[1] in ("-h", "--help"):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    out = sys.stdout
    if hasattr(out, "reconfigure"):
        out.reconfigure(errors="backslashreplace")
    passed = True
    for path in argv[1:]:
        passed = check_file(path, out) and passed
    return 0 if passed else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
