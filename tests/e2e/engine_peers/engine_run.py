"""Runs `melodivanta-tool engine` and collects its JSON Lines as they arrive."""

import json
import os
import subprocess
import threading
import time

# Error codes and type codes the engine reports.
ERROR_FILEOPEN = 2
ERROR_ILLPARAM = 20
ERROR_FILEFORM = 41
ERROR_TIMEOUT = 40
CTYPE_OGG = 0x10002
CTYPE_MP3 = 0x10005
CTYPE_AAC = 0x10B00
CTYPE_WMA = 0x10300

# The connect and silence timeout the tool configures, as the player does at start-up.
NET_TIMEOUT_MS = 20000

# The tool's own start-up, connection and the end of its run, on top of --seconds.
RUN_MARGIN_SECONDS = 30

# A 440 Hz tone in a 1024-point FFT at 44.1 kHz.
TONE_BINS = range(9, 12)


def tool_path():
    path = os.environ.get("MV_TOOL")
    if not path:
        raise RuntimeError("MV_TOOL must name the melodivanta-tool program (CTest sets it)")
    return path


class Run:
    """One run of the tool: its events (each with "t", seconds since the start), exit code."""

    def __init__(self, url, seconds, on_event=None, extra=(), cwd=None):
        self.url = url
        self.events = []
        self.stderr = ""
        self.returncode = None
        self._on_event = on_event
        argv = [tool_path(), "engine", url, "--device", "0", "--seconds", str(seconds), *extra]
        self._start = time.monotonic()
        self._process = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                         stdin=subprocess.DEVNULL, text=True, cwd=cwd)
        self._timeout = seconds + RUN_MARGIN_SECONDS
        self._stderr_reader = threading.Thread(target=self._read_stderr)
        self._stderr_reader.start()

    def now(self):
        return time.monotonic() - self._start

    def wait(self):
        timer = threading.Timer(self._timeout, self._process.kill)
        timer.start()
        try:
            for line in self._process.stdout:
                line = line.strip()
                if not line:
                    continue
                try:
                    event = json.loads(line)
                except ValueError:
                    event = {"event": "unreadable", "line": line}
                event["t"] = self.now()
                self.events.append(event)
                if self._on_event is not None:
                    self._on_event(self, event)
            self.returncode = self._process.wait()
        finally:
            timer.cancel()
            if self._process.poll() is None:
                self._process.kill()
                self._process.wait()
            self._stderr_reader.join()
            self._process.stdout.close()
            self._process.stderr.close()
        return self

    def _read_stderr(self):
        self.stderr = self._process.stderr.read()

    def all(self, name, **fields):
        return [e for e in self.events
                if e.get("event") == name and all(e.get(k) == v for k, v in fields.items())]

    def first(self, name, **fields):
        found = self.all(name, **fields)
        return found[0] if found else None

    def tag_lines(self, tag):
        event = self.first("tags", tag=tag)
        return None if event is None else event.get("lines")

    def report(self):
        """The whole run, for the message of a failed assertion."""
        lines = [f"{self.url}: exit {self.returncode}"]
        lines += [json.dumps(e) for e in self.events]
        if self.stderr:
            lines.append("stderr: " + self.stderr[-2000:])
        return "\n".join(lines)


def run_engine(url, seconds, on_event=None, extra=(), cwd=None):
    """Plays url on the no-sound device for `seconds` and returns the finished Run."""
    return Run(url, seconds, on_event, extra, cwd).wait()


def run_engines(cases, run):
    """Calls run(case) for every case at once, each on a thread; the results in order."""
    results = [None] * len(cases)
    errors = []

    def one(index, case):
        try:
            results[index] = run(case)
        except BaseException as error:
            errors.append(error)

    threads = [threading.Thread(target=one, args=(i, c)) for i, c in enumerate(cases)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    if errors:
        raise errors[0]
    return results
