"""Levelling: five stations made at -10 to -30 LUFS all play near -18 LUFS once levelled, and a
second play starts at the level the first ended at; unlevelled, each plays at its own loudness.
What the mixer sent is written by `melodivanta-tool engine --wav` and measured by ffmpeg."""

import os
import tempfile
import unittest

from engine_run import run_engine, run_engines
from peers import Icecast
from peers.loudness import measure

TARGET_LUFS = -18.0
MOUNT_LUFS = (-10, -14, -20, -26, -30)
FIRST_SECONDS = 16
SETTLED_FROM_SECONDS = 10
SECOND_SECONDS = 6
# Off, a mount measures as it was made: the encoder and the moment the play joins the loop
# differ by a few tenths.
OFF_TOLERANCE = 0.7
SETTLED_TOLERANCE = 1.5
SECOND_PLAY_TOLERANCE = 1.0


class Levelling(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.icecast = cls.enterClassContext(Icecast([f"lufs{lufs}" for lufs in MOUNT_LUFS]))
        cls.folder = cls.enterClassContext(tempfile.TemporaryDirectory(prefix="mv-levelling-"))
        cls.plays = {}
        # Unlevelled and a first levelled play of every mount at once, then the second plays.
        first = [(lufs, level) for lufs in MOUNT_LUFS for level in ("off", "on")]
        for case, run in zip(first, run_engines(first, cls.play_first)):
            cls.plays[case] = run
        for lufs, run in zip(MOUNT_LUFS, run_engines(MOUNT_LUFS, cls.play_second)):
            cls.plays[(lufs, "again")] = run
        cls.figures = {lufs: cls.measure_plays(lufs) for lufs in MOUNT_LUFS}
        for lufs, f in cls.figures.items():
            print(f"mount {lufs} LUFS: off {f['off']:.1f}, on after {SETTLED_FROM_SECONDS} s "
                  f"{f['settled']:.1f} (peak {f['settled_peak']:.1f} dBTP), second play "
                  f"first second {f['again_first']:.1f}, after {f['again_rest']:.1f}")

    @classmethod
    def wav(cls, lufs, kind):
        return os.path.join(cls.folder, f"{lufs}-{kind}.wav")

    @classmethod
    def play(cls, lufs, kind, level, seconds):
        extra = ["--level", level, "--levels", os.path.join(cls.folder, f"{lufs}.lvl"),
                 "--wav", cls.wav(lufs, kind)]
        return run_engine(cls.icecast.url(f"lufs{lufs}"), seconds, extra=extra)

    @classmethod
    def play_first(cls, case):
        lufs, level = case
        return cls.play(lufs, level, level, FIRST_SECONDS)

    @classmethod
    def play_second(cls, lufs):
        return cls.play(lufs, "again", "on", SECOND_SECONDS)

    @classmethod
    def measure_plays(cls, lufs):
        settled, peak = measure(cls.wav(lufs, "on"), start=SETTLED_FROM_SECONDS)
        return {"off": measure(cls.wav(lufs, "off"))[0], "settled": settled, "settled_peak": peak,
                "again_first": measure(cls.wav(lufs, "again"), duration=1)[0],
                "again_rest": measure(cls.wav(lufs, "again"), start=1)[0]}

    def test_every_play_ran_its_time(self):
        for (lufs, kind), run in self.plays.items():
            with self.subTest(mount=lufs, play=kind):
                self.assertEqual(run.returncode, 0, run.report())
                self.assertIsNotNone(run.first("playing"), run.report())

    def test_unlevelled_stations_keep_their_own_loudness(self):
        for lufs in MOUNT_LUFS:
            with self.subTest(mount=lufs):
                self.assertAlmostEqual(self.figures[lufs]["off"], lufs, delta=OFF_TOLERANCE)
                self.assertIsNone(self.plays[(lufs, "off")].first("level"))

    def test_levelled_stations_reach_the_listening_level_without_clipping(self):
        for lufs in MOUNT_LUFS:
            with self.subTest(mount=lufs):
                self.assertAlmostEqual(self.figures[lufs]["settled"], TARGET_LUFS,
                                       delta=SETTLED_TOLERANCE)
                self.assertLessEqual(self.figures[lufs]["settled_peak"], -0.5)

    def test_a_second_play_starts_at_the_level_the_first_ended_at(self):
        for lufs in MOUNT_LUFS:
            with self.subTest(mount=lufs):
                ended = self.plays[(lufs, "on")].first("end")["level_gain_db"]
                started = self.plays[(lufs, "again")].first("level")["start_gain_db"]
                self.assertAlmostEqual(started, ended, delta=0.01)
                for part in ("again_first", "again_rest"):
                    self.assertAlmostEqual(self.figures[lufs][part], self.figures[lufs]["settled"],
                                           delta=SECOND_PLAY_TOLERANCE, msg=part)


if __name__ == "__main__":
    unittest.main()
