#!/usr/bin/python3
"""The menus of the real program under a real X server, in both looks.

Opens the "Song" menu with the mouse, once with owner-drawn menus on and
once with them off, keeps a screenshot of each and samples a few pixels: the
picture bar on the menu's left, the items' gradient and the framed rest of
the menu bar.
"""

import os
import sys
import tempfile
import time

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_e2e import check, close, prepared_home, run_scenarios, start, wait_until  # noqa: E402

# The top colour of the bar picture, which fills the bar above the picture.
BAR_TOP = (108, 18, 26)


def near(colour, expected, tolerance=6):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


def red_pixels(image, box):
    return sum(1 for r, g, b in image.crop(box).getdata() if r > 200 and g < 90 and b < 90)


def open_song_menu(xs, main):
    """Clicks the "Song" title; returns the menu's window."""
    before = set(xs.windows(class_name="Cantrix"))
    xs.run("xdotool", "mousemove", "--window", main, "12", "9", "click", "1")
    deadline = time.time() + 5
    while time.time() < deadline:
        for w in set(xs.windows(class_name="Cantrix")) - before:
            geometry = xs.geometry(w)
            if geometry is not None and geometry[2] > 40:
                return w
        time.sleep(0.1)
    return None


def menu_shot(xs, menu, path):
    """A screenshot, and the menu's geometry."""
    geometry = xs.geometry(menu) or (0, 0, 0, 0)
    return xs.screenshot(path), geometry


def bar_shown(taken):
    """Whether the menu, laid out, shows its picture bar."""
    shot, (mx, my, mw, mh) = taken
    return mw > 40 and near(shot.getpixel((mx + 10, my + 4)), BAR_TOP)


def first_row(shot, geometry):
    """The first item's row, a few pixels right of the bar to just inside the
    menu's right border."""
    mx, my, mw, mh = geometry
    return shot.crop((mx + 44, my + 1, mx + mw - 2, my + 22)).tobytes()


