#!/usr/bin/python3
"""The real program in a Wayland session: weston's headless compositor with
XWayland, started by this test, a private session bus and the accessibility
bus.

Through XWayland (the program's own choice where XWayland answers): the
splash on top, the main window centred, windows listed by X11, and the
follower offering a song from an X11 window title and from an MPRIS player.
Natively (no X server): the program starts, shows its splash and main window,
opens its windows, offers a song from an MPRIS player, and prints nothing
about what it cannot do; on an output the compositor scales by 2 it is twice
as large on screen. In both, the settings are saved and restored. No
melody is played. The program is driven through the accessibility bus, as a
screen reader would, and its windows are read from its control map
(CANTRIX_CONTROL_MAP) and weston's screenshots, kept in the output directory.
"""

import argparse
import glob
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from PIL import Image, ImageChops, ImageStat

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
from run_e2e import (FAILURES, PrivateBus, check, copy_program, still_picture,  # noqa: E402
                     wait_until)
from run_follower_e2e import Stand_in  # noqa: E402

SCREEN = (1280, 1024)
SPLASH = (500, 313)
FOLLOWER = (354, 151)
# weston's panel along the top of the screen, with its clock.
PANEL_HEIGHT = 40


class Weston:
    """A headless weston with XWayland, on a socket and runtime folder of its
    own, and a private session bus with the accessibility bus."""

    def __init__(self, out_dir, scale=1, xwayland=True):
        self.out_dir = out_dir
        self.runtime = tempfile.mkdtemp(prefix="cantrix-wl-")
        os.chmod(self.runtime, 0o700)
        self.socket = f"cantrix-{os.getpid()}-{scale}"
        self.log = os.path.join(self.runtime, "weston.log")
        env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime)
        for name in ("DISPLAY", "WAYLAND_DISPLAY"):
            env.pop(name, None)
        self.weston = subprocess.Popen(
            ["weston", "--backend=headless-backend.so", f"--socket={self.socket}",
             "--use-pixman", "--debug", "--no-config", "--idle-time=0", f"--scale={scale}",
             f"--width={SCREEN[0]}", f"--height={SCREEN[1]}", f"--log={self.log}"]
            + (["--xwayland"] if xwayland else []),
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.x_display = None
        deadline = time.time() + 30
        while time.time() < deadline and xwayland and self.x_display is None:
            if os.path.exists(self.log):
                found = re.search(r"xserver listening on display (:\d+)", open(self.log).read())
                if found:
                    self.x_display = found.group(1)
            time.sleep(0.1)
        while time.time() < deadline and not os.path.exists(os.path.join(self.runtime,
                                                                          self.socket)):
            time.sleep(0.1)
        self.bus = PrivateBus(env)
        self.env = dict(env, WAYLAND_DISPLAY=self.socket, XDG_SESSION_TYPE="wayland",
                        DBUS_SESSION_BUS_ADDRESS=self.bus.address, LC_ALL="C.UTF-8",
                        QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        for name in ("QT_QPA_PLATFORM", "QT_SCALE_FACTOR", "QT_ENABLE_HIGHDPI_SCALING",
                     "QT_FONT_DPI", "AT_SPI_BUS_ADDRESS"):
            self.env.pop(name, None)
        # The accessibility bus. The program finds it through the session bus
        # (given in AT_SPI_BUS_ADDRESS, Qt 6.4 connects but never registers);
        # this test is told its address.
        a11y = subprocess.run(
            ["/usr/bin/python3", "-c",
             "import dbus; print(dbus.SessionBus().get_object('org.a11y.Bus', '/org/a11y/bus')"
             ".GetAddress(dbus_interface='org.a11y.Bus'))"],
            env=self.env, capture_output=True, text=True, timeout=30)
        self.a11y_address = a11y.stdout.strip()
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.bus.address
        os.environ["AT_SPI_BUS_ADDRESS"] = self.a11y_address
        os.environ.pop("DISPLAY", None)

    def native_env(self):
        """A Wayland session without XWayland."""
        env = dict(self.env)
        env.pop("DISPLAY", None)
        return env

    def xwayland_env(self):
        """A Wayland session with XWayland, the platform left to the program."""
        return dict(self.env, DISPLAY=self.x_display)

    def screenshot(self, name):
        """weston's own screenshot of the whole output."""
        folder = tempfile.mkdtemp(dir=self.runtime)
        subprocess.run(["weston-screenshooter"], env=self.env, cwd=folder,
                       capture_output=True, timeout=30)
        shots = glob.glob(os.path.join(folder, "*.png"))
        if not shots:
            return None
        path = os.path.join(self.out_dir, name)
        shutil.move(shots[0], path)
        return Image.open(path).convert("RGB")

    def close(self):
        self.bus.close()
        self.weston.terminate()
        try:
            self.weston.wait(10)
        except subprocess.TimeoutExpired:
            self.weston.kill()
        shutil.rmtree(self.runtime, ignore_errors=True)


class Program:
    """The program run from a copy of its directory, with its control map."""

    def __init__(self, home, env, log_name):
        self.home = home
        self.map_path = os.path.join(home, "control-map.json")
        if os.path.exists(self.map_path):
            os.remove(self.map_path)
        self.stderr_path = os.path.join(home, log_name)
        self.proc = subprocess.Popen([os.path.join(home, "Cantrix")], cwd=home,
                                     env=dict(env, CANTRIX_CONTROL_MAP=self.map_path),
                                     stdout=subprocess.DEVNULL,
                                     stderr=open(self.stderr_path, "wb"))

    def map(self):
        try:
            with open(self.map_path) as f:
                return json.load(f)
        except (OSError, ValueError):
            return {"platform": None, "windows": []}

    def window(self, test, timeout=20):
        """The map's first visible window for which test(entry) holds."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            for w in self.map()["windows"]:
                if test(w):
                    return w
            if self.proc.poll() is not None:
                return None
            time.sleep(0.1)
        return None

    def window_gone(self, test, timeout=10):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if not any(test(w) for w in self.map()["windows"]):
                return True
            time.sleep(0.1)
        return False

    def wait(self, timeout=20):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            return None

    def stderr(self):
        with open(self.stderr_path, errors="replace") as f:
            return f.read()


def titled(title, size=None):
    return lambda w: w["title"] == title and (size is None or tuple(w["geometry"][2:]) == size)


def sized(size):
    return lambda w: tuple(w["geometry"][2:]) == size


def main_window(w):
    return w["title"] == "The Cantrix" and tuple(w["geometry"][2:]) != SPLASH


class Accessible:
    """The program as the accessibility bus shows it."""

    def __init__(self):
        import pyatspi  # the bus addresses are set by now
        self.pyatspi = pyatspi
        # Starts the registry, with which the program then registers.
        pyatspi.Registry.getDesktop(0).childCount

    def application(self, pid, timeout=20):
        """The program of process `pid` (one that has just ended may still
        be listed for a moment)."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            desktop = self.pyatspi.Registry.getDesktop(0)
            desktop.clear_cache()
            for app in desktop:
                try:
                    if app is not None and app.name == "Cantrix" and app.get_process_id() == pid:
                        return app
                except Exception:
                    pass  # gone meanwhile
            time.sleep(0.3)
        return None

    def find(self, root, role, name, timeout=10):
        """The first object of `role` and `name` under `root` (a predicate
        for name matches the names it accepts)."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            root.clear_cache()
            found = self.pyatspi.findDescendant(
                root, lambda a: a.getRoleName() == role and
                (name(a.name) if callable(name) else a.name == name), True)
            if found is not None:
                return found
            time.sleep(0.3)
        return None

    def window(self, app, name, timeout=10):
        deadline = time.time() + timeout
        while time.time() < deadline:
            app.clear_cache()
            for child in app:
                if child is not None and child.name == name:
                    return child
            time.sleep(0.3)
        return None

    def press(self, accessible):
        action = accessible.queryAction()
        return action.doAction(0)

    def exit(self, app):
        """The main window's "Exit" button, or else the "Exit" item of its
        "Song" menu (Qt 6.4 at times forgets a button's object after the
        list was filled anew)."""
        frame = self.window(app, "The Cantrix")
        return frame is not None and (self.press_named(frame, "push button", "Exit", 2)
                                      or self.press_named(frame, "menu item", "Exit", 2))

    def press_named(self, root, role, name, tries=5):
        """Finds and presses a control anew until the press goes through
        (an object found a moment ago may have been replaced)."""
        for _ in range(tries):
            found = self.find(root, role, name)
            if found is None:
                return False
            try:
                self.press(found)
                return True
            except Exception as error:  # a stale object: look again
                print(f"      ({name}: {error}; again)")
                time.sleep(0.3)
        return False

    def checked(self, accessible):
        accessible.clear_cache()
        return accessible.getState().contains(self.pyatspi.STATE_CHECKED)


def settings_of(home):
    with open(os.path.join(home, "Cantrix.dat"), "rb") as f:
        return f.read().split(b"\r\n")


def splash_on_screen(shot, empty):
    """The part of `shot` where it differs from the empty desktop, below
    weston's panel: the splash, when it is the only window."""
    below = (0, PANEL_HEIGHT, shot.width, shot.height)
    box = ImageChops.difference(shot.crop(below), empty.crop(below)).getbbox()
    if box is None:
        return None, None
    box = (box[0], box[1] + PANEL_HEIGHT, box[2], box[3] + PANEL_HEIGHT)
    return box, shot.crop(box)


def picture_difference(a, b):
    return sum(ImageStat.Stat(ImageChops.difference(a.convert("RGB"), b.convert("RGB"))).mean) / 3


def open_and_close(a11y, app, prog, weston, mode, opener, caption, size, closer, shot_name):
    """Opens a window by pressing `opener` (an accessible), checks it in the
    control map at its size, keeps a screenshot, and closes it by pressing the
    button named `closer` in it."""
    if not check(opener is not None, f"{mode}: the control that opens \"{caption}\" is there"):
        return
    a11y.press(opener)
    entry = prog.window(titled(caption, size))
    if not check(entry is not None, f"{mode}: \"{caption}\" opens at {size[0]} x {size[1]}"):
        return
    # A moment for the kept screenshot to show the window drawn; nothing is
    # checked on it.
    time.sleep(0.5)
    weston.screenshot(shot_name)
    window = a11y.window(app, caption)
    button = a11y.find(window, "push button", closer) if window is not None else None
    if check(button is not None, f"{mode}: \"{caption}\" has its \"{closer}\" button"):
        a11y.press(button)
        check(prog.window_gone(titled(caption)), f"{mode}: \"{closer}\" closes \"{caption}\"")


def run_session(weston, a11y, program_dir, out_dir, mode, env, empty):
    """One mode: first start, the windows, the MPRIS follower, settings saved
    and restored."""
    print("Natively, without XWayland" if mode == "native" else "Through XWayland", flush=True)
    native = mode == "native"
    platform = "wayland" if native else "xcb"
    with tempfile.TemporaryDirectory() as tmp:
        home = copy_program(program_dir, tmp)
        prog = Program(home, env, "first-start.log")
        splash = prog.window(sized(SPLASH), 30)
        if check(splash is not None, f"{mode}: the splash shows while the program loads"):
            if native:
                # The compositor shows the splash once it has its first frame.
                box = seen = None
                deadline = time.time() + 10
                while seen is None and time.time() < deadline:
                    shot = weston.screenshot(f"{mode}-splash.png")
                    box, seen = splash_on_screen(shot, empty) if shot else (None, None)
                expected = Image.open(os.path.join(SOURCE_DIR, "resources", "splash.jpg"))
                check(seen is not None and seen.size == SPLASH
                      and picture_difference(seen, expected) < 3,
                      f"{mode}: the compositor shows the splash picture ({box})")
            else:
                weston.screenshot(f"{mode}-splash.png")
                xs = XOnWayland(env)
                splash_ids = [w for w in xs.windows() if xs.size(w) == SPLASH]
                kind = xs.prop(splash_ids[0], "_NET_WM_WINDOW_TYPE") if splash_ids else ""
                check("_NET_WM_WINDOW_TYPE_SPLASH" in kind,
                      f"{mode}: the splash is an X11 splash window ({kind.strip()})")
                frame = splash["frame"]
                check(frame[:2] == [(SCREEN[0] - SPLASH[0]) // 2, (SCREEN[1] - SPLASH[1]) // 2],
                      f"{mode}: the splash is centred on the screen ({frame})")
        check(prog.map()["platform"] == platform, f"{mode}: the program runs on \"{platform}\""
              f" ({prog.map()['platform']})")
        main = prog.window(main_window, 30)
        if not check(main is not None, f"{mode}: the main window appears"):
            prog.proc.kill()
            print(prog.stderr())
            return
        check(prog.window_gone(sized(SPLASH)), f"{mode}: the splash has closed")
        # A while in which a message box would show.
        time.sleep(1.0)
        shown = [w["title"] for w in prog.map()["windows"]]
        check(shown == ["The Cantrix"], f"{mode}: the main window alone, no message ({shown})")
        check(tuple(main["geometry"][2:])[0] == 439 and main["dpr"] == 1,
              f"{mode}: the main window has its design width ({main['geometry'][2:]})")
        if not native:
            xs = XOnWayland(env)
            ids = [w for w in xs.windows("^The Cantrix$") if xs.size(w) != SPLASH]
            frame = main["frame"]
            # Centred as a window of its design frame (447 x 451), weston's
            # X11 window manager telling no frame of its own.
            check(bool(ids) and frame[:2] == [(SCREEN[0] - 447) // 2, (SCREEN[1] - 451) // 2],
                  f"{mode}: the main window is an X11 window centred on the screen ({frame})")
        # A moment for the kept screenshot to show the window drawn.
        time.sleep(1.0)
        weston.screenshot(f"{mode}-main.png")

        app = a11y.application(prog.proc.pid)
        if check(app is not None, f"{mode}: the program is on the accessibility bus"):
            frame = a11y.window(app, "The Cantrix")
            open_and_close(a11y, app, prog, weston, mode,
                           a11y.find(frame, "push button", "Song Info"),
                           "The Cantrix - Song Info", (528, 245), "Close This Window",
                           f"{mode}-songinfo.png")
            open_and_close(a11y, app, prog, weston, mode,
                           a11y.find(frame, "menu item", "Change Songs Styles..."),
                           "The Cantrix - Change songs font", (383, 295), "Cancel",
                           f"{mode}-style.png")
            open_and_close(a11y, app, prog, weston, mode,
                           a11y.find(frame, "push button", "Search"),
                           "The Cantrix - Search", (425, 148), "Close", f"{mode}-search.png")

            # The follower offers the song an MPRIS player announces.
            player = Stand_in("test_mpris.py", "Pilot Light", env)
            try:
                offer = prog.window(sized(FOLLOWER), 10)
                if check(offer is not None, f"{mode}: a title announced over MPRIS brings the offer"):
                    # For the kept screenshot, as above.
                    time.sleep(0.5)
                    weston.screenshot(f"{mode}-follower-mpris.png")
                    window = a11y.window(app, offer["title"])
                    row = a11y.find(window, "list item", lambda n: n.endswith(") Pilot Light")) \
                        if window is not None else None
                    check(row is not None, f"{mode}: the offer lists \"Pilot Light\"")
                    button = a11y.find(window, "push button", lambda n: True)
                    if button is not None:
                        a11y.press(button)  # the first button shows the song
                    check(prog.window_gone(sized(FOLLOWER)), f"{mode}: the offer closes on Show")
            finally:
                player.close()

            if not native:
                # And the song an X11 player window's title names.
                player = Stand_in("test_player.py", "12. The Cantrix - Slow Fire - Winamp", env)
                try:
                    offer = prog.window(sized(FOLLOWER), 10)
                    if check(offer is not None,
                             f"{mode}: an X11 player window's title brings the offer"):
                        # For the kept screenshot, as above.
                        time.sleep(0.5)
                        weston.screenshot(f"{mode}-follower-x11.png")
                        window = a11y.window(app, offer["title"])
                        row = a11y.find(window, "list item",
                                        lambda n: n.endswith(") Slow Fire")) if window else None
                        check(row is not None, f"{mode}: the offer lists \"Slow Fire\"")
                        button = a11y.find(window, "push button", lambda n: True)
                        if button is not None:
                            a11y.press(button)
                        prog.window_gone(sized(FOLLOWER))
                finally:
                    player.close()

            # A choice made in the window: the album order.
            albums = a11y.find(frame, "radio button", "Albums")
            if check(albums is not None, f"{mode}: the \"Albums\" choice is there"):
                a11y.press(albums)
                # The press is carried out a moment later, as a click.
                wait_until(lambda: a11y.checked(albums))
            check(a11y.exit(app), f"{mode}: \"Exit\" is pressed")
        code = prog.wait()
        check(code == 0, f"{mode}: \"Exit\" ends the program (exit code {code})")
        saved = settings_of(home)
        check(b"NSort:F" in saved, f"{mode}: the album order is saved")
        noise = [line for line in prog.stderr().splitlines() if line.strip()]
        if native:
            check(not noise, f"{mode}: the program prints nothing about what it cannot do"
                  + "".join("\n      " + line for line in noise))
        elif noise:
            print("      (the program printed:\n      " + "\n      ".join(noise) + ")")

        # Started again, the album order comes back.
        prog = Program(home, env, "second-start.log")
        main = prog.window(main_window, 30)
        if check(main is not None, f"{mode}: the program starts again"):
            app = a11y.application(prog.proc.pid)
            frame = a11y.window(app, "The Cantrix") if app is not None else None
            albums = a11y.find(frame, "radio button", "Albums") if frame is not None else None
            check(albums is not None and a11y.checked(albums),
                  f"{mode}: the album order is restored")
            if app is not None:
                a11y.exit(app)
        code = prog.wait()
        check(code == 0, f"{mode}: the program ends again (exit code {code})")
        check(settings_of(home) == saved, f"{mode}: the settings are written back unchanged")


class XOnWayland:
    """XWayland as X11 programs see it."""

    def __init__(self, env):
        self.env = env

    def run(self, *args):
        return subprocess.run(list(args), env=self.env, capture_output=True, text=True)

    def windows(self, name="^The Cantrix"):
        return self.run("xdotool", "search", "--onlyvisible", "--name", name).stdout.split()

    def size(self, window):
        out = self.run("xdotool", "getwindowgeometry", "--shell", window).stdout
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return (int(values.get("WIDTH", 0)), int(values.get("HEIGHT", 0)))

    def prop(self, window, name):
        return self.run("xprop", "-id", window, name).stdout


def scaled_output(out_dir, program_dir):
    """Natively on an output that the compositor scales by 2: the window
    twice as large on screen, the same in logical pixels."""
    print("Natively on an output scaled by 2", flush=True)
    weston = Weston(out_dir, scale=2, xwayland=False)
    try:
        with tempfile.TemporaryDirectory() as tmp:
            home = copy_program(program_dir, tmp)
            env = weston.native_env()
            env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON")  # nothing to drive here
            prog = Program(home, env, "scaled.log")
            # A deadline that only catches a hang: a sanitized build on a
            # busy machine may take many seconds to start.
            main = prog.window(main_window, 90)
            if not check(main is not None, "scaled: the main window appears"):
                # What the program said, from a folder that goes with the run.
                print(f"      (exit code {prog.proc.poll()})", flush=True)
                for line in prog.stderr().splitlines()[-40:]:
                    print(f"      {line}", flush=True)
            else:
                check(main["dpr"] == 2 and main["geometry"][2] == 439,
                      f"scaled: device pixel ratio {main['dpr']}, {main['geometry'][2]} logical"
                      " pixels wide")
                # A moment for the kept screenshot to show the window drawn;
                # only its size, which does not wait on that, is checked.
                time.sleep(1.0)
                shot = weston.screenshot("scaled-main.png")
                check(shot is not None and shot.size == (2 * SCREEN[0], 2 * SCREEN[1]),
                      f"scaled: the screen has twice the pixels ({shot and shot.size})")
            prog.proc.terminate()
            prog.wait(10)
    finally:
        weston.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program-dir", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    weston = Weston(args.out)
    try:
        ready = check(weston.x_display is not None,
                      f"weston runs headless with XWayland on {weston.x_display}")
        ready = check(bool(weston.a11y_address),
                      "the accessibility bus answers") and ready
        if ready:
            a11y = Accessible()
            # weston's desktop drawn: below its panel the background shows,
            # and it holds still.
            taken = []

            def desktop():
                taken.append(weston.screenshot("desktop.png"))
                return taken[-1] or Image.new("RGB", SCREEN)

            def background(shot):
                below = shot.crop((0, PANEL_HEIGHT, shot.width, shot.height))
                return any(low != high for low, high in below.getextrema())

            still_picture(desktop, background)
            empty = taken[-1]
            check(empty is not None, "weston takes screenshots")
            run_session(weston, a11y, args.program_dir, args.out, "native",
                        weston.native_env(), empty)
            run_session(weston, a11y, args.program_dir, args.out, "xwayland",
                        weston.xwayland_env(), empty)
    finally:
        weston.close()
    scaled_output(args.out, args.program_dir)
    if FAILURES:
        print(f"{len(FAILURES)} check(s) failed")
        return 1
    print("All Wayland checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
