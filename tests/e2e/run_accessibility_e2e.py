#!/usr/bin/python3
"""The song list as a screen reader reads it, over a real accessibility bus.

Runs itself again inside a private D-Bus session (dbus-run-session), where the
at-spi2-core bus launcher starts the accessibility bus and its registry; the
program, started with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1, registers there
without a screen reader. The test reads the tree with libatspi (python3-gi)
as Orca would: the list's rows with their names, role, index, states and
places on the screen, in both orders, and the events that announce a new
selection, after keys and after a click with the X mouse.
"""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_e2e import check, close, prepared_home, run_scenarios, start  # noqa: E402

INNER = "CANTRIX_A11Y_SESSION"

# A small database: three songs on two albums of the program's album table
# (and one song on none), so that both orders are short and known.
SONGS = [
    (b"Alpha Song", b"NORTHBOUND"),
    (b"Bravo Song", b"ALLEY CATECHISM"),
    (b"Charlie Song", b"NORTHBOUND"),
    (b"Delta Song", b"nowhere to be found"),
]
ALBUM_GROUPS = 51


def small_database():
    lines = [b"-"]
    for title, album in SONGS:
        lines += [title, b"Words: Someone", b"Album: " + album, b"A line of " + title, b"-"]
    return b"\r\n".join(lines) + b"\r\n"


def atspi():
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, GLib
    return Atspi, GLib


class Reader:
    """What a screen reader sees of the program, and the events it hears."""

    def __init__(self):
        self.Atspi, self.GLib = atspi()
        self.events = []
        self.listener = self.Atspi.EventListener.new(self._heard)
        for kind in ("object:state-changed:selected", "object:state-changed:focused", "focus:"):
            self.listener.register(kind)

    def _heard(self, event):
        try:
            name = event.source.get_name()
            role = event.source.get_role()
        except Exception:  # the source went meanwhile
            name, role = None, None
        self.events.append((event.type, event.detail1, role, name))

    def pump(self, seconds):
        """Lets events arrive for a while."""
        context = self.GLib.MainContext.default()
        deadline = time.time() + seconds
        while time.time() < deadline:
            while context.pending():
                context.iteration(False)
            time.sleep(0.02)

    def wait(self, condition, timeout=10):
        """Pumps events until `condition()` holds; its last value."""
        deadline = time.time() + timeout
        value = condition()
        while not value and time.time() < deadline:
            self.pump(0.1)
            value = condition()
        return value

    def application(self):
        desktop = self.Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_name() == "Cantrix":
                return app
        return None

    def find(self, node, role, name=None, depth=0):
        """The first object of that role (and name) below `node`; a list's
        rows are not walked."""
        if node is None or depth > 30:
            return None
        for i in range(node.get_child_count()):
            child = node.get_child_at_index(i)
            if child is None:
                continue
            if child.get_role() == role and (name is None or child.get_name() == name):
                return child
            if child.get_role() != self.Atspi.Role.LIST:
                found = self.find(child, role, name, depth + 1)
                if found is not None:
                    return found
        return None

    def song_list(self):
        app = self.application()
        frame = self.find(app, self.Atspi.Role.FRAME, "The Cantrix") if app else None
        return self.find(frame, self.Atspi.Role.LIST) if frame else None

    def rows(self, lst):
        return [lst.get_child_at_index(i) for i in range(lst.get_child_count())]

    def names(self, lst):
        return [row.get_name() for row in self.rows(lst)]

    def states(self, row):
        return row.get_state_set()

    def selected(self, lst):
        """Indexes of the rows whose state says selected."""
        return [i for i, row in enumerate(self.rows(lst))
                if self.states(row).contains(self.Atspi.StateType.SELECTED)]

    def extents(self, obj):
        r = obj.get_extents(self.Atspi.CoordType.SCREEN)
        return r.x, r.y, r.width, r.height

    def heard(self, kind, name, detail=None):
        """Whether an event of that kind came from the row of that name (with
        that detail)."""
        return any(t.startswith(kind) and detail in (None, d) and n == name
                   for t, d, _, n in self.events)


