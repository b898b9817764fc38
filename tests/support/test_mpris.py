#!/usr/bin/python3
"""A stand-in for a media player that announces its song over MPRIS on the
session bus: org.mpris.MediaPlayer2.cantrixtest with PlaybackStatus and
Metadata (xesam:title). Commands on standard input: "title TEXT",
"status Playing|Paused|Stopped", "asked" (prints how many times its
properties have been read so far, after the commands before it took
effect), "quit". Prints "ready" once its name is owned."""
import sys
import threading

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

PLAYER = "org.mpris.MediaPlayer2.Player"


class Player(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/org/mpris/MediaPlayer2")
        self.title = sys.argv[1] if len(sys.argv) > 1 else ""
        self.status = "Playing"
        self.asked = 0  # reads of the player's properties

    def props(self):
        return {
            "PlaybackStatus": dbus.String(self.status),
            "Metadata": dbus.Dictionary({"xesam:title": dbus.String(self.title)},
                                        signature="sv"),
        }

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        self.asked += 1
        return self.props()[name]

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        if interface != PLAYER:
            return {}
        self.asked += 1
        return self.props()


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName("org.mpris.MediaPlayer2.cantrixtest", bus)
    player = Player(bus)
    loop = GLib.MainLoop()

    def commands():
        for line in sys.stdin:
            line = line.rstrip("\n")
            if line == "quit":
                break
            if line.startswith("title "):
                GLib.idle_add(setattr, player, "title", line[6:])
            elif line.startswith("status "):
                GLib.idle_add(setattr, player, "status", line[7:])
            elif line == "asked":
                GLib.idle_add(lambda: print(player.asked, flush=True))
        GLib.idle_add(loop.quit)

    threading.Thread(target=commands, daemon=True).start()
    print("ready", flush=True)
    loop.run()
    del name


if __name__ == "__main__":
    main()
