#!/usr/bin/env python3
"""Kartevo installed like a desktop program: the installed layout, the desktop entry, the
manual page, the Debian package, and the installed program run by ordinary users.

    install_test.py CASE --build BUILD_FOLDER --cmake CMAKE --cpack CPACK [--window]

CASE is one of layout, desktop, manual, package, users. --window: the build has the desktop
window (its clipboard helper is installed too). Ends with 77 (skipped)
when a case cannot run here.
"""
import argparse
import gzip
import os
import shutil
import stat
import struct
import subprocess
import sys
import tempfile
import unittest

ARGS = None
SKIPPED = 77
APP_ID = "org.kartevo.Kartevo"
PROGRAM_DIR = "usr/lib/kartevo"


def expected_files():
    """Every file and link of an installation under the prefix /usr, without folders."""
    program = ["kartevo", "update", "kartevo.html", "readme.txt", "packaged"]
    if ARGS.window:
        program.append("kartevo-clipboard")
    files = {PROGRAM_DIR + "/" + name for name in program}
    files |= {
        "usr/bin/kartevo",
        f"usr/share/applications/{APP_ID}.desktop",
        f"usr/share/icons/hicolor/scalable/apps/{APP_ID}.svg",
        f"usr/share/icons/hicolor/48x48/apps/{APP_ID}.png",
        "usr/share/man/man1/kartevo.1.gz",
        "usr/share/doc/kartevo/README.md",
        "usr/share/doc/kartevo/readme.txt",
        "usr/share/doc/kartevo/copyright",
    }
    return files


def install(destdir):
    """`cmake --install` of the build folder into DESTDIR `destdir` with the prefix /usr."""
    result = subprocess.run(
        [ARGS.cmake, "--install", ARGS.build, "--prefix", "/usr"],
        env=dict(os.environ, DESTDIR=destdir), capture_output=True, text=True, check=False)
    if result.returncode != 0:
        raise AssertionError("cmake --install failed:\n" + result.stdout + result.stderr)
    return destdir


def files_under(root):
    found = set()
    for folder, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


def without_display(env):
    env = dict(env)
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    return env


def list_file_text(path):
    with open(path, "rb") as handle:
        return handle.read().decode("utf-16")


class InstalledTree(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="kartevo-install-")
        self.addCleanup(shutil.rmtree, self.work, ignore_errors=True)
        self.root = install(os.path.join(self.work, "root"))

    def path(self, relative):
        return os.path.join(self.root, relative)


