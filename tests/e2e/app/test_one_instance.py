"""One player per data folder: a second start hands its playlist to the running player, which
plays it, and the second process ends without opening any sound."""

import json
import os
import shutil
import subprocess
import tempfile
import threading
import time
import unittest

from peers import Icecast


class Player:
    """One run of the real player, its standard error collected line by line."""

    def __init__(self, home, *arguments, cwd=None, environment=None):
        env = {**os.environ, "MELODIVANTA_HOME": home, "MELODIVANTA_LOG": "debug"}
        # Settings of the test's own: None removes a variable.
        for name, value in (environment or {}).items():
            if value is None:
                env.pop(name, None)
            else:
                env[name] = value
        self.process = subprocess.Popen([os.environ["MV_PLAYER"], *arguments], env=env, cwd=cwd,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE, text=True)
        self.lines = []
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        for line in self.process.stderr:
            self.lines.append(line.rstrip("\n"))

    def wait_for_line(self, text, seconds=20):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if any(text in line for line in self.lines):
                return True
            if self.process.poll() is not None:
                break
            time.sleep(0.05)
        return any(text in line for line in self.lines)

    def end(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(10)
        self._reader.join(5)
        self.process.stderr.close()


def stored_station(home):
    path = os.path.join(home, "melodivanta.dta")
    if not os.path.exists(path):
        return None
    run = subprocess.run([os.environ["MV_TOOL"], "settings", "dump", path], capture_output=True,
                         text=True)
    return json.loads(run.stdout) if run.returncode == 0 else None


class OneInstance(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="mv-instance-")
        self.home = os.path.join(self.folder, "home")
        os.makedirs(self.home)
        self.addCleanup(shutil.rmtree, self.folder)

    def test_a_second_start_hands_its_playlist_to_the_running_player(self):
        with Icecast(["mp3"]) as ice:
            with open(os.path.join(self.folder, "deneme.pls"), "w") as f:
                f.write("[playlist]\nNumberOfEntries=1\nFile1=%s\nTitle1=Deneme Radyo\n"
                        % ice.url("mp3"))
            first = Player(self.home)
            self.addCleanup(first.end)
            self.assertTrue(first.wait_for_line("answering later starts"), first.lines)

            started = time.monotonic()
            # A path relative to the second start's own folder.
            second = Player(self.home, "deneme.pls", cwd=self.folder)
            self.addCleanup(second.end)
            self.assertEqual(second.process.wait(10), 0, second.lines)
            self.assertLess(time.monotonic() - started, 10)
            second.end()
            self.assertTrue(any("handed the start over" in line for line in second.lines),
                            second.lines)
            # It ended before bringing up any sound of its own.
            self.assertFalse([line for line in second.lines if "[engine]" in line], second.lines)

            deadline = time.monotonic() + 30
            stored = None
            while time.monotonic() < deadline:
                stored = stored_station(self.home)
                if stored and stored.get("StationName") == "Deneme Radyo":
                    break
                time.sleep(0.2)
            self.assertEqual((stored or {}).get("StationName"), "Deneme Radyo", first.lines)
            self.assertEqual(stored["StationUrl"], ice.url("mp3"))
            self.assertIsNone(first.process.poll())

    def test_players_on_different_data_folders_run_side_by_side(self):
        other = os.path.join(self.folder, "other")
        os.makedirs(other)
        first = Player(self.home)
        self.addCleanup(first.end)
        self.assertTrue(first.wait_for_line("answering later starts"), first.lines)
        second = Player(other)
        self.addCleanup(second.end)
        self.assertTrue(second.wait_for_line("answering later starts"), second.lines)
        self.assertIsNone(first.process.poll())
        self.assertIsNone(second.process.poll())


if __name__ == "__main__":
    unittest.main()
