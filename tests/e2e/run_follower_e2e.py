#!/usr/bin/python3
"""End-to-end checks of the player follower in the real program, under a
real X server with openbox: a stand-in player window (class "winamp") and a
stand-in MPRIS player on a private session bus show titles; the follower
window offers the matching songs once a second, but never the song of the
program's own melody player."""

import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from run_e2e import (check, close, prepared_home, run_scenarios, settings_of, start,  # noqa: E402
                     wait_until)

SUPPORT = os.path.join(os.path.dirname(HERE), "support")
FOLLOWER_SIZE = (354, 151)


def song_numbers(home):
    """Song number of each title, as the title index holds it."""
    with open(os.path.join(home, "Texts.lrb"), "rb") as f:
        lines = f.read().replace(b"\r\n", b"\n").split(b"\n")
    numbers, count = {}, 0
    for i, line in enumerate(lines):
        if line == b"-" and i + 1 < len(lines) and lines[i + 1]:
            count += 1
            numbers.setdefault(lines[i + 1].decode("cp1252").lstrip(" "), count)
    return numbers


class Stand_in:
    def __init__(self, script, title, env):
        self.proc = subprocess.Popen(["/usr/bin/python3", os.path.join(SUPPORT, script), title],
                                     env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     text=True)
        self.proc.stdout.readline()

    def say(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def asked(self):
        """How many times the player's properties have been read (the MPRIS
        stand-in only), once the commands said before have taken effect."""
        self.say("asked")
        return int(self.proc.stdout.readline())

    def close(self):
        try:
            self.say("quit")
            self.proc.wait(5)
        except Exception:
            self.proc.kill()


def follower_window(xs):
    for w in xs.windows(name_regex="^The Cantrix - "):
        g = xs.geometry(w)
        if g is not None and g[2:] == FOLLOWER_SIZE:
            return w
    return None


def wait_follower(xs, shown, timeout):
    return wait_until(lambda: (follower_window(xs) is not None) == shown, timeout=timeout,
                      interval=0.2)


def follower_polls(player, polls):
    """Waits until the follower has asked the MPRIS stand-in `polls` more
    times: each poll asks it once and matches the answers of the poll
    before, so from the second on, a poll sees what the stand-in says now."""
    first = player.asked()
    return wait_until(lambda: player.asked() >= first + polls, timeout=3 * polls, interval=0.2)


def click(xs, window, x, y):
    xs.run("xdotool", "mousemove", "--window", window, str(x), str(y), "click", "1")


def playerctl(env, *args):
    ran = subprocess.run(["playerctl", "--player=cantrix", *args], env=env,
                         capture_output=True, text=True, timeout=30)
    return ran.stdout.strip() if ran.returncode == 0 else f"(failed {ran.returncode})"


def selected_row(home):
    for line in settings_of(home):
        if line.startswith(b"LSN:"):
            return int(line[4:])
    return None


def follows_a_player_window(xs, program_dir, out_dir):
    print("Following a player window", flush=True)
    with tempfile.TemporaryDirectory() as tmp:
        home = prepared_home(xs, program_dir, tmp)
        if home is None:
            return
        numbers = song_numbers(home)
        proc, main = start(xs, home)
        player = Stand_in("test_player.py", "12. The Cantrix - Slow Fire - Winamp", xs.env)
        try:
            ok = check(wait_follower(xs, True, 5), "a matching title brings the offer")
            if ok:
                hook = follower_window(xs)
                xs.screenshot(os.path.join(out_dir, "follower-offer.png"))
                # "Show": the song is shown and no offer follows.
                click(xs, hook, 2 + 92, 111 + 18)
                check(wait_follower(xs, False, 3), "Show closes the offer")
                # The follower asks the player once a second: over a few of
                # its polls no offer may come.
                time.sleep(2.5)
                check(follower_window(xs) is None, "no offer follows for the shown song")
                # Another song in the player: offered; "Close" keeps it away.
                player.say("title Cabin Light")
                check(wait_follower(xs, True, 5), "a new title brings a new offer")
                hook = follower_window(xs)
                if hook:
                    click(xs, hook, 192 + 81, 111 + 18)
                    check(wait_follower(xs, False, 3), "Close closes the offer")
                    # Over a few of the follower's polls, no offer may come.
                    time.sleep(2.5)
                    check(follower_window(xs) is None, "a dismissed offer stays away")
                # The bookmark manager open: nothing is offered meanwhile.
                def managers():
                    """The program's windows but the main window and the offer."""
                    shown = []
                    for w in xs.windows(name_regex="^The Cantrix - "):
                        g = xs.geometry(w)
                        if w != main and g is not None and g[2:] != FOLLOWER_SIZE:
                            shown.append(w)
                    return shown

                manager = []
                for _ in range(3):
                    # The "Bookmarks" menu title, then its first item.
                    before = xs.windows(class_name="Cantrix")
                    click(xs, main, 77, 9)
                    if xs.wait_menu(before) is not None:
                        xs.run("xdotool", "key", "Down", "Return")
                        manager = wait_until(managers, timeout=10)
                    if manager:
                        break
                    xs.run("xdotool", "key", "Escape")
                player.say("title Ghost in the Jukebox")
                # Over a few of the follower's polls, with the manager open,
                # no offer may come.
                time.sleep(2.5)
                if check(bool(manager), "the bookmark manager opens"):
                    check(follower_window(xs) is None, "nothing is offered while it is open")
                    # Its close button.
                    click(xs, manager[0], 208 + 51, 135 + 19)
                check(wait_follower(xs, True, 5), "the offer comes once the manager is closed")
                hook = follower_window(xs)
                if hook:
                    # Ticking "don't follow" stops the polls.
                    click(xs, hook, 4 + 7, 95 + 7)
                    click(xs, hook, 192 + 81, 111 + 18)
                    player.say("title Pilot Light")
                    # Over a few polls' time, no offer may come.
                    time.sleep(3)
                    check(follower_window(xs) is None, "no offers once following is off")
        finally:
            player.close()
        close(xs, proc, main)
        saved = settings_of(home)
        check(b"WM:F" in saved, "following off is saved")
        check(selected_row(home) == numbers["Slow Fire"] - 1,
              f"the shown song stays selected (row {selected_row(home)})")


def follows_an_mpris_player(xs, program_dir, out_dir):
    print("Following an MPRIS player", flush=True)
    # The session's own bus, where the stand-in player and the program meet.
    env = xs.env
    with tempfile.TemporaryDirectory() as tmp:
        home = prepared_home(xs, program_dir, tmp)
        if home is None:
            return
        player = Stand_in("test_mpris.py", "Pilot Light", env)
        proc, main = start(xs, home)
        try:
            check(wait_follower(xs, True, 6), "a title announced over MPRIS brings the offer")
            hook = follower_window(xs)
            if hook:
                click(xs, hook, 192 + 81, 111 + 18)
                wait_follower(xs, False, 3)
            player.say("status Stopped")
            player.say("title Cabin Light")
            # Over a few of the follower's polls, no offer may come.
            check(follower_polls(player, 4), "the follower goes on asking the stopped player")
            check(follower_window(xs) is None, "a stopped player offers nothing")
            # The program's own melody player announces its song too; the
            # follower does not offer it back, even with another song
            # selected. Song 1 plays; the click selects song 2.
            _, _, width, height = xs.geometry(main)
            click(xs, main, 50, 28)
            click(xs, main, width - 140, height - 45)
            wait_until(lambda: playerctl(env, "status") == "Playing", timeout=10, interval=0.2)
            click(xs, main, 50, 43)
            # Over a few of the follower's polls, its own song may not be
            # offered.
            check(follower_polls(player, 4), "the follower goes on asking while the song plays")
            xs.screenshot(os.path.join(out_dir, "follower-own-player.png"))
            own = playerctl(env, "metadata", "xesam:title")
            check(own == "Wake Up, Callow Bay" and playerctl(env, "status") == "Playing",
                  f"the program's own player announces song 1 ({own})")
            check(follower_window(xs) is None, "the program's own song is not offered")
        finally:
            player.close()
        close(xs, proc, main)
        check(selected_row(home) == 1, f"song 2 stays selected (row {selected_row(home)})")


def main():
    return run_scenarios([follows_a_player_window, follows_an_mpris_player], "follower")


if __name__ == "__main__":
    sys.exit(main())
