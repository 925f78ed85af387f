"""PipeWire with its pulse server, of its own, with one null sink: the sound server of a
Debian 12 desktop, beside (not instead of) the PulseAudio of pulse.py.

    with PipeWire() as pipewire:
        env["PULSE_SERVER"] = pipewire.server  # every Pulse client plays into the null sink
        pipewire.monitor                        # the sink's monitor source, for parec

Three processes in the server's folder, which is their runtime folder: `pipewire` (the graph,
with its dummy driver), WirePlumber (which links streams to sinks; it needs a session bus, so a
private one is started too) and `pipewire-pulse` (the pulse server, on the folder's
pulse/native only). No TCP, no session-wide socket, no real device.
"""

import os
import signal
import subprocess

from .process import spawn, wait_until
from .pulse import RATE, SINK, PulseServer


class PipeWire(PulseServer):
    kind = "pipewire"

    def __init__(self, folder=None, detach=False):
        super().__init__(folder, detach)
        self.runtime = self.path("runtime")
        self.socket = os.path.join(self.runtime, "pulse", "native")
        self.pulse_server = None

    def env(self, base=None):
        """As a Pulse client's, and PipeWire clients (SDL's PipeWire driver) reach the graph, as
        on a desktop."""
        env = super().env(base)
        env["PIPEWIRE_RUNTIME_DIR"] = self.runtime
        return env

    def _server_env(self):
        home = self.path("home")
        env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=self.runtime,
                   PIPEWIRE_RUNTIME_DIR=self.runtime, XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_STATE_HOME=os.path.join(home, "state"), PIPEWIRE_LOG_SYSTEMD="false")
        for name in ("PULSE_SERVER", "PIPEWIRE_REMOTE", "DISPLAY", "WAYLAND_DISPLAY"):
            env.pop(name, None)
        return env

    def _start(self):
        os.makedirs(self.path("home"), exist_ok=True)
        os.makedirs(self.runtime, mode=0o700, exist_ok=True)
        env = self._server_env()
        bus = spawn("dbus-daemon", ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                    f"--address=unix:path={self.path('bus')}"],
                    self.path("dbus.log"), self.detach, env=env)
        self.processes.append(bus)
        wait_until("PipeWire's session bus", lambda: os.path.exists(self.path("bus")), [bus])
        env["DBUS_SESSION_BUS_ADDRESS"] = f"unix:path={self.path('bus')}"
        graph = spawn("pipewire", ["pipewire"], self.path("pipewire.log"), self.detach, env=env)
        self.processes.append(graph)
        wait_until("PipeWire", lambda: os.path.exists(os.path.join(self.runtime, "pipewire-0")),
                   [graph])
        self.processes.append(spawn("wireplumber", ["wireplumber"], self.path("wireplumber.log"),
                                    self.detach, env=env))
        self.start_pulse_server()

    def start_pulse_server(self):
        """Starts the pulse server (again, after kill_pulse_server) with its null sink."""
        self.pulse_server = spawn("pipewire-pulse", ["pipewire-pulse"],
                                  self.path("pipewire-pulse.log"), self.detach,
                                  env=self._server_env(), stop_signal=signal.SIGTERM)
        self.processes.append(self.pulse_server)
        wait_until("pipewire-pulse", self.ready, self.processes)
        # A client of another user must reach the socket.
        for path in (self.runtime, os.path.dirname(self.socket)):
            os.chmod(path, 0o711)
        os.chmod(self.socket, 0o777)
        for command in ([f"load-module", "module-null-sink", f"sink_name={SINK}", f"rate={RATE}"],
                        ["set-default-sink", SINK]):
            subprocess.run(["pactl", *command], env=self.env(), stdout=subprocess.DEVNULL,
                           check=True)
        wait_until("the null sink", lambda: SINK in subprocess.run(
            ["pactl", "list", "short", "sinks"], env=self.env(), capture_output=True,
            text=True).stdout, self.processes)

    def kill_pulse_server(self):
        """Kills the pulse server as a crash would; the graph goes on."""
        self.pulse_server.popen.send_signal(signal.SIGKILL)
        self.pulse_server.popen.wait()
        self.processes.remove(self.pulse_server)
        self.pulse_server = None
