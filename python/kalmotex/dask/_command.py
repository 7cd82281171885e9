"""The command python3 -m kalmotex.dask.

Exit codes: 0 every page converted or skipped, 1 some page failed (each is
named; the others are still written), the scheduler could not be reached,
or the run gave up when no work got done; 2 a usage error (bad arguments
or options, two inputs that would write one file), told in one line.
"""
import argparse
import os
import sys
import time

# When the command's code was loaded: the start of its clock where the
# process's own start time cannot be read.
STARTED = time.monotonic()

from fsspec.core import url_to_fs  # noqa: E402

import kalmotex  # noqa: E402

from . import _cluster, _forkserver, _inputs, _tasks  # noqa: E402

PROGRAM = "python3 -m kalmotex.dask"

# Pages are grouped into tasks of about this size, smaller when the whole
# run would otherwise give each worker thread fewer than four tasks.
MOST_TASK_BYTES = 8 << 20
LEAST_TASK_BYTES = 1 << 20
TASKS_PER_WORKER = 4

# How long a run may get nowhere before it gives up.
DEFAULT_TIMEOUT = 60.0


class UsageError(Exception):
    """Arguments the command refuses; exit code 2."""


class _Parser(argparse.ArgumentParser):
    def error(self, message):
        raise UsageError(message)


def _positive(text: str) -> int:
    try:
        value = int(text)
    except ValueError:
        value = 0
    if value < 1:
        raise argparse.ArgumentTypeError("not a positive number: %r" % text)
    return value


def _seconds(text: str) -> float:
    try:
        value = float(text)
    except ValueError:
        value = 0.0
    if not 0 < value < float("inf"):
        raise argparse.ArgumentTypeError("not a number of seconds: %r" % text)
    return value


def _parser() -> argparse.ArgumentParser:
    parser = _Parser(
        prog=PROGRAM,
        description="Converts HTML pages to text on a Dask cluster: each "
        "page under OUTDIR/<its path relative to its INPUT> with the "
        "extension .txt, written whole or not at all.",
        epilog="Exit codes: 0 every page converted or skipped, 1 some "
        "failed, the scheduler was not reached or the run gave up, 2 usage "
        "error.")
    where = parser.add_mutually_exclusive_group()
    where.add_argument(
        "--scheduler", metavar="ADDRESS",
        help="a running dask-scheduler (tcp://host:8786, or host alone for "
        "Dask's default port); its workers must reach the inputs and OUTDIR")
    where.add_argument(
        "--workers", metavar="N", type=_positive,
        help="workers of a local cluster, a process of one thread each "
        "(default: the number of cores, %d)" % (os.cpu_count() or 1))
    parser.add_argument(
        "--options", default=kalmotex.DEFAULT_OPTIONS,
        help="the converter's option words (default: %(default)r)")
    parser.add_argument(
        "--task-bytes", metavar="BYTES", type=_positive,
        help="pages per task up to about this many bytes (default: 1 to 8 "
        "MiB, from the total and the worker threads)")
    parser.add_argument(
        "--update", action="store_true",
        help="convert only pages whose text is missing or older than the "
        "page, as cp --update does (to resume a run that stopped)")
    parser.add_argument(
        "--keep-extension", action="store_true",
        help="name each text after the whole page name, index.html.txt, so "
        "that index.htm and index.html in one directory both convert")
    parser.add_argument(
        "--timeout", metavar="SECONDS", type=_seconds, default=DEFAULT_TIMEOUT,
        help="give up (exit 1) when the scheduler cannot be reached, no "
        "worker can convert, or no page is converted for this long "
        "(default: %(default)g)")
    parser.add_argument(
        "paths", nargs="*", metavar="INPUT... OUTDIR",
        help="files, directories (every *.htm and *.html below them) or "
        "quoted globs ('site/**/*.htm'); local paths or fsspec URLs (s3://...)")
    return parser


def _task_bytes(pages, threads: int) -> int:
    total = sum(page.size for page in pages)
    share = total // max(1, threads * TASKS_PER_WORKER)
    return max(LEAST_TASK_BYTES, min(MOST_TASK_BYTES, share))


def _seconds_since_start() -> float:
    """How long this process has run, from the kernel's record of its
    start (in clock ticks since boot), so that the interpreter's own start
    counts too."""
    try:
        with open("/proc/self/stat") as stat:
            # The fields after the program name in parentheses; the start
            # time is the 22nd field of the line.
            fields = stat.read().rsplit(")", 1)[1].split()
        with open("/proc/uptime") as uptime:
            now = float(uptime.read().split()[0])
        return now - int(fields[19]) / os.sysconf("SC_CLK_TCK")
    except (OSError, ValueError, IndexError):
        return time.monotonic() - STARTED


