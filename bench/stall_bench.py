#!/usr/bin/python3
"""The longest stall of the GUI thread during each action a user takes, in the
real program on a large database, under a private X server with openbox and a
PulseAudio server of the benchmark's own (and the CUPS PDF printer for the
print). The program runs with CANTRIX_STALL_PROBE, which prints each gap of
its GUI thread's timer; a gap is counted for the action during which it
ended. The floor is 50 ms: a window that paints at least that often.

    bench/stall_bench.py PROGRAM_DIR TEXTS_LRB [ACTION ...]

PROGRAM_DIR is the build's program directory (build/cantrix), TEXTS_LRB a
database made by tools/gen_large_db.py (100,000 songs). With ACTION names,
only those run (after the ones they need).
"""

import glob
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "support"))
import run_e2e  # noqa: E402
from pulse_session import PulseSession  # noqa: E402

FLOOR_MS = 50.0
REPORT_ABOVE_MS = 5


class Program:
    """The program running with its stall probe and control map."""

    def __init__(self, xs, home, env):
        self.xs = xs
        self.map_path = os.path.join(home, "controls.json")
        self.log_path = os.path.join(home, "stalls.log")
        env = dict(env, CANTRIX_STALL_PROBE=str(REPORT_ABOVE_MS), CANTRIX_CONTROL_MAP=self.map_path)
        self.log = open(self.log_path, "wb")
        self.proc = subprocess.Popen([os.path.join(home, "Cantrix")], env=env, cwd=home,
                                     stdout=self.log, stderr=self.log)
        self.main = xs.wait_window("^The Cantrix$", 60)

    def stalls(self):
        """(ms, ending ns) of every gap reported so far."""
        out = []
        with open(self.log_path, "rb") as f:
            for line in f.read().decode(errors="replace").splitlines():
                parts = line.split()
                if len(parts) == 4 and parts[0] == "gui-stall" and parts[2] == "ending":
                    out.append((float(parts[1]), int(parts[3])))
        return out

    def control(self, title, name, timeout=15):
        """x, y, w, h of a control in its window's client area."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            try:
                with open(self.map_path) as f:
                    windows = json.load(f)["windows"]
            except (OSError, ValueError, KeyError):
                windows = []
            for w in windows:
                if w.get("title") == title:
                    for c in w.get("controls", []):
                        if c[0] == name:
                            return tuple(c[1:])
            time.sleep(0.1)
        return None

    def click(self, window, x, y):
        self.xs.run("xdotool", "mousemove", "--window", window, str(int(x)), str(int(y)),
                    "click", "1")

    def click_control(self, name, dx, dy, title="The Cantrix", window=None):
        place = self.control(title, name)
        if place is None:
            raise RuntimeError(f"no control {name} in {title}")
        self.click(window or self.main, place[0] + dx, place[1] + dy)

    def key(self, *keys):
        self.xs.run("xdotool", "key", *keys)

    def menu_command(self, letter, title_regex):
        """Song menu, then the item of `letter`; the window it opens."""
        window = run_e2e.song_menu_command(self.xs, self.main, letter, title_regex)
        if window is None:
            self.xs.screenshot(os.path.join(tempfile.gettempdir(), "cantrix-stalls-menu.png"))
            raise RuntimeError(f"no window {title_regex}")
        return window

    def activate(self, window=None):
        self.xs.run("xdotool", "windowactivate", "--sync", window or self.main)

    def end(self):
        self.proc.kill()
        self.proc.wait()


def measure(program, name, action, settle=1.0):
    """Runs `action` (which returns once the action's work is done) and gives
    the longest gap that ended from its start to `settle` s after it."""
    time.sleep(settle)
    started = time.monotonic_ns()
    action()
    time.sleep(settle)
    ended = time.monotonic_ns()
    gaps = [ms for ms, at in program.stalls() if started <= at <= ended]
    if os.environ.get("STALL_DETAIL"):
        print("    " + " ".join("%.0f@%.2f" % (ms, (at - started) / 1e9)
                                for ms, at in program.stalls()
                                if started <= at <= ended and ms >= 40))
    longest = max(gaps, default=0.0)
    took = (ended - started) / 1e9 - settle
    print(f"  {name:<34} longest stall {longest:7.1f} ms  ({longest / FLOOR_MS:5.2f} x floor; "
          f"{len(gaps)} gaps over {REPORT_ABOVE_MS} ms; took {took:.2f} s)", flush=True)
    return longest


def wait_for(condition, timeout=120):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if condition():
            return True
        time.sleep(0.02)
    return False


def pdf_files(pdf_dir):
    return {p: os.stat(p).st_mtime_ns for p in glob.glob(os.path.join(pdf_dir, "*.pdf"))}


def main():
    program_dir, texts = sys.argv[1], sys.argv[2]
    only = set(sys.argv[3:])
    xs = run_e2e.XSession("1280x1024x24")
    pulse = PulseSession()
    tmp = tempfile.mkdtemp(prefix="cantrix-stalls-")
    results = {}
    try:
        home = run_e2e.copy_program(program_dir, tmp)
        shutil.copy(texts, os.path.join(home, "Texts.lrb"))
        env = dict(xs.env, PULSE_SERVER=pulse.server_address)
        # A first start writes the settings; the splash then waits no more.
        first = Program(xs, home, env)
        run_e2e.close(xs, first.proc, first.main)
        run_e2e.edit_settings(home, line_6=b"SplSec:0")
        p = Program(xs, home, env)
        if p.main is None:
            print("the program did not start")
            return 1
        time.sleep(3)
        perf = None
        if os.environ.get("STALL_PERF"):
            # A profile of the GUI thread's work, for finding what stalls it.
            perf = subprocess.Popen(["perf", "record", "-g", "-o", os.environ["STALL_PERF"],
                                     "-t", str(p.proc.pid)], stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
            time.sleep(1)
        out = os.path.join(tmp, "out")
        os.mkdir(out)

        def wanted(name):
            return not only or name in only

        def play():
            start = pulse.recorded()
            p.click_control("SpeedButton4", 20, 10)
            pulse.first_sound_after(start, 30)

        def stop():
            p.click_control("SpeedButton5", 20, 10)

        def list_key(key):
            def run():
                p.activate()
                p.key(key)
                time.sleep(1.5)
            return run

        def order(album):
            def run():
                p.click_control("RadioGroup1", 12, 36 if album else 20)
                time.sleep(2.0)
            return run

        def header_click():
            # Row 1 is a song of the first album; row 0 its header.
            p.activate()
            p.key("Home")
            time.sleep(0.5)
            p.key("Down")
            time.sleep(0.5)
            place = p.control("The Cantrix", "ListBox1")
            started = time.monotonic_ns()
            p.click(p.main, place[0] + 20, place[1] + 6)
            time.sleep(2.0)
            return started

        def search_nothing():
            p.activate()
            p.key("space")
            find = xs.wait_window("^The Cantrix - Search$", 10)
            xs.run("xdotool", "windowactivate", "--sync", find)
            p.click_control("RadioGroup1", 12, 36, "The Cantrix - Search", find)
            xs.run("xdotool", "windowactivate", "--sync", find)
            xs.run("xdotool", "type", "--window", find, "zyxwvut")
            time.sleep(0.3)
            xs.run("xdotool", "key", "--window", find, "Return")
            wait_for(lambda: len(xs.windows(name_regex="^The Cantrix$")) > 1)
            time.sleep(0.5)
            xs.run("xdotool", "key", "Return")
            time.sleep(0.5)
            xs.run("xdotool", "key", "Escape")

        def save_html():
            target = os.path.join(out, "page.htm")
            dialog = p.menu_command("a", "^Save Song As")
            xs.run("xdotool", "windowactivate", "--sync", dialog)
            xs.run("xdotool", "key", "ctrl+a")
            xs.run("xdotool", "type", target)
            xs.run("xdotool", "key", "Return")
            wait_for(lambda: os.path.exists(target))

        def print_pdf(pdf_dir):
            def run():
                before = pdf_files(pdf_dir)
                dialog = p.menu_command("p", "^Print")
                xs.run("xdotool", "windowactivate", "--sync", dialog)
                xs.run("xdotool", "key", "Return")
                wait_for(lambda: xs.wait_window("^Print", 0.1) is None, 600)
                wait_for(lambda: any(before.get(f) != t and os.path.getsize(f) > 0
                                     for f, t in pdf_files(pdf_dir).items()), 600)
            return run

        print("Longest stall of the GUI thread in each action (floor %.0f ms)" % FLOOR_MS,
              flush=True)
        if wanted("play"):
            results["play"] = measure(p, "Play (first, SoundFont loading)", play)
            stop()
            results["play-again"] = measure(p, "Play (SoundFont loaded)", play)
            stop()
        if wanted("end"):
            results["end"] = measure(p, "End in the list (by names)", list_key("End"))
        if wanted("order") or wanted("header") or wanted("save") or wanted("print"):
            results["order-albums"] = measure(p, "switch to album order", order(True))
        if wanted("header"):
            results["header"] = measure(p, "click an album header", header_click)
        if wanted("end"):
            results["end-albums"] = measure(p, "End in the list (by albums)", list_key("End"))
            p.activate()
            p.key("Home")
            time.sleep(2)
        if wanted("save"):
            results["save-html"] = measure(p, "Save as HTML (album page)", save_html)
        if wanted("print"):
            from run_export_e2e import ensure_printer
            results["print"] = measure(p, "Print to the PDF printer (album page)",
                                       print_pdf(ensure_printer()))
        if wanted("order"):
            results["order-names"] = measure(p, "switch to name order", order(False))
        if wanted("search"):
            results["search"] = measure(p, "text search finding nothing", search_nothing)
        if perf is not None:
            perf.send_signal(2)
            perf.wait()
        p.end()
    finally:
        xs.close()
        pulse.close()
        shutil.rmtree(tmp, ignore_errors=True)
    print("largest: %.1f ms (%.2f x floor)" % (max(results.values(), default=0),
                                               max(results.values(), default=0) / FLOOR_MS))
    return 0


if __name__ == "__main__":
    sys.exit(main())
