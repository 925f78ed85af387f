"""Closing the player while a station plays: the media interface's Quit ends the process
cleanly. bench/closing.py measures how long that takes."""

import os
import shutil
import subprocess
import tempfile
import time
import unittest

from peers import Icecast
from test_one_instance import Player, stored_station


class SessionBus:
    """A session bus of the test's own, so the player's media interface answers only here."""

    def __init__(self):
        self.process = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--print-address=1"],
            stdout=subprocess.PIPE, text=True)
        self.address = self.process.stdout.readline().strip()

    def quit_player(self):
        subprocess.run(["dbus-send", "--session", "--type=method_call",
                        "--dest=org.mpris.MediaPlayer2.melodivanta", "/org/mpris/MediaPlayer2",
                        "org.mpris.MediaPlayer2.Quit"],
                       env={**os.environ, "DBUS_SESSION_BUS_ADDRESS": self.address}, check=True)

    def end(self):
        self.process.terminate()
        self.process.wait(10)


@unittest.skipUnless(shutil.which("dbus-daemon") and shutil.which("dbus-send"), "no D-Bus tools")
class Closing(unittest.TestCase):
    def test_quitting_while_playing_ends_the_process(self):
        folder = tempfile.mkdtemp(prefix="mv-closing-")
        self.addCleanup(shutil.rmtree, folder)
        home = os.path.join(folder, "home")
        os.makedirs(home)
        bus = SessionBus()
        self.addCleanup(bus.end)
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = bus.address
        with Icecast(["mp3"]) as ice:
            playlist = os.path.join(folder, "deneme.pls")
            with open(playlist, "w") as f:
                f.write("[playlist]\nFile1=%s\nTitle1=Deneme Radyo\n" % ice.url("mp3"))
            player = Player(home)
            self.addCleanup(player.end)
            self.assertTrue(player.wait_for_line("answering later starts"), player.lines)
            # Handed over as a second start does, which plays it whatever the settings hold.
            handing = Player(home, playlist)
            self.addCleanup(handing.end)
            self.assertEqual(handing.process.wait(10), 0, handing.lines)
            deadline = time.monotonic() + 30
            while time.monotonic() < deadline:
                stored = stored_station(home)
                if stored and stored.get("StationName") == "Deneme Radyo":
                    break
                time.sleep(0.1)
            else:
                self.fail("the station never played: %s" % player.lines)
            bus.quit_player()
            self.assertEqual(player.process.wait(10), 0, player.lines)


if __name__ == "__main__":
    unittest.main()
