#!/usr/bin/env python3
"""Text list of a 200,000-file tree (with dates) against find -printf with the same fields (the
time to the minute), in one run; and the CSV, HTML and tree-layout lists of the same tree
against the text list.

Prints the median time of each, the ratio text list / find (target <= 0.5), kartevo's peak
memory per listed file (target <= 150 bytes), and the ratios CSV / text, HTML / text and
tree / text (compare them with those of an earlier build: --build of that build).

    bench/text_list_bench.py [--build build] [--tree /tmp/kartevo-bench-tree] [--runs 5]
"""
import argparse
import os
import subprocess
import tempfile

import bench_common as common


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(common.ROOT, "build"))
    parser.add_argument("--tree", default="/tmp/kartevo-bench-tree")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()

    tree = common.make_tree(args.tree)
    files = 2000 * 100
    with tempfile.TemporaryDirectory() as work:
        program, env = common.kartevo_with_settings(args.build, os.path.join(work, "plain"),
                                                    confirmOverwrite=0, writeDate=1)
        tree_program, tree_env = common.kartevo_with_settings(
            args.build, os.path.join(work, "tree"), confirmOverwrite=0, writeDate=1, treeIndent=1)
        find = ["find", tree, "-printf", "%p\t%s\t%TY.%Tm.%Td %TH:%TM\n"]
        kartevo = [program, "-O", work, "-F", "list.txt", tree]
        csv_list = [program, "-O", work, "-F", "list.csv", tree]
        html_list = [program, "-O", work, "-F", "list.html", tree]
        tree_list = [tree_program, "-O", work, "-F", "tree.txt", tree]
        subprocess.run(find, stdout=subprocess.DEVNULL, check=True)  # warm the cache
        common.run_measured(kartevo, env)
        find_times, kartevo_times, peaks, csv_times, html_times, tree_times = [], [], [], [], [], []
        for _ in range(args.runs):
            find_times.append(common.run_measured(find)[0])
            seconds, peak = common.run_measured(kartevo, env)
            kartevo_times.append(seconds)
            peaks.append(peak)
            csv_times.append(common.run_measured(csv_list, env)[0])
            html_times.append(common.run_measured(html_list, env)[0])
            tree_times.append(common.run_measured(tree_list, tree_env)[0])
        with open(os.path.join(work, "list.txt"), "rb") as handle:
            total_line = handle.read().decode("utf-16").split("\r\n")[-2]
        listed = int(total_line.split()[1])
    find_median = common.median(find_times)
    kartevo_median = common.median(kartevo_times)
    print("files listed:             %d" % listed)
    print("find -printf median:      %.3f s" % find_median)
    print("kartevo text list median: %.3f s" % kartevo_median)
    print("ratio kartevo/find:       %.2f (target <= 0.5)" % (kartevo_median / find_median))
    print("peak memory per file:     %.0f bytes (target <= 150)" % (max(peaks) / files))
    for label, times in (("CSV", csv_times), ("HTML", html_times), ("tree", tree_times)):
        m = common.median(times)
        print("kartevo %-4s list median: %.3f s, ratio to text %.2f" % (label, m, m / kartevo_median))


if __name__ == "__main__":
    main()
