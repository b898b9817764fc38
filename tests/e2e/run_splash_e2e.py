#!/usr/bin/python3
"""The splash's wait at start-up, under a real X server and window manager.

With a six-second splash, the program waits on its event loop: a window
passed over the splash and taken away again finds the splash drawn again at
once (within 100 ms, which is what a user sees as an unresponsive, unpainted
window; measured by polling the screen's pixels), and the window manager's
"are you alive" ping (_NET_WM_PING) is answered while the splash is up. The
main window shows only after the wait.

Talks to the X server through libX11 (ctypes): an override-redirect window of
its own covers the splash, the screen is read with XGetImage, the ping is
sent with XSendEvent and its answer read from the root window.
"""

import ctypes
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_e2e import check, close, copy_program, edit_settings, run_scenarios, start  # noqa: E402

SPLASH_SECONDS = 6
REPAINT_LIMIT = 0.100  # seconds
COVERS = 3

X = ctypes.cdll.LoadLibrary("libX11.so.6")
Window = ctypes.c_ulong
Atom = ctypes.c_ulong


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", Window), ("message_type", Atom),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xclient", XClientMessageEvent),
                ("pad", ctypes.c_long * 24)]


class XSetWindowAttributes(ctypes.Structure):
    _fields_ = [("background_pixmap", ctypes.c_ulong), ("background_pixel", ctypes.c_ulong),
                ("border_pixmap", ctypes.c_ulong), ("border_pixel", ctypes.c_ulong),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("cursor", ctypes.c_ulong)]


class XImage(ctypes.Structure):
    pass


DestroyImage = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.POINTER(XImage))
XImage._fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                   ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_char)),
                   ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                   ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                   ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                   ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                   ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
                   ("obdata", ctypes.c_void_p), ("create_image", ctypes.c_void_p),
                   ("destroy_image", DestroyImage), ("get_pixel", ctypes.c_void_p),
                   ("put_pixel", ctypes.c_void_p), ("sub_image", ctypes.c_void_p),
                   ("add_pixel", ctypes.c_void_p)]

X.XOpenDisplay.restype = ctypes.c_void_p
X.XOpenDisplay.argtypes = [ctypes.c_char_p]
X.XDefaultRootWindow.restype = Window
X.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
X.XInternAtom.restype = Atom
X.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
X.XCreateSimpleWindow.restype = Window
X.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_int,
                                  ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                  ctypes.c_ulong]
X.XChangeWindowAttributes.argtypes = [ctypes.c_void_p, Window, ctypes.c_ulong,
                                      ctypes.POINTER(XSetWindowAttributes)]
X.XMapRaised.argtypes = [ctypes.c_void_p, Window]
X.XUnmapWindow.argtypes = [ctypes.c_void_p, Window]
X.XDestroyWindow.argtypes = [ctypes.c_void_p, Window]
X.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
X.XSelectInput.argtypes = [ctypes.c_void_p, Window, ctypes.c_long]
X.XPending.argtypes = [ctypes.c_void_p]
X.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
X.XSendEvent.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_long,
                         ctypes.POINTER(XEvent)]
X.XGetImage.restype = ctypes.POINTER(XImage)
X.XGetImage.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                        ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
X.XCloseDisplay.argtypes = [ctypes.c_void_p]

CLIENT_MESSAGE = 33
# The answer goes to the root window with the structure-notify and
# substructure-redirect masks: selecting either on the root receives it.
STRUCTURE_NOTIFY_MASK = 1 << 17
CW_OVERRIDE_REDIRECT = 1 << 9
ALL_PLANES = 0xFFFFFFFF
Z_PIXMAP = 2


class Display:
    def __init__(self, name):
        self.d = X.XOpenDisplay(name.encode())
        if not self.d:
            raise RuntimeError(f"cannot open display {name}")
        self.root = X.XDefaultRootWindow(self.d)

    def atom(self, name):
        return X.XInternAtom(self.d, name.encode(), 0)

    def pixels(self, box):
        """The bytes of the screen's rectangle (x, y, w, h)."""
        x, y, w, h = box
        image = X.XGetImage(self.d, self.root, x, y, w, h, ALL_PLANES, Z_PIXMAP)
        if not image:
            return None
        data = ctypes.string_at(image.contents.data, image.contents.bytes_per_line * h)
        image.contents.destroy_image(image)
        return data

    def cover(self, box):
        """An unmanaged green window over the rectangle, mapped on top."""
        x, y, w, h = box
        window = X.XCreateSimpleWindow(self.d, self.root, x, y, w, h, 0, 0, 0x00FF00)
        attributes = XSetWindowAttributes()
        attributes.override_redirect = 1
        X.XChangeWindowAttributes(self.d, window, CW_OVERRIDE_REDIRECT, ctypes.byref(attributes))
        return window

    def close(self):
        X.XCloseDisplay(self.d)


