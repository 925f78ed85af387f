#!/usr/bin/env python3
"""What the window costs while it plays programme-like sound, thread by thread, beside cvlc.

One alternating run on one PulseAudio null sink, under Xvfb with a tray and a session bus; a local
Icecast MP3 mount (128 kbit/s) of pink noise with a 440 Hz tone, so the spectrum moves every frame
as it does on a real station. Programs take turns round by round:

  window         this build's player (melodivanta), the station opened at start-up
  window-before  the player of --before BUILD, the same way
  vlc            cvlc --intf dummy --aout pulse (the reference; it has no window)

Cases, each measured for --seconds after --settle seconds:

  shown   the window shown, the title fixed
  tray    the window minimised into the tray (its minimise button clicked), still playing
  titles  the window shown, the mount's title changing every second

For each run: CPU (user + sys) per 60 s, wake-ups per second (voluntary context switches), both
thread by thread, and USS (Private_Clean + Private_Dirty of smaps_rollup) at the end. The report
gives medians, ratios to cvlc, the cost of the window's own threads (everything but the audio
output's), and CPU per title: (titles - shown) of the same round divided by the titles shown.

  --memory-minutes N   afterwards, this build's window alone for N minutes with a title every
                       second and its history already full (500 titles): Private_Dirty sampled
                       every 10 s after a minute's warm-up, its growth fitted and extrapolated
                       to an hour (USS swings with what other processes map; see private_mb).
  --serve              start everything and the window (titles changing), print its PID and
                       wait: for perf or callgrind by hand. Ctrl-C ends it.

  bench/window_cost.py [--build DIR] [--before DIR] [--rounds 3] [--seconds 60] [--settle 8]
                       [--cases shown,tray,titles] [--programs window,window-before,vlc]
                       [--memory-minutes 0] [--json FILE] [--serve]

Shared machine: run it alternating, read medians, say the core count (printed first).
"""

import argparse
import collections
import json
import os
import pwd
import shlex
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from side_by_side import ROOT, data_folder, median, player_path, show  # noqa: E402
from peers import Icecast, PulseAudio  # noqa: E402
from peers import icecast as icecast_module  # noqa: E402
from peers.process import spawn, stop_all, wait_until  # noqa: E402

PROGRAMME_MOUNT = "programme"
# Pink noise under a tone: every FFT frame differs, as on real programme.
PROGRAMME = (f"anoisesrc=color=pink:amplitude=0.35:seed=11:sample_rate={icecast_module.SAMPLE_RATE}"
             f"[noise];sine=frequency=440:sample_rate={icecast_module.SAMPLE_RATE}[tone];"
             "[noise][tone]amix=inputs=2[out0]")
# The window's minimise button, from its top left corner.
MINIMISE_AT = (378, 20)
SAMPLE_SECONDS = 0.5
MEMORY_SAMPLE_SECONDS = 10
MEMORY_WARM_UP_SECONDS = 60
# Threads of the audio output (SDL's), apart from which the window's own cost is shown.
OUTPUT_THREADS = ("SDLAudioP", "SDLAudio", "pulse output")
TARGET_SHOWN_OF_VLC = 0.6
TARGET_SHOWN_WAKEUPS = 45
TARGET_TRAY_OF_VLC = 0.4
TARGET_TRAY_WAKEUPS = 25
TARGET_TITLE_MS = 1.0
TARGET_GROWTH_MB_PER_HOUR = 1.0
# The song history's capacity (SongHistory::kCapacity).
HISTORY_CAPACITY = 500


def log(text):
    print(text, flush=True)


