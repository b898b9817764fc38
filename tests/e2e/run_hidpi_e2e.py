#!/usr/bin/python3
"""The real program on screens of twice the usual pixel density, under Xvfb
with openbox.

On a 2560 x 1600 screen the desktop's density ("Xft.dpi") is 96, then 192:
at 192 the main window, the style dialog and the song info window are exactly
twice their 96-dpi size, every control (by object name, from the program's
control map) stands at the same logical place, and the 96-dpi screenshot
scaled by 2 matches the 192-dpi one control by control. On 1024 x 768 at
192 dpi the main window opens at the largest size that fits the work area.
QT_SCALE_FACTOR forces a factor. Screenshots go to the output directory.
"""

import json
import os
import sys
import tempfile
import time

from PIL import Image, ImageChops, ImageStat

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_e2e  # noqa: E402
from run_e2e import (XSession, check, close, prepared_home, still_picture,  # noqa: E402
                     wait_until)
from run_layout_e2e import client_origin  # noqa: E402
from Xlib import Xatom, display  # noqa: E402

SOURCE_DIR = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
# The screenshots the package ships for software centres (AppStream), taken
# here at 192 dpi from the bundled database.
SHIPPED = os.path.join(SOURCE_DIR, "packaging", "screenshots")
MAIN = "The Cantrix"
STYLE = "The Cantrix - Change songs font"
SONG_INFO = "The Cantrix - Song Info"
# Song 67, on a known album: its song info window shows a cover.
SONG_ROW = 66


def set_screen_dpi(xs, dpi):
    """The desktop's pixel density, as desktops set it ("Xft.dpi" in the
    root window's resources); None removes it."""
    d = display.Display(xs.display)
    root = d.screen().root
    resources = d.intern_atom("RESOURCE_MANAGER")
    if dpi is None:
        root.delete_property(resources)
    else:
        root.change_property(resources, Xatom.STRING, 8, b"Xft.dpi:\t%d\n" % dpi)
    d.sync()
    d.close()


def work_area(xs):
    """x, y, width, height of the window manager's work area."""
    out = xs.run("xprop", "-root", "_NET_WORKAREA").stdout
    return tuple(int(v) for v in out.split("=", 1)[1].split(",")[:4])


class ControlMap:
    """The map of its windows that the program keeps (CANTRIX_CONTROL_MAP)."""

    def __init__(self, path):
        self.path = path

    def windows(self):
        try:
            with open(self.path) as f:
                return json.load(f)
        except (OSError, ValueError):
            return {"windows": []}

    def window(self, title, timeout=15, size=None):
        """The map's entry of a visible window of that title (and client size)."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            for w in self.windows()["windows"]:
                if w["title"] == title and (size is None or tuple(w["geometry"][2:]) == size):
                    return w
            time.sleep(0.2)
        return None


def start_mapped(xs, home, env):
    map_path = os.path.join(home, "control-map.json")
    if os.path.exists(map_path):
        os.remove(map_path)
    saved = xs.env
    xs.env = dict(env, CANTRIX_CONTROL_MAP=map_path)
    try:
        proc, main = run_e2e.start(xs, home)
    finally:
        xs.env = saved
    return proc, main, ControlMap(map_path)


def client_shot(xs, window, path):
    """The client area of an X window, in the screen's pixels."""
    xs.run("import", "-window", window, path)
    return Image.open(path).convert("RGB")


def drawn_shot(xs, window, path, under):
    """The client area once the window has drawn it (it no longer shows
    what `under`, a screenshot taken before the window opened, had there)
    and holds still (two shots in a row are the same)."""
    def drawn(shot):
        x, y = client_origin(xs, window)
        return shot.tobytes() != under.crop((x, y, x + shot.width, y + shot.height)).tobytes()

    return still_picture(lambda: client_shot(xs, window, path), drawn)