def wait_for(condition, timeout, step=0.001):
    """Seconds until condition() held, or None when the time ran out."""
    started = time.monotonic()
    while time.monotonic() - started < timeout:
        if condition():
            return time.monotonic() - started
        time.sleep(step)
    return None


def find_splash(xs, timeout):
    deadline = time.time() + timeout
    while time.time() < deadline:
        for w in xs.windows(class_name="Cantrix"):
            if xs.is_splash(w):
                return w
        time.sleep(0.05)
    return None


def splash_wait(xs, program_dir, out_dir):
    print("Splash wait on the event loop", flush=True)
    with tempfile.TemporaryDirectory() as tmp:
        home = copy_program(program_dir, tmp)
        # A first start writes the settings; then the splash is made to stay.
        proc, main = start(xs, home)
        if not check(main is not None, "the main window appears"):
            return
        close(xs, proc, main)
        edit_settings(home, line_6=f"SplSec:{SPLASH_SECONDS}".encode())

        display = Display(xs.display)
        try:
            log = open(os.path.join(tempfile.gettempdir(), "cantrix-e2e.log"), "ab")
            proc = subprocess.Popen([os.path.join(home, "Cantrix")], env=xs.env, cwd=home,
                                    stdout=log, stderr=log)
            splash = find_splash(xs, 20)
            if not check(splash is not None, "the splash shows"):
                proc.kill()
                return
            sx, sy, sw, sh = xs.geometry(splash)
            # A patch of the picture in the middle of the splash.
            box = (sx + sw // 2 - 40, sy + sh // 2 - 40, 80, 80)
            painted = [None]

            def drawn():
                data = display.pixels(box)
                if data is not None and len(set(data[i:i + 4] for i in range(0, len(data), 4))) > 8:
                    painted[0] = data
                    return True
                return False

            if not check(wait_for(drawn, 10, 0.02) is not None, "the splash picture is drawn"):
                proc.kill()
                return
            xs.screenshot(os.path.join(out_dir, "splash.png"))
            check(not xs.windows(name_regex="^The Cantrix$") or
                  all(xs.is_splash(w) for w in xs.windows(name_regex="^The Cantrix$")),
                  "the main window is not shown during the wait")

            cover = display.cover(box)
            try:
                for n in range(COVERS):
                    X.XMapRaised(display.d, cover)
                    X.XSync(display.d, 0)
                    covered = wait_for(lambda: display.pixels(box) != painted[0], 2)
                    if not check(covered is not None, f"a window covers the splash ({n + 1})"):
                        break
                    # The cover stays a while, longer each time, as a window
                    # passed over it would.
                    time.sleep(0.15 + 0.1 * n)
                    X.XUnmapWindow(display.d, cover)
                    X.XSync(display.d, 0)
                    again = wait_for(lambda: display.pixels(box) == painted[0], 2)
                    shown = "not within 2 s" if again is None else f"{again * 1000:.0f} ms"
                    check(again is not None and again <= REPAINT_LIMIT,
                          f"uncovered, the splash is drawn again within 100 ms ({shown})")
                    # A pause between the covers.
                    time.sleep(0.2)
            finally:
                X.XDestroyWindow(display.d, cover)
                X.XSync(display.d, 0)

            # The window manager's ping, answered to the root window.
            protocols = display.atom("WM_PROTOCOLS")
            ping = display.atom("_NET_WM_PING")
            X.XSelectInput(display.d, display.root, STRUCTURE_NOTIFY_MASK)
            X.XSync(display.d, 0)
            event = XEvent()
            event.xclient.type = CLIENT_MESSAGE
            event.xclient.window = int(splash)
            event.xclient.message_type = protocols
            event.xclient.format = 32
            stamp = 4242
            event.xclient.l[0] = ping
            event.xclient.l[1] = stamp
            event.xclient.l[2] = int(splash)
            X.XSendEvent(display.d, int(splash), 0, 0, ctypes.byref(event))
            X.XSync(display.d, 0)

            def answered():
                while X.XPending(display.d):
                    reply = XEvent()
                    X.XNextEvent(display.d, ctypes.byref(reply))
                    c = reply.xclient
                    if (reply.type == CLIENT_MESSAGE and c.message_type == protocols and
                            c.l[0] == ping and c.l[1] == stamp):
                        return True
                return False

            took = wait_for(answered, 3, 0.005)
            still_up = find_splash(xs, 0.1) is not None
            shown = "no answer within 3 s" if took is None else f"{took * 1000:.0f} ms"
            check(took is not None and still_up,
                  f"the ping is answered while the splash is up ({shown})")

            main = xs.wait_window("^The Cantrix$", SPLASH_SECONDS + 20)
            if check(main is not None, "the main window shows after the wait"):
                check(find_splash(xs, 0.1) is None, "the splash is gone")
                close(xs, proc, main)
            else:
                proc.kill()
        finally:
            display.close()


def main():
    return run_scenarios([splash_wait], "splash")


if __name__ == "__main__":
    sys.exit(main())
