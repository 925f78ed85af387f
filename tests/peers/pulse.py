"""A PulseAudio server of its own with one null sink, for measuring players side by side.

    with PulseAudio() as pulse:
        env["PULSE_SERVER"] = pulse.server   # every client plays into the null sink
        pulse.monitor                         # the sink's monitor source, for parec

kill_pulse_server() and start_pulse_server() crash and restart it on the same socket.

The server listens on a socket in its folder only (no TCP, no D-Bus, no session-wide socket) and
never suspends the sink or exits while idle, so every program meets the same sink.
"""

import os
import signal
import subprocess

from .peer import Peer
from .process import spawn, wait_until

SINK = "bench"
RATE = 44100


class PulseServer(Peer):
    """What a Pulse server of the tests offers its clients: `socket`, set by the subclass."""

    socket = None

    @property
    def server(self):
        return f"unix:{self.socket}"

    @property
    def monitor(self):
        return f"{SINK}.monitor"

    def env(self, base=None):
        """An environment whose Pulse clients reach this server."""
        env = dict(os.environ if base is None else base)
        env["PULSE_SERVER"] = self.server
        return env

    def ready(self):
        return subprocess.run(["pactl", "info"], env=self.env(), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, check=False).returncode == 0


class PulseAudio(PulseServer):
    kind = "pulse"

    def __init__(self, folder=None, detach=False):
        super().__init__(folder, detach)
        self.socket = self.path("native")

    def _start(self):
        self.start_pulse_server()

    def kill_pulse_server(self):
        """Kills the server as a crash would."""
        server = self.processes.pop()
        server.popen.send_signal(signal.SIGKILL)
        server.popen.wait()

    def start_pulse_server(self):
        """Starts the server (again, after kill_pulse_server) on the same socket."""
        script = self.path("bench.pa")
        with open(script, "w") as f:
            # Anonymous access on a private socket: clients run as other users (VLC refuses
            # root) and share no cookie.
            f.write(f"load-module module-native-protocol-unix auth-anonymous=1 "
                    f"socket={self.socket}\n"
                    f"load-module module-null-sink sink_name={SINK} rate={RATE}\n"
                    f"set-default-sink {SINK}\n")
        home = self.path("home")
        os.makedirs(home, exist_ok=True)
        env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=home, PULSE_RUNTIME_PATH=home)
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        server = spawn("pulseaudio", [
            "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
            "--log-target=stderr", "--log-level=error", "-F", script],
            self.path("pulseaudio.log"), self.detach, env=env, stop_signal=signal.SIGTERM)
        self.processes.append(server)
        wait_until("PulseAudio", self.ready, [server])
        # A client of another user must reach the socket.
        os.chmod(self.socket, 0o777)
