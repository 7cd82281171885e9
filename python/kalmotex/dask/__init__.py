"""KALMOTEX on a Dask cluster.

convert_bag(bag) turns a Dask bag of HTML documents into a bag of their
texts.  The command

    python3 -m kalmotex.dask [--scheduler ADDRESS | --workers N]
                             [--options "..."] [--update] INPUT... OUTDIR

converts files, directories and globs (local paths or fsspec URLs) into
OUTDIR on a local cluster of N worker processes, or on the running Dask
scheduler at ADDRESS; `python3 -m kalmotex.dask --help` tells more.
"""
from __future__ import annotations

from typing import TYPE_CHECKING

import kalmotex

from . import _tasks

if TYPE_CHECKING:
    import dask.bag

__all__ = ["convert_bag"]


def convert_bag(bag: dask.bag.Bag,
                options: str = kalmotex.DEFAULT_OPTIONS) -> dask.bag.Bag:
    """Converts a Dask bag of HTML documents (str or bytes) into a bag of
    their texts (str), as kalmotex.convert does with these options.

    The options are checked at once: OptionsError (a ValueError) when the
    command would refuse them.  Each worker thread keeps one converter.
    """
    kalmotex.Converter(options)
    return bag.map_partitions(_tasks.convert_partition, options)
