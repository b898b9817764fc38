#!/usr/bin/python3
"""The song info window of the real program under a real X server.

Selects a song on a known album through the settings file, opens the window
with the main window's "Song Info" button, checks its size, its red title and
the cover against the picture file, keeps a screenshot, and closes it again.
"""

import os
import sys
import tempfile

from PIL import Image, ImageChops, ImageStat

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_e2e import check, close, prepared_home, run_scenarios, start, wait_until  # noqa: E402

SOURCE_DIR = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
# Song 67, "Glass Highway", whose album line is "Album: GLASS HIGHWAY": row 66
# in name order, the tenth album of the table.
SONG_ROW = 66
COVER = "PIC10"


def red_pixels(image, box):
    return sum(1 for r, g, b in image.crop(box).getdata() if r > 170 and g < 80 and b < 80)


def record_lines(image):
    return sum(1 for v in image.crop((1, 27, 527, 80)).convert("L").getdata() if v < 90)


def cover_difference(image, expected):
    diff = ImageStat.Stat(ImageChops.difference(image.crop((1, 123, 121, 243)), expected))
    return sum(diff.mean) / 3


def song_info_window(xs, program_dir, out_dir):
    print("Song info window", flush=True)
    with tempfile.TemporaryDirectory() as tmp:
        home = prepared_home(xs, program_dir, tmp, line_8=b"LSN:%d" % SONG_ROW)
        if home is None:
            return

        proc, main = start(xs, home)
        if not check(main is not None, "the main window appears with the song selected"):
            return
        # "Song Info" sits 20 pixels above the bottom, 236 from the left.
        width, height = xs.geometry(main)[2:]
        xs.run("xdotool", "mousemove", "--window", main, "236", str(height - 20), "click", "1")
        info = xs.wait_window("^The Cantrix - Song Info$", 10)
        if check(info is not None, "the Song Info button opens \"The Cantrix - Song Info\""):
            w, h = wait_until(lambda: xs.geometry(info)[2:], lambda size: size == (528, 245))
            check((w, h) == (528, 245), f"the client area is 528 x 245 ({w} x {h})")
            path = os.path.join(out_dir, "songinfo.png")
            expected = Image.open(os.path.join(SOURCE_DIR, "resources", COVER + ".jpg")).convert("RGB")

            def grab():
                xs.run("import", "-window", info, path)
                return Image.open(path).convert("RGB")

            shot = wait_until(grab, lambda shot: red_pixels(shot, (1, 2, 523, 25)) > 40
                              and record_lines(shot) > 300
                              and cover_difference(shot, expected) < 3)
            xs.screenshot(os.path.join(out_dir, "songinfo-screen.png"))
            title_red = red_pixels(shot, (1, 2, 523, 25))
            check(title_red > 40, f"the title is drawn in red ({title_red} red pixels)")
            lines = record_lines(shot)
            check(lines > 300, f"the record lines are shown ({lines} dark pixels)")
            mean = cover_difference(shot, expected)
            check(mean < 3, f"the cover is {COVER} (mean difference {mean:.2f})")
            # "Close This Window" along the bottom right.
            xs.run("xdotool", "mousemove", "--window", info, "324", "229", "click", "1")
            check(not wait_until(lambda: xs.windows(name_regex="^The Cantrix - Song Info$"),
                                 lambda w: not w),
                  "the button closes the window")
        close(xs, proc, main)


def main():
    return run_scenarios([song_info_window], "song info")


if __name__ == "__main__":
    sys.exit(main())
