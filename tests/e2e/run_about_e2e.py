#!/usr/bin/python3
"""The About window of the real program under a real X server.

Opens it from the Help menu with the keyboard, checks its size and the
product picture against the picture file, types the hidden word and finds
the sprite drawn over the window (and only the sprite changed), keeps
screenshots, and closes it with "OK", which takes the sprite away with it.
"""

import os
import sys
import tempfile
import time

from PIL import Image, ImageChops, ImageStat

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_e2e import check, close, prepared_home, run_scenarios, start  # noqa: E402

SOURCE_DIR = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
TITLE = "^The Cantrix - About$"


def grab(xs, window, path):
    xs.run("import", "-window", window, path)
    return Image.open(path).convert("RGB")


def sprite_pixels(image, box):
    """Pixels in the sprite's body colours (slate blues)."""
    return sum(1 for r, g, b in image.crop(box).getdata() if b > r + 30 and b > g + 10)


def about_window(xs, program_dir, out_dir):
    print("About window", flush=True)
    with tempfile.TemporaryDirectory() as tmp:
        home = prepared_home(xs, program_dir, tmp)
        if home is None:
            return
        proc, main = start(xs, home)
        if not check(main is not None, "the main window appears again"):
            return
        xs.run("xdotool", "mousemove", "0", "0")
        xs.run("xdotool", "windowactivate", "--sync", main)
        xs.run("xdotool", "key", "--window", main, "alt+h")
        time.sleep(0.5)
        xs.run("xdotool", "key", "a")
        about = xs.wait_window(TITLE, 10)
        if check(about is not None, "Help > About opens \"The Cantrix - About\""):
            time.sleep(0.8)
            w, h = xs.geometry(about)[2:]
            check((w, h) == (560, 281), f"the client area is 560 x 281 ({w} x {h})")
            before = grab(xs, about, os.path.join(out_dir, "about.png"))
            expected = Image.open(os.path.join(SOURCE_DIR, "resources", "aboutpic.jpg")).convert("RGB")
            diff = ImageStat.Stat(ImageChops.difference(before.crop((6, 6, 141, 130)), expected))
            mean = sum(diff.mean) / 3
            check(mean < 3, f"the product picture is shown (mean difference {mean:.2f})")

            xs.run("xdotool", "type", "--delay", "30", "velvet")
            xs.run("xdotool", "type", "--delay", "30", "harbour")
            time.sleep(0.35)
            xs.screenshot(os.path.join(out_dir, "about-sprite-screen.png"))
            after = grab(xs, about, os.path.join(out_dir, "about-sprite.png"))
            box = ImageChops.difference(before, after).getbbox()
            if check(box is not None, "typing the word draws something over the window"):
                bw, bh = box[2] - box[0], box[3] - box[1]
                check(bw <= 32 and bh <= 24, f"only a 32 x 24 sprite changed the window ({box})")
                body = sprite_pixels(after, box)
                check(body > 100, f"the sprite's body shows ({body} slate pixels)")
            time.sleep(1.0)
            moved = grab(xs, about, os.path.join(out_dir, "about-sprite-later.png"))
            later = ImageChops.difference(before, moved).getbbox()
            check(later is not None and later != box, f"the sprite drifts ({box} -> {later})")

            # "OK" along the bottom right hides the window and its sprite.
            xs.run("xdotool", "mousemove", "--window", about, "452", "264", "click", "1")
            time.sleep(0.8)
            check(not xs.windows(name_regex=TITLE), "\"OK\" closes the window")
            xs.run("xdotool", "mousemove", "0", "0")
            xs.run("xdotool", "windowactivate", "--sync", main)
            xs.run("xdotool", "key", "--window", main, "alt+h")
            time.sleep(0.5)
            xs.run("xdotool", "key", "a")
            about = xs.wait_window(TITLE, 10)
            if check(about is not None, "the About window opens again"):
                time.sleep(0.8)
                again = grab(xs, about, os.path.join(out_dir, "about-again.png"))
                check(ImageChops.difference(before, again).getbbox() is None,
                      "shown again, it has no sprite")
                xs.run("xdotool", "mousemove", "--window", about, "452", "264", "click", "1")
                time.sleep(0.5)
        close(xs, proc, main)


def main():
    return run_scenarios([about_window], "About window")


if __name__ == "__main__":
    sys.exit(main())
