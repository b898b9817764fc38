#!/usr/bin/python3
"""End-to-end checks of the program's windows under a real window manager
(openbox on Xvfb): a window that acts modally stays above the disabled main
window and keeps the keyboard when the main window is clicked; the disabled
main window's close box does nothing; the secondary windows open centred,
in the same place each time."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from run_e2e import (ask_window_manager, check, prepared_home, run_scenarios,  # noqa: E402
                     start, wait_until)
from run_follower_e2e import Stand_in, follower_window, wait_follower  # noqa: E402

SEARCH_SIZE = (425, 148)
SONG_INFO_SIZE = (528, 245)
STYLE_SIZE = (383, 295)
SCREEN = (1024, 768)


def window_of_size(xs, size, timeout=5):
    deadline = time.time() + timeout
    while time.time() < deadline:
        for w in xs.windows(name_regex="^The Cantrix - "):
            g = xs.geometry(w)
            if g is not None and g[2:] == size:
                return w
        time.sleep(0.1)
    return None


def gone(xs, size, timeout=5):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if window_of_size(xs, size, 0.1) is None:
            return True
        time.sleep(0.1)
    return False


def ask_to_close(xs, window):
    """What a click on the window's close box does: the window manager is
    asked to close it (_NET_CLOSE_WINDOW), and sends WM_DELETE_WINDOW."""
    ask_window_manager(xs, window, "_NET_CLOSE_WINDOW", [0, 2, 0, 0, 0])


def key(xs, *keys):
    xs.run("xdotool", "key", "--clearmodifiers", *keys)


def focused(xs):
    return xs.run("xdotool", "getwindowfocus").stdout.strip()


def tell_why_still_running(xs, proc, main):
    """After a close request the program has not ended: whether its window
    is still there (the request was ignored) or gone (the program hangs on
    its way out), and where each of its threads stands."""
    shown = main in xs.windows(name_regex="^The Cantrix")
    print(f"  the program still runs; its main window is {'shown' if shown else 'gone'}; "
          f"focus on {focused(xs)}, main window {main}", flush=True)
    if shutil.which("gdb"):
        out = subprocess.run(["gdb", "-p", str(proc.pid), "-batch", "-ex", "thread apply all bt"],
                             capture_output=True, text=True, timeout=60).stdout
        print("\n".join("    " + line for line in out.splitlines() if line.startswith("#")),
              flush=True)


def above_and_focused(xs, window, main):
    stack = xs.stacking()
    focus = focused(xs)
    return (window in stack and main in stack and stack.index(window) > stack.index(main)
            and focus == window)


def holds_for(condition, timeout=5, settle=1.0):
    """Whether `condition` comes true within the time and still holds a
    moment later (after the window manager and the program have answered)."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        if condition():
            time.sleep(settle)
            if condition():
                return True
        time.sleep(0.1)
    return False


def modal_windows_stay_above(xs, program_dir, out_dir):
    print("A window that acts modally stays above the disabled main window", flush=True)
    with tempfile.TemporaryDirectory() as tmp:
        home = prepared_home(xs, program_dir, tmp)
        if home is None:
            return
        proc, main = start(xs, home)
        if main is None:
            return
        try:
            x, y, width, height = xs.geometry(main)
            for name, opener, size in (("search window", ("space",), SEARCH_SIZE),
                                       ("song info window", ("alt+i",), SONG_INFO_SIZE)):
                xs.run("xdotool", "windowactivate", "--sync", main)
                key(xs, *opener)
                window = window_of_size(xs, size)
                if not check(window is not None, f"the {name} opens"):
                    continue
                check(holds_for(lambda: above_and_focused(xs, window, main)),
                      f"the {name} is above the main window and has the focus")
                # A click on the disabled main window's page.
                xs.run("xdotool", "mousemove", "--window", main, str(width - 80), "60",
                       "click", "1")
                check(holds_for(lambda: above_and_focused(xs, window, main)),
                      f"after a click on the main window, the {name} stays above it "
                      "and keeps the focus")
                xs.screenshot(os.path.join(out_dir, f"click-behind-{size[0]}.png"))
                # The main window's close box.
                ask_to_close(xs, main)
                # A while in which the program would end if the request
                # went through.
                time.sleep(1.5)
                check(proc.poll() is None, f"the main window's close box does nothing while "
                      f"the {name} is open")
                check(window_of_size(xs, size, 1) is not None, f"the {name} stays open")
                xs.run("xdotool", "windowactivate", "--sync", window)
                key(xs, "Escape")
                check(gone(xs, size), f"Escape closes the {name}")
            # With no other window open, the main window has the keyboard
            # again, and its close box ends the program.
            check(holds_for(lambda: focused(xs) == main),
                  "the main window has the focus again")
            ask_to_close(xs, main)
            try:
                code = proc.wait(15)
            except subprocess.TimeoutExpired:
                code = None
                tell_why_still_running(xs, proc, main)
            check(code == 0, f"then the close box ends the program (exit code {code})")
        finally:
            if proc.poll() is None:
                proc.kill()


