#!/usr/bin/python3
"""End-to-end checks that the settings file keeps what the user chose.

Two starts of the program for one settings file: the second hands over to the
first (which comes forward) and ends, so that neither writes over what the
other kept; a copy that was killed does not stop the next start. A program
folder, or a Cantrix.dat in it, that cannot be written: the settings are kept
in the user's configuration folder instead; only when they cannot be written
there either does the start end with "Can't overwrite settings file!", in a
box in the middle of the screen.

Runs as any user: a folder or file without any write bit counts as read-only
for root too.
"""

import os
import signal
import stat
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_e2e import (check, close, copy_program, prepared_home, run_scenarios,  # noqa: E402
                     settings_of, start, wait_until)

SCREEN = (1024, 768)


def wait_main(xs, timeout=30):
    """The main window: a window of the program's title taller than any of its
    boxes (which carry the same title)."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        window = xs.wait_window("^The Cantrix$", max(0.5, deadline - time.time()))
        geometry = xs.geometry(window) if window is not None else None
        if geometry is not None and geometry[3] > 250:
            return window
        time.sleep(0.2)
    return None


def popen(xs, home, env=None):
    log = open(os.path.join(tempfile.gettempdir(), "cantrix-e2e.log"), "ab")
    return subprocess.Popen([os.path.join(home, "Cantrix")], env=env or xs.env, cwd=home,
                            stdout=log, stderr=log)


def start_and_close(xs, home, env, what, shot=None):
    """Starts the program with `env`, checks that its main window appears and
    closes it with Exit; the exit code (None when it did not show or end)."""
    proc = popen(xs, home, env)
    main = wait_main(xs)
    if not check(main is not None, what):
        proc.kill()
        proc.wait()
        return None
    xs.wait_focus(main, 10)
    if shot is not None:
        xs.screenshot(shot)
    return close(xs, proc, main)


def bookmarks(path):
    with open(path, "rb") as f:
        lines = f.read().split(b"\r\n")
    return [l for l in lines[lines.index(b"<bookmarks>") + 1:] if l]


def add_bookmark(xs, main, home):
    """The bookmark manager's Add button, which bookmarks the shown song, then
    its Close button."""
    path = os.path.join(home, "Cantrix.dat")
    marks = len(bookmarks(path))
    manager = open_manager(xs, main)
    if not check(manager is not None, "the bookmark manager opens"):
        return False
    xs.run("xdotool", "mousemove", "--window", manager, "50", "154", "click", "1")
    # Added, the bookmark is saved at once.
    wait_until(lambda: len(bookmarks(path)) == marks + 1)
    xs.run("xdotool", "mousemove", "--window", manager, "259", "154", "click", "1")
    deadline = time.time() + 10
    while time.time() < deadline and xs.windows(name_regex="^The Cantrix - Manage Bookmarks$"):
        time.sleep(0.2)
    return True


def hidden(xs, window):
    return "_NET_WM_STATE_HIDDEN" in xs.run("xprop", "-id", window, "_NET_WM_STATE").stdout


def wait_active(xs, window, timeout):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if xs.run("xdotool", "getactivewindow").stdout.strip() == window and \
                not hidden(xs, window):
            return True
        time.sleep(0.1)
    return False


def hand_over(xs, home):
    """Starts the program a second time: it ends at once with status 0 and
    shows no window."""
    started = time.time()
    second = popen(xs, home)
    seen = []
    code = None
    while time.time() - started < 15 and code is None:
        seen += [w for w in xs.run("xdotool", "search", "--pid", str(second.pid)).stdout.split()
                 if w not in seen]
        code = second.poll()
        time.sleep(0.05)
    took = time.time() - started
    if code is None:
        second.kill()
        second.wait()
    check(code == 0, f"the second start ends with status 0 ({code}, after {took:.2f} s)")
    check(not seen, f"without showing a window of its own ({seen})")


def second_start_hands_over(xs, program_dir, out_dir):
    print("A second start hands over to the first", flush=True)
    with tempfile.TemporaryDirectory() as tmp:
        home = prepared_home(xs, program_dir, tmp)
        if home is None:
            return
        proc, main = start(xs, home)
        if not check(main is not None, "the first copy starts"):
            return
        try:
            if not add_bookmark(xs, main, home):
                return
            # Another window has the focus: the first copy's is minimised.
            xs.run("xdotool", "windowminimize", "--sync", main)
            check(hidden(xs, main), "the first window is minimised")

            hand_over(xs, home)
            check(wait_active(xs, main, 10), "the first window comes forward and is active")
            xs.screenshot(os.path.join(out_dir, "first-forward.png"))

            # While the bookmark manager is open, the main window waits for
            # it: the manager comes forward with it.
            before = xs.windows(class_name="Cantrix")
            xs.run("xdotool", "key", "alt+b")
            xs.wait_menu(before)
            xs.run("xdotool", "key", "Return")
            manager = xs.wait_window("^The Cantrix - Manage Bookmarks$", 10)
            if check(manager is not None, "the bookmark manager opens again"):
                xs.run("xdotool", "windowminimize", "--sync", main)
                hand_over(xs, home)
                check(wait_active(xs, manager, 10), "the manager comes forward and is active")
                check(not hidden(xs, main), "with the main window")
                xs.run("xdotool", "mousemove", "--window", manager, "259", "154", "click", "1")
                wait_until(lambda: xs.windows(name_regex="^The Cantrix - Manage Bookmarks$"),
                           lambda shown: not shown)
        finally:
            code = close(xs, proc, main)
        check(code == 0, f"the first copy ends ({code})")
        marks = bookmarks(os.path.join(home, "Cantrix.dat"))
        check(len(marks) == 1, f"the bookmark added in the first copy is kept ({marks})")

        # A copy that was killed leaves its lock and socket behind.
        proc, main = start(xs, home)
        if not check(main is not None, "the program starts again"):
            return
        proc.send_signal(signal.SIGKILL)
        proc.wait()
        proc, main = start(xs, home)
        if check(main is not None, "after a copy was killed, the next start runs"):
            check(close(xs, proc, main) == 0, "and ends normally")


def read_only(path):
    mode = os.stat(path).st_mode
    os.chmod(path, mode & ~(stat.S_IWUSR | stat.S_IWGRP | stat.S_IWOTH))


def writable(path):
    os.chmod(path, os.stat(path).st_mode | stat.S_IWUSR)


def settings_where_the_program_cannot_write(xs, program_dir, out_dir):
    print("A program folder that cannot be written", flush=True)
    with tempfile.TemporaryDirectory() as tmp:
        config = os.path.join(tmp, "config")
        os.mkdir(config)
        env = dict(xs.env, XDG_CONFIG_HOME=config)
        kept = os.path.join(config, "cantrix", "Cantrix.dat")

        # A folder of another user's: no settings file, none can be made there.
        home = copy_program(program_dir, tmp)
        read_only(home)
        try:
            code = start_and_close(xs, home, env,
                                   "the first start runs from a folder it cannot write",
                                   os.path.join(out_dir, "read-only-folder.png"))
            if code is not None:
                check(code == 0, f"and ends normally ({code})")
            check(os.path.isfile(kept), "the settings are kept in the configuration folder")
            check(not os.path.exists(os.path.join(home, "Cantrix.dat")),
                  "and nothing is written in the program folder")
        finally:
            writable(home)

        # A read-only Cantrix.dat in the program folder: read the first time,
        # then kept in the configuration folder.
        if os.path.exists(kept):
            os.remove(kept)
        os.mkdir(os.path.join(tmp, "second"))
        home2 = prepared_home(xs, program_dir, os.path.join(tmp, "second"), line_8=b"LSN:5")
        if home2 is None:
            return
        own = os.path.join(home2, "Cantrix.dat")
        saved = settings_of(home2)
        saved[saved.index(b"<bookmarks>") + 1:] = [b"3) Borrowed Bookmark", b""]
        with open(own, "wb") as f:
            f.write(b"\r\n".join(saved))
        with open(own, "rb") as f:
            original = f.read()
        read_only(own)
        try:
            code = start_and_close(xs, home2, env, "a read-only Cantrix.dat starts without a box")
            if code is not None:
                check(code == 0, f"and the program ends without one ({code})")
            with open(own, "rb") as f:
                check(f.read() == original, "the program folder's file is left as it was")
            if check(os.path.isfile(kept), "the settings went to the configuration folder"):
                moved = settings_of(os.path.dirname(kept))
                check(moved[8] == b"LSN:5" and b"3) Borrowed Bookmark" in moved,
                      f"carrying what the program folder's file held ({moved[8]})")
                # From now on the configuration folder's file is the one read.
                moved[8] = b"LSN:7"
                with open(kept, "wb") as f:
                    f.write(b"\r\n".join(moved))
                start_and_close(xs, home2, env, "the program starts again")
                check(settings_of(os.path.dirname(kept))[8] == b"LSN:7",
                      "the next start reads the configuration folder's file")
        finally:
            writable(own)


def settings_nowhere_to_write(xs, program_dir, out_dir):
    print("Settings that cannot be written anywhere", flush=True)
    with tempfile.TemporaryDirectory() as tmp:
        config = os.path.join(tmp, "config")
        os.makedirs(os.path.join(config, "cantrix"))
        read_only(os.path.join(config, "cantrix"))
        home = copy_program(program_dir, tmp)
        read_only(home)
        try:
            proc = popen(xs, home, dict(xs.env, XDG_CONFIG_HOME=config))
            box = xs.wait_over_splash([], 30)
            if check(box is not None, "the settings box opens over the splash"):
                def centre_and_off():
                    x, y, width, height = xs.geometry(box) or (0, 0, 0, 0)
                    centre = (x + width // 2, y + height // 2)
                    return centre, (abs(centre[0] - SCREEN[0] // 2),
                                    abs(centre[1] - SCREEN[1] // 2))

                centre, off = wait_until(centre_and_off,
                                         lambda c: c[1][0] <= 20 and c[1][1] <= 40)
                xs.screenshot(os.path.join(out_dir, "settings-box.png"))
                check(off[0] <= 20 and off[1] <= 40,
                      f"in the middle of the screen, like the windows (centre {centre})")
                name = xs.run("xdotool", "getwindowname", box).stdout.strip()
                check(name == "The Cantrix", f"under the program's title ({name!r})")
                xs.run("xdotool", "windowactivate", "--sync", box)
                xs.run("xdotool", "key", "Return")
            try:
                code = proc.wait(20)
            except subprocess.TimeoutExpired:
                proc.kill()
                code = None
            check(code is not None and code != 0, f"the program ends after the box ({code})")
            check(not os.path.exists(os.path.join(home, "Cantrix.dat")), "having written nothing")
        finally:
            writable(home)
            writable(os.path.join(config, "cantrix"))


FONT_KEYS = [b"Size:", b"Style:", b"Color:", b"Pitch:", b"Name:", b"Height:", b"Charset:"]
SETTINGS_KEYS = ([b"BWW:", b"BWH:", b"BWS:", b"SP:", b"WW:", b"TA:", b"SplSec:", b"NSort:",
                  b"LSN:", b"AdvM:", b"WM:", b"LangFile:"] +
                 [key for tag in (b"<CaptionFont>", b"<AuthorsFont>", b"<AlbumFont>",
                                  b"<TextFont>", b"<SongListFont>") for key in [tag] + FONT_KEYS] +
                 [b"<bookmarks>"])


def whole_bookmarks(path):
    """The bookmarks of a settings file that is whole: every line in its
    place, each ending with CR LF, the bookmark lines complete; None when the
    file is not whole."""
    with open(path, "rb") as f:
        data = f.read()
    if not data.endswith(b"\r\n"):
        return None
    lines = data[:-2].split(b"\r\n")
    if len(lines) < len(SETTINGS_KEYS) or \
            any(not line.startswith(key) for line, key in zip(lines, SETTINGS_KEYS)):
        return None
    marks = lines[len(SETTINGS_KEYS):]
    return marks if all(marks) else None


def open_manager(xs, main):
    """The Bookmarks menu's first item; the bookmark manager once it has
    the keyboard (placed by the window manager and taking clicks), or None."""
    xs.run("xdotool", "windowactivate", "--sync", main)
    before = xs.windows(class_name="Cantrix")
    xs.run("xdotool", "key", "alt+b")
    xs.wait_menu(before)
    xs.run("xdotool", "key", "Return")
    manager = xs.wait_window("^The Cantrix - Manage Bookmarks$", 10)
    if manager is not None:
        xs.wait_focus(manager, 10)
    return manager


def bookmarks_survive_a_kill(xs, program_dir, out_dir):
    """Adding a bookmark writes the settings file at once, whole: a kill at
    any moment around that save leaves the file as it was or with the new
    bookmark, and once the save is done, the bookmark survives the kill."""
    print("A bookmark survives a kill", flush=True)
    with tempfile.TemporaryDirectory() as tmp:
        home = prepared_home(xs, program_dir, tmp)
        if home is None:
            return
        path = os.path.join(home, "Cantrix.dat")
        # Killed at once after the click, and a little later each time:
        # before, during and after the save.
        for delay in (0.0, 0.002, 0.005, 0.01, 0.02, 0.05, None):
            before = whole_bookmarks(path)
            if not check(before is not None, "the settings file is whole at the start"):
                return
            proc, main = start(xs, home)
            if not check(main is not None, "the program starts"):
                return
            manager = open_manager(xs, main)
            if not check(manager is not None, "the bookmark manager opens"):
                proc.kill()
                proc.wait()
                return
            xs.run("xdotool", "mousemove", "--window", manager, "50", "154", "click", "1")
            if delay is None:
                # The save is awaited: the bookmark is in the file while the
                # program still runs.
                deadline = time.time() + 30
                while time.time() < deadline and \
                        len(whole_bookmarks(path) or []) != len(before) + 1:
                    time.sleep(0.05)
            else:
                time.sleep(delay)
            proc.send_signal(signal.SIGKILL)
            proc.wait()
            after = whole_bookmarks(path)
            when = "once saved" if delay is None else f"{delay * 1000:.0f} ms after the click"
            if not check(after is not None, f"killed {when}, the settings file is whole"):
                return
            check(after == before or (len(after) == len(before) + 1 and after[:-1] == before),
                  f"with the bookmarks as before or the new one added ({len(before)} -> "
                  f"{len(after)})")
            if delay is None:
                check(len(after) == len(before) + 1, "the bookmark added is kept")


def main():
    return run_scenarios([bookmarks_survive_a_kill, second_start_hands_over, settings_where_the_program_cannot_write,
                          settings_nowhere_to_write], "settings file")


if __name__ == "__main__":
    sys.exit(main())
