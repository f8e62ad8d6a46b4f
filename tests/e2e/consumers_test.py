#!/usr/bin/env python3
"""Lists written by kartevo, read by consumers no one here wrote: Python's csv module and
codecs, and a real browser engine (headless Chromium).

    consumers_test.py /path/to/kartevo
"""
import csv
import html
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import urllib.parse

KARTEVO = None
CHROMIUM = shutil.which("chromium") or shutil.which("chromium-browser")

NAMES = [
    "plain.txt",
    "comma, in name.txt",
    'say "hi".txt',
    "line\nbreak.txt",
    "<script>alert(1)<\\script>.txt",
    "a&b <i>x.txt",
    "報告書.doc",
    "ｶﾞｲﾄﾞ.txt",
    "한국어.txt",
    "a b#c%d?.txt",
]


def shown(name):
    """A name as the HTML list shows it: control characters replaced by U+FFFD."""
    return re.sub("[\x00-\x1f\x7f-\x9f]", "\ufffd", name)


class ListedTree(unittest.TestCase):
    """A tree of awkward names, listed by a copy of kartevo in its own program folder."""

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="kartevo-consumers-")
        self.program_folder = os.path.join(self.work, "prog")
        os.makedirs(self.program_folder)
        self.program = os.path.join(self.program_folder, "kartevo")
        shutil.copy2(KARTEVO, self.program)
        self.tree = os.path.join(self.work, "tree")
        os.makedirs(os.path.join(self.tree, "sub dir"))
        for index, name in enumerate(NAMES):
            folder = self.tree if index % 2 == 0 else os.path.join(self.tree, "sub dir")
            with open(os.path.join(folder, name), "wb") as handle:
                handle.write(b"x" * (index + 1))
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.work, TZ="Asia/Tokyo", DISPLAY="",
                        WAYLAND_DISPLAY="")

    def tearDown(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def list(self, name, *switches):
        result = subprocess.run([self.program, *switches, "-O", self.work, "-F", name, self.tree],
                                env=self.env, stdin=subprocess.DEVNULL, capture_output=True,
                                timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr.decode(errors="replace"))
        return os.path.join(self.work, name)

    def expected_files(self):
        files = {}
        for index, name in enumerate(NAMES):
            folder = self.tree if index % 2 == 0 else os.path.join(self.tree, "sub dir")
            files[os.path.join(folder, name)] = index + 1
        return files


class CsvReadByPython(ListedTree):
    def test_one_row_per_file_with_its_fields(self):
        path = self.list("list.csv")
        with open(path, "rb") as handle:
            data = handle.read()
        self.assertFalse(data.startswith(b"\xff\xfe"))
        rows = list(csv.reader(io.StringIO(data.decode("utf-16-le"), newline="")))
        self.assertEqual(rows[0], ["ファイル名", "サイズByte", "日付"])
        file_rows = [row for row in rows[1:-1]]
        self.assertEqual(len(file_rows), len(NAMES))
        found = {}
        for row in file_rows:
            self.assertEqual(len(row), 3, row)
            found[row[0]] = int(row[1].replace(",", "").replace("Byte", ""))
        self.assertEqual(found, self.expected_files())
        self.assertEqual(rows[-1][0], "総ファイル数 %d 個" % len(NAMES))


class HtmlReadByBrowser(ListedTree):
    def render(self, page):
        """The list as the browser sees it: the rows' texts and the links resolved to URLs,
        read through a probe page that loads the list into a frame."""
        probe = os.path.join(self.work, "probe.html")
        with open(probe, "w", encoding="utf-8") as handle:
            handle.write("""<!doctype html><meta charset="utf-8"><body><pre id="out"></pre>
<iframe id="f" src="%s"></iframe>
<script>
document.getElementById('f').onload = function () {
  var d = document.getElementById('f').contentDocument;
  var cells = Array.from(d.querySelectorAll('td')).map(function (c) { return c.textContent; });
  var links = Array.from(d.querySelectorAll('a')).map(function (a) { return [a.textContent, a.href]; });
  var scripts = d.querySelectorAll('script, i').length;
  document.getElementById('out').textContent = JSON.stringify({cells: cells, links: links, scripts: scripts});
};
</script>""" % urllib.parse.quote(os.path.basename(page)))
        result = subprocess.run(
            [CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--user-data-dir=" + os.path.join(self.work, "profile"), "--allow-file-access-from-files",
             "--virtual-time-budget=5000", "--dump-dom", "file://" + probe],
            capture_output=True, timeout=120)
        dom = result.stdout.decode("utf-8", errors="replace")
        start = dom.index('<pre id="out">') + len('<pre id="out">')
        return json.loads(html.unescape(dom[start:dom.index("</pre>", start)]))

    @unittest.skipUnless(CHROMIUM, "chromium is not installed")
    def test_every_file_once_as_text_and_links_lead_to_the_files(self):
        page = self.list("list.html")
        with open(page, "rb") as handle:
            text = handle.read().decode("cp932")  # the whole page decodes as CP932
        self.assertIn("&#xd55c;", text)  # 한 is not in CP932
        seen = self.render(page)
        self.assertEqual(seen["scripts"], 0)
        for name in NAMES:
            self.assertEqual(seen["cells"].count(shown(name)), 1, name)
        files = self.expected_files()
        self.assertEqual(len(seen["links"]), len(NAMES))
        for text_of_link, url in seen["links"]:
            parsed = urllib.parse.urlparse(url)
            self.assertEqual(parsed.scheme, "file")
            target = urllib.parse.unquote(parsed.path)
            self.assertIn(target, files, url)
            self.assertEqual(shown(os.path.basename(target)), text_of_link)

    def setUp(self):
        super().setUp()
        settings = os.path.join(self.program_folder, "kartevou.dat")
        # A first start writes the settings; then links are switched on (htmlLinks, offset 1608).
        subprocess.run([self.program, "-O", self.work, "-F", "first.txt", self.program_folder],
                       env=self.env, stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
        with open(settings, "r+b") as handle:
            handle.seek(1608)
            handle.write((1).to_bytes(4, "little"))
            handle.seek(1540)  # confirmOverwrite off
            handle.write((0).to_bytes(4, "little"))


if __name__ == "__main__":
    KARTEVO = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
