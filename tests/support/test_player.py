#!/usr/bin/python3
"""A stand-in for a music player: one top-level X window whose class name
contains "winamp" and whose title the test sets. Reads commands from
standard input, one a line: "title TEXT" sets the title (UTF-8), "quit" ends.
Prints "ready" once the window is mapped."""
import sys

from Xlib import X, Xatom, display

d = display.Display()
screen = d.screen()
window = screen.root.create_window(10, 10, 200, 60, 0, screen.root_depth, X.InputOutput,
                                   X.CopyFromParent, background_pixel=screen.white_pixel)
window.set_wm_class("winamp", "Winamp v1.x")
utf8 = d.intern_atom("UTF8_STRING")
net_wm_name = d.intern_atom("_NET_WM_NAME")


def set_title(text):
    data = text.encode("utf-8")
    window.change_property(net_wm_name, utf8, 8, data)
    window.change_property(Xatom.WM_NAME, Xatom.STRING, 8, text.encode("latin-1", "replace"))
    d.flush()


set_title(sys.argv[1] if len(sys.argv) > 1 else "Winamp")
window.map()
d.sync()
print("ready", flush=True)
for line in sys.stdin:
    line = line.rstrip("\n")
    if line == "quit":
        break
    if line.startswith("title "):
        set_title(line[6:])
        d.sync()
        print("ok", flush=True)
window.destroy()
d.sync()
