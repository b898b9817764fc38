"""A PulseAudio server of a test's own with a null sink, and one recording of
the sink's monitor for the server's whole life.

The recording runs at a low latency: that also takes the null sink off its
two-second default latency, which would hold every new stream back for up to
two seconds (a sound card's sink does not do that). Stretches of the
recording are measured with sox.
"""

import os
import shutil
import subprocess
import tempfile
import time

RATE = 44100
FRAME = 4  # 16-bit stereo


class PulseSession:
    def __init__(self, latency_msec=20):
        """`latency_msec`: the recording's, which is also how finely a time
        read from the recording is known (it grows in steps of that)."""
        self.dir = tempfile.mkdtemp(prefix="cantrix-pulse-")
        self.socket = os.path.join(self.dir, "native")
        self.server_address = "unix:" + self.socket
        # Without shared memory: Debian 12's PulseAudio now and then aborts on
        # a memfd block of a client that has gone (its issue 824, "Cannot send
        # block reference with non-registered memfd ID"), and every later
        # connection is refused. Over the socket the audio is the same.
        args = ["pulseaudio", "--daemonize=no", "-n", "--use-pid-file=false",
                "--disable-shm=yes",
                "--exit-idle-time=-1", "--load=module-null-sink sink_name=null",
                "--load=module-native-protocol-unix socket=" + self.socket]
        if os.getuid() == 0:
            args.insert(1, "--system=false")
        env = dict(os.environ, HOME=self.dir, XDG_RUNTIME_DIR=self.dir)
        self.env = dict(os.environ, PULSE_SERVER=self.server_address)
        self.log = os.path.join(self.dir, "server.log")
        with open(self.log, "wb") as log:
            self.server = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=log)
        deadline = time.time() + 10
        while time.time() < deadline:
            if self.pactl("info") is not None:
                break
            time.sleep(0.1)
        self.monitor = os.path.join(self.dir, "monitor.raw")
        self.recorder = subprocess.Popen(
            ["parec", "--device=null.monitor", "--latency-msec=%d" % latency_msec, "--format=s16le",
             "--rate=%d" % RATE, "--channels=2", "--raw"],
            env=self.env, stdout=open(self.monitor, "wb"), stderr=subprocess.DEVNULL)
        time.sleep(2.5)

    def pactl(self, *args):
        r = subprocess.run(["pactl", *args], env=self.env, capture_output=True, text=True)
        return r.stdout if r.returncode == 0 else None

    def sink_volume_percent(self):
        out = self.pactl("get-sink-volume", "null") or ""
        try:
            return int(out.split("/")[1].strip().rstrip("%"))
        except (IndexError, ValueError):
            return -1

    def recorded(self):
        return os.path.getsize(self.monitor)

    def rms(self, start, end):
        """sox's RMS amplitude of the recording between two byte offsets."""
        start -= start % FRAME
        end -= end % FRAME
        part = os.path.join(self.dir, "part.raw")
        with open(self.monitor, "rb") as f:
            f.seek(start)
            data = f.read(max(0, end - start))
        with open(part, "wb") as f:
            f.write(data)
        r = subprocess.run(["sox", "-t", "raw", "-r", str(RATE), "-e", "signed", "-b", "16",
                            "-c", "2", part, "-n", "stat"], capture_output=True, text=True)
        for line in r.stderr.splitlines():
            if line.startswith("RMS     amplitude:"):
                return float(line.split(":")[1])
        return -1.0

    def measure(self, seconds):
        start = self.recorded()
        time.sleep(seconds)
        return self.rms(start, self.recorded())

    def first_sound_after(self, start, timeout, threshold=64):
        """Seconds from byte offset `start` of the recording to the first
        sample whose magnitude reaches `threshold`; None if none came."""
        start -= start % FRAME
        deadline = time.time() + timeout
        while time.time() < deadline:
            with open(self.monitor, "rb") as f:
                f.seek(start)
                data = f.read()
            for i in range(0, len(data) - 1, 2):
                v = int.from_bytes(data[i:i + 2], "little", signed=True)
                if abs(v) >= threshold:
                    return (i // FRAME) / RATE
            time.sleep(0.05)
        return None

    def ended(self):
        """The server's exit code once it has ended, else None."""
        return self.server.poll()

    def log_tail(self, lines=15):
        try:
            with open(self.log, errors="replace") as f:
                return "".join(f.readlines()[-lines:])
        except OSError:
            return ""

    def close(self):
        for p in (self.recorder, self.server):
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
        shutil.rmtree(self.dir, ignore_errors=True)
