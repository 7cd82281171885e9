"""The module kalmotex: the same bytes as the command, text decoded by the
output's character set, its errors, its threads and its installation."""
import concurrent.futures
import os
import shutil
import subprocess
import tempfile
import threading
import unittest

import kalmotex
from kalmotex_testing import (BUILD_DIR, COMMAND_SECONDS, PYTHON, TEST_DATA,
                              clean_environment, e2e_inputs, run_program)

# Option strings the module and the command must treat alike: none (the
# shipped init file), no init file, and the words that change the text most.
OPTION_TABLE = [
    "",
    "/-I",
    "/-I /UTF8 /HTML5",
    "/WIDTH=40 /BORDER=S /A=SITEFN",
    "/-TABLE /SPACES /IMG=FSITE /UTF8",
]


class SameBytesAsTheCommand(unittest.TestCase):
    def test_every_end_to_end_input_under_each_options(self):
        work = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, work)
        compared = 0
        for options in OPTION_TABLE:
            for name, html in e2e_inputs():
                written, done = run_program(options.split(), html, work)
                if written is None:  # the command skips a binary file
                    continue
                with self.subTest(options=options, page=name):
                    self.assertEqual(written, kalmotex.convert_bytes(html, options))
                compared += 1
        self.assertGreater(compared, 100 * len(OPTION_TABLE))


def page(text, head=""):
    """An HTML page with one paragraph of text."""
    return "<html><head>%s</head><body><p>%s</p></body></html>\n" % (head, text)


class TextOfAConversion(unittest.TestCase):
    # (label, html, options, expected text), each derived by hand: a blank
    # line opens the text and one closes each paragraph.  A page must look
    # like HTML to the command, which leaves other files alone.
    CASES = [
        ("utf8_from_bytes", page("caf&eacute; &#8364;").encode(),
         "/-I /UTF8 /HTML5 /LF", "\ncafé €\n\n"),
        # A str is its own characters, whatever the page declares.
        ("str_overrides_declared_charset",
         page("café € ☃", '<meta charset="windows-1252">'),
         "/-I /UTF8 /HTML5 /LF", "\ncafé € ☃\n\n"),
        # Without /UTF8 the output is code page 437: byte 0x82 is é.
        ("code_page_437", page("\x82 x").encode("latin-1"), "/-I",
         "\r\né x\r\n\r\n"),
        # A str character that code page 437 lacks reaches the converter as
        # a numeric reference, which the command without an entity table
        # leaves as it is; é is in the code page.
        ("str_in_code_page", page("é ☃"), "/-I", "\r\né &#9731;\r\n\r\n"),
        ("bytearray", bytearray(page("x").encode()), "/-I /LF", "\nx\n\n"),
        ("memoryview", memoryview(page("x").encode()), "/-I /LF", "\nx\n\n"),
    ]

    def test_cases(self):
        for label, html, options, expected in self.CASES:
            with self.subTest(label):
                self.assertEqual(expected, kalmotex.convert(html, options))
                self.assertEqual(expected,
                                 kalmotex.Converter(options).convert(html))

    def test_default_options_are_todays_pages(self):
        self.assertEqual("\ncafé\n\n", kalmotex.convert(page("caf&eacute;").encode()))
        self.assertEqual("/UTF8 /HTML5 /LF", kalmotex.Converter().options)

    def test_shipped_init_file_shows_images_by_their_alt_text(self):
        # The shipped option line adds /IMGALT=SITE /ALTONLY: the ALT text
        # between " [" and "] ", nothing for an image without one; /-I
        # reads no init file, and images are dropped.
        html = page('Logo <img src="logo.png" alt="Our logo"> and '
                    '<img src="spacer.gif"> end.')
        self.assertEqual("\nLogo  [Our logo]  and  end.\n\n",
                         kalmotex.convert(html))
        self.assertEqual("\nLogo  and  end.\n\n",
                         kalmotex.convert(html, "/-I /UTF8 /HTML5 /LF"))


class Errors(unittest.TestCase):
    # Option words the command refuses, and words that only make sense for
    # a run of the command.
    BAD_OPTIONS = ["/NOSUCHWORD", "/BORDER", "*.HTM", "PAGE.HTM",
                   "/COPY=out", "/LOG=run.log", "/IMISSING.INI"]

    def test_options_error_is_a_value_error_with_a_message(self):
        for options in self.BAD_OPTIONS:
            with self.subTest(options):
                with self.assertRaises(kalmotex.OptionsError) as caught:
                    kalmotex.Converter(options)
                self.assertIsInstance(caught.exception, ValueError)
                self.assertTrue(str(caught.exception))
                with self.assertRaises(ValueError):
                    kalmotex.convert("<p>x</p>", options)

    def test_other_types_are_type_errors(self):
        cases = [
            ("int", kalmotex.convert, 12),
            ("none", kalmotex.convert, None),
            ("list", kalmotex.convert, [b"<p>"]),
            ("str_to_convert_bytes", kalmotex.convert_bytes, "<p>x</p>"),
            ("int_to_convert_bytes", kalmotex.convert_bytes, 5),
            ("words_of_ints", kalmotex.convert_bytes, memoryview(b"ab").cast("H")),
        ]
        for label, function, html in cases:
            with self.subTest(label):
                self.assertRaises(TypeError, function, html)
        self.assertRaises(TypeError, kalmotex.convert, "<p>", 72)
        self.assertRaises(TypeError, kalmotex.Converter, None)


