#!/usr/bin/python3
"""Play to first sound: the program's player (its Play pressed in a running
process) against the FluidSynth command-line player started on the same
file, run alternately through one PulseAudio server of the benchmark's own.
The time is read from the recording of the sink's monitor: from the moment
of the command to the first sample that is not silent.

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


def ours(pulse, binary, midi):
    p = subprocess.Popen([binary, midi, "2"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, env=pulse.env, text=True)
    if p.stdout.readline().strip() != "ready":
        p.kill()
        return None
    start = pulse.recorded()
    p.stdin.write("\n")
    p.stdin.flush()
    first = pulse.first_sound_after(start, 5)
    p.wait(10)
    return first


def command_line(pulse, midi):
    start = pulse.recorded()
    p = subprocess.Popen(["fluidsynth", "-a", "alsa", "-o", "audio.alsa.device=default", "-n",
                          "-i", "-q", SOUNDFONT, midi],
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=pulse.env)
    first = pulse.first_sound_after(start, 5)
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
    pulse = PulseSession()
    a, b = [], []
    try:
        for i in range(runs):
            for kind in ((0, 1) if i % 2 == 0 else (1, 0)):
                t = ours(pulse, binary, midi) if kind == 0 else command_line(pulse, midi)
                (a if kind == 0 else b).append(t)
                time.sleep(0.5)  # let the sink fall silent
    finally:
        pulse.close()
    if None in a or None in b:
        print("no sound in some runs:", a, b)
        return 1
    ma, mb = statistics.median(a), statistics.median(b)
    print("play to first sound, median of %d runs" % runs)
    print("  program's player:     %.3f s  %s" % (ma, " ".join("%.3f" % t for t in a)))
    print("  fluidsynth -a alsa:   %.3f s  %s" % (mb, " ".join("%.3f" % t for t in b)))
    print("  ratio to the command line: %.2f" % (ma / mb))
    return 0


if __name__ == "__main__":
    sys.exit(main())
