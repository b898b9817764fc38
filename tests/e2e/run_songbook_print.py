#!/usr/bin/python3
"""Printing a songbook: one job on a CUPS PDF printer, under the print title.

Starts the CUPS scheduler with a cups-pdf printer named PDF (as the print
test does), runs the widget test that prints the book of one album on it
through the songbook dialog, and reads the job's PDF back: the job's title,
its page count against the book's, and every title of the contents.
"""

import argparse
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_export_e2e import JOB_TITLE, ensure_printer, pdf_files, printed_pdf  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--widget-tests", required=True)
    args = parser.parse_args()

    pdf_dir = ensure_printer()
    before = pdf_files(pdf_dir)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", LC_ALL="C.UTF-8",
               CANTRIX_SONGBOOK_PRINTER="PDF")
    run = subprocess.run([args.widget_tests, "--gtest_filter=SongbookPrint.*"], env=env,
                         capture_output=True, text=True, timeout=300)
    print(run.stdout[-3000:])
    if run.returncode != 0 or "songbook-pages" not in run.stdout:
        print("FAIL: the songbook was not printed", file=sys.stderr)
        print(run.stderr[-3000:], file=sys.stderr)
        return 1
    pages = int(run.stdout.split("songbook-pages ")[1].split()[0])
    entries = [line[len("songbook-entry "):] for line in run.stdout.splitlines()
               if line.startswith("songbook-entry ")]

    pdf = printed_pdf(pdf_dir, before, 120)
    failures = []
    if pdf is None:
        failures.append("the job reaches the PDF printer")
    else:
        info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
        if JOB_TITLE not in info:
            failures.append(f"the job is titled {JOB_TITLE!r}: {info}")
        got = [line.split()[-1] for line in info.splitlines() if line.startswith("Pages:")]
        if got != [str(pages)]:
            failures.append(f"one job of the book's {pages} pages (got {got})")
        text = " ".join(subprocess.run(["pdftotext", pdf, "-"], capture_output=True,
                                       text=True).stdout.split())
        for e in entries:
            if " ".join(e.split()) not in text:
                failures.append(f"{e!r} printed")
    for f in failures:
        print("FAIL:", f, file=sys.stderr)
    if not failures:
        print(f"ok: {pdf}: {pages} pages, {len(entries)} contents lines")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