def _say(text: str) -> None:
    print("%s: %s" % (PROGRAM, text), file=sys.stderr)


def _clash_message(clashes) -> str:
    first, second = clashes[0]
    more = len(clashes) - 1
    return ("%s and %s would write one text%s; --keep-extension names each "
            "text after the whole page name (%s.txt)" % (
                first, second,
                " (and %d more such pairs)" % more if more else "",
                os.path.basename(second)))


def _arguments(argv):
    """The parsed arguments, their INPUT words, OUTDIR and the checked
    scheduler address; raises UsageError."""
    args = _parser().parse_args(argv)
    if len(args.paths) < 2:
        raise UsageError("give at least one INPUT and the OUTDIR")
    try:
        kalmotex.Converter(args.options)
    except kalmotex.OptionsError as error:
        raise UsageError("--options: %s" % " ".join(str(error).split()))
    address = None
    if args.scheduler is not None:
        try:
            address = _cluster.scheduler_address(args.scheduler)
        except ValueError as error:
            raise UsageError("--scheduler: %s" % error)
    return args, args.paths[:-1], args.paths[-1], address


def main(argv=None) -> int:
    try:
        args, inputs, outdir, address = _arguments(argv)
    except UsageError as error:
        _say("%s (--help tells more)" % error)
        return 2

    if address is None:
        _forkserver.start()
    out_fs, out_root = url_to_fs(outdir)
    out_root = out_root.rstrip("/") or out_root
    found = _inputs.find_pages(inputs, out_fs, out_root, args.keep_extension)
    if found.clashes:
        _say(_clash_message(found.clashes))
        return 2
    failed = [(word, "no such file, directory or match")
              for word in found.missing]
    pages, up_to_date = _inputs.outputs_known(found.pages, out_fs, out_root,
                                              args.update)

    results = []
    left = 0
    seconds = 0.0
    if pages:
        try:
            out_fs.makedirs(out_root, exist_ok=True)
        except OSError as error:
            _say("cannot make OUTDIR %s: %s" % (outdir, error.strerror or error))
            return 1
        try:
            if address is None:
                cluster = _cluster.start_local(args.workers or os.cpu_count() or 1)
            else:
                cluster = _cluster.connect(address, args.timeout, _say)
        except _cluster.GaveUp as error:
            _say("gave up: %s" % error.why)
            return 1
        except (OSError, TimeoutError) as error:
            _say("cannot reach the scheduler at %s: %s" % (address, error)
                 if address else "cannot start a local cluster: %s" % error)
            return 1
        try:
            # The cluster's clock runs from the moment it is ready.
            started = time.monotonic()
            task_bytes = args.task_bytes or _task_bytes(pages, cluster.threads)
            groups = _inputs.group_pages(pages, task_bytes)
            try:
                results = _cluster.run(cluster, groups, out_fs, args.options,
                                       args.timeout)
            except _cluster.GaveUp as error:
                _say("gave up: %s; %d pages not converted" % (error.why,
                                                              error.left))
                results, left = error.results, error.left
            seconds = time.monotonic() - started
        finally:
            _cluster.close(cluster)

    failed += [(result.path, result.error) for result in results
               if result.error is not None]
    skipped = [result for result in results
               if result.error is None and result.skipped is not None]
    converted = [result for result in results
                 if result.error is None and result.skipped is None]
    for result in skipped:
        _say("skipped: %s: %s" % (result.path, result.skipped))
    for path, reason in failed:
        _say("failed: %s: %s" % (path, reason))
    rewritten = set(_tasks.page_name(page) for page in pages if page.overwrites)
    overwritten = sum(result.path in rewritten for result in converted)
    print("%d pages: %d converted, %d skipped, %d failed, %d up to date; "
          "%d with warnings, %d overwritten; %d bytes in, %d bytes out; "
          "%.2f seconds on the cluster, %.2f in all" % (
              len(found.pages) + len(found.missing), len(converted),
              len(skipped), len(failed) + left, len(up_to_date),
              sum(r.warned for r in converted), overwritten,
              sum(r.bytes_in for r in converted),
              sum(r.bytes_out for r in converted),
              seconds, _seconds_since_start()))
    return 1 if failed or left else 0
