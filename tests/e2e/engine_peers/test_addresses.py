"""Addresses that lead to a stream through nginx, and addresses that must fail cleanly."""

import subprocess
import tempfile
import unittest

from engine_run import (CTYPE_MP3, ERROR_FILEFORM, ERROR_FILEOPEN, ERROR_ILLPARAM, run_engine,
                        run_engines)
from peers import ClosedPort, Icecast, Nginx, playlists

PLAY_SECONDS = 2
# Failing must not wait for the connect timeout when the answer is already known.
QUICK_FAILURE_MS = 5000


class Addresses(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.icecast = cls.enterClassContext(Icecast(["mp3"]))
        stream = cls.icecast.url("mp3")
        # A body FFmpeg would recognise as a list of media files to play in turn, under a name and
        # a type that name no format: its entry is a file in the player's working folder.
        files = {**playlists(stream), "local.bin": "ffconcat version 1.0\nfile tone.mp3\n"}
        cls.nginx = cls.enterClassContext(Nginx(files, {"/moved.mp3": stream}))
        cls.closed = cls.enterClassContext(ClosedPort())

    def test_playlists_and_redirects_lead_to_the_stream(self):
        paths = ["/station.pls", "/station.m3u", "/station.asx", "/redirect/station.pls",
                 "/moved.mp3"]
        runs = run_engines(paths, lambda p: run_engine(self.nginx.url(p), PLAY_SECONDS))
        for path, run in zip(paths, runs):
            with self.subTest(path=path):
                report = run.report()
                self.assertEqual(run.returncode, 0, report)
                self.assertIsNotNone(run.first("created"), report)
                self.assertEqual(run.first("info")["ctype"], CTYPE_MP3, report)
                self.assertIsNotNone(run.first("playing"), report)
                # The tags are the stream's, not the playlist's.
                self.assertIn("icy-name:Melodivanta Test FM", run.tag_lines("HTTP") or [], report)

    def test_bad_addresses_fail_with_their_error(self):
        cases = [
            (self.nginx.url("/missing.mp3"), ERROR_FILEOPEN),
            (self.nginx.url("/err500"), ERROR_FILEOPEN),
            (self.closed.url(), ERROR_FILEOPEN),
            ("file:///etc/passwd", ERROR_ILLPARAM),
            ("/etc/passwd", ERROR_ILLPARAM),
            ("pipe:0", ERROR_ILLPARAM),
            ("data:audio/mpeg;base64,AAAA", ERROR_ILLPARAM),
        ]
        runs = run_engines(cases, lambda case: run_engine(case[0], PLAY_SECONDS))
        for (url, error), run in zip(cases, runs):
            with self.subTest(url=url):
                report = run.report()
                self.assertEqual(run.returncode, 1, report)
                self.assertIsNone(run.first("created"), report)
                failed = run.all("failed")
                self.assertEqual([f["error"] for f in failed], [error], report)
                self.assertLess(failed[0]["ms"], QUICK_FAILURE_MS, report)
                self.assertIsNone(run.first("playing"), report)

    def test_a_server_cannot_make_the_engine_read_a_local_file(self):
        with tempfile.TemporaryDirectory() as folder:
            subprocess.run(["ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                            "sine=frequency=440:duration=5", "-b:a", "128k", "tone.mp3"],
                           cwd=folder, check=True)
            run = run_engine(self.nginx.url("/local.bin"), PLAY_SECONDS, cwd=folder)
        report = run.report()
        self.assertEqual(run.returncode, 1, report)
        self.assertEqual([f["error"] for f in run.all("failed")], [ERROR_FILEFORM], report)
        self.assertIsNone(run.first("playing"), report)


if __name__ == "__main__":
    unittest.main()
