"""The description that software centres read of the player (AppStream metainfo): AppStream's
own validator accepts it, and it names the desktop entry, this version's release and the
README's screenshots, captioned in English and Turkish."""

import os
import re
import subprocess
import unittest
import xml.etree.ElementTree as ElementTree

VERSION = os.environ["MV_VERSION"]
# The desktop entry's name, which the media interface gives as its DesktopEntry too.
APP_ID = "example.melodivanta.Player"
SOURCE = os.environ["MV_SOURCE_DIR"]
METAINFO = os.path.join(SOURCE, "resources", APP_ID + ".metainfo.xml")
LANG = "{http://www.w3.org/XML/1998/namespace}lang"


class Metainfo(unittest.TestCase):
    def test_appstream_validates_it(self):
        run = subprocess.run(["appstreamcli", "validate", "--no-net", METAINFO],
                             capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)

    def test_names_the_desktop_entry_this_release_and_the_readme_screenshots(self):
        component = ElementTree.parse(METAINFO).getroot()
        self.assertEqual(component.findtext("id"), APP_ID)
        launchable = component.findtext("launchable[@type='desktop-id']")
        self.assertEqual(launchable, APP_ID + ".desktop")
        self.assertTrue(os.path.isfile(os.path.join(SOURCE, "resources", launchable)))
        # The newest release comes first.
        self.assertEqual(component.find("releases/release").get("version"), VERSION)

        with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
            pictures = re.findall(r"!\[([^]]+)\]\((docs/[^)]+\.png)\)", f.read())
        self.assertTrue(pictures)
        shots = []
        for shot in component.findall("screenshots/screenshot"):
            captions = {caption.get(LANG): caption.text for caption in shot.findall("caption")}
            self.assertEqual(set(captions), {None, "tr"})
            shots.append((captions[None], "docs/" + shot.findtext("image").rsplit("/", 1)[1]))
        self.assertEqual(shots, pictures)


if __name__ == "__main__":
    unittest.main()
