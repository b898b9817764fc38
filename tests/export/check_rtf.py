#!/usr/bin/python3
"""Writes RTF documents with the program's writer and reads them back with
independent readers: LibreOffice Writer (text, fonts, sizes, colours, styles,
alignment, Cyrillic through \\fcharset) and pandoc (text)."""
import argparse
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

AUTO = 0x80000008 - (1 << 32)  # the automatic text colour, as a signed int

# Each case: ansi code page, paragraphs of (align, runs) or (align, runs,
# extra); a run is (face, charset, height, flags, colour, text). Heights are
# pixel heights at 96 dpi: -19 is 14 points, -16 is 12, -13 is 10, -12 is 9,
# -11 is 8. `extra` may give the paragraph's break font ("break": a run
# without text) or say that it ends without a break ("ends": False).
#
# A document that ends without a break is a piece copied from the page; a
# paste puts it into a line of other text. Such a case is read back once more
# pasted between two words of one paragraph, where it must not break the
# paragraph after itself.
CASES = {
    "song": (1252, [
        (1, [("Arial", 0, -19, "b", 0x0000FF, "Fish & Chips {x} \\ y")]),
        (1, [("Times New Roman", 0, -12, "i", AUTO, "Words: A. Writer")]),
        (1, [("Arial", 0, -11, "u", 0x800000, "Album: Tide")]),
        (1, [("Courier New", 0, -13, "bs", 0, "First line")]),
        (1, [("Courier New", 0, -13, "bs", 0, "Second \u00e9 line")]),
    ]),
    "cyrillic": (1252, [
        (2, [("Arial", 204, -16, "b", 0x008000, "Призрак в музыкальном автомате")]),
        (2, [("Arial", 204, -13, "", AUTO, "Слова и музыка: Ёжик")]),
    ]),
    "runs": (1252, [
        (0, [("Arial", 0, -13, "b", 0, "Bold "), ("Arial", 0, -13, "i", 0x00FF00, "italic"),
             ("Times New Roman", 0, -16, "u", 0, " under")]),
        (0, []),
        (2, [("Arial", 0, -13, "", 0, "right")]),
    ]),
    # A song's empty line between two lines of 10 points: its height is that
    # of its break, not the reader's default 12 points.
    "empty-line": (1252, [
        (1, [("Arial", 0, -13, "", AUTO, "Above")]),
        (1, [], {"break": ("Arial", 0, -13, "", AUTO)}),
        (1, [("Arial", 0, -13, "", AUTO, "Below")]),
    ]),
    # Part of one line, copied without its break: one paragraph, no second.
    "piece-of-a-line": (1252, [
        (1, [("Arial", 0, -13, "b", AUTO, "piece")], {"ends": False}),
    ]),
    # The end of one line with its break and the start of the next.
    "across-a-break": (1252, [
        (0, [("Arial", 0, -13, "", AUTO, "end of one")]),
        (0, [("Arial", 0, -16, "i", AUTO, "start of two")], {"ends": False}),
    ]),
}

STYLE = "urn:oasis:names:tc:opendocument:xmlns:style:1.0"
FO = "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
TEXT = "urn:oasis:names:tc:opendocument:xmlns:text:1.0"
OFFICE = "urn:oasis:names:tc:opendocument:xmlns:office:1.0"


def encoding(charset):
    return "cp1251" if charset == 204 else "cp1252"


def extra_of(paragraph):
    return paragraph[2] if len(paragraph) > 2 else {}


def description_of(cp, paragraphs):
    lines = [f"C {cp}"]
    for paragraph in paragraphs:
        align, runs = paragraph[:2]
        lines.append(f"P {align}")
        for face, charset, height, flags, colour, text in runs:
            data = text.encode(encoding(charset)).hex()
            lines.append(f"R {face}|{charset}|{height}|{flags}|{colour}|{data}")
        extra = extra_of(paragraph)
        if "break" in extra:
            face, charset, height, flags, colour = extra["break"]
            lines.append(f"B {face}|{charset}|{height}|{flags}|{colour}")
        if extra.get("ends", True) is False:
            lines.append("N")
    return "\n".join(lines) + "\n"


def ends_as_piece(paragraphs):
    return extra_of(paragraphs[-1]).get("ends", True) is False


def pasted(rtf):
    """The document's content put between the words "Before" and "After" of
    one paragraph of a document with the same tables."""
    text = rtf.decode("latin-1")
    start = text.index("\\uc1") + len("\\uc1")
    end = text.rstrip().rindex("}")
    host = (text[:start] + "\\pard{\\f0 Before }" + text[start:end] +
            "{\\f0 After}\\par\r\n}\r\n")
    return host.encode("latin-1")


def check_pasted(name, paragraphs, fodt, problems):
    got = read_fodt(fodt)
    texts = ["".join(t for t, _ in runs) for _, runs, _ in got]
    want = ["".join(r[5] for r in p[1]) for p in paragraphs]
    want[0] = "Before " + want[0]
    want[-1] += "After"
    if texts != want:
        problems.append(f"{name}, pasted into a line: paragraphs {texts}, expected {want}")


def styles_of(root):
    styles = {}
    for st in root.iter(f"{{{STYLE}}}style"):
        props = {}
        for child in st:
            props.update({k.split("}")[1]: v for k, v in child.attrib.items()})
        styles[st.get(f"{{{STYLE}}}name")] = props
    return styles