def open_window(xs, main, x, y, caption, factor):
    """Clicks the main window at logical x, y (negative y: from the bottom)
    and waits for the window of that caption."""
    width, height = xs.geometry(main)[2:]
    if y < 0:
        y = height // factor + y
    xs.run("xdotool", "mousemove", "--window", main, str(x * factor), str(y * factor), "click",
           "1")
    return xs.wait_window(f"^{caption}$", 10)


def open_style_dialog(xs, main, factor):
    xs.run("xdotool", "windowactivate", "--sync", main)
    # The "Song" menu title, then its "Change Songs Styles..." item by key.
    before = xs.windows(class_name="Cantrix")
    xs.run("xdotool", "mousemove", "--window", main, str(20 * factor), str(9 * factor), "click",
           "1")
    xs.wait_menu(before)
    xs.run("xdotool", "key", "--clearmodifiers", "s")
    return xs.wait_window(f"^{STYLE}$", 10)


def close_window(xs, window, x, y, factor):
    """Clicks the window's closing button at logical x, y."""
    xs.run("xdotool", "mousemove", "--window", window, str(x * factor), str(y * factor), "click",
           "1")
    deadline = time.time() + 5
    while time.time() < deadline and window in xs.windows(name_regex="^The Cantrix"):
        time.sleep(0.2)
    return window not in xs.windows(name_regex="^The Cantrix")


def take_windows(xs, home, out_dir, dpi, env):
    """Main window, style dialog and song info at one density: for each, the
    control map's entry and a screenshot of the client area."""
    factor = 2 if dpi == 192 else 1
    set_screen_dpi(xs, dpi)
    taken = {}
    # What the screen shows before each window opens, to see the window drawn.
    under = xs.screenshot(os.path.join(out_dir, f"under-main-{dpi}dpi.png"))
    proc, main, cmap = start_mapped(xs, home, env)
    if not check(main is not None, f"the main window appears at {dpi} dpi"):
        return taken
    xs.run("xdotool", "mousemove", "0", "0")
    entry = cmap.window(MAIN)
    if check(entry is not None, "the program maps its main window"):
        taken[MAIN] = (entry, drawn_shot(xs, main, os.path.join(out_dir, f"main-{dpi}dpi.png"),
                                         under))
    under = xs.screenshot(os.path.join(out_dir, f"under-style-{dpi}dpi.png"))
    dialog = open_style_dialog(xs, main, factor)
    if check(dialog is not None, f"the style dialog opens at {dpi} dpi"):
        entry = cmap.window(STYLE)
        taken[STYLE] = (entry, drawn_shot(xs, dialog, os.path.join(out_dir, f"style-{dpi}dpi.png"),
                                          under))
        # "Cancel" along the bottom right.
        check(close_window(xs, dialog, 288, 278, factor), "\"Cancel\" closes it")
    under = xs.screenshot(os.path.join(out_dir, f"under-songinfo-{dpi}dpi.png"))
    # "Song Info" stands 186, 372 in the design client area: 20 above the bottom.
    info = open_window(xs, main, 236, -20, SONG_INFO, factor)
    if check(info is not None, f"the song info window opens at {dpi} dpi"):
        entry = cmap.window(SONG_INFO)
        taken[SONG_INFO] = (entry, drawn_shot(
            xs, info, os.path.join(out_dir, f"songinfo-{dpi}dpi.png"), under))
        # "Close This Window" along the bottom right.
        check(close_window(xs, info, 324, 229, factor), "its button closes it")
    check(close(xs, proc, main) == 0, f"the program ends at {dpi} dpi")
    return taken


def best_offset(small, large, box, reach=4):
    """Where the control at `box` (logical) of the 96-dpi picture, scaled by
    2, matches the 192-dpi picture best: the offset in screen pixels and the
    mean difference there."""
    x, y, w, h = box
    want = small.crop((x, y, x + w, y + h)).resize((2 * w, 2 * h), Image.BILINEAR)
    best = None
    for dy in range(-reach, reach + 1):
        for dx in range(-reach, reach + 1):
            left, top = 2 * x + dx, 2 * y + dy
            if left < 0 or top < 0 or left + 2 * w > large.width or top + 2 * h > large.height:
                continue
            got = large.crop((left, top, left + 2 * w, top + 2 * h))
            mean = sum(ImageStat.Stat(ImageChops.difference(want, got)).mean) / 3
            # The nearer offset wins a tie (a plain area matches anywhere).
            if best is None or mean < best[1] - 0.01 or (
                    mean <= best[1] + 0.01 and abs(dx) + abs(dy) < sum(map(abs, best[0]))):
                best = ((dx, dy), mean)
    return best


