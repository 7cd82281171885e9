"""Which pages a run converts, where each text goes, and how the pages are
grouped into tasks."""
import datetime
import posixpath
import re
from typing import Dict, List, NamedTuple, Optional, Tuple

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


def _modified(fs, path: str, info: dict) -> Optional[float]:
    """A file's modification time in seconds since the epoch, from its
    listing where that tells it; None when the file system cannot say."""
    value = info.get("mtime", info.get("LastModified", info.get("updated")))
    if value is None:
        try:
            value = fs.modified(path)
        except Exception:  # not every file system keeps the time
            return None
    if isinstance(value, datetime.datetime):
        if value.tzinfo is None:
            value = value.replace(tzinfo=datetime.timezone.utc)
        return value.timestamp()
    if isinstance(value, (int, float)):
        return float(value)
    return None


def _translate_part(part: str, last: bool) -> str:
    """The regular expression of one path component of a glob: * any run
    of characters but "/", ? one, [...] one of a set ([!...] none of it).
    In the last component a literal extension matches in any case, as the
    directory walk's *.htm and *.html do."""
    extension = ""
    if last:
        dot = part.rfind(".")
        if dot >= 0 and not any(c in part[dot:] for c in "*?[]"):
            part, extension = part[:dot], part[dot:]
    pieces = []
    i = 0
    while i < len(part):
        c = part[i]
        if c == "*":
            pieces.append("[^/]*")
        elif c == "?":
            pieces.append("[^/]")
        elif c == "[" and part.find("]", i + 2) > 0:
            close = part.find("]", i + 2)
            members = part[i + 1:close]
            if members.startswith("!"):
                members = "^" + members[1:]
            pieces.append("[%s]" % members.replace("\\", "\\\\"))
            i = close
        else:
            pieces.append(re.escape(c))
        i += 1
    if extension:
        pieces.append("(?i:%s)" % re.escape(extension))
    return "".join(pieces)


def compile_glob(relative: str) -> re.Pattern:
    """The regular expression of a glob relative to its base directory:
    a component "**" stands for any number of directories, none included,
    so that "dir/**/*.htm" finds dir/a.htm as well as dir/x/y/a.htm."""
    parts = relative.split("/")
    regex = ""
    for n, part in enumerate(parts):
        last = n == len(parts) - 1
        if part == "**":
            regex += ".*" if last else "(?:[^/]+/)*"
        else:
            regex += _translate_part(part, last) + ("" if last else "/")
    return re.compile(regex)


def _glob(fs, pattern: str) -> Tuple[str, List[Tuple[str, dict]]]:
    """The base directory of a glob and the files and directories below it
    that the glob matches, with their listings, sorted by path."""
    base = _glob_base(pattern)
    relative = pattern[len(base):].lstrip("/")
    parts = relative.split("/")
    depth = None if "**" in parts else len(parts)
    matcher = compile_glob(relative)
    try:
        found = fs.find(base or ".", maxdepth=depth, withdirs=True,
                        detail=True)
    except (FileNotFoundError, NotADirectoryError):
        found = {}
    root = fs._strip_protocol(base or ".").rstrip("/")
    matches = []
    for path, info in sorted(found.items()):
        inside = posixpath.relpath(path, root)
        if inside != "." and matcher.fullmatch(inside):
            matches.append((path, info))
    return base, matches


def output_name(relative: str, keep_extension: bool) -> str:
    """The name of a page's text: the page's with .txt in place of its
    extension, or after it when keep_extension."""
    if keep_extension:
        return relative + OUTPUT_SUFFIX
    return posixpath.splitext(relative)[0] + OUTPUT_SUFFIX


def find_pages(inputs: List[str], out_fs, out_root: str,
               keep_extension: bool = False) -> Found:
    """The pages of the INPUT words: a file is itself, a directory every
    *.htm and *.html below it (any case), a glob every file and directory
    it matches.  A page's text goes to out_root/<its path relative to its
    INPUT> with the extension .txt (for a glob, relative to the directory
    before the first wildcard)."""
    pages: List[Page] = []
    missing: List[str] = []
    clashes: List[Tuple[str, str]] = []
    writers: Dict[str, str] = {}  # output path -> input path

    def add(fs, path: str, base: str, info: dict) -> None:
        relative = posixpath.relpath(path, base)
        output = posixpath.join(out_root, output_name(relative, keep_extension))
        earlier = writers.get(output)
        if earlier is None:
            writers[output] = path
            pages.append(Page(fs, path, output, info.get("size") or 0,
                              _modified(fs, path, info)))
        elif earlier != path:
            clashes.append((earlier, path))

    def add_tree_or_file(fs, path: str, base: str, info: dict) -> None:
        if info.get("type") == "directory":
            found = fs.find(path, detail=True)
            for page, page_info in sorted(found.items()):
                if (page_info.get("type") != "directory"
                        and _is_page(posixpath.basename(page))):
                    add(fs, page, base, page_info)
        else:
            add(fs, path, base, info)

    for word in inputs:
        fs, path = url_to_fs(word)
        if _has_magic(path):
            base, matches = _glob(fs, path)
            if not matches:
                missing.append(word)
            for match, info in matches:
                add_tree_or_file(fs, match, base, info)
            continue
        try:
            info = fs.info(path)
        except (FileNotFoundError, NotADirectoryError):
            missing.append(word)
            continue
        path = path.rstrip("/") or path
        base = path if info.get("type") == "directory" else posixpath.dirname(path)
        add_tree_or_file(fs, path, base, info)
    return Found(pages, missing, clashes)


def outputs_known(pages: List[Page], out_fs, out_root: str,
                  update: bool) -> Tuple[List[Page], List[Page]]:
    """The pages to convert, each told whether its output exists, and the
    pages left alone because update is set and their output exists and is
    newer than the input.  OUTDIR is listed once."""
    try:
        existing = out_fs.find(out_root, detail=True)
    except (FileNotFoundError, NotADirectoryError):
        existing = {}
    to_convert: List[Page] = []
    up_to_date: List[Page] = []
    for page in pages:
        info = existing.get(page.output)
        if info is None or info.get("type") == "directory":
            to_convert.append(page)
            continue
        if update and page.modified is not None:
            written = _modified(out_fs, page.output, info)
            if written is not None and written > page.modified:
                up_to_date.append(page)
                continue
        to_convert.append(page._replace(overwrites=True))
    return to_convert, up_to_date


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
