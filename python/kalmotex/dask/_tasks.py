"""What the workers run: each task converts a group of pages and writes
their texts, each output file whole or not at all."""
import os
import posixpath
import re
import uuid
from typing import List, NamedTuple, Optional

from fsspec.implementations.local import LocalFileSystem

import kalmotex


class Page(NamedTuple):
    """One page of a run and where its text goes."""
    fs: object        # the fsspec file system of the input
    path: str         # the input's path on that file system
    output: str       # the output's path on the output file system
    size: int         # the input's size when it was listed (0 unknown)
    modified: Optional[float] = None  # the input's time (None unknown)
    overwrites: bool = False  # its output existed when the run was listed


class PageResult(NamedTuple):
    """What became of one page."""
    path: str                # the input's name, as page_name gives it
    bytes_in: int
    bytes_out: int
    warned: bool             # the conversion gave warning lines
    error: Optional[str]     # why the page failed; None when it did not
    skipped: Optional[str] = None  # the converter's note when it skipped
                                   # the page (no text written)


def user_name(fs, path: str) -> str:
    """How a file is named to the user: a local one by its path, any other
    by its URL."""
    if isinstance(fs, LocalFileSystem):
        return path
    return fs.unstrip_protocol(path)


def page_name(page: Page) -> str:
    """How a page is named to the user."""
    return user_name(page.fs, page.path)


def convert_partition(htmls, options: str) -> List[str]:
    """The texts of one partition of a bag, with this thread's converter."""
    converter = kalmotex._converter(options)
    return [converter.convert(html) for html in htmls]


def convert_pages(pages: List[Page], out_fs, options: str) -> List[PageResult]:
    """Converts each page and writes its text; a page that cannot be read,
    converted or written fails alone, with the reason in its result."""
    return [_convert_page(page, out_fs, options) for page in pages]


# The note of a converter that skipped a whole page ("Binary  file (BIN).
# Skipping.", "Empty file.  Skipping...", "... Skipping since /-ALL in
# effect."), unlike those that skip a part of it ("Skipping ref.").
_PAGE_SKIPPED = re.compile(r"Skipping(?:\.+\)?| since .*)$")


def skip_note(text: bytes, warnings: List[str]) -> Optional[str]:
    """The converter's note when it skipped the page: the text is empty and
    a note says the whole page was skipped; None otherwise."""
    if text:
        return None
    for line in warnings:
        if _PAGE_SKIPPED.search(line.rstrip()):
            return line.strip()
    return None


def _convert_page(page: Page, out_fs, options: str) -> PageResult:
    name = page_name(page)
    bytes_in = 0
    try:
        html = read_whole(page.fs, page.path)
        bytes_in = len(html)
        converter = kalmotex._converter(options)
        text = converter.convert_bytes(html)
        warnings = converter.last_warnings
    except Exception as error:  # every failure of one page is that page's
        return PageResult(name, bytes_in, 0, False, _describe(error))
    skipped = skip_note(text, warnings)
    if skipped is not None:
        return PageResult(name, bytes_in, 0, False, None, skipped)
    try:
        write_whole(out_fs, page.output, text)
    except Exception as error:
        return PageResult(name, bytes_in, 0, False, "cannot write %s: %s" % (
            user_name(out_fs, page.output), _describe(error)))
    return PageResult(name, bytes_in, len(text), bool(warnings), None)


def read_whole(fs, path: str) -> bytes:
    """The bytes of a page.  A local page is read as a stream, so that a
    named pipe works as well as a file (fsspec's local files must seek)."""
    if isinstance(fs, LocalFileSystem):
        with open(path, "rb") as source:
            return source.read()
    return fs.cat_file(path)


def write_whole(fs, path: str, data: bytes) -> None:
    """Writes data to path under a temporary name in the same directory and
    then renames it, so that path holds the whole text or stays as it was.
    On a local file system the rename is atomic; on an object store the
    temporary object is moved as the store can."""
    directory = posixpath.dirname(path)
    fs.makedirs(directory, exist_ok=True)
    temporary = posixpath.join(
        directory, ".%s.%s.part" % (posixpath.basename(path), uuid.uuid4().hex))
    try:
        with fs.open(temporary, "wb") as target:
            target.write(data)
        if isinstance(fs, LocalFileSystem):
            os.replace(temporary, path)
        else:
            fs.mv(temporary, path)
    except BaseException:
        try:
            fs.rm(temporary)
        except Exception:  # the temporary may not exist; the first error counts
            pass
        raise


def _describe(error: Exception) -> str:
    if isinstance(error, OSError) and error.strerror:
        return error.strerror
    return "%s: %s" % (type(error).__name__, error)