def compare(title, at96, at192, out_dir):
    (entry96, shot96), (entry192, shot192) = at96, at192
    size96, size192 = tuple(entry96["geometry"][2:]), tuple(entry192["geometry"][2:])
    check(entry192["dpr"] == 2 and entry96["dpr"] == 1,
          f"{title}: device pixel ratio {entry96['dpr']} at 96 dpi, {entry192['dpr']} at 192")
    check(size192 == size96, f"{title}: the same logical size ({size96} and {size192})")
    check(shot192.size == (2 * shot96.width, 2 * shot96.height),
          f"{title}: exactly twice the size on screen ({shot96.size} and {shot192.size})")
    controls96 = {c[0]: tuple(c[1:]) for c in entry96["controls"]}
    controls192 = {c[0]: tuple(c[1:]) for c in entry192["controls"]}
    check(controls96 == controls192,
          f"{title}: every control at the same logical place ({len(controls96)} controls)"
          + "".join(f"\n      {name}: {controls96.get(name)} and {controls192.get(name)}"
                    for name in sorted(set(controls96) | set(controls192))
                    if controls96.get(name) != controls192.get(name)))
    scaled = shot96.resize(shot192.size, Image.NEAREST)
    scaled.save(os.path.join(out_dir, f"{title.split(' - ')[-1]}-96dpi-scaled.png"))
    misplaced = []
    for name, box in sorted(controls96.items()):
        x, y, w, h = box
        if w < 4 or h < 4 or x < 0 or y < 0 or x + w > shot96.width or y + h > shot96.height:
            continue
        offset, mean = best_offset(shot96, shot192, box)
        # Text drawn at its real size may sit a screen pixel (half a logical
        # one) from the enlarged 96-dpi text; a control out of place by a
        # logical pixel is two screen pixels away.
        if max(abs(offset[0]), abs(offset[1])) > 1 or mean > 40:
            misplaced.append(f"{name} {box}: best match at offset {offset}, mean difference "
                             f"{mean:.1f}")
    check(not misplaced, f"{title}: the 96-dpi picture scaled by 2 matches control by control"
          + "".join("\n      " + m for m in misplaced))


def twice_the_size(xs, program_dir, out_dir):
    print("Twice the pixel density: twice the size, control by control", flush=True)
    with tempfile.TemporaryDirectory() as tmp:
        home = prepared_home(xs, program_dir, tmp, line_8=b"LSN:%d" % SONG_ROW)
        if home is None:
            return
        at96 = take_windows(xs, home, out_dir, 96, xs.env)
        at192 = take_windows(xs, home, out_dir, 192, xs.env)
        set_screen_dpi(xs, None)
        for title in (MAIN, STYLE, SONG_INFO):
            if check(title in at96 and title in at192 and at96[title][0] and at192[title][0],
                     f"{title}: seen at both densities"):
                compare(title, at96[title], at192[title], out_dir)
        for title, name in ((MAIN, "main-window.png"), (SONG_INFO, "song-info.png"),
                            (STYLE, "style-dialog.png")):
            if title in at192:
                shipped_screenshot(at192[title][1], name, out_dir)