def centred(geometry):
    x, y, w, h = geometry
    # The client area, the title bar above it: centred within the frame's
    # height.
    return abs(x + w / 2 - SCREEN[0] / 2) <= 2 and abs(y + h / 2 - SCREEN[1] / 2) <= 30


def windows_open_in_one_place(xs, program_dir, out_dir):
    print("Secondary windows open centred, in the same place each time", flush=True)
    with tempfile.TemporaryDirectory() as tmp:
        home = prepared_home(xs, program_dir, tmp)
        if home is None:
            return
        proc, main = start(xs, home)
        if main is None:
            return
        player = None
        try:
            openers = (
                ("style dialog", STYLE_SIZE, lambda: key(xs, "F10", "s"), ("Escape",)),
                ("search window", SEARCH_SIZE, lambda: key(xs, "space"), ("Escape",)),
                ("song info window", SONG_INFO_SIZE, lambda: key(xs, "alt+i"), ("Escape",)),
            )
            for name, size, open_it, close_keys in openers:
                places = []
                for _ in range(3):
                    xs.run("xdotool", "windowactivate", "--sync", main)
                    open_it()
                    window = window_of_size(xs, size)
                    if not check(window is not None, f"the {name} opens"):
                        break
                    # Where the window comes to stand once placed.
                    places.append(wait_until(lambda: xs.geometry(window),
                                             lambda g: g is not None and centred(g)))
                    xs.run("xdotool", "windowactivate", "--sync", window)
                    key(xs, *close_keys)
                    check(gone(xs, size), f"the {name} closes")
                if places:
                    check(len(set(places)) == 1, f"the {name} opens in one place ({places})")
                    check(centred(places[0]), f"the {name} opens centred ({places[0]})")
            # The follower window, offered for three songs in turn and closed
            # with Escape (its Close button) each time.
            player = Stand_in("test_player.py", "Winamp", xs.env)
            places = []
            for title in ("Slow Fire", "Cabin Light", "Pilot Light"):
                player.say(f"title 12. The Cantrix - {title} - Winamp")
                if not check(wait_follower(xs, True, 6), f"the follower window offers {title}"):
                    break
                hook = follower_window(xs)
                places.append(wait_until(lambda: xs.geometry(hook),
                                         lambda g: g is not None and centred(g)))
                xs.run("xdotool", "windowactivate", "--sync", hook)
                key(xs, "Escape")
                check(wait_follower(xs, False, 5), "Escape closes the follower window")
            if places:
                check(len(set(places)) == 1, f"the follower window opens in one place ({places})")
                check(centred(places[0]), f"the follower window opens centred ({places[0]})")
        finally:
            if player is not None:
                player.close()
            if proc.poll() is None:
                proc.kill()


def main():
    return run_scenarios([modal_windows_stay_above, windows_open_in_one_place],
                         "window manager")


if __name__ == "__main__":
    sys.exit(main())
