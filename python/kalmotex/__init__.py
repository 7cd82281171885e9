"""KALMOTEX: HTML to clean, wrapped plain text, from Python.

    import kalmotex
    text = kalmotex.convert("<h1>Title</h1><p>Some <b>text</b>.</p>")
    data = kalmotex.convert_bytes(page_bytes, "/WIDTH=72")

convert() gives text (a str), convert_bytes() exactly the bytes the kalmotex
command writes to its output file.  Options are the command's option words.
Both keep one Converter per thread and per options string, so threads
convert side by side (the conversion runs without the GIL).  When they give
nothing because the converter skipped the page (not HTML, empty, ...), they
issue a SkippedWarning that holds the converter's note.  A Converter of
your own tells the warnings of its last conversion, and pickles and copies
as its options, for process pools and Dask.

kalmotex.dask spreads conversions over a Dask cluster.
"""
import threading
import warnings
from typing import Union

from ._kalmotex import Converter, OptionsError, __version__

__all__ = ["Converter", "OptionsError", "SkippedWarning", "convert",
           "convert_bytes", "DEFAULT_OPTIONS"]

# The options of convert() and of a Converter made without any: the
# built-in settings of the shipped init file, with text as today's pages
# want it whatever those say.
DEFAULT_OPTIONS = "/UTF8 /HTML5 /LF"

Converter.__module__ = __name__
OptionsError.__module__ = __name__


class SkippedWarning(UserWarning):
    """convert() or convert_bytes() gave nothing, and the converter said
    why: the warning's message is its note ("Unknown file type.  Skipping
    since /-ALL in effect.", "Empty file.  Skipping...", ...), each line
    stripped, lines joined by a line end.

    Like any warning it can be turned into an error, or silenced, with the
    warnings module: warnings.simplefilter("error", kalmotex.SkippedWarning).
    """


# Converters of this thread by options string.  A program that tries many
# different options strings drops them now and then instead of piling up.
_local = threading.local()
_MOST_CONVERTERS = 16


Html = Union[str, bytes, bytearray, memoryview]
HtmlBytes = Union[bytes, bytearray, memoryview]


def _converter(options: str) -> Converter:
    """The calling thread's converter for these options, made on first use."""
    if not isinstance(options, str):
        raise TypeError("options must be str, not %s" % type(options).__name__)
    converters = getattr(_local, "converters", None)
    if converters is None:
        converters = _local.converters = {}
    converter = converters.get(options)
    if converter is None:
        if len(converters) >= _MOST_CONVERTERS:
            converters.clear()
        converter = converters[options] = Converter(options)
    return converter


def _note_empty_result(converter: Converter) -> None:
    """Issues a SkippedWarning at the caller's caller when the converter
    noted why its last conversion gave nothing."""
    lines = converter.last_warnings
    if lines:
        warnings.warn("\n".join(line.strip() for line in lines),
                      SkippedWarning, stacklevel=3)


def convert(html: Html, options: str = DEFAULT_OPTIONS) -> str:
    """Converts one HTML document (str or bytes) and returns its text.

    The output is decoded from the character set the converter writes:
    UTF-8 under /UTF8, windows-1252 under /CP3, code page 437 otherwise.  A
    str is converted as the characters it holds, whatever charset the page
    declares.  An empty result that the converter explained (a skipped
    page) comes with a SkippedWarning holding its note.  Raises
    OptionsError (a ValueError) for options the command would refuse and
    TypeError for an html that is neither str nor bytes.
    """
    converter = _converter(options)
    text = converter.convert(html)
    if not text:
        _note_empty_result(converter)
    return text


def convert_bytes(html: HtmlBytes, options: str = "") -> bytes:
    """Converts one HTML document given as bytes and returns bytes.

    The result is exactly what the kalmotex command writes to its output
    file for that input and those options; with no options, as with no
    option words on the command line, the settings of the init file
    shipped with KALMOTEX apply.  They are built into the module: no init
    file is read unless the options name one with /I<file>.  An
    empty result that the converter explained (a skipped page) comes with
    a SkippedWarning holding its note.  Raises OptionsError (a ValueError)
    for options the command would refuse and TypeError for an html that is
    not bytes.
    """
    converter = _converter(options)
    data = converter.convert_bytes(html)
    if not data:
        _note_empty_result(converter)
    return data