class ProgrammeIcecast(Icecast):
    """Icecast with one more mount, the programme-like one, fed the way the others are."""

    def __init__(self, folder):
        icecast_module.MOUNTS.setdefault(PROGRAMME_MOUNT, icecast_module.Mount(
            "/programme.mp3", "audio/mpeg", icecast_module.MP3_OUTPUT, audio_info=True))
        super().__init__((PROGRAMME_MOUNT,), folder)

    def _start_source(self, name):
        if name != PROGRAMME_MOUNT:
            return super()._start_source(name)
        mount = icecast_module.MOUNTS[name]
        source = ["-f", "lavfi", "-i", PROGRAMME, "-ac", "2"]
        preroll = icecast_module.FFMPEG + source + ["-t", str(icecast_module.PREROLL_SECONDS)]
        live = icecast_module.FFMPEG + ["-re"] + source
        command = (f"{shlex.join(preroll + mount.output)} && "
                   f"exec {shlex.join(live + mount.output)}")
        encoder = spawn(f"ffmpeg {name}", ["sh", "-c", command], self.path("source.log"),
                        stdout=subprocess.PIPE)
        self.processes.append(encoder)
        sender = spawn(f"curl {name}", [
            "curl", "-sS", "-K", self.path(icecast_module.CURL_CREDENTIALS), "-T", "-",
            "-H", "Transfer-Encoding:", "-H", "Expect:", "-H", f"Content-Type: {mount.content_type}",
            "-H", "Ice-Name: Radyo Program", "-H", "Ice-Public: 0",
            "-H", f"Ice-Audio-Info: {icecast_module.AUDIO_INFO}",
            f"http://127.0.0.1:{self.port}{mount.path}"], self.path("source.log"),
            stdin=encoder.popen.stdout)
        encoder.popen.stdout.close()
        self.processes.append(sender)
        return None


class Titles:
    """Changes the mount's title every second while switched on; counts the changes."""

    def __init__(self, icecast):
        self.icecast = icecast
        self.on = threading.Event()
        self.sent = 0
        self.done = threading.Event()
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _run(self):
        number = 0
        while not self.done.wait(1.0):
            if self.on.is_set():
                number += 1
                try:
                    self.icecast.set_title(PROGRAMME_MOUNT, f"Sanatçı {number} - Şarkı {number}")
                    self.sent += 1
                except Exception as error:  # noqa: BLE001 - a refused change is only logged
                    log(f"  title change failed: {error}")

    def stop(self):
        self.done.set()
        self.thread.join()


class Desktop:
    """Xvfb, a tray, a private session bus and a PulseAudio null sink, all in `folder`."""

    def __init__(self, folder):
        self.folder = folder
        self.pulse = PulseAudio(os.path.join(folder, "pulse"))
        self.processes = []
        self.display = None
        self.bus_address = None

    def __enter__(self):
        self.pulse.start()
        number = next(n for n in range(170, 260) if not os.path.exists(f"/tmp/.X11-unix/X{n}"))
        self.display = f":{number}"
        xvfb = spawn("Xvfb", ["Xvfb", self.display, "-screen", "0", "1280x1024x24", "-nolisten",
                              "tcp", "+extension", "Composite"], os.path.join(self.folder, "x.log"))
        self.processes.append(xvfb)
        wait_until("Xvfb", lambda: subprocess.run(["xwininfo", "-root"], env=self.env(),
                                                  capture_output=True).returncode == 0, [xvfb])
        bus = spawn("dbus", ["dbus-daemon", "--session", "--nofork", "--address=unix:path="
                             + os.path.join(self.folder, "bus")],
                    os.path.join(self.folder, "bus.log"))
        self.processes.append(bus)
        self.bus_address = "unix:path=" + os.path.join(self.folder, "bus")
        wait_until("the bus", lambda: os.path.exists(os.path.join(self.folder, "bus")), [bus])
        self.processes.append(spawn("trayer", ["trayer", "--SetDockType", "true", "--edge",
                                               "bottom", "--widthtype", "request"],
                                    os.path.join(self.folder, "trayer.log"), env=self.env()))
        return self

    def __exit__(self, *exc):
        stop_all(self.processes)
        self.pulse.stop()

    def env(self, **extra):
        env = {k: v for k, v in os.environ.items()
               if k not in ("SDL_AUDIODRIVER", "QT_QPA_PLATFORM", "MELODIVANTA_HOME",
                            "MELODIVANTA_LOG", "WAYLAND_DISPLAY")}
        env.update(DISPLAY=self.display or "", PULSE_SERVER=self.pulse.server)
        if self.bus_address:
            env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        env.update(extra)
        return env


