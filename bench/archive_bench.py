#!/usr/bin/env python3
"""Listing a ZIP archive of 10,000 members: the time kartevo's list takes with the archive
expanded, less the time without, against unzip -l of the same archive, in one run.
Prints the medians and the ratio (target <= 1.0).

    bench/archive_bench.py [--build build] [--runs 7]
"""
import argparse
import os
import subprocess
import tempfile
import zipfile

import bench_common as common


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(common.ROOT, "build"))
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as work:
        folder = os.path.join(work, "arc")
        os.makedirs(folder)
        archive = os.path.join(folder, "many.zip")
        with zipfile.ZipFile(archive, "w") as z:
            for i in range(10000):
                z.writestr("folder%03d/member%05d.txt" % (i % 100, i), ("line %d\n" % i) * 10,
                           zipfile.ZIP_DEFLATED)
        with_members, env = common.kartevo_with_settings(args.build, os.path.join(work, "a"),
                                                         confirmOverwrite=0, expandArchives=1)
        without, env2 = common.kartevo_with_settings(args.build, os.path.join(work, "b"),
                                                     confirmOverwrite=0, expandArchives=0)
        expanded = [with_members, "-O", work, "-F", "a.txt", folder]
        plain = [without, "-O", work, "-F", "b.txt", folder]
        unzip = ["unzip", "-l", archive]
        subprocess.run(unzip, stdout=subprocess.DEVNULL, check=True)
        e_times, p_times, u_times = [], [], []
        for _ in range(args.runs):
            u_times.append(common.run_measured(unzip)[0])
            e_times.append(common.run_measured(expanded, env)[0])
            p_times.append(common.run_measured(plain, env2)[0])
    added = common.median(e_times) - common.median(p_times)
    u = common.median(u_times)
    print("unzip -l median:                 %.3f s" % u)
    print("kartevo with members median:     %.3f s" % common.median(e_times))
    print("kartevo without members median:  %.3f s" % common.median(p_times))
    print("added by the members:            %.3f s" % added)
    print("ratio added/unzip:               %.2f (target <= 1.0)" % (added / u))


if __name__ == "__main__":
    main()
