#!/usr/bin/python3
"""End-to-end checks of the main window's layout under Xvfb with openbox.

The real program: it opens centred, the window manager keeps it from being
made smaller than its minimum size, maximising and restoring brings every
control back (the restored window is the same picture as before), the Exit
button keeps its distance to the corner when maximised, and the splitter,
dragged with the X server's own mouse, moves and is saved ("SP:"). Then the
widget test of maximising and restoring runs on the same X session, where it
records every control's geometry both ways (screens of other pixel densities:
run_hidpi_e2e.py). Screenshots go to the output directory.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

from PIL import Image, ImageChops

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import run_e2e  # noqa: E402
from run_e2e import (XSession, ask_window_manager, check, close, edit_settings,  # noqa: E402
                     prepared_home, settings_of, start, still_picture, wait_until)

SCREEN = (1024, 768)
# The window's outer size in its design frame (client area plus 8 x 46).
DESIGN_OUTER = (447, 451)
DESIGN_CLIENT = (439, 405)
MIN_CLIENT = (439, 254)


def frame_extents(xs, window):
    """left, right, top, bottom of the window manager's frame."""
    out = xs.run("xprop", "-id", window, "_NET_FRAME_EXTENTS").stdout
    if "=" not in out:
        return (0, 0, 0, 0)
    return tuple(int(v) for v in out.split("=", 1)[1].split(","))


def client_origin(xs, window):
    """The client window's top left corner on the screen, from xwininfo
    (xdotool counts the frame in twice)."""
    values = {}
    for line in xs.run("xwininfo", "-id", window).stdout.splitlines():
        if ":" in line:
            key, value = line.split(":", 1)
            values[key.strip()] = value.strip()
    return int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"])


def set_maximised(xs, window, on):
    """Asks the window manager, as a pager would, to maximise or restore."""
    ask_window_manager(xs, window, "_NET_WM_STATE",
                       [1 if on else 0, "_NET_WM_STATE_MAXIMIZED_HORZ",
                        "_NET_WM_STATE_MAXIMIZED_VERT", 1, 0])


