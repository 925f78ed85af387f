"""`cmake --install` lays the program out as a desktop application, and the installed programs
find their language files there."""

import configparser
import json
import os
import shutil
import subprocess
import tempfile
import unittest

PLAYLIST_TYPES = {"audio/x-scpls", "audio/x-mpegurl", "audio/mpegurl", "video/x-ms-asf",
                  "audio/x-ms-asx"}


class Install(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="mv-install-")
        cls.root = os.path.join(cls.folder, "root")
        subprocess.run(["cmake", "--install", os.environ["MV_BINARY_DIR"], "--prefix", "/usr"],
                       env={**os.environ, "DESTDIR": cls.root}, check=True,
                       stdout=subprocess.DEVNULL)
        cls.usr = os.path.join(cls.root, "usr")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def test_files_in_their_places(self):
        for path in ["bin/melodivanta", "bin/melodivanta-tool",
                     "share/melodivanta/language/English.lng",
                     "share/melodivanta/language/Türkçe.lng",
                     "share/melodivanta/melodivanta.lst",
                     "share/applications/example.melodivanta.Player.desktop",
                     *[f"share/icons/hicolor/{s}x{s}/apps/melodivanta.png"
                       for s in (16, 32, 48, 256)]]:
            self.assertTrue(os.path.isfile(os.path.join(self.usr, path)), path)
        for program in ("melodivanta", "melodivanta-tool"):
            self.assertTrue(os.access(os.path.join(self.usr, "bin", program), os.X_OK))

    def test_desktop_entry_opens_playlists_with_the_player(self):
        path = os.path.join(self.usr, "share/applications/example.melodivanta.Player.desktop")
        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(path, encoding="utf-8")
        desktop = entry["Desktop Entry"]
        self.assertEqual(desktop["Type"], "Application")
        # %f: one local file, handed over as the first argument.
        self.assertEqual(desktop["Exec"], "melodivanta %f")
        self.assertEqual(desktop["Icon"], "melodivanta")
        self.assertEqual(desktop["Categories"], "AudioVideo;Audio;Player;")
        self.assertEqual(set(filter(None, desktop["MimeType"].split(";"))), PLAYLIST_TYPES)
        validator = shutil.which("desktop-file-validate")
        if validator:
            checked = subprocess.run([validator, path], capture_output=True, text=True)
            self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)

    def test_installed_programs_find_their_language_files(self):
        home = os.path.join(self.folder, "home")
        os.makedirs(home, exist_ok=True)
        env = {**os.environ, "MELODIVANTA_HOME": home}
        run = subprocess.run([os.path.join(self.usr, "bin/melodivanta-tool"), "lang", "English"],
                             env=env, capture_output=True, text=True, check=True)
        texts = json.loads(run.stdout)
        self.assertEqual(texts["LanguageName"], "English")
        self.assertEqual(texts["001"], "Enjoy listening to music online!..")

    def test_the_starter_catalogue_holds_the_starter_stations(self):
        with open(os.path.join(os.environ["MV_SOURCE_DIR"], "resources/stations.jsonl")) as f:
            starters = [json.loads(line)["RADYOADI"] for line in f if line.strip()]
        home = os.path.join(self.folder, "starter-home")
        os.makedirs(home, exist_ok=True)
        run = subprocess.run([os.path.join(self.usr, "bin/melodivanta-tool"), "stations", "dump",
                              os.path.join(self.usr, "share/melodivanta/melodivanta.lst")],
                             env={**os.environ, "MELODIVANTA_HOME": home}, capture_output=True,
                             text=True, check=True)
        self.assertEqual([json.loads(line)["RADYOADI"] for line in run.stdout.splitlines()],
                         starters)


if __name__ == "__main__":
    unittest.main()
