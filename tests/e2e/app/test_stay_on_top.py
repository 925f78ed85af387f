"""Her zaman üstte" under a real window manager: the window stays above others through the
tray, a minimise and a later start's raise, as _NET_WM_STATE says."""

import os
import shutil
import socket
import subprocess
import tempfile
import time
import unittest

from test_displays import start_xvfb
from test_one_instance import Player

TOOLS = ("Xvfb", "openbox", "trayer", "xdotool", "xprop")


def wait_until(check, seconds=15):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = check()
        if value:
            return value
        time.sleep(0.1)
    return check()


@unittest.skipUnless(all(shutil.which(tool) for tool in TOOLS), "needs " + ", ".join(TOOLS))
class StayOnTop(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="mv-on-top-")
        self.addCleanup(shutil.rmtree, self.folder)
        self.home = os.path.join(self.folder, "home")
        os.makedirs(self.home)
        runtime = os.path.join(self.folder, "runtime")
        os.makedirs(runtime, mode=0o700)
        saved = dict(os.environ)
        self.addCleanup(lambda: (os.environ.clear(), os.environ.update(saved)))
        os.environ.pop("WAYLAND_DISPLAY", None)
        os.environ.pop("QT_QPA_PLATFORM", None)
        os.environ.update({"DISPLAY": ":%d" % start_xvfb(self, "-screen", "0", "1280x1024x24"), "XDG_RUNTIME_DIR": runtime,
                           "SDL_AUDIODRIVER": "dummy"})
        self.start(["openbox"])
        # The notification area the tray icon goes to.
        self.start(["trayer", "--SetDockType", "true", "--edge", "bottom"])
        # Nothing reaches outside: the service is asked on a closed port, no station opens.
        closed = socket.socket()
        closed.bind(("127.0.0.1", 0))
        self.addCleanup(closed.close)
        with open(os.path.join(self.home, "melodivanta.ini"), "w", encoding="utf-8") as f:
            f.write("[Melodivanta]\nServiceHost=127.0.0.1:%d\nAudioDevice=0\n"
                    % closed.getsockname()[1])
        record = os.path.join(self.folder, "settings.json")
        with open(record, "w", encoding="utf-8") as f:
            # Stay on top and into the tray: Evet; the last station at start: Hayır.
            f.write('{"StayOnTopIndex": 0, "TaskbarIndex": 0, "OpenLastStationIndex": 1}')
        subprocess.run([os.environ["MV_TOOL"], "settings", "write", record, "-o",
                        os.path.join(self.home, "melodivanta.dta")], check=True)

    def start(self, command):
        process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(process.wait)
        self.addCleanup(process.terminate)

    def window(self):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                "^Melodivanta Player$"], capture_output=True, text=True)
        return found.stdout.split()[0] if found.stdout.split() else None

    def states(self, window):
        shown = subprocess.run(["xprop", "-id", window, "_NET_WM_STATE"], capture_output=True,
                               text=True).stdout
        return set(shown.partition(" = ")[2].strip().replace(",", " ").split())

    def later_start(self):
        """A second start on the same data folder: it hands over and the running one comes up."""
        run = subprocess.run([os.environ["MV_PLAYER"]], env={**os.environ,
                             "MELODIVANTA_HOME": self.home}, capture_output=True, timeout=30)
        self.assertEqual(run.returncode, 0, run.stderr)

    def test_the_window_stays_above_through_the_tray_a_minimise_and_a_later_start(self):
        player = Player(self.home)
        self.addCleanup(player.end)
        window = wait_until(self.window)
        self.assertIsNotNone(window, player.lines)
        self.assertTrue(wait_until(lambda: "_NET_WM_STATE_ABOVE" in self.states(window)))

        # Into the tray with the window's own minimise button, back with a later start.
        subprocess.run(["xdotool", "mousemove", "--window", window, "378", "20", "click", "1"],
                       check=True)
        self.assertTrue(wait_until(lambda: self.window() is None), "still shown")
        self.later_start()
        self.assertEqual(wait_until(self.window), window)
        self.assertTrue(wait_until(lambda: self.states(window) == {"_NET_WM_STATE_ABOVE"}),
                        self.states(window))

        # Minimised by the window manager, raised by a later start.
        subprocess.run(["xdotool", "windowminimize", window], check=True)
        self.assertTrue(wait_until(lambda: "_NET_WM_STATE_HIDDEN" in self.states(window)))
        self.later_start()
        self.assertTrue(wait_until(lambda: self.states(window) == {"_NET_WM_STATE_ABOVE"}),
                        self.states(window))
