"""Which display the player takes: an X server when one answers (also beside a Wayland
compositor, as under XWayland), and a one-line message, not an abort, with no desktop at all."""

import os
import shutil
import socket
import subprocess
import tempfile
import time
import unittest

from test_one_instance import Player

NO_DESKTOP = ("Melodivanta Player bir masaüstü oturumu ister (X11 ya da Wayland); "
              "ekran bulunamadı.")


def unused_x_display():
    """A display number no X server on this machine holds."""
    for number in range(400, 1000):
        if not os.path.exists("/tmp/.X11-unix/X%d" % number) and \
                not os.path.exists("/tmp/.X%d-lock" % number):
            return ":%d" % number
    raise RuntimeError("no unused X display number")


def without_display(env):
    return {k: v for k, v in env.items()
            if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}


def start_xvfb(test, *arguments):
    """An X server of `test`'s own, ended with it; its display number."""
    # Xvfb picks a free display number and writes it once it accepts connections.
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", *arguments],
                            pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    os.close(write_end)
    test.addCleanup(xvfb.wait)
    test.addCleanup(xvfb.terminate)
    with os.fdopen(read_end) as announced:
        return int(announced.readline())


class Displays(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="mv-displays-")
        self.addCleanup(shutil.rmtree, self.folder)
        self.home = os.path.join(self.folder, "home")
        os.makedirs(self.home)

    def use_environment(self, display):
        """The player started next sees only these display settings; put back at the end."""
        saved = dict(os.environ)

        def restore():
            os.environ.clear()
            os.environ.update(saved)
        self.addCleanup(restore)
        os.environ.clear()
        os.environ.update({**without_display(saved), **display})

    def test_without_any_display_one_line_says_a_desktop_is_needed(self):
        # A socket file that no compositor listens on, as one that ended leaves behind.
        stale = socket.socket(socket.AF_UNIX)
        stale.bind(os.path.join(self.folder, "wayland-stale"))
        self.addCleanup(stale.close)
        for display in ({}, {"DISPLAY": unused_x_display()},
                        {"WAYLAND_DISPLAY": "wayland-none"},
                        {"WAYLAND_DISPLAY": os.path.join(self.folder, "wayland-stale")}):
            with self.subTest(display=display):
                env = {**without_display(os.environ), **display, "MELODIVANTA_HOME": self.home}
                run = subprocess.run([os.environ["MV_PLAYER"]], env=env, capture_output=True,
                                     text=True, timeout=30)
                self.assertEqual(run.returncode, 1, run.stderr)
                self.assertEqual(run.stderr, NO_DESKTOP + "\n")

    def start_xvfb(self):
        return start_xvfb(self)

    @unittest.skipUnless(shutil.which("Xvfb"), "no Xvfb")
    def test_an_answering_x_server_is_used_beside_a_wayland_socket(self):
        number = self.start_xvfb()
        runtime = os.path.join(self.folder, "runtime")
        os.makedirs(runtime, mode=0o700)
        compositor = socket.socket(socket.AF_UNIX)
        compositor.bind(os.path.join(runtime, "wayland-test"))
        self.addCleanup(compositor.close)
        self.use_environment({"DISPLAY": ":%d" % number, "WAYLAND_DISPLAY": "wayland-test",
                              "XDG_RUNTIME_DIR": runtime})
        player = Player(self.home)
        self.addCleanup(player.end)
        self.assertTrue(player.wait_for_line("display platform xcb"), player.lines)

    @unittest.skipUnless(shutil.which("Xvfb") and shutil.which("xdotool") and shutil.which("xprop"),
                         "no Xvfb, xdotool or xprop")
    def test_the_taskbar_title_is_the_station_and_the_song(self):
        self.use_environment({"DISPLAY": ":%d" % self.start_xvfb()})
        # A playlist handed over at the first start opens its station; nothing answers there.
        closed = socket.socket()
        closed.bind(("127.0.0.1", 0))
        self.addCleanup(closed.close)
        playlist = os.path.join(self.folder, "radyo.pls")
        with open(playlist, "w", encoding="utf-8") as f:
            f.write("[playlist]\nNumberOfEntries=1\nTitle1=Radyo X\n"
                    "File1=http://127.0.0.1:%d/\n" % closed.getsockname()[1])
        # No catalogue download reaches outside: the service is asked, on a closed port.
        with open(os.path.join(self.home, "melodivanta.ini"), "w", encoding="utf-8") as f:
            f.write("[Melodivanta]\nServiceHost=127.0.0.1:%d\n" % closed.getsockname()[1])
        player = Player(self.home, playlist)
        self.addCleanup(player.end)
        title = "Radyo X-Online müzik dinlemenin keyfini yaşayın!.."
        deadline = time.monotonic() + 20
        shown = ""
        while time.monotonic() < deadline and shown != title:
            found = subprocess.run(["xdotool", "search", "--name", "^Radyo X-"],
                                   capture_output=True, text=True)
            if found.stdout.split():
                name = subprocess.run(["xprop", "-id", found.stdout.split()[0], "_NET_WM_NAME"],
                                      capture_output=True, text=True).stdout
                shown = name.partition(" = ")[2].strip().strip('"')
            time.sleep(0.1)
        self.assertEqual(shown, title, player.lines)

    @unittest.skipUnless(shutil.which("weston"), "no weston")
    def test_without_x_the_player_runs_on_a_wayland_compositor(self):
        runtime = os.path.join(self.folder, "runtime")
        os.makedirs(runtime, mode=0o700)
        weston = subprocess.Popen(
            ["weston", "--backend=headless-backend.so", "--socket=wayland-mv", "--idle-time=0"],
            env={**without_display(os.environ), "XDG_RUNTIME_DIR": runtime},
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(weston.wait)
        self.addCleanup(weston.terminate)
        deadline = time.monotonic() + 10
        while not os.path.exists(os.path.join(runtime, "wayland-mv")):
            self.assertLess(time.monotonic(), deadline, "weston did not start")
            time.sleep(0.05)
        self.use_environment({"WAYLAND_DISPLAY": "wayland-mv", "XDG_RUNTIME_DIR": runtime})
        player = Player(self.home)
        self.addCleanup(player.end)
        self.assertTrue(player.wait_for_line("display platform wayland"), player.lines)
        self.assertTrue(player.wait_for_line("answering later starts"), player.lines)
        time.sleep(1)
        self.assertIsNone(player.process.poll(), player.lines)


if __name__ == "__main__":
    unittest.main()
