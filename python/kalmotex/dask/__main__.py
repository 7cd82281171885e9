"""python3 -m kalmotex.dask: converts pages on a Dask cluster."""
import os
import sys

from . import _forkserver


def _local_cluster_likely(argv) -> bool:
    """Whether the arguments ask for a local cluster: no --scheduler (nor
    an abbreviation of it, the only option that begins with --s) and no
    help.  A wrong guess costs an idle process or a slower start, never a
    wrong result: the command decides from its parsed arguments."""
    return not any(word.startswith("--s") or word in ("-h", "--help")
                   for word in argv)


# The process the local workers are forked from imports Dask while this one
# imports the command and lists the inputs.
if _local_cluster_likely(sys.argv[1:]):
    _forkserver.start()

from ._command import main  # noqa: E402

status = main()
# Every text is written and the cluster closed: the interpreter's own
# teardown of Dask's modules and objects (a tenth of a second) would only
# keep the caller waiting.
try:
    sys.stdout.flush()
    sys.stderr.flush()
except OSError:  # a closed pipe: what the command said is lost
    status = status or 1
os._exit(status)
