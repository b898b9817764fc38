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

from PIL import Image, ImageChops, ImageStat

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_e2e import check, close, prepared_home, run_scenarios, start, wait_until  # noqa: E402

SOURCE_DIR = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
TITLE = "^The Cantrix - About$"


def grab(xs, window, path):
    xs.run("import", "-window", window, path)
    return Image.open(path).convert("RGB")


def open_about(xs, main):
    """Help > About, by keys; the window, or None."""
    xs.run("xdotool", "mousemove", "0", "0")
    xs.run("xdotool", "windowactivate", "--sync", main)
    before = xs.windows(class_name="Cantrix")
    xs.run("xdotool", "key", "--window", main, "alt+h")
    xs.wait_menu(before)
    xs.run("xdotool", "key", "a")
    return xs.wait_window(TITLE, 10)


def picture_difference(shot, expected):
    """The mean difference of the product picture's place on `shot` from
    the picture file."""
    diff = ImageStat.Stat(ImageChops.difference(shot.crop((6, 6, 141, 130)), expected))
    return sum(diff.mean) / 3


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
        about = open_about(xs, main)
        if check(about is not None, "Help > About opens \"The Cantrix - About\""):
            w, h = wait_until(lambda: xs.geometry(about)[2:], lambda size: size == (560, 281))
            check((w, h) == (560, 281), f"the client area is 560 x 281 ({w} x {h})")
            expected = Image.open(os.path.join(SOURCE_DIR, "resources", "aboutpic.jpg")).convert("RGB")
            before = wait_until(lambda: grab(xs, about, os.path.join(out_dir, "about.png")),
                                lambda shot: picture_difference(shot, expected) < 3)
            mean = picture_difference(before, expected)
            check(mean < 3, f"the product picture is shown (mean difference {mean:.2f})")

            xs.run("xdotool", "type", "--delay", "30", "velvet")
            xs.run("xdotool", "type", "--delay", "30", "harbour")

            def sprite_shown(after):
                box = ImageChops.difference(before, after).getbbox()
                return (box is not None and box[2] - box[0] <= 32 and box[3] - box[1] <= 24
                        and sprite_pixels(after, box) > 100)

            after = wait_until(lambda: grab(xs, about, os.path.join(out_dir, "about-sprite.png")),
                               sprite_shown)
            xs.screenshot(os.path.join(out_dir, "about-sprite-screen.png"))
            box = ImageChops.difference(before, after).getbbox()
            if check(box is not None, "typing the word draws something over the window"):
                bw, bh = box[2] - box[0], box[3] - box[1]
                check(bw <= 32 and bh <= 24, f"only a 32 x 24 sprite changed the window ({box})")
                body = sprite_pixels(after, box)
                check(body > 100, f"the sprite's body shows ({body} slate pixels)")

            def sprite_place():
                moved = grab(xs, about, os.path.join(out_dir, "about-sprite-later.png"))
                return ImageChops.difference(before, moved).getbbox()

            later = wait_until(sprite_place, lambda place: place is not None and place != box)
            check(later is not None and later != box, f"the sprite drifts ({box} -> {later})")

            # "OK" along the bottom right hides the window and its sprite.
            xs.run("xdotool", "mousemove", "--window", about, "452", "264", "click", "1")
            check(not wait_until(lambda: xs.windows(name_regex=TITLE), lambda w: not w),
                  "\"OK\" closes the window")
            about = open_about(xs, main)
            if check(about is not None, "the About window opens again"):
                # Drawn whole: the product picture shows.
                again = wait_until(
                    lambda: grab(xs, about, os.path.join(out_dir, "about-again.png")),
                    lambda shot: picture_difference(shot, expected) < 3)
                check(ImageChops.difference(before, again).getbbox() is None,
                      "shown again, it has no sprite")
                xs.run("xdotool", "mousemove", "--window", about, "452", "264", "click", "1")
                wait_until(lambda: xs.windows(name_regex=TITLE), lambda w: not w)
        close(xs, proc, main)


def main():
    return run_scenarios([about_window], "About window")


if __name__ == "__main__":
    sys.exit(main())
