#!/usr/bin/python3
"""End-to-end checks of the real program under a real X server.

Starts Xvfb with the openbox window manager, runs the program from a copy of
its program directory, and looks at it from outside: its windows (xdotool),
its pixels (screenshots) and the files it writes. Screenshots are kept in the
output directory.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

from PIL import Image
from Xlib import X, display, protocol

FAILURES = []


def check(condition, message):
    status = "ok" if condition else "FAILED"
    print(f"  [{status}] {message}", flush=True)
    if not condition:
        FAILURES.append(message)
    return condition


def wait_until(probe, holds=None, *, timeout=15, interval=0.05):
    """Calls `probe` until what it gives is true (or passes `holds`), or until
    `timeout` seconds have gone by; returns what it gave last. The deadline
    only catches a hang: the caller checks the value as it would have at once."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if (holds(value) if holds is not None else value) or time.monotonic() >= deadline:
            return value
        time.sleep(interval)


def still_picture(take, holds=None, timeout=15):
    """Takes pictures (`take` gives an image) until two in a row are the same
    (what they show has been drawn and holds still) and the last passes
    `holds`, or until the time is up; returns the last."""
    taken = [take()]

    def same_again():
        picture = take()
        same = picture.tobytes() == taken[0].tobytes()
        taken[0] = picture
        return same and (holds is None or holds(picture))

    wait_until(same_again, timeout=timeout, interval=0.1)
    return taken[0]


def is_splash_size(size):
    """The start-up splash's size, 500 x 313 times the screen's scale factor."""
    return any(tuple(size) == (500 * k, 313 * k) for k in (1, 2, 3))


class PrivateBus:
    """A dbus-daemon of the test's own (started in `env`, or this process's
    environment), ended by its PID."""

    def __init__(self, env=None):
        bus = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1",
                              "--print-pid=1"], capture_output=True, text=True, check=True,
                             env=env)
        address, pid = bus.stdout.split("\n")[:2]
        self.address, self.pid = address.strip(), int(pid)

    def close(self):
        try:
            os.kill(self.pid, 15)
        except OSError:
            pass


