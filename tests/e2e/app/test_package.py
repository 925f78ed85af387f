"""The Debian package as a user gets it: what it holds and depends on, what lintian says of it,
and `apt-get install ./…deb`, the installed tool and `apt-get remove` in a throwaway copy of
this system that has no network.

The package is made from the build folder the tests run in (CPack, as scripts/package makes
it from a Release build). The copy of the system is an overlay over / in a mount namespace of
its own: apt resolves the package's dependencies against the packages installed here, downloads
nothing, and every file it writes lands in the overlay's upper folder, which ends with the test.
"""

import json
import os
import re
import shutil
import subprocess
import tempfile
import unittest

from test_metainfo import APP_ID, VERSION

# What the package must hold, below /usr.
EXPECTED_FILES = [
    "bin/melodivanta",
    "bin/melodivanta-tool",
    "share/melodivanta/language/English.lng",
    "share/melodivanta/language/Türkçe.lng",
    "share/melodivanta/melodivanta.lst",
    f"share/applications/{APP_ID}.desktop",
    f"share/metainfo/{APP_ID}.metainfo.xml",
    *[f"share/icons/hicolor/{s}x{s}/apps/melodivanta.png" for s in (16, 32, 48, 256)],
    "share/man/man1/melodivanta.1.gz",
    "share/man/man1/melodivanta-tool.1.gz",
    "share/doc/melodivanta/copyright",
    "share/doc/melodivanta/changelog.gz",
]

# Caches that other packages' triggers rebuild whenever any package brings icons or desktop
# entries; they stay whether or not this package was ever installed.
TRIGGER_CACHES = {"usr/share/icons/hicolor/icon-theme.cache",
                  "usr/share/applications/mimeinfo.cache"}

# Runs as root in a mount and network namespace of its own: $1 the test's folder, $2 the
# package. Mounts vanish with the namespace; what the test reads is written to $1.
CONTAINER_SCRIPT = r"""
out=$1 deb=$2
c=$out/container
mkdir "$c"
mount -t tmpfs -o mode=0755 tmpfs "$c"
mkdir "$c/upper" "$c/work" "$c/root"
mount -t overlay overlay -o "lowerdir=/,upperdir=$c/upper,workdir=$c/work" "$c/root"
r=$c/root
mount -t proc proc "$r/proc"
mount --rbind /dev "$r/dev"
# The host's runtime folder (its system bus among others) stays out of reach.
mount -t tmpfs tmpfs "$r/run"
mount -t tmpfs -o mode=1777 tmpfs "$r/tmp"
cp "$deb" "$r/tmp/"
in_root() {
  chroot "$r" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 HOME=/tmp/home \
    MELODIVANTA_HOME=/tmp/home DEBIAN_FRONTEND=noninteractive "$@"
}
listing() {
  (cd "$r" && find usr etc opt var -xdev \( -path var/lib/dpkg -o -path var/lib/apt \
    -o -path var/cache -o -path var/log \) -prune -o -print)
}
mkdir "$r/tmp/home"
# A package installed on the host itself is not part of the test.
in_root dpkg --purge melodivanta >/dev/null 2>&1
listing >"$out/before"
# No package sources and no network: a dependency that is not installed here fails the
# install instead of being downloaded.
mkdir "$r/tmp/no-sources.d"
: >"$r/tmp/no-sources.list"
in_root apt-get install -y --no-install-recommends -o Dir::Etc::SourceList=/tmp/no-sources.list \
  -o Dir::Etc::SourceParts=/tmp/no-sources.d "/tmp/${deb##*/}" >"$out/install.log" 2>&1
in_root dpkg-query -W -f '${Status} ${Version}' melodivanta >"$out/installed"
listing >"$out/during"
in_root melodivanta-tool --help >"$out/help"
in_root melodivanta-tool stations count /usr/share/melodivanta/melodivanta.lst >"$out/count"
in_root melodivanta-tool lang English >"$out/lang"
in_root apt-get remove -y melodivanta >"$out/remove.log" 2>&1
in_root dpkg-query -W -f '${db:Status-Status}' melodivanta >"$out/removed" 2>/dev/null || true
listing >"$out/after"
# What the container changed: whiteouts (character devices) are files it deleted.
(cd "$c/upper" && find . -mindepth 1 \( -type c -printf 'deleted %P\n' -o -printf 'made %P\n' \)) \
  >"$out/upper"
"""


