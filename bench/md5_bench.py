#!/usr/bin/env python3
"""MD5 list of a tree of about 1 GiB in 1,000 files (warm cache) against
find TREE -type f -exec md5sum {} +, in one run. Prints the medians and their ratio
(target <= 1.1).

    bench/md5_bench.py [--build build] [--tree /tmp/kartevo-md5-tree] [--runs 5]
"""
import argparse
import os
import random
import subprocess
import tempfile

import bench_common as common


def make_tree(path, files=1000, size=1 << 20):
    marker = path.rstrip("/") + ".ready"
    if os.path.exists(marker):
        return path
    rng = random.Random(5)
    for i in range(files):
        folder = os.path.join(path, "d%02d" % (i % 20))
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "f%04d.bin" % i), "wb") as handle:
            handle.write(rng.randbytes(size))
    open(marker, "w").close()
    return path


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(common.ROOT, "build"))
    parser.add_argument("--tree", default="/tmp/kartevo-md5-tree")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    tree = make_tree(args.tree)
    with tempfile.TemporaryDirectory() as work:
        program, env = common.kartevo_with_settings(args.build, work, confirmOverwrite=0, computeMd5=1)
        kartevo = [program, "-O", work, "-F", "md5.txt", tree]
        md5sum = ["find", tree, "-type", "f", "-exec", "md5sum", "{}", "+"]
        subprocess.run(md5sum, stdout=subprocess.DEVNULL, check=True)  # warm the cache
        kartevo_times, md5sum_times = [], []
        for _ in range(args.runs):
            md5sum_times.append(common.run_measured(md5sum)[0])
            kartevo_times.append(common.run_measured(kartevo, env)[0])
    k, m = common.median(kartevo_times), common.median(md5sum_times)
    print("find -exec md5sum median: %.3f s" % m)
    print("kartevo MD5 list median:  %.3f s" % k)
    print("ratio kartevo/md5sum:     %.2f (target <= 1.1)" % (k / m))


if __name__ == "__main__":
    main()
