"""Pages per second and MB/s of kalmotex.convert and of the Python libraries
people convert HTML with today, on the benchmark's 300 real pages, all in
one process and in memory; then convert(str) against convert_bytes, and
each in one thread against two.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_bench.py [--no-peers] [PAGES_DIR]

PAGES_DIR defaults to $BENCH_DIR/pages (/tmp/kalmotex-bench/pages), which
`BENCH_ONLY_CORPORA=1 bench/run.sh` makes.  The peers are python html2text
(python3-html2text, given the page decoded as UTF-8 beforehand, as it takes
str) and BeautifulSoup with lxml, get_text() (python3-bs4, python3-lxml,
given the bytes).  kalmotex.convert gets the bytes, with its default options
/UTF8 /HTML5 /LF; convert(str) gets the pages decoded as UTF-8, as
html2text does, and convert_bytes the bytes, both with those options.
--no-peers measures kalmotex alone.  Never run by the test command.
"""
import concurrent.futures
import glob
import os
import sys
import time

import kalmotex

KALMOTEX_RUNS = 7
PEER_RUNS = 2
THREAD_RUNS = 7


def load_pages(directory):
    pages = []
    for path in sorted(glob.glob(os.path.join(directory, "*.HTM"))):
        with open(path, "rb") as page:
            pages.append(page.read())
    if not pages:
        sys.exit("no pages in %s: run BENCH_ONLY_CORPORA=1 bench/run.sh" % directory)
    return pages


def best_seconds(convert_all, runs):
    """The shortest of runs timed passes (after one untimed pass): the pass
    least disturbed by the rest of a shared machine."""
    convert_all()
    times = []
    for _ in range(runs):
        started = time.perf_counter()
        convert_all()
        times.append(time.perf_counter() - started)
    return min(times)


def peers(pages):
    """(name, function converting every page) of each converter here."""
    import html2text
    from bs4 import BeautifulSoup

    texts = [page.decode("utf-8", "replace") for page in pages]
    return [
        ("kalmotex.convert", KALMOTEX_RUNS,
         lambda: [kalmotex.convert(page) for page in pages]),
        ("python html2text", PEER_RUNS,
         lambda: [html2text.html2text(text) for text in texts]),
        ("BeautifulSoup(lxml).get_text()", PEER_RUNS,
         lambda: [BeautifulSoup(page, "lxml").get_text() for page in pages]),
    ]


def threads_rate(convert, documents, threads):
    """Documents per second of convert spread over a pool of threads, the
    best of THREAD_RUNS passes over every document four times."""
    work = documents * 4
    with concurrent.futures.ThreadPoolExecutor(threads) as pool:
        list(pool.map(convert, work))
        rates = []
        for _ in range(THREAD_RUNS):
            started = time.perf_counter()
            list(pool.map(convert, work, chunksize=16))
            rates.append(len(work) / (time.perf_counter() - started))
    return max(rates)


def main():
    arguments = sys.argv[1:]
    with_peers = "--no-peers" not in arguments
    arguments = [word for word in arguments if word != "--no-peers"]
    directory = arguments[0] if arguments else os.path.join(
        os.environ.get("BENCH_DIR", "/tmp/kalmotex-bench"), "pages")
    pages = load_pages(directory)
    megabytes = sum(map(len, pages)) / 1e6
    print("%d pages, %.1f MB, %s" % (len(pages), megabytes, sys.executable))
    print()
    print("| converter | pages/s | MB/s | kalmotex.convert / this |")
    print("|---|---|---|---|")
    rates = []
    for name, runs, convert_all in peers(pages)[:None if with_peers else 1]:
        seconds = best_seconds(convert_all, runs)
        rates.append(megabytes / seconds)
        print("| %s | %.0f | %.1f | %.1fx |" % (
            name, len(pages) / seconds, rates[-1], rates[0] / rates[-1]),
            flush=True)

    options = kalmotex.DEFAULT_OPTIONS
    texts = [page.decode("utf-8", "replace") for page in pages]
    from_str = lambda text: kalmotex.convert(text, options)
    from_bytes = lambda page: kalmotex.convert_bytes(page, options)
    str_seconds = best_seconds(lambda: [from_str(text) for text in texts],
                               KALMOTEX_RUNS)
    bytes_seconds = best_seconds(lambda: [from_bytes(page) for page in pages],
                                 KALMOTEX_RUNS)
    print()
    print("convert(str) %.1f MB/s, convert_bytes %.1f MB/s: convert(str) "
          "takes %.2fx the time" % (megabytes / str_seconds,
                                    megabytes / bytes_seconds,
                                    str_seconds / bytes_seconds), flush=True)
    for name, convert, documents in [("convert(str)", from_str, texts),
                                     ("convert_bytes", from_bytes, pages)]:
        one = threads_rate(convert, documents, 1)
        two = threads_rate(convert, documents, 2)
        print("ThreadPoolExecutor, %s: 1 thread %.0f pages/s, 2 threads "
              "%.0f pages/s: %.2fx" % (name, one, two, two / one), flush=True)


if __name__ == "__main__":
    main()
