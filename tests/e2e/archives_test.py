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
import tarfile
import unittest
import zipfile
import zlib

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

    def zip_with_raw_names(self, path, names):
        """A ZIP whose members carry the given name bytes without the UTF-8 flag."""
        original = zipfile.ZipInfo._encodeFilenameFlags
        raw = {"m%d" % i: name for i, name in enumerate(names)}
        zipfile.ZipInfo._encodeFilenameFlags = (
            lambda info: (raw[info.filename], info.flag_bits) if info.filename in raw else original(info))
        try:
            with zipfile.ZipFile(path, "w") as archive:
                for key in raw:
                    archive.writestr(zipfile.ZipInfo(key, (2001, 2, 3, 4, 5, 6)), b"x")
        finally:
            zipfile.ZipInfo._encodeFilenameFlags = original

    @unittest.skipUnless(shutil.which("zip") and shutil.which("gcab"), "zip or gcab is not installed")
    def test_unmarked_names_read_as_cp932_or_utf8_by_what_they_hold(self):
        kana, kanji = "ﾏｲ.txt", "日本語.txt"
        # CP932 half-width katakana that happen to be valid UTF-8, and CP932 kanji, no flag.
        self.zip_with_raw_names(os.path.join(self.arcs, "cp932.zip"), [kana.encode("cp932"), "表示ソ.txt".encode("cp932")])
        # Info-ZIP on Linux writes UTF-8 names without the flag.
        with open(os.path.join(self.src, kanji), "wb") as handle:
            handle.write(b"abc")
        run("zip", "-q", os.path.join(self.arcs, "infozip.zip"), kanji, cwd=self.src)
        with open(os.path.join(self.arcs, "names.tar"), "wb") as handle:
            for name in (kana.encode("cp932"), kanji.encode("utf-8")):
                info = tarfile.TarInfo("x")
                info.size, info.mtime = 1, 0
                header = bytearray(info.tobuf(format=tarfile.GNU_FORMAT))
                header[:100] = name.ljust(100, b"\0")
                header[148:156] = b"        "
                header[148:155] = b"%06o\0" % sum(header)
                handle.write(bytes(header) + b"x".ljust(512, b"\0"))
            handle.write(b"\0" * 1024)
        # A CAB made with an ASCII stand-in, its name bytes then replaced by CP932 ones: the
        # second byte 0x5C of "表" and "ソ" must not split the name, the real "\\" must.
        os.makedirs(os.path.join(self.work, "cab", "sub"))
        with open(os.path.join(self.work, "cab", "sub", "abcdef.txt"), "wb") as handle:
            handle.write(b"hello")
        run("gcab", "-c", os.path.join(self.work, "c.cab"), "sub/abcdef.txt", cwd=os.path.join(self.work, "cab"))
        with open(os.path.join(self.work, "c.cab"), "rb") as handle:
            cab = handle.read().replace(b"abcdef", "表示ソ".encode("cp932"))
        with open(os.path.join(self.arcs, "c.cab"), "wb") as handle:
            handle.write(cab)
        listed = self.listed()
        self.assertEqual(set(listed["cp932.zip"]), {kana, "表示ソ.txt"})
        self.assertEqual(set(listed["infozip.zip"]), {kanji})
        self.assertEqual(set(listed["names.tar"]), {kana, kanji})
        self.assertEqual(set(listed["c.cab"]), {"sub/表示ソ.txt"})

    def test_rar_names_and_ratios_from_their_headers(self):
        # RAR 4 without the Unicode flag: CP932 names whose second bytes 0x5C stay in the name,
        # "\\" separating folders; stored members with their own packed size.
        def block(kind, flags, body, data=b""):
            header = bytes([kind]) + struct.pack("<HH", flags, 7 + len(body)) + body
            return struct.pack("<H", zlib.crc32(header) & 0xFFFF) + header + data
        def member(name, data):
            body = struct.pack("<IIBIIBBHI", len(data), len(data), 0, zlib.crc32(data), 0x2A4320A3, 20, 0x30, len(name), 0x20) + name
            return block(0x74, 0x8000, body, data)
        rar = (b"Rar!\x1a\x07\x00" + block(0x73, 0, b"\0" * 6)
               + member("表示ソ.txt".encode("cp932"), b"0123456789")
               + member("sub\\ソフト.txt".encode("cp932"), b"abc")
               + block(0x7B, 0x4000, b""))
        with open(os.path.join(self.arcs, "j.rar"), "wb") as handle:
            handle.write(rar)
        # RAR 5: variable-length numbers, a CRC-32 over each header; one stored member.
        def vint(n):
            out = bytearray()
            while True:
                out.append((n & 0x7F) | (0x80 if n > 0x7F else 0))
                n >>= 7
                if not n:
                    return bytes(out)
        def block5(body, data=b""):
            header = vint(len(body)) + body
            return struct.pack("<I", zlib.crc32(header)) + header + data
        data, name = b"0123456789", "日本.txt".encode()
        file5 = (vint(2) + vint(0x02) + vint(len(data)) + vint(0x04) + vint(len(data)) + vint(0x20)
                 + struct.pack("<I", zlib.crc32(data)) + vint(0) + vint(1) + vint(len(name)) + name)
        with open(os.path.join(self.arcs, "five.rar"), "wb") as handle:
            handle.write(b"Rar!\x1a\x07\x01\x00" + block5(vint(1) + vint(0) + vint(0))
                         + block5(file5, data) + block5(vint(5) + vint(0) + vint(0)))
        listed = self.listed()
        self.assertEqual(listed["j.rar"], {"表示ソ.txt": (10, "2001-02-03 04:05:06"),
                                           "sub/ソフト.txt": (3, "2001-02-03 04:05:06")})
        self.assertEqual(set(listed["five.rar"]), {"日本.txt"})
        with open(os.path.join(self.work, "list.csv"), "rb") as handle:
            text = handle.read().decode("utf-16-le")
        self.assertIn('"10(100.0%[RAR])Byte"', text)
        self.assertIn('"10(100.0%[RAR5])Byte"', text)

    @unittest.skipUnless(shutil.which("7z"), "7z is not installed")
    def test_7z_ratios_per_member_when_not_solid(self):
        # Non-solid: each member's ratio comes from its own packed size, as 7z lists it; a
        # stored member shows 100%. Solid: the members share the archive's ratio.
        for name, switches in (("own.7z", ["-ms=off"]), ("copy.7z", ["-ms=off", "-m0=Copy"]), ("solid.7z", [])):
            run("7z", "a", "-bd", *switches, os.path.join(self.arcs, name), ".", cwd=self.src)
        self.listed()
        with open(os.path.join(self.work, "list.csv"), "rb") as handle:
            rows = list(csv.reader(io.StringIO(handle.read().decode("utf-16-le"), newline="")))
        ratios = {}
        for row in rows:
            match = re.fullmatch(r".*/([^/]+\.7z) \((.*)\)", row[0])
            if match:
                ratios.setdefault(match.group(1), {})[match.group(2)] = re.search(r"\(([\d.]+)%", row[1]).group(1)
        block = {}
        for line in run("7z", "l", "-slt", os.path.join(self.arcs, "own.7z")).splitlines() + [""]:
            if " = " in line:
                key, value = line.split(" = ", 1)
                block[key] = value
                continue
            if block.get("Size") and int(block["Size"]) > 0 and block.get("Packed Size"):
                size, packed = int(block["Size"]), int(block["Packed Size"])
                self.assertEqual(ratios["own.7z"][block["Path"]], "%.1f" % ((packed * 1000 // size) / 10.0), block["Path"])
            block = {}
        self.assertEqual({ratios["copy.7z"][m] for m in ratios["copy.7z"] if not m.endswith("/")} - {"0.0"}, {"100.0"})
        solid = {ratios["solid.7z"][m] for m in ratios["solid.7z"] if "." in m}
        self.assertEqual(len(solid), 1, solid)

    @unittest.skipUnless(shutil.which("tar"), "tar is not installed")
    def test_truncated_archives_keep_the_members_before_the_damage(self):
        big = os.path.join(self.work, "big")
        os.makedirs(big)
        with open(os.path.join(big, "first.txt"), "wb") as handle:
            handle.write(b"first")
        with open(os.path.join(big, "second.bin"), "wb") as handle:
            handle.write(os.urandom(200000))
        run("tar", "czf", os.path.join(self.work, "whole.tar.gz"), "first.txt", "second.bin", cwd=big)
        run("zip", "-q", os.path.join(self.work, "whole.zip"), "first.txt", "second.bin", cwd=big)
        for whole, cut in (("whole.tar.gz", "half.tar.gz"), ("whole.zip", "half.zip")):
            with open(os.path.join(self.work, whole), "rb") as handle:
                data = handle.read()
            with open(os.path.join(self.arcs, cut), "wb") as handle:
                handle.write(data[: len(data) // 2])
        listed = self.listed()
        for cut in ("half.tar.gz", "half.zip"):
            self.assertIn("first.txt", listed.get(cut, {}), cut)
            self.assertEqual(listed[cut]["first.txt"][0], 5)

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
