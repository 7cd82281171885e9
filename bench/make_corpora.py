"""Builds the generated benchmark corpora (deterministic: same bytes every run).

  make_corpora.py big PAGES_DIR OUT      about 20 MB: the bodies of the pages, repeated
  make_corpora.py tables OUT             2000 tables of 10 rows by 6 columns
  make_corpora.py attrs OUT              the same shape with the attributes of real
                                         pages on tables, rows and number cells
  make_corpora.py attrs-bare OUT         the attrs set with every attribute left out
  make_corpora.py rows N OUT             one table of N rows (for the linearity check)
  make_corpora.py long MB PAGES_DIR OUT  one page of about MB megabytes
  make_corpora.py small N PAGES_DIR DIR  N small files (the first 2 KB of each page's body)
  make_corpora.py oneline IN OUT         IN served as one line: every line end a blank
  make_corpora.py inline IN OUT          IN with a 100 KB inline JSON script right
                                         after its <head> (at its start without one)
"""
import os
import re
import sys


def big(pages_dir, out, target=20 * 1000 * 1000):
    bodies = []
    for name in sorted(os.listdir(pages_dir)):
        with open(os.path.join(pages_dir, name), "rb") as f:
            text = f.read()
        m = re.search(rb"<body[^>]*>(.*)</body>", text, re.S | re.I)
        bodies.append(m.group(1) if m else text)
    with open(out, "wb") as f:
        f.write(b"<html><head><title>Big page</title></head><body>\n")
        written = 0
        while written < target:
            for body in bodies:
                f.write(body)
                written += len(body)
                if written >= target:
                    break
        f.write(b"\n</body></html>\n")


def small(count, pages_dir, out_dir):
    bodies = []
    for name in sorted(os.listdir(pages_dir)):
        with open(os.path.join(pages_dir, name), "rb") as f:
            text = f.read()
        m = re.search(rb"<body[^>]*>(.*)</body>", text, re.S | re.I)
        body = m.group(1) if m else text
        cut = body.rfind(b">", 0, 2048)
        bodies.append(body[: cut + 1] if cut > 0 else body[:2048])
    os.makedirs(out_dir, exist_ok=True)
    for n in range(count):
        with open(os.path.join(out_dir, "S%05d.HTM" % n), "wb") as f:
            f.write(b"<html><body>\n" + bodies[n % len(bodies)] + b"\n</body></html>\n")


def table(f, number, rows):
    f.write(b"<table border=1>\n<caption>Table %d</caption>\n" % number)
    for r in range(rows):
        cells = b"".join(b"<td>cell %d.%d.%d text</td>" % (number, r, c) for c in range(6))
        f.write(b"<tr>" + cells + b"</tr>\n")
    f.write(b"</table>\n<p>Paragraph after table %d with a few words.</p>\n" % number)


def attribute_table(f, number, rows, attributes):
    """A table as real pages write them: border and padding on the table, a
    class on every row, and number cells right-aligned with a class of their
    own; without attributes the same cells and texts in bare tags."""
    f.write(b'<table border="1" cellpadding="2">\n' if attributes else b"<table>\n")
    f.write(b"<caption>Table %d</caption>\n" % number)
    for r in range(rows):
        row = b'<tr class="%s">' % (b"odd" if r % 2 else b"even") if attributes else b"<tr>"
        number_cell = b'<td class="num" align="right">' if attributes else b"<td>"
        cells = b"".join(b"<td>cell %d.%d.%d text here</td>" % (number, r, c) for c in range(4))
        for c in range(4, 6):
            value = (number * 7919 + r * 104729 + c * 1299709) % 1000000
            cells += number_cell + b"%d.%02d</td>" % (value // 100, value % 100)
        f.write(row + cells + b"</tr>\n")
    f.write(b"</table>\n<p>Paragraph after table %d with a few words.</p>\n" % number)


def one_line(source, out):
    """Every line end (CR LF, CR or LF) of source becomes one blank."""
    with open(source, "rb") as f:
        text = f.read()
    text = re.sub(rb"\r\n|\r|\n", b" ", text)
    with open(out, "wb") as f:
        f.write(text)


def inline_script(source, out, size=100 * 1000):
    """A state blob as today's pages carry one: JSON on one line in a
    script, right after <head>."""
    items = []
    written = 0
    n = 0
    while written < size:
        item = b'{"id":%d,"name":"item %d","tags":["a","b"],"price":%d.%02d}' % (
            n, n, n % 1000, n % 100)
        items.append(item)
        written += len(item) + 1
        n += 1
    blob = (b'<script type="application/json" id="state">{"items":['
            + b",".join(items) + b"]}</script>")
    with open(source, "rb") as f:
        text = f.read()
    m = re.search(rb"<head[^>]*>", text, re.I)
    at = m.end() if m else 0
    with open(out, "wb") as f:
        f.write(text[:at] + blob + text[at:])


def main():
    kind = sys.argv[1]
    if kind == "big":
        big(sys.argv[2], sys.argv[3])
    elif kind == "tables":
        with open(sys.argv[2], "wb") as f:
            f.write(b"<html><body>\n")
            for n in range(2000):
                table(f, n, 10)
            f.write(b"</body></html>\n")
    elif kind in ("attrs", "attrs-bare"):
        with open(sys.argv[2], "wb") as f:
            f.write(b"<html><body>\n")
            for n in range(2000):
                attribute_table(f, n, 10, kind == "attrs")
            f.write(b"</body></html>\n")
    elif kind == "long":
        big(sys.argv[3], sys.argv[4], target=int(sys.argv[2]) * 1000 * 1000)
    elif kind == "small":
        small(int(sys.argv[2]), sys.argv[3], sys.argv[4])
    elif kind == "oneline":
        one_line(sys.argv[2], sys.argv[3])
    elif kind == "inline":
        inline_script(sys.argv[2], sys.argv[3])
    elif kind == "rows":
        with open(sys.argv[3], "wb") as f:
            f.write(b"<html><body>\n")
            table(f, 0, int(sys.argv[2]))
            f.write(b"</body></html>\n")


if __name__ == "__main__":
    main()
