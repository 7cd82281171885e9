"""Which pages a run converts, where each text goes, and how the pages are
grouped into tasks."""
import posixpath
from typing import Dict, List, NamedTuple, Tuple

from fsspec.core import url_to_fs

from ._tasks import Page

PAGE_SUFFIXES = (".htm", ".html")
OUTPUT_SUFFIX = ".txt"


class Found(NamedTuple):
    pages: List[Page]
    missing: List[str]                 # inputs that name nothing
    clashes: List[Tuple[str, str]]     # two inputs that would write one file


def _has_magic(path: str) -> bool:
    return any(c in path for c in "*?[")


def _is_page(name: str) -> bool:
    return name.lower().endswith(PAGE_SUFFIXES)


def _glob_base(pattern: str) -> str:
    """The directory part of a glob before its first wildcard."""
    cut = min(pattern.find(c) for c in "*?[" if c in pattern)
    return posixpath.dirname(pattern[:cut])


def _pages_below(fs, directory: str) -> List[Tuple[str, int]]:
    """Every *.htm and *.html file below directory (any case), with sizes."""
    found = fs.find(directory, detail=True)
    return [(path, info.get("size") or 0) for path, info in found.items()
            if info.get("type") != "directory"
            and _is_page(posixpath.basename(path))]


def _output_name(relative: str) -> str:
    return posixpath.splitext(relative)[0] + OUTPUT_SUFFIX


def find_pages(inputs: List[str], out_fs, out_root: str) -> Found:
    """The pages of the INPUT words: a file is itself, a directory every
    *.htm and *.html below it, a glob every file and directory it matches.
    A page's text goes to out_root/<its path relative to its INPUT> with
    the extension .txt (for a glob, relative to the directory before the
    first wildcard)."""
    pages: List[Page] = []
    missing: List[str] = []
    clashes: List[Tuple[str, str]] = []
    writers: Dict[str, str] = {}  # output path -> input path

    def add(fs, path: str, relative: str, size: int) -> None:
        output = posixpath.join(out_root, _output_name(relative))
        earlier = writers.get(output)
        if earlier is None:
            writers[output] = path
            pages.append(Page(fs, path, output, size))
        elif earlier != path:
            clashes.append((earlier, path))

    def add_tree_or_file(fs, path: str, base: str) -> None:
        if fs.isdir(path):
            for page, size in _pages_below(fs, path):
                add(fs, page, posixpath.relpath(page, base), size)
        else:
            add(fs, path, posixpath.relpath(path, base), fs.size(path) or 0)

    for word in inputs:
        fs, path = url_to_fs(word)
        if _has_magic(path):
            matches = fs.glob(path)
            if not matches:
                missing.append(word)
            for match in matches:
                add_tree_or_file(fs, match, _glob_base(path))
        elif fs.isdir(path):
            add_tree_or_file(fs, path.rstrip("/"), path.rstrip("/"))
        elif fs.exists(path):
            add_tree_or_file(fs, path, posixpath.dirname(path))
        else:
            missing.append(word)
    return Found(pages, missing, clashes)


def group_pages(pages: List[Page], task_bytes: int) -> List[List[Page]]:
    """Consecutive pages in groups of about task_bytes each (a larger page
    alone), so that a task is worth what it costs to schedule."""
    groups: List[List[Page]] = []
    group: List[Page] = []
    total = 0
    for page in pages:
        group.append(page)
        total += page.size
        if total >= task_bytes:
            groups.append(group)
            group, total = [], 0
    if group:
        groups.append(group)
    return groups
