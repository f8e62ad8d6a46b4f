#!/usr/bin/env python3
"""A 1,000,000-file tree listed through the window against the command line.

The window run drops the tree on the main window (Qt's offscreen platform) and answers the save
dialog through its test hook; the list run works on its worker thread while a 10 ms timer on the
window thread measures the longest time the window could not repaint or take a click. The
command-line run lists the same tree with the same settings into a file. Both lists must be
identical.

Prints the medians, the ratio window / command line (target <= 1.1) and the longest event-loop
stall of the window runs (target <= 100 ms).

    bench/window_bench.py [--build build] [--tree /tmp/kartevo-bench-tree-1m] [--runs 3]
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
import time

import bench_common as common


def window_run(driver, tree, list_path):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    done = subprocess.run([driver, tree, list_path, "1"], env=env, capture_output=True,
                          text=True, check=False)
    match = re.search(r"seconds=([\d.]+) longest_tick_gap_ms=([\d.]+)", done.stdout)
    if done.returncode != 0 or not match:
        sys.exit("window run failed: %s %s" % (done.stdout, done.stderr))
    return float(match.group(1)), float(match.group(2))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(common.ROOT, "build"))
    parser.add_argument("--tree", default="/tmp/kartevo-bench-tree-1m")
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()

    driver = os.path.join(args.build, "window_bench_driver")
    if not os.path.exists(driver):
        sys.exit("build the target window_bench_driver first")
    started = time.time()
    tree = common.make_tree(args.tree, folders=10000, files_per_folder=100)
    print("tree ready (%.0f s)" % (time.time() - started))
    with tempfile.TemporaryDirectory() as work:
        program, env = common.kartevo_with_settings(args.build, work, confirmOverwrite=0, writeDate=1)
        command_line = [program, "-O", work, "-F", "cli.txt", tree]
        window_list = os.path.join(work, "window.txt")
        common.run_measured(command_line, env)  # warm the cache
        cli_times, window_times, gaps = [], [], []
        for _ in range(args.runs):
            cli_times.append(common.run_measured(command_line, env)[0])
            seconds, gap = window_run(driver, tree, window_list)
            window_times.append(seconds)
            gaps.append(gap)
        with open(os.path.join(work, "cli.txt"), "rb") as a, open(window_list, "rb") as b:
            identical = a.read() == b.read()
    cli_median = common.median(cli_times)
    window_median = common.median(window_times)
    print("command line median:      %.3f s (whole process)" % cli_median)
    print("window run median:        %.3f s (drop to written list)" % window_median)
    print("ratio window/command line: %.2f (target <= 1.1)" % (window_median / cli_median))
    print("longest event-loop stall: %.1f ms between 10 ms ticks (target <= 100 ms)" % max(gaps))
    print("lists identical:          %s" % ("yes" if identical else "NO"))


if __name__ == "__main__":
    main()
