"""python3 -m kalmotex.dask: converts pages on a Dask cluster."""
import sys

from ._command import main

sys.exit(main())
