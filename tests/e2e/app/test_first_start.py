"""A first start leaves melodivanta.ini in the data folder, every key at its default under a
one-line comment, for the user to edit; a later start keeps what the user wrote."""

import os
import shutil
import tempfile
import unittest

from test_one_instance import Player


class FirstStart(unittest.TestCase):
    def setUp(self):
        self.home = tempfile.mkdtemp(prefix="mv-first-start-")
        self.addCleanup(shutil.rmtree, self.home)
        self.ini = os.path.join(self.home, "melodivanta.ini")

    def start(self):
        player = Player(self.home, environment={"QT_QPA_PLATFORM": "offscreen"})
        self.addCleanup(player.end)
        self.assertTrue(player.wait_for_line("answering later starts"), player.lines)
        player.end()
        return player

    def test_the_settings_file_is_written_with_every_key_under_a_comment(self):
        self.start()
        with open(self.ini, encoding="utf-8") as f:
            lines = f.read().splitlines()
        self.assertIn("[Melodivanta]", lines)
        keys = [line for line in lines if "=" in line and not line.startswith(";")]
        for key in ("ServiceHost=", "Volume=", "SongNotifications=", "KeepAwake=",
                    "WebSearchAddress="):
            self.assertTrue(any(line.startswith(key) for line in keys), (key, lines))
        for line in keys:
            above = lines[lines.index(line) - 1]
            self.assertTrue(above.startswith(";"), (line, above))

    def test_a_later_start_keeps_the_users_file(self):
        with open(self.ini, "w", encoding="utf-8") as f:
            f.write("[Melodivanta]\nVolume=40\n")
        self.start()
        with open(self.ini, encoding="utf-8") as f:
            self.assertEqual(f.read(), "[Melodivanta]\nVolume=40\n")


if __name__ == "__main__":
    unittest.main()
