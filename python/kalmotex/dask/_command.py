"""The command python3 -m kalmotex.dask.

Exit codes: 0 every page converted, 1 some page failed (each is named; the
others are still written) or the cluster could not be reached, 2 a usage
error (bad arguments or options, two inputs that would write one file).
"""
import argparse
import logging
import os
import sys
import time

from fsspec.core import url_to_fs

import kalmotex

from . import _inputs, _tasks

PROGRAM = "python3 -m kalmotex.dask"

# Pages are grouped into tasks of about this size, smaller when the whole
# run would otherwise give each worker fewer than four tasks to balance.
MOST_TASK_BYTES = 8 << 20
LEAST_TASK_BYTES = 1 << 20
TASKS_PER_WORKER = 4


def _positive(text: str) -> int:
    try:
        value = int(text)
    except ValueError:
        value = 0
    if value < 1:
        raise argparse.ArgumentTypeError("not a positive number: %r" % text)
    return value


def _parser() -> argparse.ArgumentParser:
    parser = argparse.ArgumentParser(
        prog=PROGRAM,
        description="Converts HTML pages to text on a Dask cluster: each "
        "page under OUTDIR/<its path relative to its INPUT> with the "
        "extension .txt, written whole or not at all.",
        epilog="Exit codes: 0 every page converted, 1 some failed, "
        "2 usage error.")
    where = parser.add_mutually_exclusive_group()
    where.add_argument(
        "--scheduler", metavar="ADDRESS",
        help="a running dask-scheduler (tcp://host:8786); its workers must "
        "reach the inputs and OUTDIR")
    where.add_argument(
        "--workers", metavar="N", type=_positive,
        help="worker processes of a local cluster (default: the number of "
        "cores, %d)" % (os.cpu_count() or 1))
    parser.add_argument(
        "--options", default=kalmotex.DEFAULT_OPTIONS,
        help="the converter's option words (default: %(default)r)")
    parser.add_argument(
        "--task-bytes", metavar="BYTES", type=_positive,
        help="pages per task up to about this many bytes (default: 1 to 8 "
        "MiB, from the total)")
    parser.add_argument(
        "paths", nargs="+", metavar="INPUT... OUTDIR",
        help="files, directories (every *.htm and *.html below them) or "
        "quoted globs; local paths or fsspec URLs (s3://...)")
    return parser


def _task_bytes(pages, threads: int) -> int:
    total = sum(page.size for page in pages)
    share = total // max(1, threads * TASKS_PER_WORKER)
    return max(LEAST_TASK_BYTES, min(MOST_TASK_BYTES, share))


def _say(text: str) -> None:
    print("%s: %s" % (PROGRAM, text), file=sys.stderr)


def _connect(args):
    """A client of the cluster the arguments ask for, and the local cluster
    to close after it (None when the scheduler was given)."""
    from distributed import Client, LocalCluster
    if args.scheduler:
        return Client(args.scheduler, timeout="20s"), None
    cluster = LocalCluster(
        n_workers=args.workers or os.cpu_count() or 1, threads_per_worker=1,
        processes=True, host="127.0.0.1", dashboard_address=None,
        silence_logs=logging.ERROR)
    return Client(cluster), cluster


def _run(client, groups, out_fs, options):
    """Converts the groups of pages and gives the results of every page;
    a task that fails as a whole fails each of its pages."""
    from distributed import as_completed, progress
    futures = client.map(_tasks.convert_pages, groups, out_fs=out_fs,
                         options=options, pure=False)
    group_of = {future.key: group for future, group in zip(futures, groups)}
    if sys.stdout.isatty():
        progress(futures)
        print()
    results = []
    for future in as_completed(futures):
        try:
            results.extend(future.result())
        except Exception as error:  # the task is lost: so are its pages
            reason = "%s: %s" % (type(error).__name__, error)
            results.extend(_tasks.PageResult(_tasks.page_name(page), 0, 0,
                                             False, reason)
                           for page in group_of[future.key])
        # A task whose result is in need not run again if its worker dies.
        future.release()
    return results


def main(argv=None) -> int:
    parser = _parser()
    args = parser.parse_args(argv)
    if len(args.paths) < 2:
        parser.error("give at least one INPUT and the OUTDIR")
    *inputs, outdir = args.paths
    try:
        kalmotex.Converter(args.options)
    except kalmotex.OptionsError as error:
        parser.error("--options: %s" % error)

    out_fs, out_root = url_to_fs(outdir)
    found = _inputs.find_pages(inputs, out_fs, out_root.rstrip("/"))
    if found.clashes:
        for first, second in found.clashes:
            _say("%s and %s would write the same file" % (first, second))
        return 2
    failed = [(word, "no such file, directory or match")
              for word in found.missing]

    results = []
    seconds = 0.0
    if found.pages:
        try:
            out_fs.makedirs(out_root, exist_ok=True)
            client, cluster = _connect(args)
        except (OSError, TimeoutError) as error:
            _say("cannot start the run: %s" % error)
            return 1
        try:
            # The clock runs from the moment the cluster is ready.
            started = time.monotonic()
            threads = sum(client.nthreads().values())
            task_bytes = args.task_bytes or _task_bytes(found.pages, threads)
            groups = _inputs.group_pages(found.pages, task_bytes)
            results = _run(client, groups, out_fs, args.options)
            seconds = time.monotonic() - started
        finally:
            client.close()
            if cluster is not None:
                cluster.close()

    failed += [(result.path, result.error) for result in results
               if result.error is not None]
    for path, reason in failed:
        _say("failed: %s: %s" % (path, reason))
    converted = [result for result in results if result.error is None]
    print("%d pages: %d converted (%d bytes in, %d bytes out), "
          "%d with warnings, %d failed, %.2f seconds" % (
              len(converted) + len(failed), len(converted),
              sum(r.bytes_in for r in converted),
              sum(r.bytes_out for r in converted),
              sum(r.warned for r in converted), len(failed), seconds))
    return 1 if failed else 0
