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
from run_e2e import check, close, prepared_home, run_scenarios, start  # noqa: E402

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


def print_and_copy(xs, program_dir, out_dir):
    print("Print and copy", flush=True)
    records = songs(program_dir)
    longest = max(range(len(records)), key=lambda i: len(records[i]))
    record = records[longest]
    pdf_dir = ensure_printer()
    before = set(glob.glob(os.path.join(pdf_dir, "*.pdf")))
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

        # Song menu, "&Print Song Text...", then the print dialog's Print.
        dialog = None
        for _ in range(3):
            xs.run("xdotool", "windowactivate", "--sync", main)
            xs.run("xdotool", "key", "alt+s")
            time.sleep(0.6)
            xs.run("xdotool", "key", "p")
            dialog = xs.wait_window("^Print", 8)
            if dialog is not None:
                break
            xs.run("xdotool", "key", "Escape")
        if check(dialog is not None, "the print dialog opens"):
            xs.screenshot(os.path.join(out_dir, "print-dialog.png"))
            xs.run("xdotool", "windowactivate", "--sync", dialog)
            xs.run("xdotool", "key", "Return")
            pdf = None
            deadline = time.time() + 60
            while time.time() < deadline and pdf is None:
                new = set(glob.glob(os.path.join(pdf_dir, "*.pdf"))) - before
                done = [p for p in new if os.path.getsize(p) > 0]
                if done:
                    time.sleep(1.0)
                    pdf = sorted(done)[0]
                time.sleep(0.3)
            if check(pdf is not None, "the job reaches the PDF printer"):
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
        xs.run("xdotool", "mousemove", "--window", main, x, y, "click", "3")
        time.sleep(0.5)
        xs.run("xdotool", "key", "o")
        time.sleep(0.5)
        targets = clipboard(xs, "TARGETS").decode(errors="replace").split()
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
        time.sleep(0.3)
        xs.run("xdotool", "mousemove", "--window", main, x, y, "click", "3")
        time.sleep(0.5)
        xs.screenshot(os.path.join(out_dir, "page-popup.png"))
        xs.run("xdotool", "key", "c")
        time.sleep(0.5)
        plain = clipboard(xs, "UTF8_STRING").decode()
        check(plain == record[0].decode("cp1252"), f"the selection is copied ({plain!r})")
        close(xs, proc, main)


def main():
    return run_scenarios([print_and_copy], "print and copy")


if __name__ == "__main__":
    sys.exit(main())