# --- one process, thread by thread ----------------------------------------------------------------

def threads_of(pid):
    """{tid: (name, cpu seconds, voluntary switches)} of the process's living threads; the CPU
    from schedstat, in nanoseconds, so that a few milliseconds a title show."""
    found = {}
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return found
    for task in tasks:
        base = f"/proc/{pid}/task/{task}"
        try:
            with open(f"{base}/schedstat") as f:
                cpu = int(f.read().split()[0]) / 1e9
            with open(f"{base}/comm") as f:
                name = f.read().strip()
            with open(f"{base}/status") as f:
                switches = next(int(line.split()[1]) for line in f
                                if line.startswith("voluntary_ctxt_switches:"))
        except (OSError, StopIteration, ValueError, IndexError):
            continue
        found[int(task)] = (name, cpu, switches)
    return found


def private_mb(pid, fields=("Private_Clean:", "Private_Dirty:")):
    """USS by default. On a shared machine it swings by some 20 MB for the window: the Qt
    libraries' pages count as private while no other process maps them. Private_Dirty alone (the
    heap, stacks, written pages) does not, and is what grows if anything leaks."""
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            kb = sum(int(line.split()[1]) for line in f if line.startswith(fields))
        return kb / 1024
    except OSError:
        return None


def uss_mb(pid):
    return private_mb(pid)


def thread_group(name, main_name):
    if name == main_name:
        return "main"
    # Numbered threads of one kind count together.
    return name.rstrip("0123456789") or name


def measure(pid, seconds):
    """CPU per 60 s and wake-ups per second over `seconds`, in all and by thread group."""
    main_name = threads_of(pid).get(pid, ("?",))[0]
    first = threads_of(pid)
    last = dict(first)
    start = time.monotonic()
    while time.monotonic() - start < seconds:
        time.sleep(min(SAMPLE_SECONDS, max(0.0, seconds - (time.monotonic() - start))))
        for tid, entry in threads_of(pid).items():
            # A thread born meanwhile counts from zero.
            first.setdefault(tid, (entry[0], 0.0, 0))
            last[tid] = entry
    elapsed = time.monotonic() - start
    cpu = collections.Counter()
    wakeups = collections.Counter()
    for tid, (name, cpu_end, switches_end) in last.items():
        group = thread_group(name, main_name)
        cpu[group] += (cpu_end - first[tid][1]) * 60 / elapsed
        wakeups[group] += (switches_end - first[tid][2]) / elapsed
    # A thread that ended between two looks is counted up to the last one.
    return {"cpu_per_60s": sum(cpu.values()), "seconds": elapsed,
            "wakeups": sum(wakeups.values()), "uss_mb": uss_mb(pid),
            "threads_cpu": dict(cpu), "threads_wakeups": dict(wakeups)}


# --- the programs ---------------------------------------------------------------------------------