def click_at(xs, obj_extents):
    x, y, w, h = obj_extents
    xs.run("xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "1")


def song_list_rows(xs, program_dir, out_dir):
    print("The song list over the accessibility bus", flush=True)
    reader = Reader()
    with tempfile.TemporaryDirectory() as tmp:
        home = prepared_home(xs, program_dir, tmp)
        if home is None:
            return
        with open(os.path.join(home, "Texts.lrb"), "wb") as f:
            f.write(small_database())
        proc, main = start(xs, home)
        if not check(main is not None, "the program starts on a small database"):
            return
        try:
            lst = reader.wait(reader.song_list, 20)
            if not check(lst is not None, "the song list is on the accessibility bus"):
                return
            Atspi = reader.Atspi
            by_names = [b"%d) %s" % (i + 1, t) for i, (t, _) in enumerate(SONGS)]
            names = reader.names(lst)
            check(names == [n.decode() for n in by_names],
                  f"listed by names, each row is exposed with its entry ({names})")
            rows = reader.rows(lst)
            check(all(r.get_role() == Atspi.Role.LIST_ITEM for r in rows),
                  "every row is a list item")
            check([r.get_index_in_parent() for r in rows] == list(range(len(rows))),
                  "every row knows its index")
            check(reader.selected(lst) == [0], f"the saved row 0 is selected "
                                               f"({reader.selected(lst)})")

            # A click on the third row, where the row says it is on the screen.
            third = rows[2].get_extents(Atspi.CoordType.SCREEN)
            check(third.width > 0 and third.height > 0,
                  f"a shown row has a place on the screen ({reader.extents(rows[2])})")
            xs.run("xdotool", "windowactivate", "--sync", main)
            reader.events.clear()
            click_at(xs, reader.extents(rows[2]))
            check(reader.wait(lambda: reader.selected(lst) == [2]),
                  f"a click selects the row it hits ({reader.selected(lst)})")
            check(reader.wait(lambda: reader.heard("object:state-changed:selected",
                                                   by_names[2].decode(), 1)),
                  "the new selection is announced for its row")
            check(reader.wait(lambda: reader.states(rows[2]).contains(Atspi.StateType.FOCUSED)),
                  "the selected row of the focused list is focused")
            check(reader.wait(lambda: reader.heard("focus:", by_names[2].decode())),
                  "and the focus is announced on it")

            # Keys: one down, then to the top.
            reader.events.clear()
            xs.run("xdotool", "key", "Down")
            check(reader.wait(lambda: reader.selected(lst) == [3]),
                  f"Down selects the next row ({reader.selected(lst)})")
            check(reader.wait(lambda: reader.heard("object:state-changed:selected",
                                                   by_names[3].decode(), 1)),
                  "the row Down selected is announced")
            check(reader.wait(lambda: reader.heard("object:state-changed:selected",
                                                   by_names[2].decode(), 0)),
                  "and the row it left is announced as no longer selected")
            xs.run("xdotool", "key", "Home")
            check(reader.wait(lambda: reader.selected(lst) == [0]),
                  f"Home selects the first row ({reader.selected(lst)})")
            check(reader.wait(lambda: reader.heard("focus:", by_names[0].decode())),
                  "and the focus follows it")

            # Albums: the radio button clicked with the mouse.
            albums = reader.find(reader.application(), Atspi.Role.RADIO_BUTTON, "Albums")
            if check(albums is not None, "the Albums button is on the bus"):
                click_at(xs, reader.extents(albums))
            def album_order(names):
                """Every row a header but the songs, each under its album's."""
                if len(names) != ALBUM_GROUPS + 3 or names[-1] != "Album: [no information]":
                    return False
                songs = {n: names[i - 1] for i, n in enumerate(names) if n.startswith("   ")}
                headers = [n for n in names if n.startswith("Album: ")]
                return (len(headers) == ALBUM_GROUPS and
                        names[names.index("Album: NORTHBOUND") + 1:][:2] ==
                        ["   Alpha Song", "   Charlie Song"] and
                        songs.get("   Bravo Song") == "Album: ALLEY CATECHISM")
            check(reader.wait(lambda: album_order(reader.names(lst))),
                  f"listed by albums, each header and song is a row "
                  f"({reader.names(lst)[:4]}...)")
            want = reader.names(lst)
            if "   Bravo Song" not in want:
                return
            check(lst.get_child_count() == ALBUM_GROUPS + 3,
                  f"the list tells its length ({lst.get_child_count()})")
            check(reader.selected(lst) == [0], "the first header is selected")
            rows = reader.rows(lst)
            bravo = want.index("   Bravo Song")
            click_at(xs, reader.extents(rows[bravo]))
            check(reader.wait(lambda: reader.selected(lst) == [bravo]),
                  f"a click on a song of an album selects its row ({reader.selected(lst)})")
            xs.run("xdotool", "key", "Down")
            check(reader.wait(lambda: reader.selected(lst) == [bravo + 1]),
                  f"and Down the next one ({reader.selected(lst)})")
            check(reader.wait(lambda: reader.heard("focus:", want[bravo + 1])),
                  "whose focus is announced")
            xs.screenshot(os.path.join(out_dir, "albums.png"))
        finally:
            close(xs, proc, main)


def main():
    if os.environ.get(INNER) != "1":
        # The program and the reader share one private session bus, whose
        # accessibility bus goes with it.
        env = dict(os.environ, **{INNER: "1"})
        return subprocess.call(["dbus-run-session", "--", "/usr/bin/python3",
                                os.path.abspath(__file__)] + sys.argv[1:], env=env)
    os.environ["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    return run_scenarios([song_list_rows], "accessibility", private_bus=False)


if __name__ == "__main__":
    sys.exit(main())
