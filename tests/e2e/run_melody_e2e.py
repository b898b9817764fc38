#!/usr/bin/python3
"""End-to-end check of the melodies: the real program under Xvfb and openbox
plays song 1's melody through a PulseAudio server of the test's own, and is
controlled with the mouse. The sink's monitor is recorded and measured with
sox: not silent while playing, silent after Pause and after Stop. The volume
thumb changes the server's volume, and the server's volume moves the thumb.
On a session bus of the test's own, playerctl sees the program as a media
player (MPRIS) and controls what is heard.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

import run_e2e  # noqa: E402
from run_e2e import (XSession, check, close, copy_program, start,  # noqa: E402
                     still_picture, wait_until)
from pulse_session import PulseSession  # noqa: E402

SOUND = 0.001
SILENCE = 0.0002


def check_sound(pulse, heard, when):
    """Checks that the melody is heard (or silent) over a second, once the
    voices have had time to start (or to fade): awaited, at most 5 s."""
    def wanted(level):
        return level > SOUND if heard else 0 <= level < SILENCE
    wait_until(lambda: wanted(pulse.measure(0.25)), timeout=5, interval=0.2)
    level = pulse.measure(1.0)
    check(wanted(level), f"{'heard' if heard else 'silent'} {when} (RMS {level})")


def click(xs, window, x, y):
    xs.run("xdotool", "mousemove", "--window", window, str(x), str(y), "click", "1")


def melody_strip(xs, pulse, program_dir, out_dir):
    print("Melody and volume", flush=True)
    with tempfile.TemporaryDirectory() as tmp:
        home = copy_program(program_dir, tmp)
        proc, main = start(xs, home)
        if not check(main is not None, "the main window appears"):
            return
        _, _, width, height = xs.geometry(main)
        # The strip keeps its distance to the bottom right corner: the
        # buttons' centres lie 45 pixels above the bottom edge.
        play = (width - 140, height - 45)
        pause = (width - 85, height - 45)
        stop = (width - 30, height - 45)
        check(pulse.measure(0.5) < SILENCE, "silence before Play")

        pressed = pulse.recorded()
        click(xs, main, *play)
        # A deadline that only catches a hang: how soon the sound comes is
        # the play-start benchmark's business (bench/play_start_bench.py).
        first = pulse.first_sound_after(pressed, 30)
        check(first is not None, f"Play makes sound (after {first} s)")
        level = pulse.measure(1.5)
        check(level > SOUND, f"the melody is heard while playing (RMS {level})")
        xs.screenshot(os.path.join(out_dir, "melody-playing.png"))

        for button, name, heard in ((pause, "Pause", False), (pause, "Resume", True),
                                    (stop, "Stop", False)):
            click(xs, main, *button)
            check_sound(pulse, heard, f"after {name}")
            if name == "Pause":
                xs.screenshot(os.path.join(out_dir, "melody-paused.png"))

        # The volume thumb (20 pixels wide, on the track at x 287, 14 pixels
        # above the bottom edge at its centre) stands at 100 %: its left edge
        # is at 338. Dragging its left edge to 313 writes 52 %.
        check(pulse.sink_volume_percent() == 100, "the server's volume starts at 100 %")
        y = height - 14
        # The drag in steps, paced as a hand moves.
        xs.run("xdotool", "mousemove", "--window", main, "348", str(y), "mousedown", "1")
        time.sleep(0.2)
        xs.run("xdotool", "mousemove", "--window", main, "330", str(y))
        time.sleep(0.1)
        xs.run("xdotool", "mousemove", "--window", main, "323", str(y))
        time.sleep(0.2)
        xs.run("xdotool", "mouseup", "1")
        percent = wait_until(pulse.sink_volume_percent, lambda p: p == 52)
        check(percent == 52, f"dragging the volume thumb sets the server's volume ({percent} %)")

        x, wy, _, _ = xs.geometry(main)
        # The thumb drawn where the drag left it.
        before = still_picture(lambda: xs.screenshot(os.path.join(out_dir, "volume-52.png")))
        pulse.pactl("set-sink-volume", "null", "0%")
        # The window's reported place may be its frame's: a generous box.
        box = (x + 280, wy + height - 40, x + 370, wy + height + 30)
        after = wait_until(lambda: xs.screenshot(os.path.join(out_dir, "volume-0.png")),
                           lambda shot: list(before.crop(box).getdata())
                           != list(shot.crop(box).getdata()))
        check(list(before.crop(box).getdata()) != list(after.crop(box).getdata()),
              "the thumb moves when another program changes the volume")

        check(close(xs, proc, main) == 0, "the program ends")


def playerctl(env, *args):
    ran = subprocess.run(["playerctl", "--player=cantrix", *args], env=env,
                         capture_output=True, text=True, timeout=30)
    return ran.stdout.strip() if ran.returncode == 0 else f"(failed {ran.returncode})"


def wait_status(env, status):
    """Whether playerctl reports the player's status as `status` within 10 s."""
    return wait_until(lambda: playerctl(env, "status") == status, timeout=10, interval=0.2)


