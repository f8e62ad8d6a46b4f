#!/usr/bin/env python3
"""The real kartevo under Xvfb, ended through its menu: the title picture at start, restore
defaults and the exit question answered with a new profile, the files that were written, the
next start on the new profile, and a bare -P that picks nothing.

    profile_e2e_test.py /path/to/kartevo

Exits with 77 (skipped) when Xvfb or one of the X tools is missing.
"""
import os
import shutil
import struct
import subprocess
import sys
import unittest

import window_e2e_test as base

SETTINGS_SIZE = 22820
RECORD = 516
NO_TITLE_AT_START = 22616
LAST_OUTPUT_FOLDER = 0
LAST_OUTPUT_FILE = 512
LAST_SAVED = 22488


def text_at(data, offset, units):
    raw = data[offset:offset + 2 * units]
    end = 0
    while end < len(raw) and raw[end:end + 2] != b"\0\0":
        end += 2
    return raw[:end].decode("utf-16-le")


class ProfilesUnderXvfb(base.WindowUnderXvfb):
    def read(self, name):
        with open(os.path.join(self.prog, name), "rb") as handle:
            return handle.read()

    def write_int(self, name, offset, fmt, value):
        path = os.path.join(self.prog, name)
        with open(path, "rb") as handle:
            data = bytearray(handle.read())
        struct.pack_into(fmt, data, offset, value)
        with open(path, "wb") as handle:
            handle.write(data)

    def keys(self, window, *keys):
        self.x("xdotool", "windowfocus", "--sync", window)
        for key in keys:
            self.x("xdotool", "key", "--window", window, key)

    def keys_until(self, window, keys, appears):
        """Sends `keys` until the window named `appears` maps (a window that has just mapped
        may not take keys yet); returns it."""
        for _ in range(30):
            self.keys(window, *keys)
            found = base.wait_for(lambda: self.x("xdotool", "search", "--onlyvisible", "--name",
                                                 appears).stdout.split(), 1.0)
            if found:
                return found[0]
        return None

    def keys_until_ended(self, process, window, keys):
        for _ in range(30):
            self.keys(window, *keys)
            try:
                return process.wait(timeout=0.5)
            except subprocess.TimeoutExpired:
                pass
        self.fail("kartevo did not end on " + " ".join(keys))

    def first_files(self):
        """A first start, ended by a termination signal: no key is left for the next start."""
        first, _ = self.first_start()
        first.terminate()
        self.assertEqual(first.wait(timeout=30), 0)

    def test_profile_exit_question_creates_a_profile_and_the_next_start_uses_it(self):
        self.first_files()
        before = self.read("kartevou.dat")
        self.assertEqual(len(before), SETTINGS_SIZE)
        # Ask at exit, and show the title at start.
        self.write_int("kartevocu.dat", 8, "<i", 1)
        self.write_int("kartevou.dat", NO_TITLE_AT_START, "<H", 0)
        before = self.read("kartevou.dat")

        run = self.kartevo()
        title = self.window("Kartevo タイトル")
        self.assertIsNotNone(title, "the title window did not map")
        kind = self.x("xprop", "-id", title, "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE").stdout
        self.assertIn("_NET_WM_WINDOW_TYPE_UTILITY", kind)
        self.assertIn("_NET_WM_STATE_ABOVE", kind)
        window = self.window("Kartevo Ver")
        self.assertIsNotNone(window)

        # 設定 > プロファイル設定 > デフォルトに戻す, then ﾌｧｲﾙ > Kartevoの終了.
        # (Restoring the defaults again changes nothing.)
        question = self.keys_until(window, ["alt+o", "p", "d", "alt+f", "e"], "^Kartevo$")
        self.assertIsNotNone(question, "the exit question did not appear")
        name = self.keys_until(question, ["alt+y"], "プロファイル名変更")
        self.assertIsNotNone(name, "the name dialog did not appear")
        self.x("xdotool", "windowfocus", "--sync", name)
        self.x("xdotool", "key", "--window", name, "ctrl+a")
        self.x("xdotool", "type", "--window", name, "trip")
        self.assertEqual(self.press(run, name, "Return"), 0)

        # The profile in use was not written; the new one holds the restored defaults.
        self.assertTrue(self.read("kartevou.dat") == before, "profile 0 was written")
        new = self.read("kartevou1.dat")
        self.assertEqual(len(new), SETTINGS_SIZE)
        self.assertEqual(text_at(new, LAST_OUTPUT_FOLDER, 256), "")
        self.assertEqual(text_at(new, LAST_OUTPUT_FILE, 512), "")
        self.assertEqual(struct.unpack_from("<H", new, NO_TITLE_AT_START)[0], 1)
        self.assertRegex(text_at(new, LAST_SAVED, 64), r"^\d{4}\.\d\d\.\d\d\(\w{3}\) \d\d:\d\d:\d\d$")
        self.assertTrue(os.path.exists(os.path.join(self.prog, "kartevou1d.dat")))
        index = self.read("kartevopu.dat")
        self.assertEqual(len(index), 2 * RECORD)
        self.assertEqual(text_at(index, RECORD + 4, 256), "trip")
        current, last, confirm = struct.unpack_from("<iii", self.read("kartevocu.dat"), 0)
        self.assertEqual((current, last, confirm), (1, 1, 1))

        # The next start uses the new profile; nothing changed, so it ends without a question.
        written = os.stat(os.path.join(self.prog, "kartevou1.dat")).st_ino
        run = self.kartevo()
        window = self.window("Kartevo Ver")
        self.assertIsNotNone(window)
        name = self.x("xprop", "-id", window, "_NET_WM_NAME").stdout
        self.assertIn("Kartevo Ver 0.7 Unicode版 [1:trip]", name)
        self.assertEqual(self.keys_until_ended(run, window, ["alt+f", "e"]), 0)
        # Saved again (a new file took the old one's place); profile 0 still untouched.
        self.assertNotEqual(os.stat(os.path.join(self.prog, "kartevou1.dat")).st_ino, written)
        self.assertTrue(self.read("kartevou.dat") == before, "profile 0 was written")

    def test_profile_termination_signal_runs_the_exit_routine(self):
        self.first_files()
        os.remove(os.path.join(self.prog, "kartevocu.dat"))
        settings = self.read("kartevou.dat")
        run = self.kartevo()
        self.assertIsNotNone(self.window("Kartevo Ver"))
        run.terminate()
        self.assertEqual(run.wait(timeout=30), 0)
        self.assertTrue(os.path.exists(os.path.join(self.prog, "kartevocu.dat")))
        self.assertTrue(os.path.exists(os.path.join(self.prog, "kartevoud.dat")))
        self.assertEqual(len(self.read("kartevou.dat")), len(settings))

    def test_profile_bare_p_that_picks_nothing_ends_with_status_zero(self):
        self.first_files()
        errors = os.path.join(self.work, "errors.txt")
        with open(errors, "wb") as handle:
            process = subprocess.Popen([os.path.join(self.prog, "kartevo"), "-P", self.tree],
                                       env=self.env, stdout=subprocess.DEVNULL, stderr=handle)
        self.started.append(process)
        screen = self.window("^プロファイル$")
        self.assertIsNotNone(screen, "the profile screen did not appear")
        self.assertEqual(self.press(process, screen, "Escape"), 0)
        with open(errors, encoding="utf-8") as handle:
            self.assertIn("プロファイルが選ばれませんでした", handle.read())


def main():
    base.KARTEVO = sys.argv.pop(1)
    missing = [tool for tool in base.TOOLS if not shutil.which(tool)]
    if missing:
        print("skipped: %s not installed" % ", ".join(missing))
        sys.exit(77)
    names = [n for n in unittest.TestLoader().getTestCaseNames(ProfilesUnderXvfb)
             if n.startswith("test_profile")]
    suite = unittest.TestSuite(ProfilesUnderXvfb(n) for n in names)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
