"""The Dask command on a local cluster of 2 workers against 1, on
at least 3,000 pages: the benchmark's 300 real pages copied into ten
directories.

    PYTHONPATH=build/python /usr/bin/python3 bench/dask_bench.py [PAGES_DIR]

Each cluster size converts the whole set RUNS times (DASK_BENCH_RUNS, 5
by default) into a fresh output
directory; the figures are the medians of the seconds the command reports
(from a ready cluster to the last page written) and of the whole command's
wall time (starting and stopping the cluster included).  Never run by the
test command.
"""
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

COPIES = 10
RUNS = int(os.environ.get("DASK_BENCH_RUNS", "5"))
SECONDS = re.compile(r"([0-9.]+) seconds on the cluster")


def make_pages(pages_dir, work):
    for copy in range(COPIES):
        target = os.path.join(work, "in", "copy%02d" % copy)
        shutil.copytree(pages_dir, target)
    return os.path.join(work, "in")


def one_run(workers, inputs, work):
    out = os.path.join(work, "out")
    shutil.rmtree(out, ignore_errors=True)
    started = time.perf_counter()
    done = subprocess.run(
        [sys.executable, "-m", "kalmotex.dask", "--workers", str(workers),
         inputs, out], capture_output=True, text=True, check=True)
    wall = time.perf_counter() - started
    return float(SECONDS.search(done.stdout).group(1)), wall, done.stdout.strip()


def main():
    pages_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.environ.get("BENCH_DIR", "/tmp/kalmotex-bench"), "pages")
    work = tempfile.mkdtemp()
    try:
        inputs = make_pages(pages_dir, work)
        one_run(2, inputs, work)  # the page cache holds every input now
        # The two sizes take turns, so that a change in the machine's load
        # falls on both.
        figures = {1: [], 2: []}
        for _ in range(RUNS):
            for workers in (1, 2):
                figures[workers].append(one_run(workers, inputs, work))
                print("%d worker(s): %s" % (workers, figures[workers][-1][2]),
                      flush=True)
        run_seconds = {w: statistics.median(r[0] for r in figures[w]) for w in figures}
        wall_seconds = {w: statistics.median(r[1] for r in figures[w]) for w in figures}
        print()
        print("| workers | run seconds | command seconds |")
        print("|---|---|---|")
        for workers in (1, 2):
            print("| %d | %.2f | %.2f |" % (workers, run_seconds[workers],
                                          wall_seconds[workers]))
        print("2 workers / 1: %.2fx (run), %.2fx (command)" % (
            run_seconds[1] / run_seconds[2], wall_seconds[1] / wall_seconds[2]))
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