class Layout(InstalledTree):
    def test_files_and_links(self):
        self.assertEqual(files_under(self.root), expected_files())
        link = self.path("usr/bin/kartevo")
        self.assertTrue(os.path.islink(link))
        self.assertEqual(os.readlink(link), "../lib/kartevo/kartevo")
        executables = ["kartevo", "update"] + (["kartevo-clipboard"] if ARGS.window else [])
        for name in executables:
            mode = os.stat(self.path(PROGRAM_DIR + "/" + name)).st_mode
            self.assertEqual(stat.S_IMODE(mode), 0o755, name)
        for name in expected_files() - {PROGRAM_DIR + "/" + n for n in executables}:
            if name != "usr/bin/kartevo":
                self.assertEqual(stat.S_IMODE(os.stat(self.path(name)).st_mode), 0o644, name)

    def test_icons(self):
        with open(self.path(f"usr/share/icons/hicolor/48x48/apps/{APP_ID}.png"), "rb") as f:
            header = f.read(24)
        self.assertEqual(header[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual(struct.unpack(">II", header[16:24]), (48, 48))
        with open(self.path(f"usr/share/icons/hicolor/scalable/apps/{APP_ID}.svg"), "rb") as f:
            self.assertIn(b"<svg", f.read())

    def test_installed_program_lists_and_keeps_settings_per_person(self):
        # Run by root, who could write to the program folder: the marker still sends the
        # settings to the person's configuration folder.
        data = os.path.join(self.work, "data")
        os.makedirs(data)
        with open(os.path.join(data, "listed-file.txt"), "w") as handle:
            handle.write("x")
        config = os.path.join(self.work, "config")
        env = without_display(dict(os.environ, XDG_CONFIG_HOME=config, XDG_RUNTIME_DIR=self.work,
                                   HOME=self.work, TZ="UTC"))
        before = files_under(self.path(PROGRAM_DIR))
        result = subprocess.run(
            [self.path("usr/bin/kartevo"), "-O:" + self.work, "-F:list.txt", data], env=env,
            capture_output=True, text=True, check=False, timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("listed-file.txt", list_file_text(os.path.join(self.work, "list.txt")))
        self.assertTrue(os.path.isfile(os.path.join(config, "kartevo", "kartevopu.dat")))
        self.assertTrue(os.path.isfile(os.path.join(config, "kartevo", "kartevou.dat")))
        self.assertEqual(files_under(self.path(PROGRAM_DIR)), before)

    def test_installed_updater_changes_nothing(self):
        env = without_display(dict(os.environ, XDG_RUNTIME_DIR=self.work, HOME=self.work))
        before = files_under(self.path(PROGRAM_DIR))
        result = subprocess.run([self.path(PROGRAM_DIR + "/update"), "list"], env=env,
                                capture_output=True, text=True, check=False, timeout=60)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("システムのパッケージマネージャーで更新されます", result.stdout)
        self.assertEqual(files_under(self.path(PROGRAM_DIR)), before)


class DesktopEntry(InstalledTree):
    def test_validates_and_starts_kartevo_with_the_given_files(self):
        entry = self.path(f"usr/share/applications/{APP_ID}.desktop")
        result = subprocess.run(["desktop-file-validate", entry], capture_output=True,
                                text=True, check=False)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(result.stdout + result.stderr, "")
        with open(entry, encoding="utf-8") as handle:
            keys = dict(line.rstrip("\n").split("=", 1) for line in handle if "=" in line)
        self.assertEqual(keys["Exec"], "kartevo %F")
        self.assertEqual(keys["Icon"], APP_ID)
        for key in ("Name", "Name[ja]", "Comment", "Comment[ja]", "Categories"):
            self.assertTrue(keys.get(key), key)


class ManualPage(InstalledTree):
    def test_renders_without_warnings(self):
        page = self.path("usr/share/man/man1/kartevo.1.gz")
        with gzip.open(page) as handle:
            self.assertIn(b".SH EXIT STATUS", handle.read())
        # A UTF-8 terminal shows the Japanese messages; the C locale shows their English
        # descriptions. Neither may warn.
        for locale in ("C.UTF-8", "C"):
            with self.subTest(locale=locale):
                env = dict(os.environ, MANWIDTH="80", LC_ALL=locale, MAN_KEEP_STDERR="1")
                result = subprocess.run(["man", "--warnings", "-l", page], env=env,
                                        capture_output=True, text=True, check=False)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stderr, "")
                for section in ("SYNOPSIS", "OPTIONS", "EXIT STATUS", "FILES", "ENVIRONMENT"):
                    self.assertIn(section, result.stdout)
                for word in ("XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "WAYLAND_DISPLAY", "TZ",
                             "kartevou.dat", "-O:folder"):
                    self.assertIn(word, result.stdout)


class DebianPackage(unittest.TestCase):
    """The package made once by CPack into a temporary folder, read with dpkg-deb."""

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="kartevo-package-")
        cls.addClassCleanup(shutil.rmtree, cls.work, ignore_errors=True)
        result = subprocess.run(
            [ARGS.cpack, "-G", "DEB", "--config", os.path.join(ARGS.build, "CPackConfig.cmake"),
             "-B", cls.work], capture_output=True, text=True, check=False)
        if result.returncode != 0:
            raise AssertionError("cpack failed:\n" + result.stdout + result.stderr)
        cls.packages = [name for name in os.listdir(cls.work) if name.endswith(".deb")]

    def setUp(self):
        self.assertEqual(len(self.packages), 1, self.packages)
        self.assertRegex(self.packages[0], r"^kartevo_[0-9.]+_[a-z0-9]+\.deb$")
        self.deb = os.path.join(self.work, self.packages[0])

    def dpkg_deb(self, *args):
        return subprocess.run(["dpkg-deb", *args], capture_output=True, text=True,
                              check=True).stdout

    def test_files_and_dependencies(self):
        entries = {}
        for line in self.dpkg_deb("--contents", self.deb).splitlines():
            fields = line.split(None, 5)
            path = fields[5].split(" -> ")[0].removeprefix("./")
            entries[path] = line
        files = {path for path, line in entries.items() if not line.startswith("d")}
        self.assertEqual(files, expected_files())
        self.assertTrue(entries["usr/bin/kartevo"].endswith("-> ../lib/kartevo/kartevo"))
        for line in entries.values():
            self.assertIn(" root/root ", line)

        fields = {name: self.dpkg_deb("--field", self.deb, name).strip()
                  for name in ("Package", "Depends", "Recommends", "Section")}
        self.assertEqual(fields["Package"], "kartevo")
        self.assertEqual(fields["Recommends"], "fonts-noto-cjk")
        depends = {item.split()[0] for item in fields["Depends"].split(", ")}
        needed = {"libc6", "libstdc++6", "libarchive13", "libsodium23", "liblzma5"}
        if ARGS.window:
            needed |= {"libqt6widgets6", "libqt6gui6", "libqt6core6"}
        self.assertTrue(needed <= depends, fields["Depends"])

    def test_no_maintainer_scripts(self):
        control = os.path.join(self.work, "control")
        subprocess.run(["dpkg-deb", "--control", self.deb, control], check=True)
        self.assertEqual(sorted(os.listdir(control)), ["control", "md5sums"])


class OrdinaryUsers(unittest.TestCase):
    """The installed program run by two people: each lists a folder and gets settings of
    their own under their own $XDG_CONFIG_HOME; the program folder stays as installed."""

    USERS = (4201, 4202)

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="kartevo-users-")
        self.addCleanup(shutil.rmtree, self.work, ignore_errors=True)
        os.chmod(self.work, 0o755)
        self.root = install(os.path.join(self.work, "root"))
        self.data = os.path.join(self.work, "data")
        os.makedirs(self.data)
        with open(os.path.join(self.data, "shared-file.txt"), "w") as handle:
            handle.write("x")
        os.chmod(self.data, 0o755)

    def run_as(self, uid, config_home):
        home = os.path.join(self.work, f"home-{uid}")
        os.makedirs(os.path.join(home, "run"), exist_ok=True)
        for folder in (home, os.path.join(home, "run")):
            os.chown(folder, uid, uid)
            os.chmod(folder, 0o700)
        env = {"PATH": "/usr/bin:/bin", "HOME": home, "LANG": "C.UTF-8", "TZ": "UTC",
               "XDG_RUNTIME_DIR": os.path.join(home, "run")}
        if config_home:
            env["XDG_CONFIG_HOME"] = os.path.join(home, config_home)
        command = ["setpriv", f"--reuid={uid}", f"--regid={uid}", "--clear-groups", "--",
                   os.path.join(self.root, "usr/bin/kartevo"), "-O:" + home, "-F:list.txt",
                   self.data]
        result = subprocess.run(command, env=env, capture_output=True, text=True, check=False,
                                timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("shared-file.txt", list_file_text(os.path.join(home, "list.txt")))
        return home

    def check_settings(self, uid, folder):
        info = os.stat(folder)
        self.assertEqual((info.st_uid, stat.S_IMODE(info.st_mode)), (uid, 0o700), folder)
        for name in ("kartevopu.dat", "kartevou.dat"):
            self.assertEqual(os.stat(os.path.join(folder, name)).st_uid, uid, name)

    def test_each_person_has_own_settings(self):
        # With the marker, and without it: an unwritable program folder alone also sends the
        # settings to the person's configuration folder.
        for marker in (True, False):
            with self.subTest(marker=marker):
                program_folder = os.path.join(self.root, PROGRAM_DIR)
                if not marker:
                    os.remove(os.path.join(program_folder, "packaged"))
                before = files_under(program_folder)
                first, second = self.USERS
                home = self.run_as(first, "config")
                self.check_settings(first, os.path.join(home, "config", "kartevo"))
                home = self.run_as(second, None)
                self.check_settings(second, os.path.join(home, ".config", "kartevo"))
                self.assertEqual(files_under(program_folder), before)
                for uid in self.USERS:
                    shutil.rmtree(os.path.join(self.work, f"home-{uid}"))


CASES = {
    "layout": Layout,
    "desktop": DesktopEntry,
    "manual": ManualPage,
    "package": DebianPackage,
    "users": OrdinaryUsers,
}


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=CASES)
    parser.add_argument("--build", required=True)
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--cpack", required=True)
    parser.add_argument("--window", action="store_true")
    ARGS = parser.parse_args()
    if ARGS.case == "users" and os.geteuid() != 0:
        print("skipped: running the program as other users needs root (CI runs as root)")
        return SKIPPED
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(CASES[ARGS.case])
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