def read_fodt(path):
    """Paragraphs as (alignment, [(text, properties)])."""
    root = ET.parse(path).getroot()
    styles = styles_of(root)
    body = root.find(f"{{{OFFICE}}}body")
    out = []
    for p in body.iter(f"{{{TEXT}}}p"):
        pprops = styles.get(p.get(f"{{{TEXT}}}style-name"), {})
        runs = []
        if p.text:
            runs.append((p.text, dict(pprops)))
        for child in p:
            props = dict(pprops)
            props.update(styles.get(child.get(f"{{{TEXT}}}style-name"), {}))
            text = "".join(child.itertext())
            if child.tag == f"{{{TEXT}}}tab":
                text = "\t"
            if text:
                runs.append((text, props))
            if child.tail:
                runs.append((child.tail, dict(pprops)))
        out.append((pprops.get("text-align", "start"), runs, pprops))
    return out


def expected_colour(colour):
    if colour == AUTO:
        return None
    return "#%02x%02x%02x" % (colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF)


def check_case(name, paragraphs, fodt, problems):
    got = read_fodt(fodt)
    if len(got) < len(paragraphs):
        problems.append(f"{name}: {len(got)} paragraphs, expected {len(paragraphs)}")
        return
    for i, paragraph in enumerate(paragraphs):
        align, runs = paragraph[:2]
        galign, gruns, gprops = got[i]
        if "break" in extra_of(paragraph) and not runs:
            height = extra_of(paragraph)["break"][2]
            want_size = f"{round(-height * 72 / 96)}pt"
            if gprops.get("font-size") != want_size:
                problems.append(f"{name} paragraph {i}: the empty line is "
                                f"{gprops.get('font-size')} high, expected {want_size}")
        want_align = {0: ("start", "left"), 1: ("center",), 2: ("end", "right")}[align]
        if runs and galign not in want_align:
            problems.append(f"{name} paragraph {i}: alignment {galign}, expected {want_align[0]}")
        text = "".join(t for t, _ in gruns)
        want_text = "".join(r[5] for r in runs)
        if text != want_text:
            problems.append(f"{name} paragraph {i}: text {text!r}, expected {want_text!r}")
            continue
        # Attributes of every character: compare run by run at each
        # character of the expected runs.
        chars = []
        for t, props in gruns:
            chars.extend([props] * len(t))
        pos = 0
        for face, charset, height, flags, colour, rtext in runs:
            for _ in rtext:
                props = chars[pos]
                pos += 1
                checks = {
                    "bold": ("b" in flags, props.get("font-weight") == "bold"),
                    "italic": ("i" in flags, props.get("font-style") == "italic"),
                    "underline": ("u" in flags,
                                  props.get("text-underline-style", "none") != "none"),
                    "strike": ("s" in flags,
                               props.get("text-line-through-style", "none") != "none"),
                    "font": (face, props.get("font-name")),
                    "size": (f"{round(-height * 72 / 96)}pt", props.get("font-size")),
                }
                want_c = expected_colour(colour)
                got_c = props.get("color")
                if props.get("use-window-font-color") == "true":
                    got_c = None
                checks["colour"] = (want_c, got_c)
                bad = [f"{k} {g!r} (expected {w!r})" for k, (w, g) in checks.items() if w != g]
                if bad:
                    problems.append(f"{name} paragraph {i} {rtext!r}: " + ", ".join(bad))
                    break


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--writer", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    files = []
    for name, (cp, paragraphs) in CASES.items():
        rtf = os.path.join(args.out, name + ".rtf")
        data = subprocess.run([args.writer], input=description_of(cp, paragraphs).encode(),
                              capture_output=True, check=True).stdout
        with open(rtf, "wb") as f:
            f.write(data)
        files.append(rtf)
        if ends_as_piece(paragraphs):
            with open(os.path.join(args.out, name + "-pasted.rtf"), "wb") as f:
                f.write(pasted(data))
            files.append(os.path.join(args.out, name + "-pasted.rtf"))
    with tempfile.TemporaryDirectory() as profile:
        subprocess.run(["soffice", f"-env:UserInstallation=file://{profile}", "--headless",
                        "--convert-to", "fodt", "--outdir", args.out] + files,
                       check=True, capture_output=True, timeout=240)
    problems = []
    for name, (cp, paragraphs) in CASES.items():
        check_case(name, paragraphs, os.path.join(args.out, name + ".fodt"), problems)
        if ends_as_piece(paragraphs):
            check_pasted(name, paragraphs, os.path.join(args.out, name + "-pasted.fodt"),
                         problems)
        if all(r[1] != 204 for p in paragraphs for r in p[1]):
            plain = subprocess.run(["pandoc", "-f", "rtf", "-t", "plain", "--wrap=none",
                                    os.path.join(args.out, name + ".rtf")],
                                   capture_output=True, check=True).stdout.decode().replace("~~", "")
            for p in paragraphs:
                want = "".join(r[5] for r in p[1]).strip()
                if want and want not in plain:
                    problems.append(f"{name}: pandoc lost {want!r}: {plain!r}")
    for p in problems:
        print("FAIL", p)
    print(f"{len(CASES)} documents checked, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
