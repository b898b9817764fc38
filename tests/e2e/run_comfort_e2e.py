#!/usr/bin/python3
"""Reading comfort in the real program under Xvfb and openbox, driven by keys:
the page zoomed with Ctrl+Plus and back with Ctrl+0 (the zoom shown in the
page's corner and kept over a restart), the find bar opened with Ctrl+F with
every occurrence marked and closed with Escape, Alt+Down and Alt+Up from song
to song, and the page following the melody (played through a PulseAudio
server of the test's own) until it is scrolled by hand. What is on screen is
read from screenshots of the window at the places the program's control map
gives.
"""

import json
import os
import sys
import tempfile
import time

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

import run_e2e  # noqa: E402
from run_e2e import XSession, check, close, prepared_home, still_picture, wait_until  # noqa: E402
from pulse_session import PulseSession  # noqa: E402

# The marks of the find bar's occurrences, and the zoom note's background.
MATCH = (255, 236, 110)
NOTE = (255, 255, 225)
FIRST_TITLE = "Wake Up, Callow Bay"
SECOND_TITLE = "Sixteen Volts of Nothing"


def near(colour, expected, tolerance=8):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


def count_colour(image, box, colour):
    return sum(1 for p in image.crop(box).getdata() if near(p, colour))


def controls(map_path):
    """The main window's controls by name: (x, y, w, h) in its client area."""
    try:
        with open(map_path) as f:
            data = json.load(f)
    except (OSError, ValueError):
        return {}
    for w in data.get("windows", []):
        if w.get("title") == "The Cantrix":
            return {c[0]: tuple(c[1:5]) for c in w.get("controls", [])}
    return {}


def wait_controls(map_path, condition, timeout=10):
    deadline = time.time() + timeout
    while time.time() < deadline:
        found = controls(map_path)
        if condition(found):
            return found
        time.sleep(0.2)
    return controls(map_path)


def shot(xs, window, path):
    xs.run("import", "-window", window, path)
    return Image.open(path).convert("RGB")


def page_box(place):
    """The page's text area: the control without its frame and scroll bar."""
    x, y, w, h = place
    return (x + 3, y + 3, x + w - 22, y + h - 3)


