"""An rtmp:// address of nginx's RTMP module, published by ffmpeg, plays."""

import unittest

from engine_run import NET_TIMEOUT_MS, TONE_BINS, run_engine
from peers import Nginx

PLAY_SECONDS = 3
# How far the failure may lag the timeout on a loaded machine.
LATE_MS = 5000


class Rtmp(unittest.TestCase):
    def test_published_stream_plays(self):
        with Nginx(rtmp=True) as nginx:
            run = run_engine(nginx.rtmp_url, PLAY_SECONDS)
        report = run.report()
        self.assertEqual(run.returncode, 0, report)
        self.assertIsNotNone(run.first("created"), report)
        info = run.first("info")
        self.assertEqual((info["freq"], info["chans"]), (44100, 2), report)
        self.assertIsNotNone(run.first("playing"), report)
        peaks = [e["peak_bin"] for e in run.all("fft")]
        self.assertTrue(peaks, report)
        for peak in peaks:
            self.assertIn(peak, TONE_BINS, report)
        self.assertEqual([e["active"] for e in run.all("end")], [1], report)

    def test_stream_without_publisher_fails_instead_of_hanging(self):
        with Nginx(rtmp=True, publish=False) as nginx:
            run = run_engine(nginx.rtmp_url, PLAY_SECONDS)
        report = run.report()
        self.assertEqual(run.returncode, 1, report)
        failed = run.all("failed")
        self.assertEqual(len(failed), 1, report)
        self.assertLess(failed[0]["ms"], NET_TIMEOUT_MS + LATE_MS, report)


if __name__ == "__main__":
    unittest.main()
