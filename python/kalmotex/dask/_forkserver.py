"""The process that the workers of the command's local cluster are forked
from.  It imports Dask and the tasks' module once, while the command goes
on with its own work, and a worker forked from it (or one that replaces a
worker that died) then starts in a fraction of the time a fresh
interpreter takes.  This module imports nothing heavy itself, so that the
process can be started first thing."""
import multiprocessing
import os
import signal
from multiprocessing import forkserver
from typing import Optional

# The modules that process imports: the one that sets Dask up for the
# local cluster, and the tasks'.
PRELOAD = ["kalmotex.dask._local", "kalmotex.dask._tasks"]

# Whether start() started the process (None: not tried yet).
_ready: Optional[bool] = None


def start() -> bool:
    """Starts the process unless it runs already; false when it cannot be
    started (workers then start as fresh interpreters)."""
    global _ready
    if _ready is None:
        try:
            context = multiprocessing.get_context("forkserver")
            context.set_forkserver_preload(PRELOAD)
            forkserver.ensure_running()
            _ready = True
        except (OSError, ValueError):
            _ready = False
    return _ready


def stop() -> None:
    """Ends the process once the local cluster is closed.  Left alone it
    would end only after this process, taking a tenth of a second to tear
    down what it imported while it holds this command's output open, so
    that a caller reading that output waits for it.  It runs no worker any
    more, and a later start() starts a new one."""
    global _ready
    if not _ready:
        return
    _ready = None
    # multiprocessing keeps the process number to itself; without it the
    # process ends when this one does.  Only this process reaps it (the
    # next start() does), so the number still names it.
    pid = getattr(getattr(forkserver, "_forkserver", None),
                  "_forkserver_pid", None)
    if pid:
        try:
            os.kill(pid, signal.SIGTERM)
            # Waits for its end without reaping it (the next start() does),
            # so that the command's output is closed when this process ends.
            os.waitid(os.P_PID, pid, os.WEXITED | os.WNOWAIT)
        except OSError:
            pass
