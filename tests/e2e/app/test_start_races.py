"""Who gets a start: of starts on one data folder that race, exactly one becomes the player and
every other hands its playlist over; another local user can neither take the hand-over socket
nor make the player exit."""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from peers import Icecast
from test_one_instance import Player, stored_station

# The user of the squatter: nobody.
OTHER_UID = 65534

# Listens on a local socket as another user and prints each argument handed to it.
SQUATTER = r"""
import os, socket, sys
listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
listener.bind(sys.argv[1])
listener.listen(16)
print("listening", flush=True)
while True:
    conn, _ = listener.accept()
    data = conn.recv(65536)
    if data:
        print("got", data.decode("utf-8", "replace").strip(), flush=True)
    conn.close()
"""


def socket_name(data_dir):
    """The socket's name for a data folder, as the player hashes it (FNV-1a of the path)."""
    value = 14695981039346656037
    for byte in os.path.normpath(os.path.abspath(data_dir)).encode():
        value = ((value ^ byte) * 1099511628211) % (1 << 64)
    return "melodivanta-%016x" % value


def write_playlist(folder, name, url):
    path = os.path.join(folder, name + ".pls")
    with open(path, "w") as f:
        f.write("[playlist]\nNumberOfEntries=1\nFile1=%s\nTitle1=%s\n" % (url, name))
    return path


def ignores_file_size_signal(pid):
    """Whether SIGXFSZ (25) is among the process's ignored signals."""
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("SigIgn:"):
                return bool(int(line.split()[1], 16) & (1 << 24))
    return False


class StartRaces(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="mv-races-")
        self.addCleanup(shutil.rmtree, self.folder)

    def start_at_once(self, count, url):
        home = os.path.join(self.folder, "home%d" % count)
        os.makedirs(home)
        playlists = [write_playlist(self.folder, "Radyo %d-%d" % (count, i), url)
                     for i in range(count)]
        players = [Player(home, playlist) for playlist in playlists]
        try:
            self.check_one_player(home, playlists, players)
        finally:
            for player in players:
                player.end()

    def check_one_player(self, home, playlists, players):
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            ended = [p.process.poll() for p in players if p.process.poll() is not None]
            if len(ended) >= len(players) - 1 or any(code != 0 for code in ended):
                break
            time.sleep(0.1)
        running = [p for p in players if p.process.poll() is None]
        self.assertEqual(len(running), 1, [p.lines for p in players])
        player = running[0]
        for other in players:
            if other is not player:
                self.assertEqual(other.process.returncode, 0, other.lines)
                self.assertTrue(any("handed the start over" in line for line in other.lines),
                                other.lines)
        # Every other start's playlist reached the player, each once.
        handed = []
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline and len(handed) < len(players) - 1:
            handed = [line.split("handed its start over: ")[1] for line in list(player.lines)
                      if "handed its start over: " in line]
            time.sleep(0.1)
        own = os.path.basename(playlists[players.index(player)])
        self.assertEqual(sorted(handed + [own]), sorted(os.path.basename(p) for p in playlists),
                         player.lines)
        # The last one handed over is what plays, and what the player keeps.
        last = handed[-1][:-len(".pls")]
        deadline = time.monotonic() + 30
        stored = None
        while time.monotonic() < deadline:
            stored = stored_station(home)
            if stored and stored.get("StationName") == last:
                break
            time.sleep(0.2)
        self.assertEqual((stored or {}).get("StationName"), last, player.lines)
        # A file size limit would reach the player's writers as a full disk.
        self.assertTrue(ignores_file_size_signal(player.process.pid))

    def test_four_and_ten_starts_at_once_give_one_player_that_plays_the_last(self):
        with Icecast(["mp3"]) as ice:
            for count in (4, 10):
                with self.subTest(count=count):
                    self.start_at_once(count, ice.url("mp3"))


@unittest.skipUnless(os.geteuid() == 0 and shutil.which("setpriv"),
                     "needs root and setpriv to run a second user")
class AnotherUser(unittest.TestCase):
    """Without XDG_RUNTIME_DIR the socket's folder is in the temporary folder, where every user
    may make names: a second user there takes nothing."""

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="mv-squat-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        os.chmod(self.folder, 0o755)
        self.home = os.path.join(self.folder, "home")
        os.makedirs(self.home)
        # A temporary folder like /tmp: every user makes names in it.
        self.tmp = os.path.join(self.folder, "tmp")
        os.makedirs(self.tmp)
        os.chmod(self.tmp, 0o1777)
        self.own = os.path.join(self.tmp, "melodivanta-%d" % os.getuid())
        self.playlist = write_playlist(self.folder, "Gizli", "http://127.0.0.1:9/")

    def squat(self, path):
        """The squatter, as the other user, listening at `path`."""
        squatter = subprocess.Popen(
            ["setpriv", "--reuid", str(OTHER_UID), "--regid", str(OTHER_UID), "--clear-groups",
             sys.executable, "-c", SQUATTER, path],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.addCleanup(squatter.wait)
        self.addCleanup(squatter.kill)
        line = squatter.stdout.readline().strip()
        if line != "listening":
            self.skipTest("the other user cannot run here: " + squatter.stderr.read())
        return squatter

    def as_other_user(self, *command):
        subprocess.run(["setpriv", "--reuid", str(OTHER_UID), "--regid", str(OTHER_UID),
                        "--clear-groups", *command], check=True)

    def start_victim(self):
        victim = Player(self.home, self.playlist,
                        environment={"XDG_RUNTIME_DIR": None, "TMPDIR": self.tmp})
        self.addCleanup(victim.end)
        return victim

    def assert_victim_stands(self, victim, squatter):
        # It runs on as the player: it neither handed over nor ended.
        time.sleep(3)
        self.assertIsNone(victim.process.poll(), victim.lines)
        self.assertFalse([line for line in victim.lines if "handed the start over" in line],
                         victim.lines)
        squatter.kill()
        out, _ = squatter.communicate()
        self.assertNotIn("got", out)

    def test_the_other_users_folder_in_the_temporary_folder_is_not_used(self):
        self.as_other_user("mkdir", "-m", "0700", self.own)
        squatter = self.squat(os.path.join(self.own, socket_name(self.home)))
        self.assert_victim_stands(self.start_victim(), squatter)

    def test_a_link_in_the_temporary_folder_is_not_followed(self):
        theirs = os.path.join(self.tmp, "theirs")
        self.as_other_user("mkdir", "-m", "0700", theirs)
        self.as_other_user("ln", "-s", theirs, self.own)
        squatter = self.squat(os.path.join(theirs, socket_name(self.home)))
        self.assert_victim_stands(self.start_victim(), squatter)

    def test_a_peer_of_another_user_in_our_own_folder_gets_nothing(self):
        # Only root can put it there; the check of the peer's user still keeps it out.
        theirs = os.path.join(self.tmp, "theirs")
        self.as_other_user("mkdir", "-m", "0700", theirs)
        squatter = self.squat(os.path.join(theirs, "socket"))
        os.mkdir(self.own, 0o700)
        os.rename(os.path.join(theirs, "socket"), os.path.join(self.own, socket_name(self.home)))
        victim = self.start_victim()
        self.assertTrue(victim.wait_for_line("held by another user"), victim.lines)
        self.assertTrue(victim.wait_for_line("answering later starts"), victim.lines)
        self.assert_victim_stands(victim, squatter)


if __name__ == "__main__":
    unittest.main()
