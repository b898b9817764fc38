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

FAILURES = []


def check(condition, message):
    status = "ok" if condition else "FAILED"
    print(f"  [{status}] {message}", flush=True)
    if not condition:
        FAILURES.append(message)
    return condition


class XSession:
    """A private X server with a window manager."""

    def __init__(self):
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24",
             "-nolisten", "tcp"],
            pass_fds=[write_fd], stderr=subprocess.DEVNULL)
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
        self.wm = subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        time.sleep(0.5)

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
        out = self.run("xdotool", "getwindowgeometry", "--shell", window).stdout
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def wait_window(self, name_regex, timeout):
        deadline = time.time() + timeout
        while time.time() < deadline:
            found = self.windows(name_regex=name_regex)
            if found:
                return found[0]
            time.sleep(0.2)
        return None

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


def copy_program(program_dir, into):
    target = os.path.join(into, "cantrix")
    shutil.copytree(program_dir, target, ignore=shutil.ignore_patterns("Cantrix.dat"))
    return target


def dark_pixels(image, box):
    region = image.crop(box).convert("L")
    return sum(1 for v in region.getdata() if v < 110)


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
                if xs.geometry(w)[2:] == (500, 313):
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
        time.sleep(1.0)
        x, y, width, height = xs.geometry(main)
        check(width == 439, f"the client area is 439 pixels wide (got {width})")
        shot = xs.screenshot(os.path.join(out_dir, "main-window.png"))
        top = y + 30
        list_text = dark_pixels(shot, (x + 4, top, x + 150, top + 250))
        page_text = dark_pixels(shot, (x + 175, top, x + 420, top + 250))
        check(list_text > 300, f"the song list is filled ({list_text} text pixels)")
        check(page_text > 300, f"a song page is shown ({page_text} text pixels)")

        xs.run("xdotool", "windowactivate", "--sync", main)
        xs.run("xdotool", "key", "--window", main, "alt+F4")
        try:
            code = proc.wait(15)
        except subprocess.TimeoutExpired:
            proc.kill()
            code = None
        check(code == 0, f"closing the window ends the program (exit code {code})")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program-dir", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    xs = XSession()
    try:
        first_start(xs, args.program_dir, args.out)
    finally:
        xs.close()
    if FAILURES:
        print(f"{len(FAILURES)} check(s) failed")
        return 1
    print("All end-to-end checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
