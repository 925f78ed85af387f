"""Ports that misbehave: a server that accepts and never answers, and a port nobody listens on."""

import os
import subprocess
import sys

from .peer import Peer
from .process import spawn, wait_until

HERE = os.path.dirname(os.path.abspath(__file__))


class _HeldPort(Peer):
    mode = ""

    def __init__(self, folder=None, detach=False):
        super().__init__(folder, detach)
        self.port = None

    def url(self, path="/stream.mp3"):
        return f"http://127.0.0.1:{self.port}{path}"

    def describe(self):
        description = super().describe()
        description.update({"port": self.port, "url": self.url()})
        return description

    def _start(self):
        holder = spawn(f"hold_port {self.mode}",
                       [sys.executable, os.path.join(HERE, "hold_port.py"), "--mode", self.mode],
                       self.path(f"{self.kind}.log"), self.detach, stdout=subprocess.PIPE)
        self.processes.append(holder)
        line = holder.popen.stdout.readline()
        holder.popen.stdout.close()
        self.port = wait_until(self.kind, lambda: int(line) if line.strip() else None, [holder])


class SilentServer(_HeldPort):
    """Accepts connections and never sends a byte."""

    kind = "silent"
    mode = "silent"


class ClosedPort(_HeldPort):
    """A port with nothing listening: connecting is refused."""

    kind = "closed"
    mode = "refuse"
