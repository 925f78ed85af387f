"""What every test server shares: its folder, its processes, start and stop."""

import os
import shutil
import tempfile

from .process import PeerError, stop_all, stop_on_sigterm


def _check_reachable(folder):
    path = os.path.abspath(folder)
    while True:
        if not os.stat(path).st_mode & 0o001:
            raise PeerError(f"the servers run as nobody and cannot enter {path}: "
                            f"chmod o+x it, or use a folder under /tmp")
        parent = os.path.dirname(path)
        if parent == path:
            return
        path = parent


class Peer:
    """A test server in a folder of its own; a context manager that starts and stops it.

    folder: where its configuration, logs and files go; a temporary folder, removed at stop,
    when not given. detach: its processes outlive this Python process (command-line use).
    """

    kind = "peer"

    def __init__(self, folder=None, detach=False):
        self.owns_folder = folder is None
        self.folder = tempfile.mkdtemp(prefix=f"mv-{self.kind}-") if folder is None else folder
        os.makedirs(self.folder, exist_ok=True)
        if os.geteuid() == 0:
            # Servers that drop root to nobody must still reach their files.
            os.chmod(self.folder, 0o755)
            _check_reachable(self.folder)
        self.detach = detach
        self.processes = []

    def path(self, *names):
        return os.path.join(self.folder, *names)

    def start(self):
        if not self.detach:
            stop_on_sigterm()
        try:
            self._start()
        except BaseException:
            self.stop()
            raise
        return self

    def stop(self):
        stop_all(self.processes)
        self.processes = []
        if self.owns_folder:
            shutil.rmtree(self.folder, ignore_errors=True)

    def pids(self):
        return [p.pid for p in self.processes]

    def describe(self):
        """What a test needs to reach the server, as printed by the command line."""
        return {"kind": self.kind, "dir": self.folder, "pids": self.pids()}

    def state(self):
        """Everything needed to act on the server later from another process."""
        return {"describe": self.describe(), "processes": [p.to_json() for p in self.processes]}

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()
        return False

    def _start(self):
        raise NotImplementedError
