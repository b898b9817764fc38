#!/usr/bin/python3
"""The help window of the real program under a real X server.

F1 in the main window opens the help book of the interface language at its
contents page: the English book with English, the Russian one, decoded from
code page 1251, with Russian. Each is kept as a screenshot, and closing the
help window leaves the program running.
"""

import os
import sys
import tempfile
import time

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_e2e import (check, close, dark_pixels, edit_settings, prepared_home,  # noqa: E402
                     run_scenarios, settings_of, start, wait_until)


def open_help_with_f1(xs, main, title, shot_path):
    xs.run("xdotool", "windowactivate", "--sync", main)
    # Pressed on the keyboard, for the window that has it: a key event sent
    # to the window itself (xdotool's --window) was now and then lost under
    # load, and no help window came.
    xs.wait_focus(main, 10)
    xs.run("xdotool", "key", "F1")
    help_window = xs.wait_window(title, 10)
    if not check(help_window is not None, f"F1 opens the help window \"{title[1:-1]}\""):
        return None

    def grab():
        xs.run("import", "-window", help_window, shot_path)
        return Image.open(shot_path).convert("RGB")

    def contents_shown(shot):
        width, height = shot.size
        return (width >= 400 and height >= 300 and
                dark_pixels(shot, (width // 3, 40, width - 20, height - 20)) > 500)

    shot = wait_until(grab, contents_shown)
    width, height = shot.size
    check(width >= 400 and height >= 300, f"the help window is {width} x {height}")
    text = dark_pixels(shot, (width // 3, 40, width - 20, height - 20))
    check(text > 500, f"the contents page is shown ({text} text pixels)")
    return help_window


def help_in_both_languages(xs, program_dir, out_dir):
    print("Help window", flush=True)
    xs.release_keys()
    with tempfile.TemporaryDirectory() as tmp:
        home = prepared_home(xs, program_dir, tmp)
        if home is None:
            return

        proc, main = start(xs, home)
        help_window = open_help_with_f1(xs, main, "^The Cantrix Help$",
                                        os.path.join(out_dir, "help-english.png"))
        if help_window is not None:
            xs.run("xdotool", "windowactivate", "--sync", help_window)
            xs.run("xdotool", "key", "alt+F4")
            check(not wait_until(lambda: xs.windows(name_regex="^The Cantrix Help$"),
                                 lambda w: not w),
                  "the help window closes")
            # A moment in which the program would end if the closing ended it.
            time.sleep(0.5)
            check(proc.poll() is None, "the program runs on after the help window closed")
        close(xs, proc, main)

        lang_line = next(i for i, line in enumerate(settings_of(home))
                         if line.startswith(b"LangFile:"))
        edit_settings(home, **{f"line_{lang_line}": b"LangFile:Lang\\Russian.lng"})
        proc, main = start(xs, home)
        help_window = open_help_with_f1(xs, main, "^Справка The Cantrix$",
                                        os.path.join(out_dir, "help-russian.png"))
        if help_window is not None:
            xs.screenshot(os.path.join(out_dir, "help-russian-screen.png"))
        close(xs, proc, main)


def main():
    return run_scenarios([help_in_both_languages], "help")


if __name__ == "__main__":
    sys.exit(main())
