#!/usr/bin/python3
"""End-to-end checks of printing and copying in the real program.

Starts its own X server with openbox (run_e2e.XSession) and, unless one is
running, the CUPS scheduler with a cups-pdf printer named PDF as the default
printer. Prints a long song through the program's print dialog and reads the
PDF back; copies the whole page and a selection through the page's pop-up
menu and reads the clipboard back with xclip.
"""

import glob
import os
import pwd
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_e2e import (check, close, prepared_home, run_scenarios, song_menu_command,  # noqa: E402
                     start, wait_until)

JOB_TITLE = "The Cantrix from Tallowmere Software (https://tallowmere.example/)"


def songs(program_dir):
    """The records of the bundled database as lists of lines (bytes)."""
    with open(os.path.join(program_dir, "Texts.lrb"), "rb") as f:
        lines = f.read().replace(b"\r\n", b"\n").split(b"\n")
    records, current = [], None
    for line in lines:
        if line == b"-":
            if current:
                records.append(current)
            current = []
        elif current is not None:
            current.append(line)
    return records


def ensure_printer():
    """The scheduler running with a PDF printer as the default; the folder
    the PDFs land in."""
    if b"is running" not in subprocess.run(["lpstat", "-r"], capture_output=True).stdout:
        subprocess.run(["cupsd"], check=True)
        for _ in range(50):
            if b"is running" in subprocess.run(["lpstat", "-r"], capture_output=True).stdout:
                break
            time.sleep(0.1)
    # pdftocairo keeps the text of the job readable in the PDF that cups-pdf
    # writes (the other renderers leave glyphs without their characters).
    subprocess.run(["lpadmin", "-p", "PDF", "-v", "cups-pdf:/", "-E", "-m",
                    "lsb/usr/cups-pdf/CUPS-PDF_opt.ppd", "-o",
                    "pdftops-renderer-default=pdftocairo"], check=True, capture_output=True)
    subprocess.run(["lpoptions", "-d", "PDF"], check=True, capture_output=True)
    # Files named after the job's title.
    subprocess.run(["lpoptions", "-p", "PDF", "-o", "TitlePref=1"], check=True,
                   capture_output=True)
    return os.path.join(pwd.getpwuid(os.getuid()).pw_dir, "PDF")


def clipboard(xs, target):
    return subprocess.run(["xclip", "-selection", "clipboard", "-t", target, "-o"], env=xs.env,
                          capture_output=True, timeout=10).stdout


def page_click_point(xs, main):
    """A point inside the song page: right of the list, above the player."""
    x, y, width, height = xs.geometry(main)
    return str(int(width * 0.7)), str(int(height * 0.4))


def pdf_files(pdf_dir):
    """The PDFs the printer has written so far, with their times."""
    return {p: os.stat(p).st_mtime_ns for p in glob.glob(os.path.join(pdf_dir, "*.pdf"))}


def printed_pdf(pdf_dir, before, timeout):
    """The PDF of the job printed since `before` (pdf_files then), once
    written whole; None when none is within the time."""
    def written():
        # cups-pdf names a file after the job, so a later job of the same
        # title replaces an earlier one: a new file or a newer one.
        new = [p for p in glob.glob(os.path.join(pdf_dir, "*.pdf"))
               if before.get(p) != os.stat(p).st_mtime_ns and os.path.getsize(p) > 0]
        # The printer's job is done once cups-pdf has written its file.
        jobs = subprocess.run(["lpstat", "-o", "PDF"], capture_output=True, text=True).stdout
        return sorted(new)[0] if new and not jobs.strip() else None
    return wait_until(written, timeout=timeout, interval=0.3)


def print_page(xs, main, pdf_dir, before, out_dir, shot="print-dialog.png"):
    """Song menu, "&Print Song Text...", then the print dialog's Print; the
    PDF the job became, or None."""
    dialog = song_menu_command(xs, main, "p", "^Print", timeout=8)
    if not check(dialog is not None, "the print dialog opens"):
        return None
    xs.screenshot(os.path.join(out_dir, shot))
    xs.run("xdotool", "windowactivate", "--sync", dialog)
    xs.run("xdotool", "key", "Return")
    pdf = printed_pdf(pdf_dir, before, 60)
    check(pdf is not None, "the job reaches the PDF printer")
    return pdf


