"""The module kalmotex: the same bytes as the command, text decoded by the
output's character set, its errors and warnings, its threads, pickling and
installation."""
import concurrent.futures
import copy
import multiprocessing
import os
import pickle
import shutil
import subprocess
import tempfile
import threading
import time
import unittest
import warnings

import kalmotex
from kalmotex_testing import (BUILD_DIR, COMMAND_SECONDS, PYTHON, TEST_DATA,
                              clean_environment, e2e_inputs, run_program)

# Option strings the module and the command must treat alike: none (the
# shipped init file, whose settings the module has built in and the command
# reads beside its bin directory), no init file, and the words that change
# the text most.
OPTION_TABLE = [
    "",
    "/-I",
    "/-I /UTF8 /HTML5",
    "/WIDTH=40 /BORDER=S /A=SITEFN",
    "/-TABLE /SPACES /IMG=FSITE /UTF8",
]


def ignore_skipped_pages(test):
    """Keeps the SkippedWarning of the end-to-end inputs that the converter
    skips (binary, graphic, empty) out of the test's output."""
    catcher = warnings.catch_warnings()
    catcher.__enter__()
    test.addCleanup(catcher.__exit__, None, None, None)
    warnings.simplefilter("ignore", kalmotex.SkippedWarning)


class SameBytesAsTheCommand(unittest.TestCase):
    def test_every_end_to_end_input_under_each_options(self):
        ignore_skipped_pages(self)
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
        # A str in a code page: each character as the code page's byte, or
        # as its numeric reference where the code page lacks it (no entity
        # table with /-I resolves one).  437 lacks o slash; windows-1252,
        # which /CP3 writes, lacks alpha.
        ("str_in_code_page_437", page("ø ¢ α"), "/-I /LF",
         "\n&#248; ¢ α\n\n"),
        ("str_in_windows_1252", page("ø ¢ α “q”"), "/-I /LF /CP3",
         "\nø ¢ &#945; “q”\n\n"),
        # A str holds one, two or four bytes a character; runs of ASCII
        # around other characters; a lone surrogate has no UTF-8.
        ("str_latin_1_after_a_run", page("a" * 17 + "é" + "b" * 16),
         "/-I /UTF8 /HTML5 /LF", "\n" + "a" * 17 + "é" + "b" * 16 + "\n\n"),
        ("str_beyond_the_basic_plane", page("clef 𝄞 " + "c" * 20),
         "/-I /UTF8 /HTML5 /LF", "\nclef 𝄞 " + "c" * 20 + "\n\n"),
        ("str_lone_surrogate", page("a\ud800b"), "/-I /UTF8 /HTML5 /LF",
         "\na\ufffdb\n\n"),
    ]

    # The shipped init file's entity lines give the text of &ldquo; and
    # &rdquo; per code page: none for 437, so its ASCII text; bytes 0x93 and
    # 0x94 for windows-1252; under /UTF8 their own characters.  Its option
    # line gives /LF.
    CODE_PAGE_CASES = [
        ("/-UTF8", '\n"q"\n\n'),
        ("/-UTF8 /CP2", '\n"q"\n\n'),
        ("/-UTF8 /CP3", "\n“q”\n\n"),
        ("", "\n“q”\n\n"),
    ]

    def test_cases(self):
        for label, html, options, expected in self.CASES:
            with self.subTest(label):
                self.assertEqual(expected, kalmotex.convert(html, options))
                self.assertEqual(expected,
                                 kalmotex.Converter(options).convert(html))

    def test_text_is_the_output_decoded(self):
        # The module's own encoder and decoder against the interpreter's
        # codecs, on every end-to-end input: a str goes in as UTF-8 after a
        # byte-order mark, or as the code page's bytes.
        ignore_skipped_pages(self)
        for options, codec in [("/-I /UTF8 /HTML5 /LF", "utf-8"),
                               ("/-I", "cp437"), ("/-I /CP3", "cp1252")]:
            for name, html in e2e_inputs():
                text = html.decode("utf-8", "replace")
                if codec == "utf-8":
                    encoded = b"\xef\xbb\xbf" + text.encode(codec, "replace")
                else:
                    encoded = text.encode(codec, "xmlcharrefreplace")
                with self.subTest(options=options, page=name):
                    self.assertEqual(
                        kalmotex.convert_bytes(html, options).decode(codec, "replace"),
                        kalmotex.convert(html, options))
                    self.assertEqual(
                        kalmotex.convert_bytes(encoded, options).decode(codec, "replace"),
                        kalmotex.convert(text, options))

    def test_text_is_decoded_from_the_code_page_written(self):
        html = page("&ldquo;q&rdquo;").encode()
        for options, expected in self.CODE_PAGE_CASES:
            with self.subTest(options):
                self.assertEqual(expected, kalmotex.convert(html, options))

    def test_default_options_are_todays_pages(self):
        self.assertEqual("\ncafé\n\n", kalmotex.convert(page("caf&eacute;").encode()))
        self.assertEqual("/UTF8 /HTML5 /LF", kalmotex.Converter().options)

    def test_shipped_init_file_shows_images_by_their_alt_text(self):
        # The shipped option line adds /IMGALT=SITE /ALTONLY: the ALT text
        # between " [" and "] ", nothing for an image without one; /-I
        # reads no init file, and images are dropped.
        html = page('Logo <img src="logo.png" alt="Our logo"> and '
                    '<img src="spacer.gif"> end.')
        # Under /HTML5 a blank that opens text after a blank is dropped; the
        # image's own blanks stay.
        self.assertEqual("\nLogo  [Our logo] and end.\n\n",
                         kalmotex.convert(html))
        self.assertEqual("\nLogo and end.\n\n",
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
            # Every second byte: read as one row it would be another page.
            ("every_second_byte", kalmotex.convert_bytes,
             memoryview(page("x").encode())[::2]),
            ("every_second_byte_to_convert", kalmotex.convert,
             memoryview(page("x").encode())[::2]),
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


class SkippedPages(unittest.TestCase):
    # (label, function, html, options, the converter's note), each a page
    # the converter skips: the note is the line it gives for it.
    CASES = [
        ("empty", kalmotex.convert, "", "/-I", "Empty file.  Skipping..."),
        ("no_tag", kalmotex.convert, "Only words, and no tag at all", "/-I",
         "Unknown file type.  Skipping since /-ALL in effect."),
        ("no_tag_bytes", kalmotex.convert_bytes,
         b"Only words, and no tag at all", "/-I",
         "Unknown file type.  Skipping since /-ALL in effect."),
    ]

    def test_an_empty_result_comes_with_the_note(self):
        for label, function, html, options, note in self.CASES:
            with self.subTest(label), warnings.catch_warnings(record=True) as caught:
                warnings.simplefilter("always")
                self.assertFalse(function(html, options))
                self.assertEqual([(kalmotex.SkippedWarning, note, __file__)],
                                 [(w.category, str(w.message), w.filename)
                                  for w in caught])

    def test_a_converted_page_gives_no_warning(self):
        with warnings.catch_warnings():
            warnings.simplefilter("error")
            self.assertEqual("\nx\n\n", kalmotex.convert(page("x"), "/-I /LF"))
            self.assertTrue(kalmotex.convert_bytes(page("x").encode(), "/-I"))

    def test_the_warning_can_be_an_error(self):
        with warnings.catch_warnings():
            warnings.simplefilter("error", kalmotex.SkippedWarning)
            self.assertRaises(kalmotex.SkippedWarning, kalmotex.convert, b"", "/-I")


class Threads(unittest.TestCase):
    def test_threads_give_what_one_thread_gives(self):
        ignore_skipped_pages(self)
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


    def test_other_threads_run_while_a_large_page_converts(self):
        # A ticker counts its ticks while a conversion is under way.  Holding
        # the interpreter for the whole conversion would leave it at most
        # one tick as the conversion starts and one as it ends.
        paragraph = "<p>%s</p>\n" % ("Several words of plain text here. " * 6)
        html = page(paragraph * 25000)
        state = {"converting": False, "ticks": 0, "stop": False}

        def tick():
            while not state["stop"]:
                if state["converting"]:
                    state["ticks"] += 1
                time.sleep(0.001)

        converter = kalmotex.Converter("/-I")
        for label, function, document in [("str", converter.convert, html),
                                          ("bytes", converter.convert_bytes,
                                           html.encode())]:
            with self.subTest(label):
                ticker = threading.Thread(target=tick)
                ticker.start()
                most = 0
                try:
                    # A machine fast enough to convert the page between two
                    # ticks gets more tries.
                    for _ in range(10):
                        state["ticks"] = 0
                        state["converting"] = True
                        function(document)
                        state["converting"] = False
                        most = max(most, state["ticks"])
                        if most >= 5:
                            break
                finally:
                    state["stop"] = True
                    ticker.join()
                    state["stop"] = False
                self.assertGreaterEqual(most, 5)


class StandardInput(unittest.TestCase):
    def test_a_conversion_leaves_standard_input_unread(self):
        script = ("import sys, kalmotex; "
                  "kalmotex.convert('<p>x</p>\\n<p>y</p>\\n'); "
                  "sys.stdout.write(sys.stdin.read())")
        done = subprocess.run([PYTHON, "-c", script], input=b"hello",
                              env=clean_environment(tempfile.gettempdir()),
                              capture_output=True, timeout=COMMAND_SECONDS)
        self.assertEqual(0, done.returncode, done.stderr)
        self.assertEqual(b"hello", done.stdout)


def convert_in_another_process(converter, html):
    return converter.convert(html)


class Shipping(unittest.TestCase):
    """A converter travels as its options: pickled, copied, or sent to
    another process."""

    OPTIONS = "/-I /LF /WIDTH=12"
    HTML = page("alpha beta gamma delta")
    # Lines of at most 12 columns.
    TEXT = "\nalpha beta\ngamma delta\n\n"

    def check_same(self, made):
        self.assertIsInstance(made, kalmotex.Converter)
        self.assertEqual(self.OPTIONS, made.options)
        self.assertEqual(self.TEXT, made.convert(self.HTML))

    def test_pickled_and_copied(self):
        original = kalmotex.Converter(self.OPTIONS)
        original.convert(self.HTML)
        for label, made in [
                ("pickle", pickle.loads(pickle.dumps(original))),
                ("copy", copy.copy(original)),
                ("deepcopy", copy.deepcopy(original))]:
            with self.subTest(label):
                self.assertIsNot(original, made)
                self.check_same(made)

    def test_sent_to_a_process_pool(self):
        original = kalmotex.Converter(self.OPTIONS)
        context = multiprocessing.get_context("spawn")
        with concurrent.futures.ProcessPoolExecutor(1, mp_context=context) as pool:
            text = pool.submit(convert_in_another_process, original,
                               self.HTML).result(timeout=COMMAND_SECONDS)
        self.assertEqual(self.TEXT, text)

    def test_a_state_that_is_not_options_is_refused(self):
        made = kalmotex.Converter.__new__(kalmotex.Converter)
        self.assertRaises(TypeError, made.__setstate__, (72,))


class Version(unittest.TestCase):
    def test_version_is_the_source_trees(self):
        with open(os.path.join(os.path.dirname(TEST_DATA), "VERSION")) as source:
            self.assertEqual(source.read().strip(), kalmotex.__version__)


class Installation(unittest.TestCase):
    def test_installed_package_has_the_shipped_settings_without_a_file(self):
        prefix = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, prefix)
        subprocess.run(["cmake", "--install", BUILD_DIR, "--prefix", prefix],
                       check=True, capture_output=True, timeout=COMMAND_SECONDS)
        packages = subprocess.run(
            [PYTHON, "-c", "import sysconfig; print(sysconfig.get_path("
             "'platlib', 'posix_prefix', vars={'platbase': %r, 'base': %r}))"
             % (prefix, prefix)],
            check=True, capture_output=True, text=True).stdout.strip()
        # The program's init file goes; no init file is left in the prefix.
        shutil.rmtree(os.path.join(prefix, "share", "kalmotex"))
        left = [os.path.join(top, name) for top, _, names in os.walk(prefix)
                for name in names if name.upper().endswith(".INI")]
        self.assertEqual([], left)
        # The module runs in a directory of its own that holds a
        # KALMOTEX.INI of another width: a file read there would wrap the
        # text at 9 columns.
        work = os.path.join(prefix, "work")
        os.makedirs(work)
        with open(os.path.join(work, "KALMOTEX.INI"), "wb") as decoy:
            decoy.write(b"[KALMOTEX]\r\n/UTF8 /HTML5 /LF /WIDTH=9\r\n")
        html = os.path.join(work, "PAGE.HTM")
        with open(html, "wb") as out:
            out.write(page("caf&eacute; &hellip; alpha beta<br/>gamma").encode())
        script = ("import kalmotex, sys; "
                  "print(kalmotex.__file__, flush=True); "
                  "sys.stdout.buffer.write(kalmotex.convert_bytes("
                  "open(%r, 'rb').read()))" % html)
        environment = clean_environment(work, PYTHONPATH=packages)
        done = subprocess.run([PYTHON, "-c", script], cwd=work, env=environment,
                              capture_output=True, timeout=COMMAND_SECONDS)
        self.assertEqual(0, done.returncode, done.stderr)
        where, text = done.stdout.split(b"\n", 1)
        self.assertTrue(where.decode().startswith(packages), where)
        # The shipped settings: /LF line ends; the entity lines in UTF-8
        # (\195\169 for &eacute;, \226\128\166 for &hellip;); under /HTML5
        # <br/> ends a line; the width of 80 leaves the line whole.  A
        # blank line opens the text and one closes the paragraph.
        self.assertEqual("\ncafé … alpha beta\ngamma\n\n".encode(), text)


if __name__ == "__main__":
    unittest.main()