def menu_look(xs, program_dir, out_dir, advanced):
    name = "owner-drawn" if advanced else "plain"
    print(f"Song menu, {name}", flush=True)
    with tempfile.TemporaryDirectory() as tmp:
        home = prepared_home(xs, program_dir, tmp, line_9=b"AdvM:T" if advanced else b"AdvM:F")
        if home is None:
            return
        proc, main = start(xs, home)
        if not check(main is not None, "the main window appears again"):
            return
        menu = open_song_menu(xs, main)
        if not check(menu is not None, f"a click on \"Song\" opens its menu ({name})"):
            close(xs, proc, main)
            return

        def caption_pixels(shot, geometry):
            # The caption runs bottom-up over the bar: white pixels near its bottom.
            mx, my, mw, mh = geometry
            return sum(1 for yy in range(my + mh - 120, my + mh - 4)
                       for xx in range(mx + 2, mx + 40) if min(shot.getpixel((xx, yy))) > 235)

        shot, geometry = wait_until(
            lambda: menu_shot(xs, menu, os.path.join(out_dir, f"song-menu-{name}.png")),
            lambda taken: bar_shown(taken) and caption_pixels(*taken) > 60)
        mx, my, mw, mh = geometry
        bar = shot.getpixel((mx + 10, my + 4))
        check(near(bar, BAR_TOP), f"the picture bar is on the menu's left ({bar})")
        caption = caption_pixels(shot, geometry)
        check(caption > 60, f"the bar's caption is drawn in white ({caption} pixels)")
        # The first item's row, a few pixels right of the bar and just inside
        # the menu's right border.
        row = my + 12
        left = shot.getpixel((mx + 44, row))
        right = shot.getpixel((mx + mw - 4, row))
        # The menu bar's right end, on a picture of the main window alone.
        path = os.path.join(out_dir, f"main-window-{name}.png")
        xs.run("import", "-window", main, path)
        window_shot = Image.open(path).convert("RGB")
        rest = [window_shot.getpixel((xx, 9)) for xx in range(window_shot.width - 3,
                                                               window_shot.width)]
        if advanced:
            check(sum(left) < sum(right) and near(right, (255, 255, 255), 12),
                  f"the item runs from the button face to white ({left} .. {right})")
            check(rest[2] == (0, 0, 0) and near(rest[0], (255, 255, 255), 12),
                  f"the rest of the menu bar is framed to the edge ({rest})")
        else:
            check(not (sum(left) < sum(right) - 30),
                  f"the plain items have no gradient ({left} .. {right})")
            check(rest[2] != (0, 0, 0), f"the plain menu bar has no frame ({rest})")
        # The first item under the mouse: red and bold when owner-drawn. It
        # is drawn anew as selected: its row changes.
        unselected = first_row(shot, geometry)
        xs.run("xdotool", "mousemove", str(mx + 90), str(my + 12))

        def selected(shot):
            red = red_pixels(shot, (mx + 44, my + 1, mx + mw - 2, my + 22))
            return first_row(shot, geometry) != unselected and (red > 40 or not advanced)

        shot = wait_until(
            lambda: xs.screenshot(os.path.join(out_dir, f"song-menu-{name}-selected.png")),
            selected)
        red = red_pixels(shot, (mx + 44, my + 1, mx + mw - 2, my + 22))
        if advanced:
            check(red > 40, f"the selected item's caption is red ({red} red pixels)")
        else:
            check(red == 0, f"the plain selected item has no red caption ({red} red pixels)")
        xs.run("xdotool", "key", "Escape")
        wait_until(lambda: xs.windows(class_name="Cantrix"), lambda shown: menu not in shown)
        # The second Escape takes the menu bar out of its keyboard mode; a
        # pause for it, as nothing shows it from outside.
        xs.run("xdotool", "key", "Escape")
        time.sleep(0.3)

        # The page's menu: its copy command is disabled with nothing selected,
        # and selected under the mouse it stays gray.
        before = set(xs.windows(class_name="Cantrix"))
        xs.run("xdotool", "mousemove", "--window", main, "300", "150", "click", "3")
        page_menu = []
        deadline = time.time() + 5
        while not page_menu and time.time() < deadline:
            time.sleep(0.2)
            page_menu = [w for w in set(xs.windows(class_name="Cantrix")) - before
                         if (xs.geometry(w) or (0, 0, 0, 0))[2] > 40]
        if check(page_menu, f"a right click on the page opens its menu ({name})"):
            path = os.path.join(out_dir, f"page-menu-{name}.png")
            shot, (px, py, pw, ph) = wait_until(lambda: menu_shot(xs, page_menu[-1], path),
                                                bar_shown)
            xs.run("xdotool", "mousemove", str(px + 90), str(py + 12))
            # The disabled item under the mouse may not be drawn red: a
            # while for it to show that it is not.
            time.sleep(0.8)
            shot = xs.screenshot(os.path.join(out_dir, f"page-menu-{name}.png"))
            bar = shot.getpixel((px + 10, py + 4))
            check(near(bar, BAR_TOP), f"the page's menu has the picture bar ({bar})")
            red = red_pixels(shot, (px + 44, py + 1, px + pw - 2, py + 22))
            check(red == 0, f"the disabled copy command is not drawn red ({red} red pixels)")
            xs.run("xdotool", "key", "Escape")
            wait_until(lambda: xs.windows(class_name="Cantrix"),
                       lambda shown: page_menu[-1] not in shown)
        check(close(xs, proc, main) == 0, "the program ends")


def owner_drawn(xs, program_dir, out_dir):
    menu_look(xs, program_dir, out_dir, True)


def plain(xs, program_dir, out_dir):
    menu_look(xs, program_dir, out_dir, False)


def main():
    return run_scenarios([owner_drawn, plain], "menu")


if __name__ == "__main__":
    sys.exit(main())
