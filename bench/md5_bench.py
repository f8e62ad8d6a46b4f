#!/usr/bin/env python3
"""MD5 lists (warm cache) against find TREE -type f -exec md5sum {} +, in one run, on two
trees: 768 MiB in 1 MiB files (target <= 0.65) and 20,000 files of 4 KiB (target <= 1.0).
Prints the medians and their ratios. With --one-core both commands run on one core only
(taskset), which shows what a machine with a single core gets.

    bench/md5_bench.py [--build build] [--runs 5] [--one-core]
"""
import argparse
import os
import random
import subprocess
import tempfile

import bench_common as common


def make_tree(path, files, size):
    marker = path.rstrip("/") + ".ready"
    if os.path.exists(marker):
        return path
    rng = random.Random(5)
    for i in range(files):
        folder = os.path.join(path, "d%02d" % (i % 20))
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "f%05d.bin" % i), "wb") as handle:
            handle.write(rng.randbytes(size))
    open(marker, "w").close()
    return path


TREES = [
    ("768 MiB in 1 MiB files", "/tmp/kartevo-md5-large", 768, 1 << 20, 0.65),
    ("20,000 files of 4 KiB", "/tmp/kartevo-md5-small", 20000, 4096, 1.0),
]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(common.ROOT, "build"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--one-core", action="store_true")
    args = parser.parse_args()
    prefix = ["taskset", "-c", "0"] if args.one_core else []
    with tempfile.TemporaryDirectory() as work:
        program, env = common.kartevo_with_settings(args.build, work, confirmOverwrite=0,
                                                    computeMd5=1)
        for label, path, files, size, target in TREES:
            tree = make_tree(path, files, size)
            kartevo = prefix + [program, "-O", work, "-F", "md5.txt", tree]
            md5sum = prefix + ["find", tree, "-type", "f", "-exec", "md5sum", "{}", "+"]
            subprocess.run(md5sum, stdout=subprocess.DEVNULL, check=True)  # warm the cache
            kartevo_times, md5sum_times = [], []
            for _ in range(args.runs):
                md5sum_times.append(common.run_measured(md5sum)[0])
                kartevo_times.append(common.run_measured(kartevo, env)[0])
            k, m = common.median(kartevo_times), common.median(md5sum_times)
            print("%s%s:" % (label, " (one core)" if args.one_core else ""))
            print("  find -exec md5sum median: %.3f s" % m)
            print("  kartevo MD5 list median:  %.3f s" % k)
            goal = ("compare with an earlier build" if args.one_core
                    else "target <= %.2f" % target)
            print("  ratio kartevo/md5sum:     %.2f (%s)" % (k / m, goal))


if __name__ == "__main__":
    main()
