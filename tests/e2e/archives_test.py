#!/usr/bin/env python3
"""Archive contents listed by kartevo against what the archivers themselves list, for archives
made by the real archivers (zip, 7z, tar with gzip and bzip2, lha, gcab), and damaged or
pretended archives listed as plain files.

    archives_test.py /path/to/kartevo
"""
import csv
import io
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile

KARTEVO = None

FILES = {
    "テスト文書.txt": b"hello world " * 600,
    "plain.txt": b"abcd",
    "sub/inner.txt": b"xy",
    "sub/deeper/報告書.doc": bytes(range(256)) * 40,
}
ASCII_FILES = {name: data for name, data in FILES.items() if name.isascii()}


def run(*command, cwd=None):
    return subprocess.run(command, cwd=cwd, capture_output=True, check=True).stdout.decode("utf-8", "replace")


class ArchiveListing(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="kartevo-archives-")
        self.src = os.path.join(self.work, "src")
        for name, data in FILES.items():
            path = os.path.join(self.src, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as handle:
                handle.write(data)
        self.arcs = os.path.join(self.work, "arcs")
        os.makedirs(self.arcs)
        prog = os.path.join(self.work, "prog")
        os.makedirs(prog)
        self.program = os.path.join(prog, "kartevo")
        shutil.copy2(KARTEVO, self.program)
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.work, DISPLAY="", WAYLAND_DISPLAY="")
        subprocess.run([self.program, "-O", self.work, "-F", "first.txt", prog], env=self.env,
                       stdin=subprocess.DEVNULL, capture_output=True, check=True)
        with open(os.path.join(prog, "kartevou.dat"), "r+b") as handle:
            for offset, value in ((1716, 1), (1540, 0), (1552, 1)):  # archives, no question, dates
                handle.seek(offset)
                handle.write(struct.pack("<i", value))

    def tearDown(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def listed(self):
        """The archive members of the CSV list of the archive folder: {archive: {member: (size, date)}}."""
        result = subprocess.run([self.program, "-O", self.work, "-F", "list.csv", self.arcs], env=self.env,
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
        self.assertEqual(result.returncode, 0, result.stderr.decode(errors="replace"))
        with open(os.path.join(self.work, "list.csv"), "rb") as handle:
            rows = list(csv.reader(io.StringIO(handle.read().decode("utf-16-le"), newline="")))
        members = {}
        for row in rows:
            # The name column holds "folder/archive (member)"; the member may hold "/".
            full = row[0][len(self.arcs) + 1:] if row[0].startswith(self.arcs) else row[0]
            match = re.fullmatch(r"([^/]+?) \((.*)\)", full)
            if not match:
                continue
            size = re.fullmatch(r"([\d,]+)\([\d.]+%\[.*\]\)Byte", row[1])
            self.assertIsNotNone(size, row)
            date = row[2][:10].replace(".", "-") + row[2][15:]
            members.setdefault(match.group(1), {})[match.group(2).rstrip("/")] = (
                int(size.group(1).replace(",", "")), date)
        return members

    def plain_files(self):
        with open(os.path.join(self.work, "list.csv"), "rb") as handle:
            text = handle.read().decode("utf-16-le")
        return [row[0].rsplit("/", 1)[-1] for row in csv.reader(io.StringIO(text, newline=""))
                if row[0].startswith(self.arcs)]

    def check(self, archive, expected, compare_dates=True):
        listed = self.listed().get(archive, {})
        self.assertEqual(set(listed), set(expected), archive)
        for member, (size, date) in expected.items():
            self.assertEqual(listed[member][0], size, (archive, member))
            if compare_dates and date:
                self.assertEqual(listed[member][1], date, (archive, member))

    @unittest.skipUnless(shutil.which("zip") and shutil.which("unzip"), "zip is not installed")
    def test_zip_against_zipinfo(self):
        run("zip", "-qr", os.path.join(self.arcs, "a.zip"), ".", cwd=self.src)
        expected = {}
        for line in run("unzip", "-Z", "-T", os.path.join(self.arcs, "a.zip")).splitlines()[2:-1]:
            fields = line.split(None, 7)
            stamp = fields[6]
            date = "%s-%s-%s %s:%s:%s" % (stamp[:4], stamp[4:6], stamp[6:8], stamp[9:11], stamp[11:13], stamp[13:15])
            expected[fields[7].rstrip("/")] = (int(fields[3]), date)
        self.check("a.zip", expected)

    @unittest.skipUnless(shutil.which("7z"), "7z is not installed")
    def test_7z_against_7z(self):
        run("7z", "a", "-bd", os.path.join(self.arcs, "a.7z"), ".", cwd=self.src)
        expected, block = {}, {}
        for line in run("7z", "l", "-slt", os.path.join(self.arcs, "a.7z")).splitlines() + [""]:
            if " = " in line:
                key, value = line.split(" = ", 1)
                block[key] = value
            elif "Path" in block and "Size" in block:
                expected[block["Path"]] = (int(block["Size"] or 0), block.get("Modified", "")[:19])
                block = {}
            else:
                block = {}
        self.check("a.7z", expected)

    @unittest.skipUnless(shutil.which("tar") and shutil.which("bzip2"), "tar is not installed")
    def test_tar_gzip_and_bzip2_against_tar(self):
        for name, flag in (("a.tar.gz", "z"), ("b.tar.bz2", "j"), ("c.tar", "")):
            run("tar", "c%sf" % flag, os.path.join(self.arcs, name), ".", cwd=self.src)
        for name in ("a.tar.gz", "b.tar.bz2", "c.tar"):
            expected = {}
            for line in run("tar", "tvf", os.path.join(self.arcs, name), "--full-time").splitlines():
                fields = line.split(None, 5)
                expected[fields[5].rstrip("/")] = (int(fields[2]), fields[3] + " " + fields[4])
            self.check(name, expected)

    @unittest.skipUnless(shutil.which("lha"), "lha is not installed")
    def test_lzh_against_lha(self):
        names = sorted(ASCII_FILES)
        run("lha", "a", os.path.join(self.arcs, "a.lzh"), *names, cwd=self.src)
        expected = {}
        for line in run("lha", "v", os.path.join(self.arcs, "a.lzh")).splitlines():
            fields = line.split()
            if fields and fields[0] == "[generic]":
                expected[fields[-1]] = (int(fields[2]), None)  # lha shows the day only
        self.assertEqual(len(expected), len(names))
        self.check("a.lzh", expected, compare_dates=False)

    @unittest.skipUnless(shutil.which("gcab"), "gcab is not installed")
    def test_cab_against_gcab(self):
        names = [name for name in FILES if "/" not in name]
        run("gcab", "-c", os.path.join(self.arcs, "a.cab"), *names, cwd=self.src)
        expected = {}
        for line in run("gcab", "-l", "-v", os.path.join(self.arcs, "a.cab")).splitlines():
            match = re.fullmatch(r"(.+) (\d+) (\d{4}-\d\d-\d\d \d\d:\d\d:\d\d) \S+", line)
            if match:
                expected[match.group(1)] = (int(match.group(2)), match.group(3))
        self.assertEqual(len(expected), len(names))
        self.check("a.cab", expected)

    def test_japanese_names_without_utf8_flag_are_cp932(self):
        # A ZIP as Japanese Windows makes it: CP932 names, no UTF-8 flag.
        name = "テスト文書.txt".encode("cp932")
        original = zipfile.ZipInfo._encodeFilenameFlags
        zipfile.ZipInfo._encodeFilenameFlags = lambda info: (name, info.flag_bits) if info.filename == "X" else original(info)
        try:
            with zipfile.ZipFile(os.path.join(self.arcs, "sj.zip"), "w") as archive:
                archive.writestr(zipfile.ZipInfo("X", (2001, 2, 3, 4, 5, 6)), b"hello" * 100, zipfile.ZIP_DEFLATED)
                archive.writestr(zipfile.ZipInfo("utf8名前.txt", (2001, 2, 3, 4, 5, 6)), b"x")
        finally:
            zipfile.ZipInfo._encodeFilenameFlags = original
        # An LZH of level 0 with a CP932 name, stored.
        def lzh0(member, data):
            header = b"-lh0-" + struct.pack("<IIHHBB", len(data), len(data), 0x20A3, 0x2A43, 0x20, 0)
            header += bytes([len(member)]) + member + struct.pack("<H", 0)
            return bytes([len(header), sum(header) & 0xFF]) + header + data
        with open(os.path.join(self.arcs, "sj.lzh"), "wb") as handle:
            handle.write(lzh0("報告書.txt".encode("cp932"), b"hello") + b"\0")
        listed = self.listed()
        self.assertEqual(listed["sj.zip"], {"テスト文書.txt": (500, "2001-02-03 04:05:06"),
                                            "utf8名前.txt": (1, "2001-02-03 04:05:06")})
        self.assertEqual(listed["sj.lzh"], {"報告書.txt": (5, "2001-02-03 04:05:06")})

    def test_lzh_level1_ratio_leaves_out_extended_headers(self):
        # Level 1: the packed size field counts the extended headers that follow the base header.
        name = b"one.txt"
        data = b"hello"
        extension = b"\x54" + struct.pack("<I", 981173106) + struct.pack("<H", 0)  # time, last
        header = b"-lh0-" + struct.pack("<IIHHBB", len(data) + len(extension), len(data), 0x20A3, 0x2A43, 0x20, 1)
        header += bytes([len(name)]) + name + struct.pack("<H", 0) + b"U" + struct.pack("<H", len(extension))
        with open(os.path.join(self.arcs, "level1.lzh"), "wb") as handle:
            handle.write(bytes([len(header), sum(header) & 0xFF]) + header + extension + data + b"\0")
        self.listed()
        with open(os.path.join(self.work, "list.csv"), "rb") as handle:
            text = handle.read().decode("utf-16-le")
        self.assertIn('"5(100.0%[-lh0-])Byte"', text)

    def test_damaged_empty_and_pretended_archives_are_plain_files(self):
        run("zip", "-qr", os.path.join(self.work, "good.zip"), ".", cwd=self.src)
        with open(os.path.join(self.work, "good.zip"), "rb") as handle:
            good = handle.read()
        samples = {
            "truncated.zip": good[: len(good) // 2],
            "text.zip": b"not an archive at all\n",
            "empty.zip": b"PK\x05\x06" + b"\0" * 18,
            "noise.7z": os.urandom(4096),
            "cut.tar.gz": b"\x1f\x8b\x08\x00" + os.urandom(64),
            "garbage.lzh": b"\x20\x00-lh5-" + os.urandom(200),
            "zero.cab": b"",
            "text.tar": b"just text\n",
            "text.gz": b"just text\n",
            "text.bz2": b"just text\n",
        }
        for name, data in samples.items():
            with open(os.path.join(self.arcs, name), "wb") as handle:
                handle.write(data)
        listed = self.listed()
        for name in samples:
            if name == "cut.tar.gz":
                continue  # a gzip stream is read as far as it goes; it must just not crash
            self.assertNotIn(name, listed)
        self.assertEqual(sorted(set(self.plain_files()) - {""}), sorted(samples))


if __name__ == "__main__":
    KARTEVO = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
