#!/usr/bin/env python3
"""How long the player takes to end: from the media interface's Quit, while a station from a
local Icecast plays, to the end of the process (its window is hidden at once). Runs the player
of build/ under the offscreen platform with the dummy audio driver; prints each run and the
median. MV_CLOSING_RUNS sets the number of runs (9)."""

import os
import shutil
import statistics
import sys
import tempfile
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path[:0] = [os.path.join(root, "tests"), os.path.join(root, "tests", "e2e", "app")]
os.environ.setdefault("MV_PLAYER", os.path.join(root, "build", "src", "window", "melodivanta"))
os.environ.setdefault("MV_TOOL", os.path.join(root, "build", "src", "tool", "melodivanta-tool"))
os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
os.environ.setdefault("SDL_AUDIODRIVER", "dummy")

from peers import Icecast  # noqa: E402
from test_closing import SessionBus  # noqa: E402
from test_one_instance import Player, stored_station  # noqa: E402


def one_run(ice, folder):
    home = tempfile.mkdtemp(dir=folder)
    playlist = os.path.join(home, "deneme.pls")
    with open(playlist, "w") as f:
        f.write("[playlist]\nFile1=%s\nTitle1=Deneme Radyo\n" % ice.url("mp3"))
    player = Player(home)
    try:
        if not player.wait_for_line("answering later starts"):
            sys.exit("the player did not start: %s" % player.lines)
        Player(home, playlist).process.wait(10)
        deadline = time.monotonic() + 30
        while (stored_station(home) or {}).get("StationName") != "Deneme Radyo":
            if time.monotonic() > deadline:
                sys.exit("the station never played: %s" % player.lines)
            time.sleep(0.1)
        time.sleep(1)
        started = time.monotonic()
        bus.quit_player()
        player.process.wait(10)
        return time.monotonic() - started
    finally:
        player.end()


folder = tempfile.mkdtemp(prefix="mv-bench-closing-")
bus = SessionBus()
os.environ["DBUS_SESSION_BUS_ADDRESS"] = bus.address
try:
    with Icecast(["mp3"]) as ice:
        times = []
        for _ in range(int(os.environ.get("MV_CLOSING_RUNS", "9"))):
            times.append(one_run(ice, folder))
            print("quit to process end: %.3f s" % times[-1], flush=True)
    print("median: %.3f s over %d runs, %d cores" % (statistics.median(times), len(times),
                                                      os.cpu_count()))
finally:
    bus.end()
    shutil.rmtree(folder)
