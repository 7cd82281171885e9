#!/usr/bin/env python3
"""Writes the shipped KALMOTEX.INI (data/KALMOTEX.INI by default).

The file turns on /UTF8 /HTML5 /LF, shows images by their ALT text alone
(/IMGALT=SITE /ALTONLY: an image without one, a spacer or a tracking pixel,
shows nothing), and holds one entity line for every HTML5 named character
reference that ends with ";" (the list that ships with Python,
html.entities.html5), and for the numeric forms (&#N;, &#xH;) of the
characters 160 to 255 and of common punctuation.

Each entity line lists its replacement per code page as
    &name; = _ASCII_code page 437_windows-1252_UTF-8_
where the loader takes, for /CPn, the first non-empty field from field n
down to field 1, and the fourth under /UTF8.  Every byte that is not plain
ASCII is written as a three-digit decimal code (\\233), and so are "\\", "&",
";" and "/" so that no field can start a code or a comment.

Because an empty field falls back to the fields below it, a field is left
empty only where its code page lacks the character and the field below
already holds the right stand-in:
  - ASCII is never empty: the character itself, else a plain stand-in
    ("--" for an em dash, "e" for e acute), else "?";
  - code page 437 is empty where it lacks the character (ASCII below holds
    the stand-in);
  - windows-1252 is empty where it lacks the character, unless the code
    page 437 field holds a byte of its own, which would mean another
    character in windows-1252: the stand-in is written out then.
A replacement that holds "_" cannot be split into fields; such an entity
gets a plain line, the same text for every code page.

Usage: tools/make_init_file.py [output]
"""

import html.entities
import sys
import unicodedata

# Stand-ins for characters that have no plain decomposition.
STAND_INS = {
    "\u00a0": " ", "\u00a1": "!", "\u00a2": "c", "\u00a3": "L",
    "\u00a4": "$", "\u00a5": "Y", "\u00a6": "|", "\u00a7": "S",
    "\u00a8": '"', "\u00a9": "(c)", "\u00ab": "<<", "\u00ac": "-",
    "\u00ad": "-", "\u00ae": "(R)", "\u00af": "-", "\u00b0": "o",
    "\u00b1": "+/-", "\u00b4": "'", "\u00b5": "u", "\u00b6": "P",
    "\u00b7": ".", "\u00b8": ",", "\u00bb": ">>", "\u00bc": "1/4",
    "\u00bd": "1/2", "\u00be": "3/4", "\u00bf": "?", "\u00c6": "AE",
    "\u00d0": "D", "\u00d7": "x", "\u00d8": "O", "\u00de": "TH",
    "\u00df": "ss", "\u00e6": "ae", "\u00f0": "d", "\u00f7": "/",
    "\u00f8": "o", "\u00fe": "th", "\u0152": "OE", "\u0153": "oe",
    "\u0131": "i", "\u0141": "L", "\u0142": "l", "\u0110": "D",
    "\u0111": "d", "\u0126": "H", "\u0127": "h", "\u0166": "T",
    "\u0167": "t", "\u2002": " ", "\u2003": " ", "\u2009": " ",
    "\u200a": " ", "\u2007": " ", "\u2008": " ", "\u2004": " ",
    "\u2005": " ", "\u2006": " ", "\u205f": " ", "\u200b": " ",
    "\u200c": " ", "\u200d": " ", "\u200e": " ", "\u200f": " ",
    "\u2010": "-", "\u2011": "-", "\u2012": "-", "\u2013": "-",
    "\u2014": "--", "\u2015": "--", "\u2016": "||", "\u2018": "'",
    "\u2019": "'", "\u201a": "'", "\u201b": "'", "\u201c": '"',
    "\u201d": '"', "\u201e": '"', "\u201f": '"', "\u2020": "+",
    "\u2021": "++", "\u2022": "*", "\u2026": "...", "\u2030": "0/00",
    "\u2032": "'", "\u2033": "''", "\u2034": "'''", "\u2035": "`",
    "\u2039": "<", "\u203a": ">", "\u2044": "/", "\u20ac": "EUR",
    "\u2122": "(TM)", "\u2190": "<-", "\u2192": "->", "\u2194": "<->",
    "\u21d0": "<=", "\u21d2": "=>", "\u21d4": "<=>", "\u2212": "-",
    "\u2215": "/", "\u2216": "\\", "\u2217": "*", "\u2223": "|",
    "\u2236": ":", "\u223c": "~", "\u2248": "~", "\u2260": "!=",
    "\u2261": "==", "\u2264": "<=", "\u2265": ">=", "\u226a": "<<",
    "\u226b": ">>", "\u22c5": ".", "\u2329": "<", "\u232a": ">",
    "\u27e8": "<", "\u27e9": ">", "\u25cf": "*", "\u25e6": "o",
    "\u2713": "v", "\u2717": "x",
    # Invisible characters: a replacement is never empty (the loader keeps
    # a single blank for an empty one), so they are a blank here.
    "\u2060": " ", "\u2061": " ", "\u2062": " ", "\u2063": " ",
}

