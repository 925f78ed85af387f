"""A live HLS address (.m3u8) served by nginx plays through the HLS demuxer."""

import unittest

from engine_run import TONE_BINS, run_engine
from peers import Nginx

PLAY_SECONDS = 3


class Hls(unittest.TestCase):
    def test_live_playlist_plays(self):
        with Nginx(hls=True) as nginx:
            run = run_engine(nginx.hls_url, PLAY_SECONDS)
        report = run.report()
        self.assertEqual(run.returncode, 0, report)
        info = run.first("info")
        self.assertEqual((info["freq"], info["chans"]), (44100, 2), report)
        self.assertIsNotNone(run.first("playing"), report)
        peaks = [e["peak_bin"] for e in run.all("fft")]
        self.assertTrue(peaks, report)
        for peak in peaks:
            self.assertIn(peak, TONE_BINS, report)


if __name__ == "__main__":
    unittest.main()
