"""Shared pieces of the benchmarks: the test tree, a kartevo in its own program folder with
chosen settings, and timing of commands by wall clock and peak memory."""
import os
import random
import shutil
import statistics
import struct
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

JAPANESE = ["報告書", "写真", "議事録", "ｶﾞｲﾄﾞ", "データ", "資料", "見積もり", "한국어", "メモ", "予定表"]
ASCII = ["report", "photo", "notes", "data", "draft", "budget", "readme", "backup", "image", "log"]
EXTENSIONS = [".txt", ".doc", ".jpg", ".csv", ".html", ".zip", ".dat", ""]


def make_tree(path, folders=2000, files_per_folder=100, seed=1):
    """A tree of folders*files_per_folder sparse files (0 to 1 MB) with mixed names; reused when
    a tree of that shape is already there."""
    marker = path.rstrip("/") + ".ready-%d-%d" % (folders, files_per_folder)
    if os.path.exists(marker):
        return path
    shutil.rmtree(path, ignore_errors=True)
    rng = random.Random(seed)
    now = int(time.time())
    made = set()
    for f in range(folders):
        # Up to three levels, so that the walk descends.
        parts = ["dir%02d" % (f % 20), "sub%03d_%s" % (f // 20 % 100, rng.choice(JAPANESE + ASCII))]
        if f % 3 == 0:
            parts.append("leaf%04d" % f)
        folder = os.path.join(path, *parts)
        while folder in made:
            folder += "x"
        made.add(folder)
        os.makedirs(folder, exist_ok=True)
        for i in range(files_per_folder):
            name = "%s_%d%s" % (rng.choice(JAPANESE + ASCII), i, rng.choice(EXTENSIONS))
            full = os.path.join(folder, name)
            with open(full, "wb") as handle:
                handle.truncate(rng.randrange(0, 1 << 20))
            mtime = now - rng.randrange(0, 5 * 365 * 86400)
            os.utime(full, (mtime, mtime))
    open(marker, "w").close()
    return path


SETTINGS_SIZE = 22820
OFFSETS = {"confirmOverwrite": 1540, "writeDate": 1552, "computeMd5": 1728, "sortKey": 1564,
           "includeHidden": 1556, "expandArchives": 1716, "treeIndent": 1680}


def kartevo_with_settings(build, workdir, **fields):
    """A copy of kartevo in its own program folder whose settings file holds `fields`."""
    program_folder = os.path.join(workdir, "prog")
    os.makedirs(program_folder, exist_ok=True)
    program = os.path.join(program_folder, "kartevo")
    shutil.copy2(os.path.join(build, "kartevo"), program)
    empty = os.path.join(workdir, "empty")
    os.makedirs(empty, exist_ok=True)
    env = dict(os.environ, XDG_RUNTIME_DIR=workdir)
    subprocess.run([program, "-O", workdir, "-F", "first.txt", empty], env=env,
                   stdin=subprocess.DEVNULL, check=False, capture_output=True)
    settings = os.path.join(program_folder, "kartevou.dat")
    with open(settings, "r+b") as handle:
        for name, value in fields.items():
            handle.seek(OFFSETS[name])
            handle.write(struct.pack("<i", value))
    return program, env


def run_measured(command, env=None, stdout=subprocess.DEVNULL):
    """Seconds of wall clock and peak resident bytes of one run."""
    start = time.perf_counter()
    process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=stdout,
                               stderr=subprocess.PIPE)
    _, status, usage = os.wait4(process.pid, 0)
    elapsed = time.perf_counter() - start
    err = process.stderr.read().decode(errors="replace")
    process.stderr.close()
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        sys.exit("%s failed (%d): %s" % (command[0], process.returncode, err))
    return elapsed, usage.ru_maxrss * 1024


def median(values):
    return statistics.median(values)