def shipped_screenshot(shot, name, out_dir):
    """Keeps `shot` as the package's screenshot `name` and checks that the
    shipped one is still what the program shows."""
    shot.save(os.path.join(out_dir, name))
    path = os.path.join(SHIPPED, name)
    shipped = Image.open(path).convert("RGB") if os.path.exists(path) else None
    same = shipped is not None and shipped.size == shot.size
    mean = sum(ImageStat.Stat(ImageChops.difference(shipped, shot)).mean) / 3 if same else None
    check(same and mean < 4,
          f"the shipped screenshot {name} shows the program as it is"
          f" (mean difference {mean if mean is None else round(mean, 2)}; to renew it:"
          f" cp {os.path.join(out_dir, name)} {path})")


def forced_factor(xs, program_dir, out_dir):
    print("A factor forced with QT_SCALE_FACTOR", flush=True)
    with tempfile.TemporaryDirectory() as tmp:
        home = prepared_home(xs, program_dir, tmp)
        if home is None:
            return
        for dpi, factor in ((96, "2"), (192, "1")):
            set_screen_dpi(xs, dpi)
            proc, main, cmap = start_mapped(xs, home, dict(xs.env, QT_SCALE_FACTOR=factor))
            if check(main is not None, f"the main window appears ({dpi} dpi, factor {factor})"):
                entry = cmap.window(MAIN)
                width = wait_until(lambda: xs.geometry(main)[2], lambda w: w == 439 * int(factor))
                check(entry is not None and entry["dpr"] == int(factor)
                      and width == 439 * int(factor),
                      f"at {dpi} dpi QT_SCALE_FACTOR={factor} gives factor {factor}"
                      f" (window {width} wide)")
                check(close(xs, proc, main) == 0, "the program ends")
        set_screen_dpi(xs, None)


def fits_a_small_screen(xs, program_dir, out_dir):
    print("1024 x 768 at 192 dpi: the window fits the work area", flush=True)
    small = XSession(screen="1024x768x24")
    try:
        set_screen_dpi(small, 192)
        with tempfile.TemporaryDirectory() as tmp:
            home = prepared_home(small, program_dir, tmp)
            if home is None:
                return
            proc, main, cmap = start_mapped(small, home, small.env)
            if check(main is not None, "the main window appears"):
                area = work_area(small)
                deadline = time.time() + 10
                frame = None
                while time.time() < deadline:
                    entry = cmap.window(MAIN)
                    if entry and entry["frame"][2:] != entry["geometry"][2:]:
                        frame = entry["frame"]
                        if frame[3] * 2 <= area[3]:
                            break
                    time.sleep(0.3)
                small.screenshot(os.path.join(out_dir, "small-screen-192dpi.png"))
                x, y, w, h = (2 * v for v in frame) if frame else (0, 0, 0, 0)
                check(frame is not None and x >= area[0] and y >= area[1]
                      and x + w <= area[0] + area[2] and y + h <= area[1] + area[3],
                      f"the framed window {x}, {y}, {w} x {h} lies in the work area {area}")
                check(entry is not None and entry["geometry"][2] == 439,
                      f"only its height gives way (client {entry and entry['geometry'][2:]})")
                # The song info window, 528 wide, is wider than the work area's
                # 512 logical pixels: its left edge stays on the screen.
                info = open_window(small, main, 236, -20, SONG_INFO, 2)
                if check(info is not None, "the song info window opens"):
                    entry = cmap.window(SONG_INFO)
                    small.screenshot(os.path.join(out_dir, "small-screen-songinfo-192dpi.png"))
                    # Its client area from the left edge on, its title bar on the
                    # screen (the window manager's border, unknown until the
                    # window shows, may stand a pixel beyond).
                    check(entry is not None and entry["geometry"][0] >= area[0] // 2
                          and entry["frame"][1] >= area[1] // 2,
                          f"its top left corner is on the screen (client"
                          f" {entry and entry['geometry']}, frame {entry and entry['frame']})")
                    close_window(small, info, 324, 229, 2)
                code = close(small, proc, main)
                check(code == 0, f"the program ends (exit code {code})")
    finally:
        small.close()


def main():
    return run_e2e.run_scenarios([twice_the_size, forced_factor, fits_a_small_screen],
                                 "high-density", screen="2560x1600x24")


if __name__ == "__main__":
    sys.exit(main())
