#!/usr/bin/env python3
"""The real kartevo under Xvfb: the window maps with its title and stays on top, a second
start is refused, ending stores the window's place, -S opens the save dialog, and a list put
on the clipboard by a command-line run can still be pasted after kartevo has ended.

    window_e2e_test.py /path/to/kartevo

Exits with 77 (skipped) when Xvfb or one of the X tools is missing.
"""
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest

KARTEVO = None
TOOLS = ["Xvfb", "xdotool", "xprop", "xclip"]

SETTINGS_SIZE = 22820
SAVE_TO_CLIPBOARD = 1720
CONFIRM_OVERWRITE = 1540
APP_STATE_WINDOW_LEFT = 48
LAST_OUTPUT_FILE = 512


def wait_for(predicate, timeout=15.0):
    end = time.time() + timeout
    while time.time() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    return None


class WindowUnderXvfb(unittest.TestCase):
    def start_xvfb(self):
        # A display number of our own, far from the ones people and other tests use; a
        # number that another server holds makes Xvfb end at once, and the next one is tried.
        rng = random.Random()
        for _ in range(20):
            number = rng.randrange(400, 4000)
            xvfb = subprocess.Popen(["Xvfb", ":%d" % number, "-screen", "0", "1024x768x24",
                                     "-nolisten", "tcp", "-noreset"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            socket = "/tmp/.X11-unix/X%d" % number
            if wait_for(lambda: os.path.exists(socket) or xvfb.poll() is not None, 10) and \
                    xvfb.poll() is None:
                time.sleep(0.2)
                if xvfb.poll() is None:
                    self.xvfb = xvfb
                    self.display = ":%d" % number
                    return
            if xvfb.poll() is None:
                xvfb.kill()
            xvfb.wait()
        raise RuntimeError("Xvfb did not start")

    def setUp(self):
        # Each test has a display of its own, so that nothing one test leaves on the display
        # (a clipboard owner, the focus) reaches the next.
        self.start_xvfb()
        self.work = tempfile.mkdtemp(prefix="kartevo-window-")
        self.prog = os.path.join(self.work, "prog")
        os.makedirs(self.prog)
        build = os.path.dirname(os.path.abspath(KARTEVO))
        for name in ("kartevo", "kartevo-clipboard"):
            shutil.copy2(os.path.join(build, name), self.prog)
        runtime = os.path.join(self.work, "run")
        os.makedirs(runtime, mode=0o700)
        self.env = dict(os.environ, DISPLAY=self.display, XDG_RUNTIME_DIR=runtime, TZ="Asia/Tokyo")
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env.pop("QT_QPA_PLATFORM", None)
        self.tree = os.path.join(self.work, "tree")
        os.makedirs(os.path.join(self.tree, "sub"))
        for name, size in (("報告書.txt", 10), ("sub/b.dat", 2000), ("a.csv", 0)):
            with open(os.path.join(self.tree, name), "wb") as handle:
                handle.write(b"x" * size)
        self.started = []

    def tearDown(self):
        for process in self.started:
            if process.poll() is None:
                process.kill()
                process.wait()
        self.xvfb.terminate()
        self.xvfb.wait()
        shutil.rmtree(self.work, ignore_errors=True)

    def kartevo(self, *args):
        process = subprocess.Popen([os.path.join(self.prog, "kartevo"), *args], env=self.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.started.append(process)
        return process

    def x(self, *command):
        return subprocess.run(command, env=self.env, capture_output=True, text=True, timeout=30)

    def window(self, name):
        def find():
            ids = self.x("xdotool", "search", "--onlyvisible", "--name", name).stdout.split()
            return ids[0] if ids else None
        return wait_for(find)

    def set_setting(self, offset, value):
        path = os.path.join(self.prog, "kartevou.dat")
        with open(path, "rb") as handle:
            data = bytearray(handle.read())
        struct.pack_into("<i", data, offset, value)
        with open(path, "wb") as handle:
            handle.write(data)

    def set_text(self, offset, text):
        path = os.path.join(self.prog, "kartevou.dat")
        with open(path, "r+b") as handle:
            handle.seek(offset)
            handle.write(text.encode("utf-16-le") + b"\0\0")

    def first_start(self):
        """Starts the window, waits for it and ends it, leaving the settings files."""
        first = self.kartevo()
        window = self.window("Kartevo Ver")
        self.assertIsNotNone(window, "the main window did not map (kartevo ended with %r)"
                             % first.poll())
        return first, window

    def press(self, process, window, key):
        """Presses `key` in the window until its process has ended (a window that has just
        mapped may not take keys yet)."""
        for _ in range(50):
            self.x("xdotool", "windowfocus", window)
            self.x("xdotool", "key", "--window", window, key)
            try:
                return process.wait(timeout=0.3)
            except subprocess.TimeoutExpired:
                pass
        self.fail("the window did not end on " + key)

    def end(self, process, window):
        return self.press(process, window, "Escape")

    def test_window_maps_on_top_refuses_a_second_start_and_stores_its_place(self):
        first, window = self.first_start()
        name = self.x("xprop", "-id", window, "_NET_WM_NAME").stdout
        self.assertIn("Kartevo Ver 0.7 Unicode版 [0:無題]", name)
        state = self.x("xprop", "-id", window, "_NET_WM_STATE").stdout
        self.assertIn("_NET_WM_STATE_ABOVE", state)

        second = self.kartevo()
        box = self.window("システム情報")
        if box is None:
            self.fail("the second start showed no message")
        self.assertEqual(self.press(second, box, "Return"), 255)
        self.assertIsNone(first.poll(), "the first kartevo ended")

        self.assertEqual(self.end(first, window), 0)
        with open(os.path.join(self.prog, "kartevocu.dat"), "rb") as handle:
            state = handle.read()
        left, top = struct.unpack_from("<ii", state, APP_STATE_WINDOW_LEFT)
        self.assertNotEqual(left, -99999)

    def test_clipboard_list_outlives_the_program(self):
        first, window = self.first_start()
        self.end(first, window)
        self.set_setting(CONFIRM_OVERWRITE, 0)
        expected_file = os.path.join(self.work, "expected.txt")
        run = subprocess.run([os.path.join(self.prog, "kartevo"), "-O", self.work, "-F", "expected.txt",
                              self.tree], env=self.env, capture_output=True, timeout=60)
        self.assertEqual(run.returncode, 0, run.stderr)
        with open(expected_file, "rb") as handle:
            expected = handle.read()
        self.assertTrue(expected.startswith(b"\xff\xfe"))

        self.set_setting(SAVE_TO_CLIPBOARD, 1)
        run = subprocess.run([os.path.join(self.prog, "kartevo"), self.tree], env=self.env,
                             capture_output=True, timeout=60)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stdout, b"")
        pasted = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=self.env,
                                capture_output=True, timeout=30).stdout
        self.assertEqual(pasted.decode("utf-8"), expected[2:].decode("utf-16-le"))
        # Another program takes the clipboard: our server gives way.
        taker = subprocess.run(["xclip", "-i", "-selection", "clipboard", "-loops", "1"],
                               input="other", env=self.env, text=True, timeout=30,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        del taker

    def test_save_dialog_of_the_command_line(self):
        first, window = self.first_start()
        self.end(first, window)
        self.set_setting(CONFIRM_OVERWRITE, 0)
        self.set_text(LAST_OUTPUT_FILE, os.path.join(self.work, "chosen"))
        run = self.kartevo("-S", self.tree)
        dialog = self.window("Kartevo出力ファイル保存")
        self.assertIsNotNone(dialog, "the save dialog did not appear")
        # The dialog proposes the last list file; Return takes it, and the writer completes the
        # name.
        self.assertEqual(self.press(run, dialog, "Return"), 0)
        self.assertTrue(os.path.exists(os.path.join(self.work, "chosen.txt")))


def main():
    global KARTEVO
    KARTEVO = sys.argv.pop(1)
    missing = [tool for tool in TOOLS if not shutil.which(tool)]
    if missing:
        print("skipped: %s not installed" % ", ".join(missing))
        sys.exit(77)
    unittest.main(verbosity=2)


if __name__ == "__main__":
    main()
