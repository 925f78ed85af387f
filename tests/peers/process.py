"""Starting, watching and stopping the processes of the test servers.

Every process gets a session of its own, so stopping it by its recorded PID also stops what it
started (nginx's workers). A process started for the Python tests also dies with the test
process (parent-death signal); one started by the command line outlives it and is stopped by
`peers.py stop`.
"""

import atexit
import base64
import ctypes
import os
import signal
import socket
import subprocess
import threading
import time
import urllib.error
import urllib.request

POLL_SECONDS = 0.02
START_TIMEOUT = 15.0

_PR_SET_PDEATHSIG = 1
_live = set()
_live_lock = threading.Lock()


class PeerError(RuntimeError):
    """A test server did not come up."""


def free_port():
    """A TCP port on 127.0.0.1 that nothing listens on right now.

    Another process may take it before the server binds it; the starters retry with a new port.
    """
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def _die_with_parent():
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(_PR_SET_PDEATHSIG, signal.SIGTERM)


def _start_time(pid):
    """The kernel's start time of a process, which tells a reused PID from the one recorded."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            stat = f.read()
    except OSError:
        return None
    return int(stat.rsplit(")", 1)[1].split()[19])


class Process:
    """One running server process, known by its PID."""

    def __init__(self, name, pid, start_time, popen=None, log=None, stop_signal=signal.SIGTERM):
        self.name = name
        self.pid = pid
        self.start_time = start_time
        self.popen = popen
        self.log = log
        self.stop_signal = stop_signal

    def to_json(self):
        return {"name": self.name, "pid": self.pid, "start_time": self.start_time, "log": self.log,
                "stop_signal": int(self.stop_signal)}

    @classmethod
    def from_json(cls, data):
        return cls(data["name"], data["pid"], data["start_time"], log=data["log"],
                   stop_signal=signal.Signals(data["stop_signal"]))

    def alive(self):
        if self.popen is not None:
            return self.popen.poll() is None
        return _start_time(self.pid) == self.start_time and not _is_zombie(self.pid)

    def log_tail(self, limit=2000):
        if not self.log:
            return ""
        try:
            with open(self.log, errors="replace") as f:
                return f.read()[-limit:]
        except OSError:
            return ""

    def stop(self, grace=5.0):
        """Signals the process's group and waits for it; kills it if it does not end in time."""
        with _live_lock:
            _live.discard(self)
        if not self.alive():
            self._reap()
            return
        self._signal_group(self.stop_signal)
        # A held (SIGSTOP) process acts on the signal only once it runs again.
        self._signal_group(signal.SIGCONT)
        if not self._wait(grace):
            self._signal_group(signal.SIGKILL)
            self._wait(grace)
        self._reap()

    def _signal_group(self, sig):
        try:
            os.killpg(self.pid, sig)
        except ProcessLookupError:
            pass

    def _wait(self, timeout):
        if self.popen is not None:
            try:
                self.popen.wait(timeout)
                return True
            except subprocess.TimeoutExpired:
                return False
        deadline = time.monotonic() + timeout
        while self.alive():
            if time.monotonic() > deadline:
                return False
            time.sleep(POLL_SECONDS)
        return True

    def _reap(self):
        if self.popen is not None:
            self.popen.poll()


def _is_zombie(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return True


def spawn(name, argv, log, detach=False, stdin=subprocess.DEVNULL, stdout=None, env=None,
          stop_signal=signal.SIGTERM):
    """Starts argv in a session of its own, its output going to the file log.

    detach: the process outlives this Python process (command-line use); otherwise it gets
    SIGTERM when the thread that started it ends, and is stopped at exit.
    stop_signal: what stop() sends first.
    """
    with open(log, "ab") as out:
        popen = subprocess.Popen(
            argv,
            stdin=stdin,
            stdout=out if stdout is None else stdout,
            stderr=out,
            env=env,
            start_new_session=True,
            preexec_fn=None if detach else _die_with_parent,
        )
    process = Process(name, popen.pid, _start_time(popen.pid), popen, log, stop_signal)
    if not detach:
        with _live_lock:
            _live.add(process)
    return process


def stop_all(processes):
    for process in reversed(processes):
        process.stop()


@atexit.register
def _stop_leftovers():
    with _live_lock:
        leftovers = list(_live)
    stop_all(leftovers)


def _exit_on_sigterm(signum, frame):
    raise SystemExit(128 + signum)


def stop_on_sigterm():
    """Makes SIGTERM run the exit handlers, so a killed test still stops its servers."""
    if threading.current_thread() is threading.main_thread() and \
            signal.getsignal(signal.SIGTERM) is signal.SIG_DFL:
        signal.signal(signal.SIGTERM, _exit_on_sigterm)


def wait_until(what, ready, processes, timeout=START_TIMEOUT):
    """Polls ready() until it returns a true value, failing early when a process has ended."""
    deadline = time.monotonic() + timeout
    while True:
        value = ready()
        if value:
            return value
        for process in processes:
            if not process.alive():
                raise PeerError(f"{what}: {process.name} ended\n{process.log_tail()}")
        if time.monotonic() > deadline:
            tails = "\n".join(f"{p.name}: {p.log_tail()}" for p in processes)
            raise PeerError(f"{what}: not ready after {timeout} s\n{tails}")
        time.sleep(POLL_SECONDS)


def http_get(url, auth=None, timeout=2.0):
    """The body of a GET, or None when the server does not answer it with 2xx."""
    request = urllib.request.Request(url)
    if auth is not None:
        token = base64.b64encode(f"{auth[0]}:{auth[1]}".encode()).decode()
        request.add_header("Authorization", f"Basic {token}")
    try:
        with urllib.request.urlopen(request, timeout=timeout) as response:
            return response.read()
    except (urllib.error.URLError, OSError):
        return None