def wait_maximised(xs, window, on, timeout=5):
    """Waits until the window manager states the window (not) maximised."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        state = xs.run("xprop", "-id", window, "_NET_WM_STATE").stdout
        if ("_NET_WM_STATE_MAXIMIZED_HORZ" in state) == on:
            return True
        time.sleep(0.1)
    return False


def client_geometry(xs, window):
    """x, y, width, height of the client window on the screen."""
    geometry = xs.geometry(window)
    return client_origin(xs, window) + geometry[2:]


def wait_size(xs, window, test, timeout=15):
    """The client window's geometry once `test` holds for the window's."""
    wait_until(lambda: xs.geometry(window), lambda g: g is not None and test(g),
               timeout=timeout)
    return client_geometry(xs, window)


def window_picture(shot, geometry):
    x, y, width, height = geometry
    return shot.crop((x, y, x + width, y + height))


def menu_bar_height(geometry):
    return geometry[3] - DESIGN_CLIENT[1]


def away_with_the_mouse(xs):
    xs.run("xdotool", "mousemove", "0", "0")


def same_picture(xs, geometry, path, before):
    """The window's picture on a screenshot once it is `before` again (or
    the last one taken when it does not come)."""
    return wait_until(lambda: window_picture(xs.screenshot(path), geometry),
                      lambda picture: difference_box(before, picture) is None)


def difference_box(a, b):
    return ImageChops.difference(a.convert("RGB"), b.convert("RGB")).getbbox()


def centred_and_minimum(xs, home, out_dir):
    print("Opens centred; the minimum size holds", flush=True)
    proc, main = start(xs, home)
    if not check(main is not None, "the main window appears"):
        return
    geometry = wait_until(lambda: xs.geometry(main),
                          lambda g: g[2] == DESIGN_CLIENT[0] and menu_bar_height(g) > 0)
    bar = menu_bar_height(geometry)
    check(geometry[2] == DESIGN_CLIENT[0] and bar > 0,
          f"it opens at the design size ({geometry[2]} x {geometry[3]}, menu bar {bar})")

    def frame_place():
        left, right, top, bottom = frame_extents(xs, main)
        client_x, client_y = client_origin(xs, main)
        return client_x - left, client_y - top

    want = ((SCREEN[0] - DESIGN_OUTER[0]) // 2, (SCREEN[1] - DESIGN_OUTER[1]) // 2)
    frame_x, frame_y = wait_until(frame_place, lambda place: place == want)
    check((frame_x, frame_y) == want,
          f"it opens centred: frame at {frame_x}, {frame_y} (wanted {want})")

    hints = xs.run("xprop", "-id", main, "WM_NORMAL_HINTS").stdout
    check(f"minimum size: {MIN_CLIENT[0]} by {MIN_CLIENT[1] + bar}" in hints,
          "the window manager is told the minimum size: " +
          " ".join(line.strip() for line in hints.splitlines() if "minimum" in line))
    xs.run("xdotool", "windowsize", "--sync", main, "200", "120")
    smallest = wait_size(xs, main, lambda g: g[2:] == (MIN_CLIENT[0], MIN_CLIENT[1] + bar))
    check(smallest[2:] == (MIN_CLIENT[0], MIN_CLIENT[1] + bar),
          f"asked for 200 x 120 the window manager keeps {smallest[2]} x {smallest[3]}")
    away_with_the_mouse(xs)
    shot = xs.screenshot(os.path.join(out_dir, "screen-minimum.png"))
    window_picture(shot, smallest).save(os.path.join(out_dir, "main-minimum.png"))
    # Exit keeps its distance to the bottom right corner at the minimum too.
    code = close(xs, proc, main)
    check(code == 0, f"Exit at the minimum size ends the program (exit code {code})")
    saved = settings_of(home)
    check(saved[0:2] == [b"BWW:447", b"BWH:300"], f"the minimum outer size is saved ({saved[0:2]})")
    edit_settings(home, line_0=b"BWW:447", line_1=b"BWH:451")


def maximise_and_restore(xs, home, out_dir):
    print("Maximise and restore", flush=True)
    proc, main = start(xs, home)
    if not check(main is not None, "the main window appears"):
        return
    away_with_the_mouse(xs)
    normal = client_geometry(xs, main)
    before = still_picture(lambda: window_picture(
        xs.screenshot(os.path.join(out_dir, "screen-normal.png")), normal))
    before.save(os.path.join(out_dir, "main-normal.png"))
    for attempt in range(2):
        set_maximised(xs, main, True)
        check(wait_maximised(xs, main, True), "the window manager maximises the window")
        big = wait_size(xs, main, lambda g: g[2] > 900 and g[3] > 600)
        check(big[2] > 900 and big[3] > 600, f"maximised ({big[2]} x {big[3]})")
        away_with_the_mouse(xs)
        shot = xs.screenshot(os.path.join(out_dir, "screen-maximised.png"))
        window_picture(shot, big).save(os.path.join(out_dir, "main-maximised.png"))
        set_maximised(xs, main, False)
        check(wait_maximised(xs, main, False), "the window manager restores the window")
        back = wait_size(xs, main, lambda g: g[2:] == normal[2:])
        check(back[2:] == normal[2:], f"restored to {back[2]} x {back[3]}")
        away_with_the_mouse(xs)
        after = same_picture(xs, back, os.path.join(out_dir, "screen-restored.png"), before)
        after.save(os.path.join(out_dir, "main-restored.png"))
        difference = difference_box(before, after)
        check(difference is None,
              f"after restoring ({attempt + 1}) the window is the same picture as before"
              f" (differs in {difference})")
    # Maximised, Exit is still found at its distance to the bottom right corner.
    set_maximised(xs, main, True)
    wait_size(xs, main, lambda g: g[2] > 900 and g[3] > 600)
    code = close(xs, proc, main)
    check(code == 0, f"Exit of the maximised window ends the program (exit code {code})")
    saved = settings_of(home)
    check(saved[2] == b"BWS:Max", f"the maximised state is saved ({saved[2]!r})")

    # Started maximised, it restores to its design size with every control
    # in its place.
    proc, main = start(xs, home)
    if check(main is not None, "the main window appears again"):
        check(wait_maximised(xs, main, True), "it opens maximised")
        set_maximised(xs, main, False)
        check(wait_maximised(xs, main, False), "the window manager restores the window")
        back = wait_size(xs, main, lambda g: g[2:] == normal[2:])
        away_with_the_mouse(xs)
        after = same_picture(xs, back, os.path.join(out_dir, "screen-restored.png"), before)
        difference = difference_box(before, after)
        check(back[2:] == normal[2:] and difference is None,
              f"restored from a maximised start it is the same picture as the normal window"
              f" ({back[2]} x {back[3]}, differs in {difference})")
        check(close(xs, proc, main) == 0, "the program ends")
    edit_settings(home, line_0=b"BWW:447", line_1=b"BWH:451", line_2=b"BWS:Nor")


def splitter_drag(xs, home, out_dir):
    print("The splitter, dragged with the mouse", flush=True)
    # Then from 241 to 5 pixels from the window's left edge: the list stops
    # at its minimum of 2 (the splitter at 3).
    for move_by, saved_position in ((80, b"SP:241"), (-240, b"SP:3")):
        position = int(settings_of(home)[3][3:])
        proc, main = start(xs, home)
        if not check(main is not None, "the main window appears"):
            return
        geometry = client_geometry(xs, main)
        bar = menu_bar_height(geometry)
        # The splitter's middle: the panel's left edge is 2, the splitter 5 wide.
        x, y = 2 + position + 2, bar + 150
        xs.run("xdotool", "mousemove", "--window", main, str(x), str(y), "mousedown", "1")
        # The drag in steps, paced as a hand moves; then a moment for the
        # kept screenshot to show it (nothing is checked on it).
        for step in range(1, 6):
            xs.run("xdotool", "mousemove", "--window", main, str(x + move_by * step // 5), str(y))
            time.sleep(0.05)
        time.sleep(0.3)
        if move_by > 0:
            xs.screenshot(os.path.join(out_dir, "screen-splitter-dragging.png"))
            window_picture(Image.open(os.path.join(out_dir, "screen-splitter-dragging.png")),
                           geometry).save(os.path.join(out_dir, "main-splitter-dragging.png"))
        xs.run("xdotool", "mouseup", "1")
        # A pause before the next move, as a user makes it; where the
        # splitter stands is read from the settings file once it has ended.
        time.sleep(0.5)
        away_with_the_mouse(xs)
        if move_by > 0:
            shot = xs.screenshot(os.path.join(out_dir, "screen-splitter-released.png"))
            window_picture(shot, geometry).save(
                os.path.join(out_dir, "main-splitter-released.png"))
        check(close(xs, proc, main) == 0, "the program ends")
        saved = settings_of(home)
        check(saved[3] == saved_position,
              f"dragged by {move_by}, the splitter is saved at {saved[3]!r}"
              f" (wanted {saved_position!r})")
    edit_settings(home, line_3=b"SP:161")


def widget_test_under_window_manager(xs, widget_tests):
    print("Controls' geometry, maximised and restored (widget test)", flush=True)
    env = dict(xs.env, QT_QPA_PLATFORM="xcb")
    result = subprocess.run([os.path.abspath(widget_tests), "--gtest_filter=UnderWindowManager.*"], env=env,
                            capture_output=True, text=True, timeout=120)
    print(result.stdout[-6000:], flush=True)
    check(result.returncode == 0 and "[  PASSED  ] 1 test" in result.stdout
          and "SKIPPED" not in result.stdout,
          "the widget test of maximising and restoring passes under openbox")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program-dir", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--widget-tests", required=True)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    xs = XSession()
    try:
        with tempfile.TemporaryDirectory() as tmp:
            home = prepared_home(xs, args.program_dir, tmp)
            if check(home is not None, "the program starts once to write its settings"):
                centred_and_minimum(xs, home, args.out)
                maximise_and_restore(xs, home, args.out)
                splitter_drag(xs, home, args.out)
        widget_test_under_window_manager(xs, args.widget_tests)
    finally:
        xs.close()
    if run_e2e.FAILURES:
        print(f"{len(run_e2e.FAILURES)} check(s) failed")
        return 1
    print("All layout checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
