"""Imported by the processes of the command's local cluster before they
start it: this one (scheduler, client and nannies) and the one its workers
are forked from.

When a client or a worker connects, Dask reports the versions of the
packages it knows of, importing each; the optional ones (numpy, pandas,
lz4) take about half a second per process, twice in a row before a
worker is ready.  The processes of this cluster all run this interpreter
with these packages and need none of the optional ones, so they report
only the packages Dask requires, all of them alike, and the check that
compares the reports finds nothing to warn of."""
import distributed.versions

distributed.versions.optional_packages = []