def print_and_copy(xs, program_dir, out_dir):
    print("Print and copy", flush=True)
    records = songs(program_dir)
    longest = max(range(len(records)), key=lambda i: len(records[i]))
    record = records[longest]
    pdf_dir = ensure_printer()
    before = pdf_files(pdf_dir)
    with tempfile.TemporaryDirectory() as tmp:
        # The song text in 36 points, so that the song needs several sheets.
        home = prepared_home(xs, program_dir, tmp, line_8=b"LSN:%d" % longest,
                             line_42=b"Height:-48")
        if home is None:
            return
        proc, main = start(xs, home)
        if not check(main is not None, "the program starts on the longest song"):
            return
        xs.run("xdotool", "windowactivate", "--sync", main)

        pdf = print_page(xs, main, pdf_dir, before, out_dir)
        if pdf is not None:
            shutil.copy(pdf, os.path.join(out_dir, "printed.pdf"))
            name = os.path.basename(pdf)
            check(name.startswith("The_Cantrix_from_Tallowmere_Software"),
                  f"the job carries its title ({name})")
            info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
            check(f"Title:           ({JOB_TITLE})" in info or JOB_TITLE in info,
                  "the PDF's title is the job title")
            pages = int(next((l.split()[-1] for l in info.splitlines()
                              if l.startswith("Pages:")), "0"))
            check(pages >= 2, f"the long song spans several sheets ({pages})")
            text = subprocess.run(["pdftotext", pdf, "-"], capture_output=True,
                                  text=True).stdout
            words = " ".join(text.split())
            missing = [l for l in record if l.strip() and
                       " ".join(l.decode("cp1252").split()) not in words]
            check(not missing, f"every line of the song is printed (missing {missing[:3]})")

        # The page's pop-up: "C&opy All Song Text To Buffer".
        x, y = page_click_point(xs, main)
        before = xs.windows(class_name="Cantrix")
        xs.run("xdotool", "mousemove", "--window", main, x, y, "click", "3")
        xs.wait_menu(before)
        xs.run("xdotool", "key", "o")

        def offers_both(targets):
            return "text/rtf" in targets and ("text/plain" in targets or "UTF8_STRING" in targets)

        targets = wait_until(lambda: clipboard(xs, "TARGETS").decode(errors="replace").split(),
                             offers_both)
        check("text/rtf" in targets and ("text/plain" in targets or "UTF8_STRING" in targets),
              f"the clipboard offers rich text and plain text ({targets})")
        plain = clipboard(xs, "UTF8_STRING").decode()
        want = "".join(l.decode("cp1252") + "\n" for l in record)
        check(plain == want, "the whole page is on the clipboard as text")
        rtf = clipboard(xs, "text/rtf")
        check(rtf.startswith(b"{\\rtf1") and record[0].replace(b"\\", b"\\\\") in rtf,
              "and as RTF")

        # A selection: the title line, by keyboard, then "&Copy Selected Text To Buffer".
        xs.run("xdotool", "mousemove", "--window", main, x, y, "click", "1")
        xs.run("xdotool", "key", "--window", main, "ctrl+Home", "shift+End")
        # A pause between the keys and the click, as a user makes it.
        time.sleep(0.3)
        before = xs.windows(class_name="Cantrix")
        xs.run("xdotool", "mousemove", "--window", main, x, y, "click", "3")
        xs.wait_menu(before)
        xs.screenshot(os.path.join(out_dir, "page-popup.png"))
        xs.run("xdotool", "key", "c")
        plain = wait_until(lambda: clipboard(xs, "UTF8_STRING").decode(),
                           lambda text: text == record[0].decode("cp1252"))
        check(plain == record[0].decode("cp1252"), f"the selection is copied ({plain!r})")
        close(xs, proc, main)


def words_on_sheets(pdf):
    """The words of a PDF with whether each lies wholly on its sheet:
    (word, inside)."""
    html = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True,
                          text=True).stdout
    words = []
    width = None
    for line in html.splitlines():
        line = line.strip()
        if line.startswith("<page "):
            width = float(line.split('width="')[1].split('"')[0])
        elif line.startswith("<word "):
            values = {k: float(line.split(k + '="')[1].split('"')[0])
                      for k in ("xMin", "xMax")}
            text = line.split(">", 1)[1].rsplit("</word>", 1)[0]
            words.append((text, width is not None and values["xMin"] >= 0 and
                          values["xMax"] <= width))
    return words


def print_long_line_without_wrap(xs, program_dir, out_dir):
    """With Word Wrap off, a line far wider than the sheet is printed whole,
    wrapped at the sheet's edge."""
    print("Print a long line with Word Wrap off", flush=True)
    pdf_dir = ensure_printer()
    before = pdf_files(pdf_dir)
    # 3,000 characters of numbered words on one line.
    long_words = ["w%04d" % i for i in range(520)]
    long_line = " ".join(long_words).encode()
    with tempfile.TemporaryDirectory() as tmp:
        home = prepared_home(xs, program_dir, tmp, line_4=b"WW:F", line_8=b"LSN:0")
        if home is None:
            return
        with open(os.path.join(home, "Texts.lrb"), "wb") as f:
            f.write(b"\r\n".join([b"-", b"Long Line", b"Words: Someone", b"Album: STATIC",
                                   long_line, b"The last line", b"-", b""]))
        proc, main = start(xs, home)
        if not check(main is not None, "the program starts with Word Wrap off"):
            return
        pdf = print_page(xs, main, pdf_dir, before, out_dir, "print-dialog-nowrap.png")
        close(xs, proc, main)
        if pdf is None:
            return
        shutil.copy(pdf, os.path.join(out_dir, "printed-nowrap.pdf"))
        printed = words_on_sheets(pdf)
        on_sheet = {w for w, inside in printed if inside}
        missing = [w for w in long_words if w not in on_sheet]
        check(len(long_line) >= 3000 and not missing,
              f"every word of the long line is printed on the sheet "
              f"({len(missing)} missing, first {missing[:3]})")
        check("last" in on_sheet, "and the line after it too")


def main():
    return run_scenarios([print_and_copy, print_long_line_without_wrap], "print and copy")


if __name__ == "__main__":
    sys.exit(main())