class Programs:
    def __init__(self, desktop, build, before, work, url):
        self.desktop = desktop
        self.work = work
        self.url = url
        # Absolute: each program starts in a folder of its own.
        build = os.path.abspath(build)
        self.players = {"window": player_path(build)}
        if before:
            self.players["window-before"] = player_path(os.path.abspath(before))
        tool = os.path.join(build, "src", "tool", "melodivanta-tool")
        self.data_template = os.path.join(work, "data-template")
        os.makedirs(self.data_template)
        data_folder(tool, url, self.data_template)

    def start(self, name, log_path, full_history=False):
        home = tempfile.mkdtemp(prefix=f"{name}-", dir=self.work)
        os.chmod(home, 0o755)
        runtime = os.path.join(home, "runtime")
        os.mkdir(runtime, 0o700)
        env = self.desktop.env(HOME=home, XDG_RUNTIME_DIR=runtime,
                               XDG_CONFIG_HOME=os.path.join(home, "config"),
                               XDG_DATA_HOME=os.path.join(home, "data"),
                               XDG_CACHE_HOME=os.path.join(home, "cache"))
        preexec = None
        if name in self.players:
            # A fresh data folder each run: an earlier run's history does not carry over.
            data = os.path.join(home, "melodivanta")
            subprocess.run(["cp", "-r", self.data_template, data], check=True)
            if full_history:
                # As after a long listen: each title from the first replaces the oldest.
                with open(os.path.join(data, "melodivanta.hst"), "w") as f:
                    f.write("# oldest first\n" + "".join(
                        f"2026-01-01T00:{i // 60 % 60:02d}:{i % 60:02d}Z\tRadyo Bench\t"
                        f"Önceki {i} - Şarkı {i}\n" for i in range(HISTORY_CAPACITY)))
            env.update(MELODIVANTA_HOME=data, QT_QPA_PLATFORM="xcb")
            argv = [self.players[name]]
        else:
            argv = ["cvlc", "--intf", "dummy", "--no-video", "--aout", "pulse", self.url]
            env.pop("DBUS_SESSION_BUS_ADDRESS", None)
            if os.geteuid() == 0:
                # VLC refuses root.
                nobody = pwd.getpwnam("nobody")
                for path in (home, runtime):
                    os.chown(path, nobody.pw_uid, -1)

                def preexec():
                    os.setgid(nobody.pw_gid)
                    os.setgroups([])
                    os.setuid(nobody.pw_uid)
        with open(log_path, "ab") as out:
            return subprocess.Popen(argv, env=env, cwd=home, stdin=subprocess.DEVNULL, stdout=out,
                                    stderr=out, start_new_session=True, preexec_fn=preexec)

    def window_id(self, popen, timeout=20):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline and popen.poll() is None:
            ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(popen.pid),
                                  "--class", "melodivanta"], env=self.desktop.env(),
                                 capture_output=True, text=True).stdout.split()
            if ids:
                return ids[0]
            time.sleep(0.1)
        return None

    def to_tray(self, popen):
        window = self.window_id(popen)
        if window is None:
            return False
        subprocess.run(["xdotool", "mousemove", "--window", window, *map(str, MINIMISE_AT),
                        "click", "1"], env=self.desktop.env(), check=False)
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            info = subprocess.run(["xwininfo", "-id", window], env=self.desktop.env(),
                                  capture_output=True, text=True).stdout
            if "IsViewable" not in info:
                return True
            time.sleep(0.1)
        return False


def stop(popen):
    for sig in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(popen.pid, sig)
            popen.wait(3)
            return
        except ProcessLookupError:
            return
        except subprocess.TimeoutExpired:
            continue


def one_run(programs, titles, name, case, args, log_path):
    popen = programs.start(name, log_path)
    try:
        is_window = name in programs.players
        if is_window and programs.window_id(popen) is None:
            log(f"    {name}: no window; see {log_path}")
            return None
        if case == "tray" and not programs.to_tray(popen):
            log(f"    {name}: the window did not go to the tray")
            return None
        time.sleep(args.settle)
        titles.on.set() if case == "titles" else titles.on.clear()
        sent_before = titles.sent
        result = measure(popen.pid, args.seconds)
        titles.on.clear()
        result["titles"] = titles.sent - sent_before
        if popen.poll() is not None:
            log(f"    {name}: ended early; see {log_path}")
            return None
        return result
    finally:
        titles.on.clear()
        stop(popen)


# --- the report -----------------------------------------------------------------------------------

def is_output(group):
    return group.startswith(OUTPUT_THREADS)


def own(result, key):
    return sum(v for g, v in result[key].items() if not is_output(g))


def summary(runs):
    """Medians of a list of run results; None without runs."""
    if not runs:
        return None
    groups = sorted({g for r in runs for g in r["threads_cpu"]})
    return {
        "cpu_per_60s": median([r["cpu_per_60s"] for r in runs]),
        "wakeups": median([r["wakeups"] for r in runs]),
        "uss_mb": median([r["uss_mb"] for r in runs]),
        "own_cpu_per_60s": median([own(r, "threads_cpu") for r in runs]),
        "own_wakeups": median([own(r, "threads_wakeups") for r in runs]),
        "threads": {g: (median([r["threads_cpu"].get(g, 0.0) for r in runs]),
                        median([r["threads_wakeups"].get(g, 0.0) for r in runs])) for g in groups},
    }


