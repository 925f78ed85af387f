#!/usr/bin/env python3
"""How soon sound is back once a station's source returns after an outage, beside Goodvibes.

A local Icecast plays pink noise under a 440 Hz tone (MP3, 128 kbit/s). The engine of this build
("after", `melodivanta-tool engine URL --device -1` under SDL's disk driver), the engine of
another build ("before", --before) and Goodvibes (under Xvfb, on a PulseAudio null sink) listen
to the mount at the same time. For each outage length the mount's source is killed, restarted
that many seconds later, and the bench notes when Icecast lists the mount again ("server back")
and when each program's sound comes back after its silence. The restarted source sends at the
real rate from its first byte, as a restarted encoder does (--preroll: 5 s at once first, so a
listener's first burst is full).

The disk driver writes the PCM at the real rate: the bench reads the file as it grows, the
newest byte being about now and each earlier one its samples' time before. Goodvibes is heard
on the sink's monitor. Each round runs every outage; the tables give, per outage and program,
the seconds from server back to sound that goes on (5 s without a gap) and to the first sound
after the gap (a short burst of sound may come first and stop again while the player refills
its buffer), median and range, the longest break in the engines' sound from its first return
until 5 s into the sound that goes on (counted in samples, so dropouts shorter than the gap show
too), and whether the 6-s target holds for outages up to two minutes.

  bench/reconnect_gap.py [--outages 3,8,14,30,60,120] [--rounds 3] [--long-rounds N]
                         [--build DIR] [--before DIR] [--programs after,before,goodvibes]
                         [--preroll] [--json FILE]
"""

import argparse
import importlib.machinery
import importlib.util
import json
import os
import shutil
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from side_by_side import ROOT, median, verdict  # noqa: E402
from peers import Icecast  # noqa: E402
from peers.process import spawn  # noqa: E402

# The desktop, the sink's monitor and Goodvibes' start, as bench/peers has them.
_loader = importlib.machinery.SourceFileLoader(
    "bench_peers", os.path.join(os.path.dirname(os.path.abspath(__file__)), "peers"))
bench_peers = importlib.util.module_from_spec(importlib.util.spec_from_loader("bench_peers",
                                                                              _loader))
_loader.exec_module(bench_peers)

MOUNT = "programme"
ENGINES = ("after", "before")
PROGRAMS = ENGINES + ("goodvibes",)
TARGET_SECONDS = 6
# Outages up to this long must meet the target.
TARGET_OUTAGE_SECONDS = 120

BYTES_PER_FRAME = 4
RATE = 44100
CHUNK_BYTES = bench_peers.MONITOR_CHUNK_FRAMES * BYTES_PER_FRAME
POLL_SECONDS = 0.01
# A silence at least this long after the source's end is the outage's gap; the first loud
# chunk after it, once the server is back, is the sound back.
GAP_SECONDS = 0.25
# Sound back to stay: it goes on this long without a gap.
STEADY_SECONDS = 5
# Sound that never stopped for this long after the server was back: the buffer bridged the gap.
NO_GAP_SECONDS = 10
BACK_TIMEOUT = 45
FIRST_SOUND_TIMEOUT = 20
# After the sound is back: the players' buffers fill up again before the next outage.
SETTLE_SECONDS = 10


def log(text):
    print(text, flush=True)


class LoudTimes:
    """The times of loud 10-ms chunks one program played, kept from a given time on."""

    def __init__(self):
        self.lock = threading.Lock()
        self.times = []

    def add(self, t):
        with self.lock:
            self.times.append(t)

    def since(self, t):
        with self.lock:
            return [x for x in self.times if x >= t]

    def forget_before(self, t):
        with self.lock:
            self.times = [x for x in self.times if x >= t]

    def longest_break(self, start, end):
        """Seconds of the longest run of quiet chunks between the times; None where the
        listener cannot count chunks."""
        return None


