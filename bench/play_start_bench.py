#!/usr/bin/python3
"""Play to first sound: the program's player (its Play pressed in a running
process) against the FluidSynth command-line player started on the same
file with the same SoundFont, run alternately through one PulseAudio server
of the benchmark's own. The time is read from the recording of the sink's
monitor: from the moment of the command to the first sample that is not
silent. Two cases of the program's player: its SoundFont already loaded (a
Play some time after the start), and the first Play right after the start,
while the SoundFont it began loading after the first paint is still
loading. For each Play, the longest the player's thread was held (from the
press to two seconds later) is printed too.

    bench/play_start_bench.py BUILD_DIR [MIDI_FILE] [RUNS]
"""

import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "support"))
from pulse_session import PulseSession  # noqa: E402

SOUNDFONT = "/usr/share/sounds/sf2/default-GM.sf2"


def ours(pulse, binary, midi, mode):
    """Seconds to the first sound and the longest stall (ms), or None."""
    p = subprocess.Popen([binary, midi, "2", mode], stdin=subprocess.PIPE,
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=pulse.env,
                         text=True)
    if p.stdout.readline().strip() != "ready":
        p.kill()
        return None
    start = pulse.recorded()
    p.stdin.write("\n")
    p.stdin.flush()
    first = pulse.first_sound_after(start, 30)
    out = p.communicate(timeout=60)[0].split()
    stall = float(out[out.index("stall") + 1]) if "stall" in out else None
    idle = float(out[out.index("idle-stall") + 1]) if "idle-stall" in out else None
    return None if first is None else (first, stall, idle)


def command_line(pulse, midi):
    start = pulse.recorded()
    p = subprocess.Popen(["fluidsynth", "-a", "alsa", "-o", "audio.alsa.device=default", "-n",
                          "-i", "-q", SOUNDFONT, midi],
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=pulse.env)
    first = pulse.first_sound_after(start, 30)
    time.sleep(1.0)
    p.terminate()
    p.wait(5)
    return first


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    midi = sys.argv[2] if len(sys.argv) > 2 else os.path.join(HERE, "..", "data", "MIDI",
                                                              "001.mid")
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    binary = os.path.join(build, "bench", "play_start")
    # Recorded in steps of 5 ms: in the default 20 ms ones, a first sound
    # some 20 to 40 ms after the command came out as one step or two.
    pulse = PulseSession(latency_msec=5)
    cases = ("loaded", "first", "cli")
    times = {c: [] for c in cases}
    stalls = {c: [] for c in cases[:2]}
    idle = {c: [] for c in cases[:2]}
    try:
        for i in range(runs):
            order = cases if i % 2 == 0 else tuple(reversed(cases))
            for case in order:
                if case == "cli":
                    times[case].append(command_line(pulse, midi))
                else:
                    got = ours(pulse, binary, midi, case)
                    times[case].append(None if got is None else got[0])
                    stalls[case].append(None if got is None else got[1])
                    idle[case].append(None if got is None else got[2])
                time.sleep(0.5)  # let the sink fall silent
    finally:
        pulse.close()
    if any(None in t for t in times.values()):
        # The test server is known to go away now and then on a loaded
        # machine: such runs are left out, and said so.
        print("no sound in some runs (left out):", times)
        times = {c: [x for x in t if x is not None] for c, t in times.items()}
        if any(len(t) < 3 for t in times.values()):
            return 1
    median = {c: statistics.median(t) for c, t in times.items()}
    print("play to first sound, median of %d runs, SoundFont %s" %
          (runs, os.path.realpath(SOUNDFONT)))
    names = {"loaded": "program, SoundFont loaded:", "first": "program, first Play:",
             "cli": "fluidsynth -a alsa:"}
    for c in cases:
        print("  %-28s %.3f s  %s" % (names[c], median[c], " ".join("%.3f" % t for t in times[c])))
    for c in cases[:2]:
        print("  ratio to the command line, %s: %.2f" % (c, median[c] / median["cli"]))
    for c in cases[:2]:
        valid = [s for s in stalls[c] if s is not None]
        quiet = [s for s in idle[c] if s is not None]
        print("  longest stall of the player's thread, %s: %.1f ms (largest of %d runs; "
              "%.1f ms while playing on with nothing asked)" %
              (c, max(valid) if valid else float("nan"), len(valid),
               max(quiet) if quiet else float("nan")))
    return 0


if __name__ == "__main__":
    sys.exit(main())