def title_costs(results, name):
    """CPU ms per title, one figure per round: that round's titles run against its shown run,
    the audio output's thread left out (a title never reaches it; its own wobble would drown
    a millisecond a title)."""
    costs = []
    for shown, titled in zip(results[("shown", name)], results[("titles", name)]):
        if shown and titled and titled["titles"]:
            extra = (own(titled, "threads_cpu") - own(shown, "threads_cpu")) * titled["seconds"] / 60
            costs.append(extra * 1000 / titled["titles"])
    return costs


def report(results, names, cases):
    vlc = summary([r for r in results[("shown", "vlc")] if r]) if "vlc" in names else None
    log("")
    log("medians; CPU s per 60 s, wake-ups/s, USS MB; 'own' = every thread but the audio "
        "output's")
    log(f"{'program':<15}{'case':<8}{'CPU':>7}{'×vlc':>7}{'wake/s':>8}{'own CPU':>9}"
        f"{'own wk/s':>9}{'USS':>7}")
    figures = {}
    for case in cases:
        for name in names:
            if name == "vlc" and case != "shown":
                continue
            s = summary([r for r in results[(case, name)] if r])
            if s is None:
                continue
            figures[f"{case}/{name}"] = s
            ratio = s["cpu_per_60s"] / vlc["cpu_per_60s"] if vlc and vlc["cpu_per_60s"] else None
            log(f"{name:<15}{case if name != 'vlc' else 'play':<8}{show(s['cpu_per_60s']):>7}"
                f"{show(ratio):>7}{show(s['wakeups'], digits=1):>8}"
                f"{show(s['own_cpu_per_60s']):>9}{show(s['own_wakeups'], digits=1):>9}"
                f"{show(s['uss_mb'], digits=1):>7}")
    log("")
    for key, s in figures.items():
        log(f"{key} by thread (CPU s/60 s, wake-ups/s): " + ", ".join(
            f"{g} {c:.3f}/{w:.1f}" for g, (c, w) in
            sorted(s["threads"].items(), key=lambda item: -item[1][1]) if c > 0.0005 or w > 0.05))
    for name in names:
        if name == "vlc" or "titles" not in cases or "shown" not in cases:
            continue
        costs = title_costs(results, name)
        if costs:
            figures[f"title_ms/{name}"] = statistics.median(costs)
            log(f"{name}: CPU per title {show(statistics.median(costs))} ms (rounds: "
                + ", ".join(f"{c:.2f}" for c in costs) + f"); target ≤ {TARGET_TITLE_MS} ms")
    if vlc:
        for name in names:
            for case, limit_ratio, limit_wakeups in (
                    ("shown", TARGET_SHOWN_OF_VLC, TARGET_SHOWN_WAKEUPS),
                    ("tray", TARGET_TRAY_OF_VLC, TARGET_TRAY_WAKEUPS)):
                s = figures.get(f"{case}/{name}")
                if name == "vlc" or s is None:
                    continue
                log(f"{name} {case}: {s['cpu_per_60s'] / vlc['cpu_per_60s']:.2f} × cvlc's CPU "
                    f"(target ≤ {limit_ratio}), {s['wakeups']:.1f} wake-ups/s (≤ {limit_wakeups});"
                    f" own threads {s['own_cpu_per_60s'] / vlc['cpu_per_60s']:.2f} × cvlc, "
                    f"{s['own_wakeups']:.1f}/s")
    return figures