class Warnings(unittest.TestCase):
    def test_last_warnings_are_the_consoles_lines(self):
        html = b"<HTML><BODY>\n<P>Text\n</CENTER>\n<DD>\n</BODY></HTML>\n"
        work = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, work)
        _, done = run_program(["/-I", "/WARNINGS"], html, work)
        console = done.stdout.decode("cp437").splitlines()
        start = next(i for i, line in enumerate(console) if "Input file size" in line)
        expected = [line.strip() for line in console[start + 1:]
                    if line.startswith("  ")]
        self.assertEqual(2, len(expected), console)

        converter = kalmotex.Converter("/-I /WARNINGS")
        self.assertEqual([], converter.last_warnings)
        converter.convert_bytes(html)
        self.assertEqual(expected, [line.strip() for line in converter.last_warnings])
        converter.convert_bytes(page("clean").encode())
        self.assertEqual([], converter.last_warnings)


class Threads(unittest.TestCase):
    def test_threads_give_what_one_thread_gives(self):
        pages = [html for _, html in e2e_inputs()] * 3
        alone = [kalmotex.convert_bytes(html, "/WIDTH=60") for html in pages]
        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            together = list(pool.map(
                lambda html: kalmotex.convert_bytes(html, "/WIDTH=60"), pages))
        self.assertEqual(alone, together)

    def test_one_converter_shared_by_threads_takes_turns(self):
        pages = [html for _, html in e2e_inputs()] * 3
        converter = kalmotex.Converter("/-I /WIDTH=50")
        alone = [converter.convert_bytes(html) for html in pages]
        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            together = list(pool.map(converter.convert_bytes, pages))
        self.assertEqual(alone, together)

    def test_each_thread_keeps_converters_of_its_own(self):
        made = []

        def converters():
            made.append((kalmotex._converter("/WIDTH=50"),
                         kalmotex._converter("/WIDTH=50"),
                         kalmotex._converter("/WIDTH=51")))

        for _ in range(2):
            worker = threading.Thread(target=converters)
            worker.start()
            worker.join()
        (first, again, other), (second, _, _) = made
        self.assertIs(first, again)
        self.assertIsNot(first, other)
        self.assertIsNot(first, second)


class Installation(unittest.TestCase):
    def test_installed_package_reads_the_installed_init_file(self):
        prefix = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, prefix)
        subprocess.run(["cmake", "--install", BUILD_DIR, "--prefix", prefix],
                       check=True, capture_output=True, timeout=COMMAND_SECONDS)
        packages = subprocess.run(
            [PYTHON, "-c", "import sysconfig; print(sysconfig.get_path("
             "'platlib', 'posix_prefix', vars={'platbase': %r, 'base': %r}))"
             % (prefix, prefix)],
            check=True, capture_output=True, text=True).stdout.strip()
        html = os.path.join(prefix, "PAGE.HTM")
        with open(html, "wb") as out:
            out.write(page("caf&eacute; alpha beta").encode())
        # The installed init file gets a width of its own, so that the
        # text shows which init file was read: /UTF8 and /LF as shipped,
        # and lines of at most 9 columns.
        init = os.path.join(prefix, "share", "kalmotex", "KALMOTEX.INI")
        with open(init, "rb") as shipped:
            text = shipped.read().replace(b"/UTF8 /HTML5 /LF", b"/UTF8 /HTML5 /LF /WIDTH=9")
        with open(init, "wb") as shipped:
            shipped.write(text)
        script = ("import kalmotex, sys; "
                  "print(kalmotex.__file__, flush=True); "
                  "sys.stdout.buffer.write(kalmotex.convert_bytes("
                  "open(%r, 'rb').read()))" % html)
        environment = clean_environment(prefix, PYTHONPATH=packages)
        done = subprocess.run([PYTHON, "-c", script], cwd=prefix, env=environment,
                              capture_output=True, timeout=COMMAND_SECONDS)
        self.assertEqual(0, done.returncode, done.stderr)
        where, text = done.stdout.split(b"\n", 1)
        self.assertTrue(where.decode().startswith(packages), where)
        self.assertEqual("\ncafé\nalpha\nbeta\n\n".encode(), text)


if __name__ == "__main__":
    unittest.main()