# Punctuation whose numeric form is common in pages.
NUMERIC_PUNCTUATION = [
    34, 38, 39, 60, 62,
    8211, 8212,                    # dashes
    8216, 8217, 8218, 8220, 8221, 8222,  # quotes
    8224, 8225, 8226, 8230, 8240, 8249, 8250,
    8364, 8482,
]

SPECIAL = set(b"\\&;/_")


def ascii_stand_in(text):
    """A plain ASCII text for text, or None when there is none."""
    out = []
    for char in text:
        if ord(char) < 128:
            out.append(char)
            continue
        if char in STAND_INS:
            out.append(STAND_INS[char])
            continue
        decomposed = "".join(
            c for c in unicodedata.normalize("NFKD", char)
            if not unicodedata.combining(c))
        if decomposed and all(32 <= ord(c) < 127 for c in decomposed):
            out.append(decomposed)
            continue
        return None
    return "".join(out)


def encoded(text, codec):
    """The bytes of text in codec, or None when the code page lacks it."""
    try:
        return text.encode(codec)
    except UnicodeEncodeError:
        return None


def field_text(data):
    """Bytes written as the file writes them: codes for all but plain ASCII."""
    out = []
    for byte in data:
        if 32 <= byte < 127 and byte not in SPECIAL:
            out.append(chr(byte))
        else:
            out.append("\\%03d" % byte)
    return "".join(out)


def entity_line(name, text):
    """The lookup line for the entity name (with "&" and ";")."""
    # Line ends and tabs inside a replacement would break the output's
    # lines: they are white space like any other.
    text = text.replace("\t", " ").replace("\n", " ")
    plain = ascii_stand_in(text)
    ascii_field = (plain if plain is not None else "?").encode("ascii")
    cp437 = encoded(text, "cp437")
    cp1252 = encoded(text, "cp1252")
    utf8 = text.encode("utf-8")
    fields = [ascii_field, cp437 or b"", cp1252]
    if cp1252 is None:
        own_437_byte = cp437 is not None and any(b >= 128 for b in cp437)
        fields[2] = ascii_field if own_437_byte else b""
    fields.append(utf8)
    if any(b"_" in field for field in fields):
        # Only the low line itself comes here: one text for every page.
        return "%s = %s" % (name, field_text(utf8))
    return "%s = _%s_" % (name, "_".join(field_text(f) for f in fields))


def numeric_names(code):
    names = ["&#%d;" % code]
    for form in ("&#x%X;", "&#x%x;"):
        name = form % code
        if name not in names:
            names.append(name)
    return names


def main():
    output = sys.argv[1] if len(sys.argv) > 1 else "data/KALMOTEX.INI"
    lines = [
        "; KALMOTEX init file: today's pages out of the box.",
        "; Made by tools/make_init_file.py from the HTML5 entity list; do not",
        "; edit by hand.  Entity lines list the text per code page as",
        ";   _ASCII_code page 437_windows-1252_UTF-8_",
        "[KALMOTEX]",
        "/UTF8 /HTML5 /LF /IMGALT=SITE /ALTONLY",
    ]
    named = sorted(k for k in html.entities.html5 if k.endswith(";"))
    for key in named:
        lines.append(entity_line("&" + key, html.entities.html5[key]))
    for code in list(range(160, 256)) + NUMERIC_PUNCTUATION:
        for name in numeric_names(code):
            lines.append(entity_line(name, chr(code)))
    with open(output, "w", encoding="ascii", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