def memory_run(programs, titles, minutes, work):
    """Memory growth of the window with a title every second, its history already full, fitted
    after the warm-up: Private_Dirty (see private_mb), USS shown beside it."""
    log(f"memory: the window for {minutes} min, a title every second, the history full")
    popen = programs.start("window", os.path.join(work, "memory.log"), full_history=True)
    try:
        if programs.window_id(popen) is None:
            return None
        titles.on.set()
        sent_before = titles.sent
        time.sleep(MEMORY_WARM_UP_SECONDS)
        samples = []
        end = time.monotonic() + minutes * 60
        uss = []
        while time.monotonic() < end and popen.poll() is None:
            samples.append((time.monotonic(), private_mb(popen.pid, ("Private_Dirty:",))))
            uss.append(uss_mb(popen.pid))
            time.sleep(MEMORY_SAMPLE_SECONDS)
        titles.on.clear()
        if len(samples) < 3:
            return None
        xs = [t for t, _ in samples]
        ys = [u for _, u in samples]
        mean_x, mean_y = statistics.fmean(xs), statistics.fmean(ys)
        slope = (sum((x - mean_x) * (y - mean_y) for x, y in zip(xs, ys))
                 / sum((x - mean_x) ** 2 for x in xs))
        growth = {"minutes": minutes, "titles": titles.sent - sent_before,
                  "dirty_first_mb": ys[0], "dirty_last_mb": ys[-1], "mb_per_hour": slope * 3600,
                  "uss_median_mb": statistics.median(u for u in uss if u is not None)}
        log(f"  Private_Dirty {ys[0]:.2f} → {ys[-1]:.2f} MB over {(xs[-1] - xs[0]) / 60:.1f} min "
            f"({growth['titles']} titles): {growth['mb_per_hour']:.2f} MB per hour fitted "
            f"(target ≤ {TARGET_GROWTH_MB_PER_HOUR}); USS median "
            f"{growth['uss_median_mb']:.1f} MB")
        return growth
    finally:
        titles.on.clear()
        stop(popen)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n", 1)[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--before")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--settle", type=float, default=8)
    parser.add_argument("--cases", default="shown,tray,titles")
    parser.add_argument("--programs", default="window,window-before,vlc")
    parser.add_argument("--memory-minutes", type=float, default=0)
    parser.add_argument("--json")
    parser.add_argument("--serve", action="store_true")
    args = parser.parse_args()
    cases = args.cases.split(",")
    names = [n for n in args.programs.split(",") if n != "window-before" or args.before]
    log(f"{os.cpu_count()} cores, load {os.getloadavg()[0]:.2f}; shared machine: medians of "
        f"{args.rounds} alternating rounds")
    with tempfile.TemporaryDirectory(prefix="window-cost-", dir="/tmp") as work:
        # The servers drop root to nobody and must reach their folders.
        os.chmod(work, 0o755)
        with Desktop(work) as desktop, ProgrammeIcecast(os.path.join(work, "icecast")) as icecast:
            titles = Titles(icecast)
            programs = Programs(desktop, args.build, args.before, work,
                                icecast.url(PROGRAMME_MOUNT))
            try:
                if args.serve:
                    popen = programs.start("window", os.path.join(work, "serve.log"))
                    programs.window_id(popen)
                    titles.on.set()
                    log(f"window PID {popen.pid}; DISPLAY={desktop.display}; Ctrl-C ends")
                    try:
                        popen.wait()
                    except KeyboardInterrupt:
                        stop(popen)
                    return
                results = collections.defaultdict(list)
                for round_index in range(args.rounds):
                    log(f"round {round_index + 1} of {args.rounds}")
                    for case in cases:
                        for name in names:
                            if name == "vlc" and case != "shown":
                                continue
                            log_path = os.path.join(work, f"{case}-{name}-{round_index}.log")
                            result = one_run(programs, titles, name, case, args, log_path)
                            results[(case, name)].append(result)
                            if result:
                                log(f"  {case:<7}{name:<15}CPU {result['cpu_per_60s']:.3f} s/60 s"
                                    f", {result['wakeups']:.1f}/s, USS "
                                    f"{show(result['uss_mb'], digits=1)} MB"
                                    + (f", {result['titles']} titles" if case == "titles" else ""))
                figures = report(results, names, cases)
                if args.memory_minutes > 0:
                    figures["memory"] = memory_run(programs, titles, args.memory_minutes, work)
                if args.json:
                    with open(args.json, "w") as f:
                        json.dump({"figures": figures,
                                   "runs": {f"{c}/{n}": r for (c, n), r in results.items()}},
                                  f, indent=1)
            finally:
                titles.stop()


if __name__ == "__main__":
    main()
