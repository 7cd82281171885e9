# Types of the extension module, re-exported by the package kalmotex.
from typing import List, Tuple, Union

_Html = Union[str, bytes, bytearray, memoryview]
_HtmlBytes = Union[bytes, bytearray, memoryview]

__version__: str

class OptionsError(ValueError):
    """Option words that cannot make a converter; the message is the
    kalmotex command's own."""

class Converter:
    """Converts documents with the option words it was made with.

    Raises OptionsError when the words cannot make a converter.  May be
    shared between threads; its conversions then take turns.  Pickles and
    copies as its option words."""

    def __init__(self, options: str = "/UTF8 /HTML5 /LF") -> None: ...
    def convert(self, html: _Html) -> str:
        """The text of one document, decoded from the character set the
        converter writes: UTF-8 under /UTF8, windows-1252 under /CP3, code
        page 437 otherwise.  Raises TypeError for other types."""
    def convert_bytes(self, html: _HtmlBytes) -> bytes:
        """Exactly the bytes the kalmotex command writes to its output file.
        Raises TypeError for other types."""
    @property
    def last_warnings(self) -> List[str]:
        """The warning lines of the last conversion."""
    @property
    def options(self) -> str:
        """The option words the converter was made with."""
    def __getstate__(self) -> Tuple[str]: ...
    def __setstate__(self, state: Tuple[str]) -> None: ...
