"""An ASF stream's script commands reach the program as WMA_META tags and syncs."""

import os
import subprocess
import tempfile
import unittest

from engine_run import CTYPE_WMA, TONE_BINS, run_engine
from peers import Nginx
from peers.asf_script import add_script_commands

PLAY_SECONDS = 3
FIRST = ("TITLE", "Artist - Song")
# Sent a second into the stream, while the run plays; its text is not ASCII.
LATER = ("TITLE", "Sanatçı - Şarkı")


def wma_tone(seconds=5):
    """A 440 Hz tone as WMA v2 in ASF, the bytes of the file."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "tone.asf")
        subprocess.run(["ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                        f"sine=frequency=440:duration={seconds}", "-ar", "44100", "-ac", "2",
                        "-c:a", "wmav2", "-b:a", "128k", "-f", "asf", path], check=True)
        with open(path, "rb") as f:
            return f.read()


class WmaScriptCommands(unittest.TestCase):
    def test_script_commands_become_tags_and_syncs(self):
        asf = add_script_commands(wma_tone(), [(0.0, *FIRST), (1.0, *LATER)])
        with Nginx({"radio.asf": asf}) as nginx:
            run = run_engine(nginx.url("/radio.asf"), PLAY_SECONDS)
        report = run.report()
        self.assertEqual(run.returncode, 0, report)
        self.assertIsNotNone(run.first("created"), report)
        self.assertEqual(run.first("info")["ctype"], CTYPE_WMA, report)
        # The command before the first audio is there when the stream is; the later one raises
        # the sync once, and the audio around the commands plays on.
        self.assertEqual(run.tag_lines("WMA_META"), ["=".join(FIRST)], report)
        self.assertEqual([e["text"] for e in run.all("sync", type="WMA_META")], ["=".join(LATER)],
                         report)
        self.assertTrue(run.all("fft"), report)
        self.assertTrue(all(e["peak_bin"] in TONE_BINS for e in run.all("fft")), report)


if __name__ == "__main__":
    unittest.main()