def lines(path):
    with open(path, encoding="utf-8") as f:
        return f.read().splitlines()


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="mv-package-")
        # The package's folders take the staging folders' modes, as in scripts/package.
        made = subprocess.run(["cpack", "--config",
                               os.path.join(os.environ["MV_BINARY_DIR"], "CPackConfig.cmake"),
                               "-B", cls.folder], capture_output=True, text=True,
                              preexec_fn=lambda: os.umask(0o022))
        if made.returncode != 0:
            raise AssertionError("cpack failed:\n" + made.stdout + made.stderr)
        architecture = subprocess.run(["dpkg", "--print-architecture"], capture_output=True,
                                      text=True, check=True).stdout.strip()
        cls.deb = os.path.join(cls.folder, f"melodivanta_{VERSION}_{architecture}.deb")
        fields = subprocess.run(["dpkg-deb", "--field", cls.deb], capture_output=True, text=True,
                                check=True).stdout
        cls.fields = dict(re.findall(r"^(\S+): (.*)$", fields, re.MULTILINE))
        contents = subprocess.run(["dpkg-deb", "--contents", cls.deb], capture_output=True,
                                  text=True, check=True).stdout
        # "-rwxr-xr-x root/root 1433976 2027-01-04 03:03 ./usr/bin/melodivanta"
        cls.entries = [line.split(None, 5) for line in contents.splitlines()]
        cls.paths = [entry[5].removeprefix("./").rstrip("/") for entry in cls.entries]

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def test_holds_the_programs_and_their_files_under_usr(self):
        self.assertEqual(self.fields["Package"], "melodivanta")
        self.assertEqual(self.fields["Version"], VERSION)
        files = {p for p, e in zip(self.paths, self.entries) if not e[0].startswith("d")}
        self.assertTrue({"usr/" + f for f in EXPECTED_FILES} <= files,
                        sorted({"usr/" + f for f in EXPECTED_FILES} - files))
        self.assertEqual([p for p in self.paths if p != "usr" and not p.startswith("usr/")], [])
        self.assertEqual([p for p in self.paths if p.startswith("usr/local")], [])
        for mode, owner, *_ in self.entries:
            self.assertEqual(owner, "root/root")
            self.assertIn(mode, {"drwxr-xr-x", "-rwxr-xr-x", "-rw-r--r--"})

    def test_depends_on_the_package_of_every_library_the_programs_load(self):
        depends = {re.split(r"[ (]", d.strip())[0] for d in self.fields["Depends"].split(",")}
        # Qt's WebP reader and SDL (the output where no Pulse server answers) are loaded
        # without being linked: recommended by name.
        for loaded in ("qt6-image-formats-plugins", "libsdl2-2.0-0"):
            self.assertIn(loaded, self.fields.get("Recommends", ""))
        unpacked = os.path.join(self.folder, "unpacked")
        subprocess.run(["dpkg-deb", "--extract", self.deb, unpacked], check=True)
        for program in ("melodivanta", "melodivanta-tool"):
            path = os.path.join(unpacked, "usr/bin", program)
            dynamic = subprocess.run(["objdump", "-p", path], capture_output=True, text=True,
                                     check=True).stdout
            needed = re.findall(r"^\s+NEEDED\s+(\S+)$", dynamic, re.MULTILINE)
            self.assertTrue(needed, program)
            resolved = dict(re.findall(r"^\t(\S+) => (\S+)", subprocess.run(
                ["ldd", path], capture_output=True, text=True, check=True).stdout, re.MULTILINE))
            for library in needed:
                # /lib is /usr/lib: the package may have registered either.
                pattern = "*" + resolved[library].removeprefix("/usr")
                owner = subprocess.run(["dpkg-query", "--search", pattern],
                                       capture_output=True, text=True, check=True).stdout
                package = owner.split(":")[0]
                self.assertIn(package, depends, f"{program} loads {library} from {package}")

    def test_lintian_finds_no_error(self):
        run = subprocess.run(["lintian", "--allow-root", "--fail-on", "error", self.deb],
                             capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)

    @unittest.skipUnless(os.geteuid() == 0, "a mount namespace for the overlay needs root")
    def test_apt_installs_it_the_tool_runs_and_removal_leaves_nothing(self):
        out = os.path.join(self.folder, "container")
        os.makedirs(out)
        run = subprocess.run(["unshare", "--mount", "--net", "--propagation", "private",
                              "sh", "-euc", CONTAINER_SCRIPT, "sh", out, self.deb],
                             capture_output=True, text=True, timeout=180)
        logs = "".join(f"\n--- {name}\n" + "\n".join(lines(os.path.join(out, name)))
                       for name in ("install.log", "remove.log")
                       if os.path.exists(os.path.join(out, name)))
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr + logs)

        self.assertEqual(lines(os.path.join(out, "installed")),
                         [f"install ok installed {VERSION}"])
        during = set(lines(os.path.join(out, "during")))
        self.assertTrue({"usr/" + f for f in EXPECTED_FILES} <= during)

        self.assertTrue(lines(os.path.join(out, "help"))[0].startswith("Usage: melodivanta-tool"))
        with open(os.path.join(os.environ["MV_SOURCE_DIR"], "resources/stations.jsonl")) as f:
            starters = sum(1 for line in f if line.strip())
        self.assertEqual(lines(os.path.join(out, "count")), [str(starters)])
        with open(os.path.join(out, "lang"), encoding="utf-8") as f:
            self.assertEqual(json.load(f)["LanguageName"], "English")

        self.assertIn(lines(os.path.join(out, "removed")), ([], ["not-installed"]))
        # Paths that came or went between before and after, counted only where the container
        # itself made or deleted them (the host may change meanwhile).
        before = set(lines(os.path.join(out, "before")))
        after = set(lines(os.path.join(out, "after")))
        changes = {path: kind for kind, path in
                   (line.split(" ", 1) for line in lines(os.path.join(out, "upper")))}
        left = sorted(p for p in after - before - TRIGGER_CACHES if changes.get(p) == "made")
        lost = sorted(p for p in before - after if changes.get(p) == "deleted")
        self.assertEqual({"left behind": left, "deleted from the system": lost},
                         {"left behind": [], "deleted from the system": []})


if __name__ == "__main__":
    unittest.main()
