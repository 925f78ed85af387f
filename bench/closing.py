#!/usr/bin/env python3
"""How long the player takes to end: from the media interface's Quit, while a station from a
local Icecast plays, to the end of the process (its window is hidden at once).

The player runs under the offscreen platform and plays into a sound server of the bench's own,
as on a desktop: PulseAudio and PipeWire (its pulse server), and with no server at all (SDL's
dummy driver). The servers take turns run by run; each run and each server's median are printed.

  bench/closing.py [--runs 9] [--servers pulse,pipewire,none] [--build DIR] [--before DIR]

--before DIR: the player of another build (an earlier commit's) takes its turns too, so before
and after meet in one run. MV_CLOSING_RUNS also sets the number of runs.
"""

import argparse
import collections
import os
import shutil
import statistics
import sys
import tempfile
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path[:0] = [os.path.join(root, "tests"), os.path.join(root, "tests", "e2e", "app")]

from peers import Icecast, PipeWire, PulseAudio  # noqa: E402
from test_closing import SessionBus  # noqa: E402
from test_one_instance import Player, stored_station  # noqa: E402

SERVERS = {"pulse": PulseAudio, "pipewire": PipeWire}
TARGET_SECONDS = 0.5


def one_run(ice, bus, folder, player, sound):
    """Seconds from Quit to the end of the process; `sound` is a sound server or None."""
    os.environ["MV_PLAYER"] = player
    home = tempfile.mkdtemp(dir=folder)
    playlist = os.path.join(home, "deneme.pls")
    with open(playlist, "w") as f:
        f.write("[playlist]\nFile1=%s\nTitle1=Deneme Radyo\n" % ice.url("mp3"))
    for name in ("PULSE_SERVER", "PIPEWIRE_RUNTIME_DIR", "SDL_AUDIODRIVER"):
        os.environ.pop(name, None)
    if sound is None:
        os.environ["PULSE_SERVER"] = "unix:" + os.path.join(folder, "no-sound-server")
        os.environ["SDL_AUDIODRIVER"] = "dummy"
    else:
        os.environ.update(sound.env({}))
    first = Player(home)
    try:
        if not first.wait_for_line("answering later starts"):
            sys.exit("the player did not start: %s" % first.lines)
        Player(home, playlist).process.wait(10)
        deadline = time.monotonic() + 30
        while (stored_station(home) or {}).get("StationName") != "Deneme Radyo":
            if time.monotonic() > deadline:
                sys.exit("the station never played: %s" % first.lines)
            time.sleep(0.1)
        time.sleep(1)
        started = time.monotonic()
        bus.quit_player()
        first.process.wait(10)
        return time.monotonic() - started
    finally:
        first.end()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--runs", type=int, default=int(os.environ.get("MV_CLOSING_RUNS", "9")))
    parser.add_argument("--servers", default="pulse,pipewire,none")
    parser.add_argument("--build", default=os.path.join(root, "build"))
    parser.add_argument("--before", help="a build folder whose player takes its turns too")
    args = parser.parse_args()
    servers = [s for s in args.servers.split(",") if s]
    unknown = set(servers) - set(SERVERS) - {"none"}
    if unknown:
        sys.exit("unknown server: " + ", ".join(sorted(unknown)))
    builds = {"after": os.path.abspath(args.build)}
    if args.before:
        builds["before"] = os.path.abspath(args.before)
    players = {name: os.path.join(path, "src", "window", "melodivanta")
               for name, path in builds.items()}
    os.environ["MV_TOOL"] = os.path.join(builds["after"], "src", "tool", "melodivanta-tool")
    os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")

    folder = tempfile.mkdtemp(prefix="mv-bench-closing-")
    os.chmod(folder, 0o755)
    bus = SessionBus()
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = bus.address
    times = collections.defaultdict(list)
    started = []
    try:
        sound = {}
        for name in servers:
            sound[name] = SERVERS[name]().start() if name in SERVERS else None
            if sound[name] is not None:
                started.append(sound[name])
        with Icecast(["mp3"]) as ice:
            for run in range(args.runs):
                for server in servers:
                    for build, player in players.items():
                        seconds = one_run(ice, bus, folder, player, sound[server])
                        times[(server, build)].append(seconds)
                        print(f"run {run + 1} {server:8} {build:6} quit to process end: "
                              f"{seconds:.3f} s", flush=True)
        print(f"\nmedians over {args.runs} runs, {os.cpu_count()} cores "
              f"(target <= {TARGET_SECONDS} s):")
        for (server, build), values in times.items():
            median = statistics.median(values)
            print(f"  {server:8} {build:6} {median:.3f} s (max {max(values):.3f}) "
                  f"{'meets' if median <= TARGET_SECONDS else 'MISSES'}")
    finally:
        for server in started:
            server.stop()
        bus.end()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
