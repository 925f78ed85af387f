"""Reconnecting after an outage: once the station's source is back, the sound resumes once and
goes on, with no burst of what the decoder read first and then seconds of silence while the
buffer refills. What the mixer sent is written by `melodivanta-tool engine --wav`, and only its
shape is judged: silences counted in samples, not times."""

import array
import os
import tempfile
import threading
import time
import unittest
import wave

from engine_run import Run
from peers import Icecast

MOUNT = "programme"
PLAY_BEFORE_SECONDS = 6
# Longer than the buffer and the ring last (4.5 s), shorter than the reconnection's third try
# (7 s after the break): the source comes back a moment before a try, which finds a second or
# two of audio waiting on the server, less than the buffer's prebuffer share.
OUTAGE_SECONDS = 6
AFTER_SECONDS = 22
# Pink noise under a tone: no 10-ms stretch of it is this quiet.
QUIET = 300
CHUNK_FRAMES = 441
# A silence this long is a break in the sound.
BREAK_SECONDS = 0.25
# The least sound heard after the return, so that a second silence would have been seen.
SOUND_AFTER_SECONDS = 6


def silences(path):
    """(first loud chunk, [(start, length)] of silences at least BREAK_SECONDS long after it),
    in seconds of the file."""
    with wave.open(path, "rb") as f:
        rate, channels = f.getframerate(), f.getnchannels()
        samples = array.array("h", f.readframes(f.getnframes()))
    chunk = CHUNK_FRAMES * channels
    loud = [max(map(abs, samples[i:i + chunk])) > QUIET
            for i in range(0, len(samples) - chunk + 1, chunk)]
    seconds = CHUNK_FRAMES / rate
    first = next((i for i, x in enumerate(loud) if x), None)
    found = []
    if first is None:
        return None, found, len(loud) * seconds
    start = None
    for i in range(first, len(loud) + 1):
        if i < len(loud) and not loud[i]:
            start = i if start is None else start
        elif start is not None:
            if (i - start) * seconds >= BREAK_SECONDS:
                found.append((start * seconds, (i - start) * seconds))
            start = None
    return first * seconds, found, len(loud) * seconds


class Reconnecting(unittest.TestCase):
    def test_sound_resumes_once_after_the_source_returns(self):
        with Icecast([MOUNT]) as icecast, tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "heard.wav")
            seconds = PLAY_BEFORE_SECONDS + OUTAGE_SECONDS + AFTER_SECONDS
            run = Run(icecast.url(MOUNT), seconds, extra=["--wav", path])
            waiter = threading.Thread(target=run.wait)
            waiter.start()
            try:
                deadline = time.monotonic() + 30
                while run.first("playing") is None and time.monotonic() < deadline:
                    time.sleep(0.1)
                self.assertIsNotNone(run.first("playing"), "no sound before the outage")
                time.sleep(PLAY_BEFORE_SECONDS)
                icecast.drop_source(MOUNT)
                time.sleep(OUTAGE_SECONDS)
                # A restarted encoder sends at the real rate from its first byte.
                icecast.restore_source(MOUNT, preroll=False)
            finally:
                waiter.join()
            self.assertEqual(run.returncode, 0, run.report())
            first, breaks, length = silences(path)
        self.assertIsNotNone(first, "nothing was heard")
        self.assertTrue(breaks, f"the outage was never heard as a silence ({length:.1f} s heard)")
        outage_end = breaks[0][0] + breaks[0][1]
        self.assertGreaterEqual(length - outage_end, SOUND_AFTER_SECONDS,
                                f"the sound came back {outage_end:.1f} s into {length:.1f} s "
                                f"heard; silences {breaks}")
        self.assertEqual(breaks[1:], [], f"the sound broke off again after its return at "
                                         f"{outage_end:.2f} s (silences as (start, length) in "
                                         f"seconds: {breaks})")


if __name__ == "__main__":
    unittest.main()
