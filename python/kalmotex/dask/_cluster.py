"""The cluster side of the command: which scheduler, a local cluster, the
workers that can convert, and a run that ends when no work gets done."""
import logging
import sys
import time
from typing import Dict, List, NamedTuple, Optional

from . import _forkserver, _tasks

# How often a run looks whether it still gets anywhere.
POLL_SECONDS = 0.5

# What a worker must import to run the command's tasks.
TASK_MODULE = "kalmotex.dask._tasks"

# What the processes of a local cluster import before they start it.
LOCAL_MODULE = _forkserver.PRELOAD[0]


class GaveUp(Exception):
    """The run got nowhere for too long: why, the results of the pages
    done until then, and how many pages were left."""

    def __init__(self, why: str, results=(), left: int = 0):
        super().__init__(why)
        self.why = why
        self.results = list(results)
        self.left = left


def scheduler_address(text: str) -> str:
    """The address of a scheduler as Dask takes it, with Dask's default
    port when the text gives none ("127.0.0.1" is tcp://127.0.0.1:8786).
    Raises ValueError for an address Dask cannot read."""
    from distributed import Scheduler
    from distributed.comm.addressing import (parse_address, parse_host_port,
                                             unparse_address,
                                             unparse_host_port)
    scheme, location = parse_address(text.strip())
    if scheme in ("tcp", "tls", "ws", "wss"):
        host, port = parse_host_port(location, Scheduler.default_port)
        if not host:
            raise ValueError("no host in %r" % text)
        location = unparse_host_port(host, port)
    return unparse_address(scheme, location)


class Cluster(NamedTuple):
    client: object
    local: Optional[object]       # the local cluster to close, or None
    workers: Optional[List[str]]  # the only workers to use, or None for all
    threads: int                  # worker threads that take tasks


def start_local(workers: int) -> Cluster:
    """A local cluster on 127.0.0.1: this many worker processes of one
    thread each, which Dask starts again when one dies (its tasks then run
    again).  A process each, as threads of one process share its
    interpreter's lock and its event loop: two threads ran 1.5 times as fast
    as one, two processes 1.75 times.  Forked from a process that imported
    Dask ahead, a worker costs little to start."""
    import importlib

    import dask
    from distributed import Client, LocalCluster
    # The cluster has no dashboard to show profiles in: no sampling of each
    # worker's threads every 10 ms.
    dask.config.set({"distributed.worker.profile.enabled": False})
    if _forkserver.start():
        # As in the process the workers are forked from: they all report
        # alike to each other.
        importlib.import_module(LOCAL_MODULE)
        dask.config.set({"distributed.worker.multiprocessing-method":
                         "forkserver"})
    local = LocalCluster(
        n_workers=workers, threads_per_worker=1, processes=True,
        host="127.0.0.1", dashboard_address=None, silence_logs=logging.ERROR,
        # No dashboard, and the scheduler's own HTTP routes on a free port
        # of 127.0.0.1 instead of port 8787 of every interface.
        scheduler_kwargs={"dashboard_address": "127.0.0.1:0"})
    return Cluster(Client(local), local, None, workers)


def connect(address: str, seconds: float, say) -> Cluster:
    """A client of the scheduler at address once it has a worker that can
    import kalmotex.  Workers that cannot are named through say() and get
    no task.  Raises OSError when the scheduler cannot be reached and
    GaveUp when no fit worker joins within seconds."""
    from distributed import Client
    client = Client(address, timeout=seconds)
    try:
        try:
            client.wait_for_workers(1, timeout=seconds)
        except TimeoutError:
            raise GaveUp("no worker joined the scheduler at %s in %g seconds"
                         % (address, seconds)) from None
        fit = fit_workers(client, say)
        if not fit:
            raise GaveUp("no worker of the scheduler at %s can import "
                         "kalmotex" % address)
        threads = client.nthreads()
        restrict = None if len(fit) == len(threads) else fit
        return Cluster(client, None, restrict,
                       sum(threads[worker] for worker in fit))
    except BaseException:
        client.close()
        raise


def fit_workers(client, say) -> List[str]:
    """The workers that can import the command's tasks; each other one is
    named through say() with the reason."""
    answers = client.run(exec, "import " + TASK_MODULE, on_error="return")
    fit = []
    for worker, answer in sorted(answers.items()):
        if isinstance(answer, BaseException):
            say("worker %s cannot import kalmotex (%s: %s); it gets no pages"
                % (worker, type(answer).__name__, answer))
        else:
            fit.append(worker)
    return fit


def close(cluster: Cluster) -> None:
    cluster.client.close()
    if cluster.local is not None:
        cluster.local.close()
        _forkserver.stop()


def run(cluster: Cluster, groups, out_fs, options: str,
        seconds: float) -> List[_tasks.PageResult]:
    """Converts the groups of pages and gives the result of every page; a
    task that fails as a whole (Dask gave up on it) fails each of its pages.
    Raises GaveUp, with the results so far, when no task ends for seconds:
    no worker left, or none that gets anywhere."""
    from distributed import wait
    client = cluster.client
    futures = client.map(_tasks.convert_pages, groups, out_fs=out_fs,
                         options=options, pure=False, workers=cluster.workers)
    group_of: Dict[object, list] = dict(zip(futures, groups))
    pending = set(futures)
    results: List[_tasks.PageResult] = []
    pages = sum(map(len, groups))
    show_progress = sys.stdout.isatty()
    workers_seen = len(client.scheduler_info()["workers"])
    progress = time.monotonic()
    while pending:
        try:
            done, _ = wait(list(pending), timeout=POLL_SECONDS,
                           return_when="FIRST_COMPLETED")
        except TimeoutError:
            done = set()
        if not done:
            if time.monotonic() - progress > seconds:
                if show_progress:
                    print()
                client.cancel(list(pending))
                raise GaveUp(_why_stuck(cluster, workers_seen, seconds),
                             results, sum(len(group_of[f]) for f in pending))
            continue
        progress = time.monotonic()
        for future in done:
            pending.discard(future)
            results.extend(_results_of(future, group_of[future]))
            # A task whose result is in need not run again if its worker
            # dies.
            future.release()
        if show_progress:
            _show_progress(len(results), pages)
    if show_progress:
        print()
    return results


def _show_progress(done: int, pages: int) -> None:
    """A line on the terminal that tells how far the run is."""
    width = 40
    filled = width * done // max(1, pages)
    print("\r[%s%s] %d of %d pages" % ("#" * filled, " " * (width - filled),
                                      done, pages), end="", flush=True)


def _results_of(future, group) -> List[_tasks.PageResult]:
    try:
        return future.result()
    except Exception as error:  # the task is lost: so are its pages
        from distributed import KilledWorker
        if isinstance(error, KilledWorker):
            reason = ("KilledWorker: Dask gave up on its task, whose workers "
                      "died while running it")
        else:
            reason = "%s: %s" % (type(error).__name__, error)
        return [_tasks.PageResult(_tasks.page_name(page), 0, 0, False, reason)
                for page in group]


def _why_stuck(cluster: Cluster, workers_seen: int, seconds: float) -> str:
    workers = set(cluster.client.scheduler_info()["workers"])
    if cluster.workers is not None:
        workers &= set(cluster.workers)
        if not workers:
            return ("no worker that can import kalmotex is left, and no "
                    "page was converted in %g seconds" % seconds)
    if not workers:
        return ("every worker was lost (%d at the start), and no page was "
                "converted in %g seconds" % (workers_seen, seconds))
    return ("no page was converted in %g seconds on %d worker(s)"
            % (seconds, len(workers)))
