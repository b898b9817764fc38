#!/usr/bin/python3
"""The style dialog of the real program under a real X server.

Opens the dialog from the main menu ("Change Songs &Styles...", on its
"General" tab) and from the language menu ("&Choose Program Language", on its
"Language" tab), checks its size, the tiled background and the preview, keeps
a screenshot of each tab, and closes it with "Cancel".
"""

import os
import sys
import tempfile

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_e2e import (check, close, dark_pixels, prepared_home, run_scenarios, start,  # noqa: E402
                     wait_until)

CAPTION = "^The Cantrix - Change songs font$"


def open_dialog(xs, main, item, menu_x=None, menu_key=None):
    """Opens a menu, by the mouse at `menu_x` on the menu bar or by
    `menu_key`, then its item by the key `item`; the dialog, or None."""
    xs.run("xdotool", "windowactivate", "--sync", main)
    before = xs.windows(class_name="Cantrix")
    if menu_x is not None:
        # The menu bar's item, by the mouse: Alt with its letter is taken by
        # a button of the same letter.
        xs.run("xdotool", "mousemove", "--window", main, str(menu_x), "10", "click", "1")
    else:
        xs.run("xdotool", "key", "--clearmodifiers", menu_key)
    xs.wait_menu(before)
    xs.run("xdotool", "key", "--clearmodifiers", item)
    return xs.wait_window(CAPTION, 10)


def cancel(xs, dialog):
    # "Cancel" along the bottom right.
    xs.run("xdotool", "mousemove", "--window", dialog, "288", "278", "click", "1")
    return not wait_until(lambda: xs.windows(name_regex=CAPTION), lambda w: not w)


def grab(xs, dialog, path):
    xs.run("import", "-window", dialog, path)
    return Image.open(path).convert("RGB")


def language_note(shot):
    """The red pixels of the note on the "Language" tab."""
    return sum(1 for r, g, b in shot.crop((8, 150, 375, 240)).getdata()
               if r > 170 and g < 90 and b < 90)


def style_dialog(xs, program_dir, out_dir):
    print("Style dialog", flush=True)
    with tempfile.TemporaryDirectory() as tmp:
        home = prepared_home(xs, program_dir, tmp)
        if home is None:
            return
        proc, main = start(xs, home)
        if not check(main is not None, "the main window appears again"):
            return

        dialog = open_dialog(xs, main, "s", menu_x=20)
        if check(dialog is not None, "\"Change Songs Styles...\" opens the style dialog"):
            w, h = wait_until(lambda: xs.geometry(dialog)[2:], lambda size: size == (383, 295))
            check((w, h) == (383, 295), f"the client area is 383 x 295 ({w} x {h})")
            path = os.path.join(out_dir, "style-general.png")
            shot = wait_until(lambda: grab(xs, dialog, path),
                              lambda shot: dark_pixels(shot, (160, 40, 365, 250)) > 300
                              and dark_pixels(shot, (10, 30, 145, 140)) > 200)
            xs.screenshot(os.path.join(out_dir, "style-general-screen.png"))
            preview = dark_pixels(shot, (160, 40, 365, 250))
            check(preview > 300, f"the preview shows the sample page ({preview} dark pixels)")
            buttons = dark_pixels(shot, (10, 30, 145, 140))
            check(buttons > 200, f"the font buttons show their captions ({buttons} dark pixels)")
            check(cancel(xs, dialog), "\"Cancel\" closes the dialog")

        dialog = open_dialog(xs, main, "c", menu_key="alt+l")
        if check(dialog is not None, "\"Choose Program Language\" opens the style dialog"):
            path = os.path.join(out_dir, "style-language.png")
            shot = wait_until(lambda: grab(xs, dialog, path),
                              lambda shot: language_note(shot) > 100
                              and dark_pixels(shot, (8, 30, 375, 110)) > 200)
            xs.screenshot(os.path.join(out_dir, "style-language-screen.png"))
            red = language_note(shot)
            check(red > 100, f"the note is drawn in red ({red} red pixels)")
            lines = dark_pixels(shot, (8, 30, 375, 110))
            check(lines > 200, f"the language lines are shown ({lines} dark pixels)")
            check(cancel(xs, dialog), "\"Cancel\" closes the dialog again")
        close(xs, proc, main)


def main():
    return run_scenarios([style_dialog], "style dialog")


if __name__ == "__main__":
    sys.exit(main())