class DiskListener(LoudTimes):
    """Reads a disk-audio file as SDL writes it. The driver opens it anew (empty) whenever the
    engine opens its output again. Besides the loud chunks' times it keeps the quiet ones with
    their place in the file, so breaks are counted in samples, free of the times' jitter."""

    def __init__(self, path):
        super().__init__()
        self.path = path
        self.quiet = []  # (time, file number, chunk number)
        self.files = 0
        self.stopping = threading.Event()
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        position = 0
        pending = b""
        f = None
        while not self.stopping.wait(POLL_SECONDS):
            try:
                size = os.stat(self.path).st_size
            except FileNotFoundError:
                continue
            if f is None or size < position:
                if f is not None:
                    f.close()
                f = open(self.path, "rb")
                position, pending = 0, b""
                self.files += 1
            now = time.monotonic()
            f.seek(position)
            data = f.read(size - position)
            position += len(data)
            data = pending + data
            whole = len(data) - len(data) % CHUNK_BYTES
            first_chunk = (position - len(data)) // CHUNK_BYTES
            for offset in range(0, whole, CHUNK_BYTES):
                samples = memoryview(data[offset:offset + CHUNK_BYTES]).cast("h")
                t = now - (len(data) - offset) / (RATE * BYTES_PER_FRAME)
                if max(samples) > bench_peers.LOUD or -min(samples) > bench_peers.LOUD:
                    self.add(t)
                else:
                    with self.lock:
                        self.quiet.append((t, self.files, first_chunk + offset // CHUNK_BYTES))
            pending = data[whole:]
        if f is not None:
            f.close()

    def forget_before(self, t):
        super().forget_before(t)
        with self.lock:
            self.quiet = [q for q in self.quiet if q[0] >= t]

    def longest_break(self, start, end):
        with self.lock:
            quiet = [(n, c) for t, n, c in self.quiet if start <= t <= end]
        longest = run = 0
        for index, chunk in enumerate(quiet):
            run = run + 1 if index and quiet[index - 1] == (chunk[0], chunk[1] - 1) else 1
            longest = max(longest, run)
        return longest * bench_peers.MONITOR_CHUNK_FRAMES / RATE

    def close(self):
        self.stopping.set()
        self.thread.join()


class MonitorListener:
    """Goodvibes' sound on the sink's monitor (bench/peers' Monitor), read as LoudTimes."""

    def __init__(self, monitor):
        self.monitor = monitor

    def since(self, t):
        with self.monitor.lock:
            return [x for x in self.monitor.loud if x >= t]

    def forget_before(self, t):
        pass

    def longest_break(self, start, end):
        return None

    def close(self):
        pass


class Player:
    """One program playing the mount, with what it was heard playing."""

    def __init__(self, name, bench):
        self.name = name
        self.bench = bench
        self.process = None
        self.popen = None
        self.listener = None
        self.starts = 0

    def start(self):
        self.starts += 1
        log_path = os.path.join(self.bench.logs, f"{self.name}-{self.starts}.log")
        if self.name in ENGINES:
            audio = os.path.join(self.bench.work, f"{self.name}-{self.starts}.raw")
            env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=audio,
                       MELODIVANTA_LOG="info")
            self.process = spawn(self.name, [self.bench.tools[self.name], "engine",
                                             self.bench.url, "--device", "-1",
                                             "--seconds", "100000"], log_path, env=env)
            self.listener = DiskListener(audio)
        else:
            self.popen = self.bench.programs.start(self.name, self.bench.url, log_path)
            self.listener = MonitorListener(self.bench.monitor)

    def alive(self):
        if self.process:
            return self.process.alive()
        return self.popen is not None and self.popen.poll() is None

    def stop(self):
        if self.process:
            self.process.stop()
        elif self.popen:
            bench_peers.stop(self.popen)
        if self.listener:
            self.listener.close()
        self.process = self.popen = self.listener = None

    def loud_since(self, t):
        return self.listener.since(t)

    def longest_break(self, start, end):
        return self.listener.longest_break(start, end)

    def playing(self, within=0.3):
        return self.listener is not None and bool(self.listener.since(time.monotonic() - within))


def sound_back(loud, back, now):
    """(first, steady): seconds from the server back to the first sound after the outage's gap,
    and to the sound that then goes on for STEADY_SECONDS without a gap; (0.0, 0.0) when the
    sound never stopped; None while they are not known yet.

    loud: the loud chunks' times from just before the drop on."""
    runs = []
    for t in loud:
        if runs and t - runs[-1][1] <= GAP_SECONDS:
            runs[-1][1] = t
        else:
            runs.append([t, t])
    if len(runs) == 1 and now - back > NO_GAP_SECONDS and now - runs[0][1] <= GAP_SECONDS:
        return 0.0, 0.0
    after_gap = [(start, end) for start, end in runs[1:] if start >= back]
    first = next((start for start, _ in after_gap), None)
    steady = next((start for start, end in after_gap if end - start >= STEADY_SECONDS), None)
    if first is None or steady is None:
        return None
    return first - back, steady - back


class Bench:
    def __init__(self, args, work):
        self.args = args
        self.work = work
        self.logs = os.path.join(work, "logs")
        os.makedirs(self.logs)
        self.tools = {"after": os.path.join(args.build, "src", "tool", "melodivanta-tool")}
        if args.before:
            self.tools["before"] = os.path.join(args.before, "src", "tool", "melodivanta-tool")
        self.url = None
        self.programs = None
        self.monitor = None

    def wait_first_sound(self, players):
        deadline = time.monotonic() + FIRST_SOUND_TIMEOUT
        waiting = list(players)
        while waiting and time.monotonic() < deadline:
            waiting = [p for p in waiting if not p.playing() and p.alive()]
            time.sleep(0.1)
        for player in waiting:
            log(f"    {player.name}: no sound {FIRST_SOUND_TIMEOUT} s after its start; "
                f"left out of this round")
            player.stop()
        return [p for p in players if p not in waiting]

    def outage(self, icecast, players, seconds):
        """One outage of `seconds`; {program: (first, steady, longest break) or None}."""
        results = {}
        ready = []
        for player in players:
            if player.playing():
                ready.append(player)
            else:
                log(f"    {player.name}: not playing at the drop; left out of this outage")
        dropped = time.monotonic()
        for player in ready:
            player.listener.forget_before(dropped - 5)
        icecast.drop_source(MOUNT)
        time.sleep(max(0.0, dropped + seconds - time.monotonic()))
        icecast.restore_source(MOUNT, preroll=self.args.preroll)
        back = time.monotonic()
        waiting = list(ready)
        while waiting and time.monotonic() < back + BACK_TIMEOUT:
            time.sleep(0.1)
            now = time.monotonic()
            for player in list(waiting):
                found = sound_back(player.loud_since(dropped - 1), back, now)
                if found is not None and now > back + found[1] + STEADY_SECONDS + 0.5:
                    results[player.name] = found + (player.longest_break(
                        back + found[0] + 0.05, back + found[1] + STEADY_SECONDS),)
                    waiting.remove(player)
        for player in waiting:
            log(f"    {player.name}: no sound {BACK_TIMEOUT} s after the server was back"
                f"{'' if player.alive() else ' (it ended)'}; started again")
            results[player.name] = None
            player.stop()
            player.start()
        self.wait_first_sound(waiting)
        time.sleep(SETTLE_SECONDS)
        return results

    def run(self, icecast, names):
        self.url = icecast.url(MOUNT)
        results = {seconds: {name: [] for name in names} for seconds in self.args.outages}
        for round_index in range(self.args.rounds):
            log(f"round {round_index + 1} of {self.args.rounds}")
            # The programs start in turns, each round another first.
            shift = round_index % len(names)
            players = [Player(name, self) for name in names[shift:] + names[:shift]]
            for player in players:
                player.start()
            try:
                self.wait_first_sound(players)
                time.sleep(SETTLE_SECONDS)
                for seconds in self.args.outages:
                    if round_index >= self.rounds_for(seconds):
                        continue
                    found = self.outage(icecast, players, seconds)
                    log(f"  outage {seconds:4g} s: " + "  ".join(
                        f"{name} " + ("never" if found[name] is None else
                                      f"{found[name][1]:.1f} s (first {found[name][0]:.1f} s"
                                      + ("" if found[name][2] is None else
                                         f", longest break {found[name][2]:.2f} s") + ")")
                        for name in names if name in found))
                    for name, value in found.items():
                        results[seconds][name].append(value)
            finally:
                for player in players:
                    player.stop()
        return results

    def rounds_for(self, seconds):
        return self.args.rounds if seconds < TARGET_OUTAGE_SECONDS or \
            self.args.long_rounds is None else self.args.long_rounds


def cell(values, fine=False):
    heard = [v for v in values if v is not None]
    if not heard:
        return f"never [{len(values)}]" if values and not fine else "n/a"
    lost = len(values) - len(heard)
    digits = 2 if fine else 1
    return (f"{median(heard):.{digits}f} ({min(heard):.{digits}f}-{max(heard):.{digits}f}) "
            f"[{len(heard)}"
            f"{f' +{lost} never' if lost else ''}]")


def report(results, names):
    for index, title in ((1, f"from the server back (the mount listed again) to sound that goes "
                             f"on (no gap for {STEADY_SECONDS} s)"),
                         (0, "from the server back to the first sound after the gap"),
                         (2, f"of the longest break in the sound from its first return until "
                             f"{STEADY_SECONDS} s into the sound that goes on")):
        log(f"\nseconds {title}: median (range) [runs]")
        log(f"  {'outage':>7} " + " ".join(f"{name:>24}" for name in names))
        for seconds, by_name in results.items():
            log(f"  {seconds:>6g}s " + " ".join(
                f"{cell([None if v is None else v[index] for v in by_name.get(name, [])], index == 2):>24}"
                for name in names))
    steady = [v[1] if v else None for seconds, by_name in results.items()
              if seconds <= TARGET_OUTAGE_SECONDS for v in by_name.get("after", [])]
    holds = bool(steady) and None not in steady and max(steady) <= TARGET_SECONDS
    log(f"\nafter: sound back to stay within {TARGET_SECONDS} s of the server for outages up to "
        f"{TARGET_OUTAGE_SECONDS} s, every run: {verdict(holds)}")
    return holds


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--outages", default="3,8,14,30,60,120",
                        help="outage lengths in seconds")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--long-rounds", type=int,
                        help=f"rounds for outages of {TARGET_OUTAGE_SECONDS} s and more")
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--before", help="a build folder whose engine runs beside")
    parser.add_argument("--programs", default=",".join(PROGRAMS))
    parser.add_argument("--preroll", action="store_true",
                        help="the restarted source sends 5 s at once first")
    parser.add_argument("--json", help="also write every run's figures to this file")
    args = parser.parse_args()
    args.outages = [float(s) for s in args.outages.split(",") if s]
    args.build = os.path.abspath(args.build)
    args.before = os.path.abspath(args.before) if args.before else None
    names = [n for n in args.programs.split(",") if n]
    unknown = set(names) - set(PROGRAMS)
    if unknown:
        sys.exit(f"unknown program: {', '.join(sorted(unknown))}")
    if "before" in names and not args.before:
        names.remove("before")
        log("before: not measured, no --before build given")
    if "goodvibes" in names:
        absent = bench_peers.ensure_programs(["desktop", "goodvibes"])
        if absent:
            log(f"goodvibes: not measured, {'; '.join(absent.values())}")
            names.remove("goodvibes")

    log(f"cores: {os.cpu_count()} (nproc {len(os.sched_getaffinity(0))}), a shared machine; "
        f"outages {', '.join(f'{s:g}' for s in args.outages)} s, {args.rounds} rounds; restarted "
        f"source {'with a 5-s preroll' if args.preroll else 'at the real rate'}; build "
        f"{args.build}" + (f", before {args.before}" if args.before else ""))
    work = tempfile.mkdtemp(prefix="mv-bench-reconnect-")
    os.chmod(work, 0o755)
    bench = Bench(args, work)
    try:
        with Icecast([MOUNT]) as icecast:
            if "goodvibes" in names:
                with bench_peers.Desktop(work) as desktop:
                    bench.monitor = bench_peers.Monitor(desktop)
                    bench.monitor.warm_up(desktop)
                    bench.programs = bench_peers.Programs(desktop, args.build, work)
                    results = bench.run(icecast, names)
                    bench.monitor.close()
            else:
                results = bench.run(icecast, names)
        holds = report(results, names)
        if args.json:
            with open(args.json, "w") as f:
                json.dump({"cores": len(os.sched_getaffinity(0)), "preroll": args.preroll,
                           "runs": {f"{s:g}": r for s, r in results.items()},
                           "meets_target": holds}, f, indent=1)
        shutil.rmtree(work)
    except BaseException:
        log(f"logs in {bench.logs}")
        raise


if __name__ == "__main__":
    main()