class XSession:
    """A private X server with a window manager and, as a desktop session
    has, a session bus of its own (`private_bus`; otherwise the caller's)."""

    def __init__(self, screen="1024x768x24", private_bus=True):
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", screen,
             "-nolisten", "tcp"],
            pass_fds=[write_fd], stderr=open(os.path.join(tempfile.gettempdir(), "cantrix-xvfb.log"), "wb"))
        os.close(write_fd)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read_fd, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_fd)
        self.display = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.display, QT_QPA_PLATFORM="xcb",
                        LC_ALL="C.UTF-8")
        self.env.pop("WAYLAND_DISPLAY", None)
        # Without a session bus, the toolkit's accessibility bridge has the
        # bus library fork a launcher from the window being built; under
        # AddressSanitizer such a child can deadlock in the allocator and
        # hold the program before its window ever shows.
        self.bus = PrivateBus() if private_bus else None
        if self.bus is not None:
            self.env["DBUS_SESSION_BUS_ADDRESS"] = self.bus.address
        self.wm = subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        # Running, the window manager names itself on the root window.
        wait_until(lambda: "window id" in self.run("xprop", "-root",
                                                   "_NET_SUPPORTING_WM_CHECK").stdout,
                   timeout=30)

    def run(self, *args):
        return subprocess.run(list(args), env=self.env, capture_output=True, text=True)

    def windows(self, name_regex=None, class_name=None):
        args = ["xdotool", "search", "--onlyvisible"]
        if name_regex is not None:
            args += ["--name", name_regex]
        else:
            args += ["--class", class_name]
        return [w for w in self.run(*args).stdout.split() if w]

    def geometry(self, window):
        """x, y, width, height; None for a window that has gone."""
        out = self.run("xdotool", "getwindowgeometry", "--shell", window).stdout
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        try:
            return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
        except KeyError:
            return None

    def wait_window(self, name_regex, timeout):
        """A visible window of that name; the splash, which carries the
        program's name too, does not count."""
        def shown():
            for window in self.windows(name_regex=name_regex):
                geometry = self.geometry(window)
                if geometry is not None and not is_splash_size(geometry[2:]):
                    return window
            return None
        return wait_until(shown, timeout=timeout, interval=0.2)

    def stacking(self):
        """Client windows bottom to top, as the window manager stacks them."""
        out = self.run("xprop", "-root", "_NET_CLIENT_LIST_STACKING").stdout
        if "#" not in out:
            return []
        return [str(int(w.strip(), 16)) for w in out.split("#", 1)[1].split(",") if w.strip()]

    def is_splash(self, window):
        geometry = self.geometry(window)
        return geometry is not None and is_splash_size(geometry[2:])

    def wait_over_splash(self, below, timeout):
        """Waits for a window other than those in `below` on top of the
        stack while the splash is still shown under it; returns it (or None)."""
        def on_top():
            stack = self.stacking()
            splashes = [w for w in stack if self.is_splash(w)]
            if stack and splashes and stack[-1] not in below and not self.is_splash(stack[-1]):
                return stack[-1]
            return None
        return wait_until(on_top, timeout=timeout, interval=0.2)

    def release_keys(self):
        """Lets go of every key an earlier scenario used, so that none is
        held (and repeats) into the next program."""
        self.run("xdotool", "keyup", "Alt_L", "Control_L", "Shift_L", "F4", "Return",
                 "Escape", "space", "a", "b", "c")

    def wait_focus(self, window, timeout):
        """Whether `window` gets the keyboard focus within the time."""
        return wait_until(lambda: self.run("xdotool", "getwindowfocus").stdout.strip() == window,
                          timeout=timeout, interval=0.1)

    def wait_menu(self, before, timeout=10):
        """A menu of the program's that shows now and was not among `before`
        (its visible windows before the menu was asked for): a window that
        the window manager leaves alone. None when none opens within the time."""
        def unmanaged(window):
            return "Override Redirect State: yes" in self.run("xwininfo", "-id", window).stdout

        def opened():
            return next((w for w in self.windows(class_name="Cantrix")
                         if w not in before and unmanaged(w)), None)
        return wait_until(opened, timeout=timeout)

    def clipboard(self):
        return self.run("xclip", "-selection", "clipboard", "-o").stdout

    def screenshot(self, path):
        self.run("import", "-window", "root", path)
        return Image.open(path).convert("RGB")

    def close(self):
        for p in (self.wm, self.xvfb):
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
        if self.bus is not None:
            self.bus.close()


def copy_program(program_dir, into):
    target = os.path.join(into, "cantrix")
    shutil.copytree(program_dir, target, ignore=shutil.ignore_patterns("Cantrix.dat"))
    return target


def dark_pixels(image, box):
    region = image.crop(box).convert("L")
    return sum(1 for v in region.getdata() if v < 110)


def prepared_home(xs, program_dir, tmp, **lines):
    """A copy of the program in `tmp` whose settings file, written by a first
    start, asks for no splash wait and holds the given lines (line_N=...);
    None when the program did not start."""
    home = copy_program(program_dir, tmp)
    proc, main = start(xs, home)
    if not check(main is not None, "the main window appears"):
        return None
    close(xs, proc, main)
    edit_settings(home, line_6=b"SplSec:0", **lines)
    return home