def first_band(image, box):
    """Height of the first band of rows holding text (the title line), in
    the left part of the page, clear of the zoom note in its corner."""
    left, top, right, bottom = box
    region = image.crop((left, top, left + (right - left) * 6 // 10, bottom)).convert("L")
    width, height = region.size
    pixels = region.load()
    rows = [any(pixels[x, y] < 110 for x in range(width)) for y in range(height)]
    top = next((y for y, dark in enumerate(rows) if dark), None)
    if top is None:
        return 0
    bottom = top
    while bottom < height and rows[bottom]:
        bottom += 1
    return bottom - top


def keys(xs, *names):
    xs.run("xdotool", "key", "--clearmodifiers", *names)
    # A pause after the keys, as a user makes it; what they do is awaited
    # where it is checked.
    time.sleep(0.4)


def zoom_file(home):
    with open(os.path.join(home, "Cantrix.ini"), "rb") as f:
        return f.read()


def page_text(xs, window, place):
    """The page's text through the clipboard: a click, Ctrl+A, Ctrl+C."""
    x, y, w, h = place
    xs.run("xdotool", "mousemove", "--window", window, str(x + w // 2), str(y + h - 10), "click",
           "1")
    keys(xs, "ctrl+a", "ctrl+c")
    return xs.clipboard()


def reading_comfort(xs, program_dir, out_dir):
    print("Zoom, find, song to song and following the melody", flush=True)
    with tempfile.TemporaryDirectory() as tmp:
        home = prepared_home(xs, program_dir, tmp)
        if home is None:
            return
        map_path = os.path.join(tmp, "control-map.json")
        saved_env = xs.env
        xs.env = dict(xs.env, CANTRIX_CONTROL_MAP=map_path)
        try:
            proc, main = run_e2e.start(xs, home)
        finally:
            xs.env = saved_env
        if not check(main is not None, "the main window appears"):
            return
        found = wait_controls(map_path, lambda c: "RichEdit1" in c)
        if not check("RichEdit1" in found, "the control map shows the page"):
            close(xs, proc, main)
            return
        page = found["RichEdit1"]
        box = page_box(page)
        xs.run("xdotool", "windowactivate", "--sync", main)

        # Zoom: Ctrl+Plus three times is 150 %, shown in the page's corner.
        before = wait_until(lambda: shot(xs, main, os.path.join(out_dir, "zoom-100.png")),
                            lambda image: first_band(image, box) > 5)
        band100 = first_band(before, box)
        check(band100 > 5, f"the title line is drawn ({band100} pixels high)")
        keys(xs, "ctrl+plus", "ctrl+plus", "ctrl+plus")
        corner = (box[2] - 120, box[1], box[2], box[1] + 40)
        zoomed = wait_until(lambda: shot(xs, main, os.path.join(out_dir, "zoom-150.png")),
                            lambda image: first_band(image, box) >= band100 * 1.3
                            and count_colour(image, corner, NOTE) > 100)
        band150 = first_band(zoomed, box)
        check(band150 >= band100 * 1.3,
              f"Ctrl+Plus draws the page larger ({band100} -> {band150} pixels)")
        check(count_colour(zoomed, corner, NOTE) > 100, "the zoom shows in the page's corner")
        check(b"PageZoom=150\n" in wait_until(lambda: zoom_file(home),
                                              lambda data: b"PageZoom=150\n" in data),
              "Cantrix.ini keeps the zoom")
        keys(xs, "ctrl+0")
        # The page at its size again, and the note gone.
        back = wait_until(lambda: shot(xs, main, os.path.join(out_dir, "zoom-back.png")),
                          lambda image: first_band(image, box) == band100
                          and count_colour(image, corner, NOTE) < 20)
        check(first_band(back, box) == band100, "Ctrl+0 draws the page at its size again")
        check(count_colour(back, corner, NOTE) < 20, "the zoom note has gone")

        # Find on the page.
        # Find on the page: the bar takes the bottom of the page's place.
        px, py, pw, ph = page
        bottom = (px, py + ph - 22, px + pw, py + ph)
        keys(xs, "ctrl+f")
        xs.run("xdotool", "type", "--delay", "50", "the")

        def bar_and_marks(image):
            return (list(image.crop(bottom).getdata()) != list(back.crop(bottom).getdata())
                    and count_colour(image, box, MATCH) > 50)

        marked = wait_until(lambda: shot(xs, main, os.path.join(out_dir, "find-bar.png")),
                            bar_and_marks)
        check(list(marked.crop(bottom).getdata()) != list(back.crop(bottom).getdata()),
              "Ctrl+F opens the find bar under the page")
        marks = count_colour(marked, box, MATCH)
        check(marks > 50, f"every occurrence of \"the\" is marked ({marks} pixels)")
        keys(xs, "Return")
        keys(xs, "Escape")
        unmarked = wait_until(lambda: shot(xs, main, os.path.join(out_dir, "find-closed.png")),
                              lambda image: count_colour(image, box, MATCH) == 0)
        check(count_colour(unmarked, box, MATCH) == 0, "Escape closes it and takes the marks away")

        # Song to song.
        keys(xs, "alt+Down")
        text = wait_until(lambda: page_text(xs, main, page),
                          lambda text: text.startswith(SECOND_TITLE))
        check(text.startswith(SECOND_TITLE), f"Alt+Down shows song 2 ({text[:30]!r})")
        shot(xs, main, os.path.join(out_dir, "next-song.png"))
        keys(xs, "alt+Up")
        text = wait_until(lambda: page_text(xs, main, page),
                          lambda text: text.startswith(FIRST_TITLE))
        check(text.startswith(FIRST_TITLE), f"Alt+Up shows song 1 again ({text[:30]!r})")

        # Follow the melody, on a page made long by the largest zoom.
        keys(xs, "ctrl+plus", "ctrl+plus", "ctrl+plus", "ctrl+plus", "ctrl+plus", "ctrl+plus",
             "ctrl+plus", "ctrl+plus")
        xs.run("xdotool", "key", "--clearmodifiers", "ctrl+Home")
        # The page's top drawn at the largest zoom, where the following starts.
        top = wait_until(lambda: shot(xs, main, os.path.join(out_dir, "follow-start.png")),
                         lambda image: first_band(image, box) >= band100 * 3).crop(box)
        # The "Song" menu's title, then its "Follow the Melody" item by key.
        before_menu = xs.windows(class_name="Cantrix")
        xs.run("xdotool", "mousemove", "--window", main, "20", "9", "click", "1")
        xs.wait_menu(before_menu)
        keys(xs, "l")
        _, _, width, height = xs.geometry(main)
        xs.run("xdotool", "mousemove", "--window", main, str(width - 140), str(height - 45),
               "click", "1")
        deadline = time.time() + 30
        moved = False
        while time.time() < deadline and not moved:
            time.sleep(0.5)
            now = shot(xs, main, os.path.join(out_dir, "follow-playing.png")).crop(box)
            moved = list(now.getdata()) != list(top.getdata())
        check(moved, "while the melody plays the page scrolls with it")
        # A turn of the wheel over the page: the page stays where it is put.
        x, y, w, h = page
        xs.run("xdotool", "mousemove", "--window", main, str(x + w // 2), str(y + h // 2),
               "click", "4", "click", "4")
        # Following, the page moves every few hundredths of a second: once it
        # stands still, then over a while it may not move.
        held = still_picture(
            lambda: shot(xs, main, os.path.join(out_dir, "follow-stopped.png")).crop(box))
        time.sleep(2.5)
        later = shot(xs, main, os.path.join(out_dir, "follow-stopped-later.png")).crop(box)
        check(list(held.getdata()) == list(later.getdata()),
              "scrolled by hand, the page no longer follows")
        xs.run("xdotool", "mousemove", "--window", main, str(width - 30), str(height - 45),
               "click", "1")
        check(close(xs, proc, main) == 0, "the program ends")

        # The zoom outlives a restart.
        proc, main = run_e2e.start(xs, home)
        if not check(main is not None, "the main window appears again"):
            return
        again = wait_until(lambda: shot(xs, main, os.path.join(out_dir, "zoom-restarted.png")),
                           lambda image: first_band(image, box) >= band100 * 3)
        band = first_band(again, box)
        check(band >= band100 * 3, f"the page opens at 400 % again ({band} pixels)")
        check(close(xs, proc, main) == 0, "the program ends again")


def main():
    import argparse

    parser = argparse.ArgumentParser()
    parser.add_argument("--program-dir", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    xs = XSession()
    pulse = PulseSession()
    os.environ["PULSE_SERVER"] = xs.env["PULSE_SERVER"] = pulse.server_address
    try:
        reading_comfort(xs, args.program_dir, args.out)
    finally:
        pulse.close()
        xs.close()
    if run_e2e.FAILURES:
        print(f"{len(run_e2e.FAILURES)} check(s) failed")
        return 1
    print("All reading comfort checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