def desktop_controls(xs, pulse, program_dir, out_dir):
    print("The melody player as the desktop sees it", flush=True)
    pulse.pactl("set-sink-volume", "null", "100%")
    saved_env = xs.env
    with tempfile.TemporaryDirectory() as tmp:
        # On the session's own bus, with a cache folder of the test's own.
        cache = os.path.join(tmp, "cache")
        xs.env = env = dict(xs.env, XDG_CACHE_HOME=cache)
        try:
            home = copy_program(program_dir, tmp)
            proc, main = start(xs, home)
            if not check(main is not None, "the main window appears"):
                return
            check(wait_status(env, "Stopped"), "playerctl finds the program's player, stopped")
            _, _, width, height = xs.geometry(main)
            click(xs, main, width - 140, height - 45)  # Play: song 1
            check(wait_status(env, "Playing"), "Play shows as playing")
            title = playerctl(env, "metadata", "xesam:title")
            check(title == "Wake Up, Callow Bay", f"the song's title is its title ({title})")
            artist = playerctl(env, "metadata", "xesam:artist")
            check(artist == "The Cantrix", f"the band is the artist ({artist})")
            art = playerctl(env, "metadata", "mpris:artUrl")
            check(art == "file://" + os.path.join(cache, "cantrix", "PIC02.jpg")
                  and os.path.getsize(art[len("file://"):]) > 0,
                  f"the album's cover is in the cache folder ({art})")
            level = pulse.measure(1.0)
            check(level > SOUND, f"the melody is heard (RMS {level})")

            # Each command, the status it leads to, and whether the melody
            # is heard then (after the voices' start or release).
            for command, status, heard in (("pause", "Paused", False),
                                           ("play-pause", "Playing", True),
                                           ("stop", "Stopped", False)):
                playerctl(env, command)
                check(wait_status(env, status), f"playerctl {command} makes it {status}")
                check_sound(pulse, heard, f"after playerctl {command}")
                if not heard:
                    xs.screenshot(os.path.join(out_dir, f"mpris-{status.lower()}.png"))
            check(close(xs, proc, main) == 0, "the program ends")
        finally:
            xs.env = saved_env


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program-dir", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    xs = XSession()
    try:
        for attempt in range(2):
            pulse = PulseSession()
            # The program, started in the X session, and the test's own
            # clients reach this server.
            os.environ["PULSE_SERVER"] = xs.env["PULSE_SERVER"] = pulse.server_address
            try:
                melody_strip(xs, pulse, args.program_dir, args.out)
                desktop_controls(xs, pulse, args.program_dir, args.out)
                ended = pulse.ended()
                if not run_e2e.FAILURES or ended is None or attempt == 1:
                    break
                # The server itself went away (seen about once in 30 runs on
                # a loaded machine, after Stop): that is the sound server's
                # fault, not a finding about the program, so the scenario
                # runs once more on a new server. A second loss fails.
                print(f"The test's PulseAudio server ended during the scenario (exit code "
                      f"{ended}); its log ends:\n{pulse.log_tail()}"
                      f"The scenario runs again on a new server.", flush=True)
                run_e2e.FAILURES.clear()
            finally:
                pulse.close()
    finally:
        xs.close()
    if run_e2e.FAILURES:
        print(f"{len(run_e2e.FAILURES)} check(s) failed")
        return 1
    print("All melody checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