def first_start(xs, program_dir, out_dir):
    """First start on the bundled database: splash, then the main window with
    the list filled and song 1 shown; closing it ends the program."""
    print("First start", flush=True)
    with tempfile.TemporaryDirectory() as tmp:
        home = copy_program(program_dir, tmp)
        started = time.time()
        proc = subprocess.Popen([os.path.join(home, "Cantrix")], env=xs.env, cwd=tmp,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        splash = None
        while time.time() - started < 15 and splash is None:
            for w in xs.windows(class_name="Cantrix"):
                geometry = xs.geometry(w)
                if geometry is not None and geometry[2:] == (500, 313):
                    splash = w
            time.sleep(0.1)
        check(splash is not None, "a 500 x 313 splash window shows while loading")
        if splash is not None:
            xs.screenshot(os.path.join(out_dir, "splash.png"))

        main = xs.wait_window("^The Cantrix$", 30)
        if not check(main is not None, "the main window appears"):
            proc.kill()
            print(proc.stderr.read().decode(errors="replace"))
            return
        check(time.time() - started >= 3, "the splash stays about three seconds")

        def shown():
            """The client area's width, and the text pixels of the list and
            of the page on a screenshot."""
            x, y, width, height = xs.geometry(main) or (0, 0, 0, 0)
            shot = xs.screenshot(os.path.join(out_dir, "main-window.png"))
            top = y + 30
            return (width, dark_pixels(shot, (x + 4, top, x + 150, top + 250)),
                    dark_pixels(shot, (x + 175, top, x + 420, top + 250)))

        width, list_text, page_text = wait_until(
            shown, lambda v: v[0] == 439 and v[1] > 300 and v[2] > 300)
        check(width == 439, f"the client area is 439 pixels wide (got {width})")
        check(list_text > 300, f"the song list is filled ({list_text} text pixels)")
        check(page_text > 300, f"a song page is shown ({page_text} text pixels)")

        code = close(xs, proc, main)
        check(code == 0, f"the Exit button ends the program (exit code {code})")


def ask_window_manager(xs, window, message, data):
    """Sends the window manager a request about `window` as a pager or a
    click on its frame would (a client message to the root window); atom
    names in `data` are turned into atoms."""
    d = display.Display(xs.display)
    values = [d.intern_atom(v) if isinstance(v, str) else v for v in data]
    event = protocol.event.ClientMessage(
        window=d.create_resource_object("window", int(window)),
        client_type=d.intern_atom(message), data=(32, values))
    d.screen().root.send_event(
        event, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
    # A round trip, not a flush, before the connection closes: with a flush
    # and an immediate close the request was now and then lost, or acted on
    # only when the next request came (seen often under load).
    d.sync()
    d.close()


def start(xs, home, name="^The Cantrix$", timeout=30):
    log_path = os.path.join(home, "cantrix-output.log")
    with open(log_path, "ab") as log:
        proc = subprocess.Popen([os.path.join(home, "Cantrix")], env=xs.env, cwd=home,
                                stdout=log, stderr=log)
    window = xs.wait_window(name, timeout)
    if window is None:
        xs.screenshot(os.path.join(tempfile.gettempdir(), "cantrix-e2e-failed-start.png"))
        ended = proc.poll()
        proc.kill()
        proc.wait()
        # What the program said is all there is to go on once the run is over.
        print(f"  no window {name!r} within {timeout} s; the program "
              + ("was still running" if ended is None else f"had ended with {ended}")
              + "; its output ends:", flush=True)
        with open(log_path, "rb") as log:
            for line in log.read().decode(errors="replace").splitlines()[-40:]:
                print("    " + line)
    else:
        # Once the window manager has given it the keyboard, keys and clicks
        # reach it; what it draws, each caller awaits itself.
        xs.wait_focus(window, 10)
    return proc, window


def song_menu_command(xs, main, letter, title_regex, timeout=10):
    """The Song menu's item of `letter`; the window it opens, or None.

    The menu opens from the menu bar's keyboard mode (Alt alone, then Down on
    its first title): Alt+S also names the Search button, and Qt hands a
    shared mnemonic to its owners in turn."""
    for _ in range(3):
        xs.run("xdotool", "windowactivate", "--sync", main)
        before = xs.windows(class_name="Cantrix")
        xs.run("xdotool", "key", "alt", "Down")
        if xs.wait_menu(before, timeout) is not None:
            xs.run("xdotool", "key", letter)
            window = xs.wait_window(title_regex, timeout)
            if window is not None:
                return window
        xs.run("xdotool", "key", "Escape")
    return None


def close(xs, proc, window):
    """Clicks "Exit", which keeps its distance to the bottom right corner."""
    geometry = xs.geometry(window)
    if geometry is not None:
        width, height = geometry[2:]
        xs.run("xdotool", "mousemove", "--window", window, str(width - 41), str(height - 20),
               "click", "1")
    try:
        return proc.wait(15)
    except subprocess.TimeoutExpired:
        proc.kill()
        return None


def settings_of(home):
    with open(os.path.join(home, "Cantrix.dat"), "rb") as f:
        return f.read().split(b"\r\n")


def edit_settings(home, **lines):
    """Replaces settings lines by their 0-based index, given as line_N."""
    saved = settings_of(home)
    for key, value in lines.items():
        saved[int(key.split("_")[1])] = value
    with open(os.path.join(home, "Cantrix.dat"), "wb") as f:
        f.write(b"\r\n".join(saved))


def choices_survive_a_restart(xs, program_dir, out_dir):
    """Size, sort order and selected song, set with the mouse, come back."""
    print("Choices survive a restart", flush=True)
    with tempfile.TemporaryDirectory() as tmp:
        home = copy_program(program_dir, tmp)
        proc, main = start(xs, home)
        if not check(main is not None, "the main window appears"):
            return
        xs.run("xdotool", "windowsize", "--sync", main, "600", "520")
        wait_until(lambda: xs.geometry(main), lambda g: g is None or g[2:] == (600, 520))
        x, y, width, height = xs.geometry(main)
        # The sort group keeps its distance to the bottom edge (the window
        # holds the menu bar and the 405 pixels high design client area):
        # its second item, "Albums", is 18 pixels above the bottom.
        xs.run("xdotool", "mousemove", "--window", main, "16", str(height - 18), "click", "1")
        # Pauses between the clicks, as a user makes them; what they chose is
        # read from the settings file once the program has ended.
        time.sleep(0.5)
        xs.run("xdotool", "mousemove", "--window", main, "60", "220", "click", "1")
        time.sleep(0.5)
        xs.screenshot(os.path.join(out_dir, "before-restart.png"))
        check(close(xs, proc, main) == 0, "the program ends")
        saved = settings_of(home)
        check(saved[7] == b"NSort:F", f"the album order is saved ({saved[7]!r})")
        check(saved[8] != b"LSN:0", f"the clicked row is saved ({saved[8]!r})")
        check(saved[0] == b"BWW:608", f"the width is saved ({saved[0]!r})")

        proc, main = start(xs, home)
        if not check(main is not None, "the main window appears again"):
            return
        x2, y2, width2, height2 = xs.geometry(main)
        check((width2, height2) == (width, height),
              f"the window has its size again ({width2} x {height2})")
        xs.screenshot(os.path.join(out_dir, "after-restart.png"))
        check(close(xs, proc, main) == 0, "the program ends again")
        check(settings_of(home) == saved, "the settings file is written back unchanged")


def languages_and_search(xs, program_dir, out_dir):
    """Both languages show; SPACE opens the search, which finds a title."""
    print("Languages and search", flush=True)
    xs.release_keys()
    with tempfile.TemporaryDirectory() as tmp:
        home = prepared_home(xs, program_dir, tmp)
        if home is None:
            return

        proc, main = start(xs, home)
        # The menu bar drawn, for the comparison with the Russian one below.
        english_menu = wait_until(lambda: xs.screenshot(os.path.join(out_dir, "english.png")),
                                  lambda shot: dark_pixels(shot, menu_bar(xs, main)) > 40)
        # The English access key of the Bookmarks menu opens it; its first
        # item opens the bookmark manager under its English caption.
        xs.run("xdotool", "windowactivate", "--sync", main)
        before = xs.windows(class_name="Cantrix")
        xs.run("xdotool", "key", "alt+b")
        xs.wait_menu(before)
        xs.run("xdotool", "key", "Return")
        manager = xs.wait_window("^The Cantrix - Manage Bookmarks$", 10)
        if check(manager is not None, "Alt+B and Enter open \"The Cantrix - Manage Bookmarks\""):
            xs.screenshot(os.path.join(out_dir, "english-bookmarks.png"))
            xs.run("xdotool", "windowactivate", "--sync", manager)
            xs.run("xdotool", "key", "alt+F4")
            check(not wait_until(lambda: xs.windows(
                      name_regex="^The Cantrix - Manage Bookmarks$"), lambda w: not w),
                  "the bookmark manager closes")
        xs.run("xdotool", "windowactivate", "--sync", main)
        xs.run("xdotool", "key", "--window", main, "space")
        find = xs.wait_window("^The Cantrix - Search$", 10)
        if check(find is not None, "SPACE opens the search window"):
            xs.run("xdotool", "windowactivate", "--sync", find)
            xs.run("xdotool", "type", "--window", find, "ghost")
            # A moment for the screenshot to show the word typed; nothing is
            # checked on it.
            time.sleep(0.3)
            xs.screenshot(os.path.join(out_dir, "search-window.png"))
            xs.run("xdotool", "key", "--window", find, "Return")
            check(not wait_until(lambda: xs.windows(name_regex="^The Cantrix - Search$"),
                                 lambda w: not w),
                  "a found song closes the search window")
            xs.screenshot(os.path.join(out_dir, "search-found.png"))
            # The page shows the found song: copy it with the keyboard.
            x, y, width, height = xs.geometry(main)
            xs.run("xdotool", "mousemove", "--window", main, str(width - 60), "120", "click", "1")
            xs.run("xdotool", "key", "ctrl+a", "ctrl+c")
            page = wait_until(xs.clipboard, lambda text: text.startswith("Ghost in the Jukebox"))
            check(page.startswith("Ghost in the Jukebox"),
                  f"the page shows the song found ({page[:40]!r})")
        close(xs, proc, main)
        saved = settings_of(home)
        check(saved[8] == b"LSN:%d" % (song_number(home, b"Ghost in the Jukebox") - 1),
              f"the row of the song found is the selected row ({saved[8]!r})")

        edit_settings(home, line_11=b"LangFile:Lang\\Russian.lng")
        proc, main = start(xs, home)
        if check(main is not None, "the program starts in Russian"):
            russian_menu = wait_until(
                lambda: xs.screenshot(os.path.join(out_dir, "russian.png")),
                lambda shot: dark_pixels(shot, menu_bar(xs, main)) > 40)
            # The menu bar shows text, and other text than in English.
            bar = menu_bar(xs, main)
            english_bar = english_menu.crop(bar)
            russian_bar = russian_menu.crop(bar)
            check(dark_pixels(english_menu, bar) > 40 and dark_pixels(russian_menu, bar) > 40,
                  "the menu bar shows its captions in both languages")
            check(english_bar.tobytes() != russian_bar.tobytes(),
                  "the Russian menu bar differs from the English one")
            xs.run("xdotool", "windowactivate", "--sync", main)
            check(xs.wait_focus(main, 5), "the main window has the keyboard focus")
            # A key typed while the window manager is still handing over the
            # focus can be lost: a user would press it again.
            find = None
            for attempt in range(3):
                xs.run("xdotool", "key", "space")
                find = xs.wait_window("^The Cantrix - .*", 5)
                if find is not None:
                    break
            print(f"  (SPACE pressed {attempt + 1} time(s))", flush=True)
            title = xs.run("xdotool", "getwindowname", find).stdout.strip() if find else ""
            check(title == "The Cantrix - Поиск", f"the search window has its Russian caption ({title})")
            xs.screenshot(os.path.join(out_dir, "russian-search.png"))
            if find:
                xs.run("xdotool", "key", "--window", find, "Escape")
                wait_until(lambda: xs.windows(name_regex="^The Cantrix - .*"), lambda w: not w)
            close(xs, proc, main)


def menu_bar(xs, main):
    """The screen's box of the window's menu bar (its left part)."""
    x, y, width, height = xs.geometry(main) or (0, 0, 0, 0)
    return (x, y, x + 300, y + 20)


def song_number(home, title):
    """The number of the song with that title in the program's database."""
    with open(os.path.join(home, "Texts.lrb"), "rb") as f:
        lines = f.read().split(b"\r\n")
    number = 0
    for i, line in enumerate(lines[:-1]):
        if line == b"-":
            number += 1
            if lines[i + 1].lstrip(b" ") == title:
                return number
    return -1


def startup_boxes_over_splash(xs, program_dir, out_dir):
    """Boxes shown while the splash is up open over it and take the keys."""
    print("Start-up boxes over the splash", flush=True)
    xs.release_keys()
    with tempfile.TemporaryDirectory() as tmp:
        home = copy_program(program_dir, tmp)
        os.rename(os.path.join(home, "Lang", "English.lng"),
                  os.path.join(home, "Lang", "English.keep"))
        log = open(os.path.join(tempfile.gettempdir(), "cantrix-e2e.log"), "ab")
        proc = subprocess.Popen([os.path.join(home, "Cantrix")], env=xs.env, cwd=home,
                                stdout=log, stderr=log)
        box = xs.wait_over_splash([], 20)
        if check(box is not None, "the language error box opens over the splash"):
            xs.screenshot(os.path.join(out_dir, "language-box-over-splash.png"))
            check(xs.wait_focus(box, 5), "the box has the keyboard focus")
            xs.run("xdotool", "key", "Return")
            chooser = xs.wait_over_splash([box], 10)
            if check(chooser is not None, "Enter answers it; the file chooser opens over the splash"):
                xs.screenshot(os.path.join(out_dir, "file-chooser-over-splash.png"))
                check(xs.wait_focus(chooser, 5), "the file chooser has the keyboard focus")
                xs.run("xdotool", "key", "Escape")
        try:
            code = proc.wait(20)
        except subprocess.TimeoutExpired:
            proc.kill()
            code = None
        check(code is not None, f"cancelling the chooser ends the program (exit code {code})")

        # Too many bookmarks in the settings file: its box shows while loading.
        os.rename(os.path.join(home, "Lang", "English.keep"),
                  os.path.join(home, "Lang", "English.lng"))
        proc, main = start(xs, home)
        if not check(main is not None, "the main window appears"):
            return
        close(xs, proc, main)
        saved = settings_of(home)
        marks = saved.index(b"<bookmarks>")
        saved[marks + 1:] = [b"%d) Homecoming" % i for i in range(1, 103)] + [b""]
        with open(os.path.join(home, "Cantrix.dat"), "wb") as f:
            f.write(b"\r\n".join(saved))
        proc = subprocess.Popen([os.path.join(home, "Cantrix")], env=xs.env, cwd=home,
                                stdout=log, stderr=log)
        box = xs.wait_over_splash([], 20)
        if check(box is not None, "the too-many-bookmarks box opens over the splash"):
            xs.screenshot(os.path.join(out_dir, "bookmarks-box-over-splash.png"))
            check(xs.wait_focus(box, 5), "the box has the keyboard focus")
            xs.run("xdotool", "key", "Return")
        main = xs.wait_window("^The Cantrix$", 20)
        if check(main is not None, "Enter answers it and the program starts"):
            xs.wait_focus(main, 10)
            check(close(xs, proc, main) == 0, "the program ends")
        else:
            proc.kill()


def run_scenarios(scenarios, what, screen="1024x768x24", private_bus=True):
    """Runs each scenario(xs, program_dir, out_dir) on one X session with a
    window manager (and a session bus of its own unless `private_bus` is
    false), from the command line's --program-dir and --out; returns the exit
    code."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--program-dir", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    xs = XSession(screen, private_bus)
    try:
        for scenario in scenarios:
            scenario(xs, args.program_dir, args.out)
    finally:
        xs.close()
    if FAILURES:
        print(f"{len(FAILURES)} check(s) failed")
        return 1
    print(f"All {what} checks passed")
    return 0


def main():
    return run_scenarios([first_start, choices_survive_a_restart, languages_and_search,
                          startup_boxes_over_splash], "end-to-end")


if __name__ == "__main__":
    sys.exit(main())
