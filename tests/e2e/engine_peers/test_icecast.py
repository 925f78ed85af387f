"""The engine plays Icecast's MP3, AAC and Ogg mounts and follows their title changes."""

import unittest

from engine_run import CTYPE_AAC, CTYPE_MP3, CTYPE_OGG, TONE_BINS, run_engine, run_engines
from peers import Icecast
from peers.icecast import FIRST_OGG_TITLE

# Long enough for a title that arrives only as the new Ogg stream is heard (the download buffer,
# 4 s, later) to show up in the run, so its text is checked apart from its delay, even when a
# busy machine is slow to start playing the four mounts at once.
PLAY_SECONDS = 14
# The title is changed once the stream plays; it must reach the program this soon.
TITLE_DEADLINE_SECONDS = 2.0

ICECAST_LINES = ["HTTP/1.0 200 OK", "Server: Icecast 2.4.4", "icy-name:Melodivanta Test FM",
                 "icy-genre:Test", "icy-pub:0"]

# mount, type code, the sync that carries a new title, header lines the answer must hold
CASES = [
    ("mp3", CTYPE_MP3, "META",
     ICECAST_LINES + ["Content-Type: audio/mpeg", "icy-metaint:16000"]),
    ("aac", CTYPE_AAC, "META",
     ICECAST_LINES + ["Content-Type: audio/aac", "icy-metaint:16000"]),
    ("ogg", CTYPE_OGG, "OGG_CHANGE",
     ICECAST_LINES + ["Content-Type: application/ogg"]),
    ("full", CTYPE_MP3, "META",
     ICECAST_LINES + ["Content-Type: audio/mpeg", "icy-metaint:16000", "icy-br:128",
                      "ice-audio-info: ice-samplerate=44100;ice-bitrate=128;ice-channels=2"]),
]


def title_for(mount):
    return f"Artist {mount} - Song One"


class IcecastMounts(unittest.TestCase):
    """Each mount is played once, all at the same time; the tests read those runs."""

    @classmethod
    def setUpClass(cls):
        cls.icecast = cls.enterClassContext(Icecast([case[0] for case in CASES]))
        results = run_engines(CASES, cls.play_and_retitle)
        cls.runs = {case[0]: result for case, result in zip(CASES, results)}

    @classmethod
    def play_and_retitle(cls, case):
        mount = case[0]
        changed = {}

        def on_event(run, event):
            if event["event"] == "playing" and not changed:
                cls.icecast.set_title(mount, title_for(mount))
                changed["t"] = run.now()

        return run_engine(cls.icecast.url(mount), PLAY_SECONDS, on_event), changed.get("t")

    def title_arrival(self, mount, sync):
        """Seconds from the title change to the sync that carries it."""
        run, changed_at = self.runs[mount]
        report = run.report()
        self.assertIsNotNone(changed_at, "never playing\n" + report)
        arrived = [e for e in run.all("sync", type=sync)
                   if e["t"] >= changed_at and title_for(mount) in (e.get("text") or "")]
        self.assertTrue(arrived, f"no {sync} sync with {title_for(mount)!r}\n{report}")
        return arrived[0]["t"] - changed_at

    def test_mounts_play_with_their_tags_and_new_titles(self):
        for mount, ctype, sync, lines in CASES:
            with self.subTest(mount=mount):
                run, _ = self.runs[mount]
                report = run.report()
                self.assertEqual(run.returncode, 0, report)
                self.assertIsNotNone(run.first("created"), report)
                self.assertEqual(run.all("failed"), [], report)
                info = run.first("info")
                self.assertIsNotNone(info, report)
                self.assertEqual((info["ctype"], info["freq"], info["chans"]), (ctype, 44100, 2),
                                 report)

                http = run.tag_lines("HTTP")
                self.assertIsNotNone(http, report)
                self.assertEqual(http[0], "HTTP/1.0 200 OK", report)
                for line in lines:
                    self.assertIn(line, http, report)
                self.assertIsNone(run.tag_lines("ICY"), report)
                if ctype == CTYPE_OGG:
                    self.assertIn(f"title={FIRST_OGG_TITLE}", run.tag_lines("OGG") or [], report)
                else:
                    self.assertIsNone(run.tag_lines("OGG"), report)

                self.title_arrival(mount, sync)

                peaks = [e["peak_bin"] for e in run.all("fft")]
                self.assertTrue(peaks, report)
                for peak in peaks:
                    self.assertIn(peak, TONE_BINS, report)
                self.assertEqual([e["active"] for e in run.all("end")], [1], report)

    def test_icy_titles_arrive_within_the_deadline(self):
        for mount, _, sync, _ in CASES:
            if sync == "META":
                with self.subTest(mount=mount):
                    self.assertLessEqual(self.title_arrival(mount, sync), TITLE_DEADLINE_SECONDS,
                                         self.runs[mount][0].report())

    # The engine raises OGG_CHANGE when its decoder reaches the new logical stream, a full
    # download buffer (4 s) after it arrived, instead of when it arrives.
    def test_ogg_title_arrives_within_the_deadline(self):
        self.assertLessEqual(self.title_arrival("ogg", "OGG_CHANGE"), TITLE_DEADLINE_SECONDS,
                             self.runs["ogg"][0].report())


if __name__ == "__main__":
    unittest.main()
