"""kalmotex.dask on one machine: which pages a run finds and where their
texts go, whole files only, usage errors, and runs on a local cluster of
two worker processes compared with kalmotex.convert_bytes."""
import os
import shutil
import signal
import socket
import subprocess
import tempfile
import unittest

import dask.bag
import fsspec
from distributed import Client, LocalCluster
from fsspec.implementations.local import LocalFileSystem

import kalmotex
import kalmotex.dask
from kalmotex.dask import _cluster, _inputs, _tasks
from kalmotex_testing import (COMMAND_SECONDS, PYTHON, Children,
                              clean_environment, e2e_inputs, open_pipe_writer,
                              run_dask_command, summary, wait_for)


def write_tree(root, files):
    """Writes {relative path: bytes} below root."""
    for relative, data in files.items():
        path = os.path.join(root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(data)


def read(path):
    with open(path, "rb") as text:
        return text.read()


def files_below(root):
    """Relative paths of every file below root, sorted."""
    return sorted(os.path.relpath(os.path.join(top, name), root)
                  for top, _, names in os.walk(root) for name in names)


class Work(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.work)

    def path(self, *parts):
        return os.path.join(self.work, *parts)


class FindingPages(Work):
    TREE = {"site/index.html": b"1", "site/a/PAGE.HTM": b"22",
            "site/a/notes.txt": b"x", "site/a/b/deep.Htm": b"333",
            "site/img.png": b"x", "other/one.htm": b"4444",
            "other/plain": b"55555"}

    # (label, INPUT words relative to the work directory, the outputs
    # relative to OUTDIR, the words that name nothing)
    CASES = [
        ("directory_every_page_below_any_case", ["site"],
         ["a/PAGE.txt", "a/b/deep.txt", "index.txt"], []),
        ("file_by_its_name", ["site/a/PAGE.HTM"], ["PAGE.txt"], []),
        ("file_of_any_name", ["other/plain"], ["plain.txt"], []),
        ("glob_relative_to_before_the_wildcard", ["site/*/*.HTM"],
         ["a/PAGE.txt"], []),
        ("glob_of_directories", ["s*"],
         ["site/a/PAGE.txt", "site/a/b/deep.txt", "site/index.txt"], []),
        ("several_inputs", ["other/one.htm", "site/a/b"],
         ["deep.txt", "one.txt"], []),
        ("missing_file_and_empty_glob", ["nothing.htm", "site/*.xyz", "other"],
         ["one.txt"], ["nothing.htm", "site/*.xyz"]),
        # "**" stands for no directory too, and the extension matches in
        # any case: the pages *.htm of the directory walk of site.
        ("glob_any_depth_top_level_too", ["site/**/*.htm"],
         ["a/PAGE.txt", "a/b/deep.txt"], []),
        ("glob_any_depth_html", ["site/**/*.html"], ["index.txt"], []),
        ("glob_any_depth_from_here", ["**/*.HTML"], ["site/index.txt"], []),
        ("glob_no_deeper_than_written", ["site/*.htm*"], ["index.txt"], []),
    ]

    def test_cases(self):
        write_tree(self.work, self.TREE)
        os.chdir(self.work)
        self.addCleanup(os.chdir, "/")
        for label, words, outputs, missing in self.CASES:
            with self.subTest(label):
                found = _inputs.find_pages(words, LocalFileSystem(), "/out")
                self.assertEqual(sorted("/out/" + name for name in outputs),
                                 sorted(page.output for page in found.pages))
                self.assertEqual(missing, found.missing)
                self.assertEqual([], found.clashes)
                for page in found.pages:
                    self.assertEqual(os.path.getsize(page.path), page.size)

    def test_two_pages_for_one_output_clash(self):
        write_tree(self.work, {"a/x.htm": b"1", "b/x.html": b"2", "c/y.htm": b"3"})
        found = _inputs.find_pages([self.path("a/x.htm"), self.path("b/x.html"),
                                    self.path("a/x.htm"), self.path("c")],
                                   LocalFileSystem(), "/out")
        self.assertEqual([(self.path("a/x.htm"), self.path("b/x.html"))],
                         found.clashes)
        self.assertEqual(["/out/x.txt", "/out/y.txt"],
                         [page.output for page in found.pages])

    def test_keep_extension_names_texts_after_the_whole_name(self):
        write_tree(self.work, {"site/index.htm": b"1", "site/index.html": b"2",
                               "site/a/x.HTM": b"3"})
        found = _inputs.find_pages([self.path("site")], LocalFileSystem(),
                                   "/out", keep_extension=True)
        self.assertEqual([], found.clashes)
        self.assertEqual(["/out/a/x.HTM.txt", "/out/index.htm.txt",
                          "/out/index.html.txt"],
                         sorted(page.output for page in found.pages))


class KnownOutputs(Work):
    """Which pages a run converts when OUTDIR holds texts already."""

    def test_update_skips_texts_newer_than_their_pages(self):
        write_tree(self.work, {"in/new.htm": b"1", "in/old.htm": b"2",
                               "in/none.htm": b"3", "in/same.htm": b"4",
                               "out/new.txt": b"n", "out/old.txt": b"o",
                               "out/same.txt": b"s"})
        # Page times 1000; texts written at 2000 (newer), 500 (older) and
        # 1000 (the same time: not newer, converted again).
        for name in ("new", "old", "none", "same"):
            os.utime(self.path("in", name + ".htm"), (1000, 1000))
        for name, seconds in (("new", 2000), ("old", 500), ("same", 1000)):
            os.utime(self.path("out", name + ".txt"), (seconds, seconds))
        found = _inputs.find_pages([self.path("in")], LocalFileSystem(),
                                   self.path("out"))
        for update, converted, up_to_date in (
                (True, ["none", "old", "same"], ["new"]),
                (False, ["new", "none", "old", "same"], [])):
            with self.subTest(update=update):
                pages, fresh = _inputs.outputs_known(
                    found.pages, LocalFileSystem(), self.path("out"), update)
                self.assertEqual(converted, [os.path.basename(p.path)[:-4]
                                             for p in pages])
                self.assertEqual(up_to_date, [os.path.basename(p.path)[:-4]
                                              for p in fresh])
                self.assertEqual([name != "none" for name in converted],
                                 [page.overwrites for page in pages])


class SchedulerAddresses(unittest.TestCase):
    # (written, as Dask takes it): Dask's default port when none is given.
    CASES = [
        ("127.0.0.1", "tcp://127.0.0.1:8786"),
        ("tcp://127.0.0.1", "tcp://127.0.0.1:8786"),
        ("localhost:9000", "tcp://localhost:9000"),
        ("tcp://[::1]", "tcp://[::1]:8786"),
        ("tls://10.0.0.1:8787", "tls://10.0.0.1:8787"),
    ]

    def test_cases(self):
        for written, address in self.CASES:
            with self.subTest(written):
                self.assertEqual(address, _cluster.scheduler_address(written))

    def test_unreadable_addresses_refused(self):
        for written in ("tcp://127.0.0.1:port", "tcp://:8786"):
            with self.subTest(written):
                self.assertRaises(ValueError, _cluster.scheduler_address,
                                  written)


class GroupingPages(unittest.TestCase):
    # (label, page sizes, task bytes, the sizes in each group)
    CASES = [
        ("none", [], 10, []),
        ("all_in_one", [1, 2, 3], 10, [[1, 2, 3]]),
        ("full_group_closes", [5, 5, 5, 5, 1], 10, [[5, 5], [5, 5], [1]]),
        ("large_page_alone", [30, 1, 40], 10, [[30], [1, 40]]),
        ("unknown_sizes_together", [0, 0, 0], 10, [[0, 0, 0]]),
    ]

    def test_cases(self):
        for label, sizes, task_bytes, expected in self.CASES:
            with self.subTest(label):
                pages = [_tasks.Page(None, str(n), str(n), size)
                         for n, size in enumerate(sizes)]
                groups = _inputs.group_pages(pages, task_bytes)
                self.assertEqual(expected, [[p.size for p in g] for g in groups])


class WholeFiles(Work):
    def test_written_whole_under_its_name_and_nothing_else(self):
        target = self.path("out", "sub", "PAGE.txt")
        _tasks.write_whole(LocalFileSystem(), target, b"text")
        self.assertEqual(b"text", read(target))
        self.assertEqual(["PAGE.txt"], os.listdir(self.path("out", "sub")))

    def test_a_failed_write_leaves_the_old_file_and_no_temporary(self):
        target = self.path("PAGE.txt")
        write_tree(self.work, {"PAGE.txt": b"old"})
        with self.assertRaises(TypeError):
            _tasks.write_whole(LocalFileSystem(), target, "not bytes")
        self.assertEqual(b"old", read(target))
        self.assertEqual(["PAGE.txt"], os.listdir(self.work))


class OtherFileSystems(unittest.TestCase):
    """fsspec's in-memory file system stands for an object store: inputs
    found by URL, texts written whole, failures named by URL."""

    def test_pages_by_url_converted_into_another_store(self):
        memory = fsspec.filesystem("memory")
        self.addCleanup(memory.rm, "/kx", recursive=True)
        memory.pipe({"/kx/site/a.htm": b"<p>one</p>",
                     "/kx/site/sub/b.html": b"<h1>two</h1>"})
        memory.mkdir("/kx/site/c.htm")  # a directory named like a page
        out_fs, out_root = fsspec.core.url_to_fs("memory://kx/out")
        found = _inputs.find_pages(["memory://kx/site"], out_fs, out_root)
        self.assertEqual(["/kx/out/a.txt", "/kx/out/sub/b.txt"],
                         [page.output for page in found.pages])
        pages = found.pages + [found.pages[0]._replace(path="/kx/site/gone.htm",
                                                       output="/kx/out/gone.txt")]
        results = _tasks.convert_pages(pages, out_fs, "/LF")
        self.assertEqual([None, None], [r.error for r in results[:2]])
        self.assertEqual("memory:///kx/site/gone.htm", results[2].path)
        self.assertIsNotNone(results[2].error)
        self.assertEqual(["/kx/out/a.txt", "/kx/out/sub/b.txt"],
                         sorted(out_fs.find("/kx/out")))
        self.assertEqual(kalmotex.convert_bytes(b"<h1>two</h1>", "/LF"),
                         out_fs.cat_file("/kx/out/sub/b.txt"))


def free_port():
    """A port of 127.0.0.1 on which nothing listens (as it was just now)."""
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class UsageErrors(Work):
    # (label, arguments, a word of the one line it gives); each ends with 2
    # and writes nothing.
    CASES = [
        ("nothing", [], "INPUT"),
        ("no_outdir", ["in"], "INPUT"),
        ("workers_not_a_number", ["--workers", "two", "in", "out"], "two"),
        ("no_workers", ["--workers", "0", "in", "out"], "--workers"),
        ("scheduler_and_workers", ["--scheduler", "tcp://127.0.0.1:1",
                                   "--workers", "2", "in", "out"], "--workers"),
        ("scheduler_port_not_a_number",
         ["--scheduler", "127.0.0.1:port", "in", "out"], "--scheduler"),
        ("no_timeout", ["--timeout", "0", "in", "out"], "--timeout"),
        ("bad_options", ["--options", "/NOSUCHWORD", "in", "out"], "--options"),
        ("file_set_word_in_options", ["--options", "*.HTM", "in", "out"],
         "--options"),
        ("two_inputs_one_output", ["in/x.htm", "in/sub/x.htm", "out"],
         "--keep-extension"),
        ("index_htm_and_html", ["in/sub", "out"], "--keep-extension"),
        ("unknown_flag", ["--fast", "in", "out"], "--fast"),
    ]

    def test_cases(self):
        write_tree(self.work, {"in/x.htm": b"<p>x", "in/sub/x.htm": b"<p>y",
                               "in/sub/index.htm": b"<p>1",
                               "in/sub/index.html": b"<p>2"})
        for label, arguments, word in self.CASES:
            with self.subTest(label):
                shutil.rmtree(self.path("out"), ignore_errors=True)
                done = run_dask_command(arguments, self.work)
                self.assertEqual(2, done.returncode, done.stderr)
                self.assertEqual(1, len(done.stderr.splitlines()), done.stderr)
                self.assertTrue(done.stderr.startswith("python3 -m kalmotex.dask: "),
                                done.stderr)
                self.assertIn(word, done.stderr)
                self.assertFalse(os.path.exists(self.path("out")))

    def test_unreachable_scheduler_is_no_usage_error(self):
        """A scheduler that cannot be reached ends the run with 1, named in
        one line; without a port the address is Dask's default one."""
        write_tree(self.work, {"in/x.htm": b"<p>x"})
        port = free_port()
        for written, address in (
                ("127.0.0.1:%d" % port, "tcp://127.0.0.1:%d" % port),
                ("127.0.0.1", "tcp://127.0.0.1:8786")):
            with self.subTest(written):
                if written == "127.0.0.1" and not self.port_is_free(8786):
                    self.skipTest("a scheduler listens on Dask's default port")
                done = run_dask_command(["--scheduler", written, "--timeout",
                                         "1", "in", "out"], self.work)
                self.assertEqual(1, done.returncode, done.stderr)
                lines = done.stderr.splitlines()
                self.assertEqual(1, len(lines), done.stderr)
                self.assertTrue(lines[0].startswith(
                    "python3 -m kalmotex.dask: cannot reach the scheduler at "
                    + address + ": "), lines[0])

    @staticmethod
    def port_is_free(port):
        with socket.socket() as probe:
            return probe.connect_ex(("127.0.0.1", port)) != 0


class LocalCluster2(Work):
    OPTIONS = "/WIDTH=64 /UTF8 /HTML5 /LF"

    def expected_texts(self, pages):
        return {os.path.splitext(name)[0] + ".txt":
                kalmotex.convert_bytes(html, self.OPTIONS)
                for name, html in pages.items()}

    def test_end_to_end_inputs_as_convert_bytes_gives_them(self):
        """Each page gets the text convert_bytes gives it; the pages it
        gives nothing (the end-to-end cases of empty, binary and unknown
        files, all skipped with a note) get no file and count as skipped."""
        pages = dict(e2e_inputs())
        write_tree(self.path("in"), pages)
        done = run_dask_command(["--workers", "2", "--task-bytes", "20000",
                                 "--options", self.OPTIONS, "in", "out"],
                                self.work)
        self.assertEqual(0, done.returncode, done.stderr)
        expected = {name: text for name, text in
                    self.expected_texts(pages).items() if text}
        empty = len(pages) - len(expected)
        self.assertLessEqual(5, empty)
        self.assertEqual(sorted(expected), files_below(self.path("out")))
        for name, text in expected.items():
            with self.subTest(name):
                self.assertEqual(text, read(self.path("out", name)))
        counts = summary(done.stdout)
        self.assertIsNotNone(counts, done.stdout)
        converted = [html for name, html in pages.items()
                     if os.path.splitext(name)[0] + ".txt" in expected]
        self.assertEqual(
            dict(pages=len(pages), converted=len(expected), skipped=empty,
                 failed=0, up_to_date=0, bytes_in=sum(map(len, converted)),
                 bytes_out=sum(map(len, expected.values())), overwritten=0),
            {name: counts[name] for name in (
                "pages", "converted", "skipped", "failed", "up_to_date",
                "bytes_in", "bytes_out", "overwritten")})
        self.assertEqual(empty, done.stderr.count(": skipped: "), done.stderr)
        # The whole command's time holds the cluster's.
        self.assertLess(0, counts["cluster"])
        self.assertLessEqual(counts["cluster"], counts["all"])

    def unreadable_kinds(self):
        """Ways a listed page cannot be read, each made by a function of its
        path; a mode the owner lacks stops no one but root's programs."""
        def dangling_link(path):
            os.symlink(self.path("gone.htm"), path)

        def no_read_permission(path):
            with open(path, "wb") as page:
                page.write(b"<p>hidden</p>")
            os.chmod(path, 0)

        kinds = [("dangling_link", dangling_link)]
        if os.geteuid() != 0:
            kinds.append(("no_read_permission", no_read_permission))
        return kinds

    def test_unreadable_input_and_unwritable_output_among_good_ones(self):
        pages = {"a/one.htm": b"<p>one</p>", "a/two.html": b"<h1>two</h1>",
                 "b/three.htm": b"<ul><li>three</ul>"}
        write_tree(self.path("in"), pages)
        bad = []
        for label, make in self.unreadable_kinds():
            bad.append(self.path("in", "a", label + ".htm"))
            make(bad[-1])
        # A text that cannot be written: a directory stands in its place.
        write_tree(self.path("in"), {"b/blocked.htm": b"<p>blocked</p>"})
        os.makedirs(self.path("out", "b", "blocked.txt"))
        done = run_dask_command(["--workers", "2", "--options", self.OPTIONS,
                                 "in", "missing.htm", "out"], self.work)
        self.assertEqual(1, done.returncode, done.stderr)
        for path in bad + ["missing.htm"]:
            self.assertIn("failed: " + path + ": ", done.stderr)
        self.assertIn("failed: %s: cannot write %s: Is a directory\n" % (
            self.path("in", "b", "blocked.htm"),
            self.path("out", "b", "blocked.txt")), done.stderr)
        expected = self.expected_texts(pages)
        self.assertEqual(sorted(expected), [
            name for name in files_below(self.path("out"))])
        for name, text in expected.items():
            self.assertEqual(text, read(self.path("out", name)))
        counts = summary(done.stdout)
        self.assertIsNotNone(counts, done.stdout)
        self.assertEqual((len(pages) + len(bad) + 2, len(pages), len(bad) + 2),
                         (counts["pages"], counts["converted"], counts["failed"]))

    def test_skipped_pages_counted_named_and_not_written(self):
        """A binary file and an empty one are skipped with the converter's
        notes; a page of one line converts; a page with an unclosed block
        gives warnings under /WARNINGS."""
        # One line of about 62 kB, far beyond the 24000 characters at which
        # a line is refused without /HTML5: under /HTML5 it converts whole.
        one_line = (b"<html><head><title>One line</title></head><body>"
                    + b"<p>Served on one line.</p>" * 2400 + b"</body></html>")
        self.assertNotIn(b"\n", one_line)
        pages = {"one_line.htm": one_line,
                 "unclosed.htm": b"<html><body><blockquote>quoted\n"
                                 b"</body></html>\n",
                 "binary.htm": b"\x00\x01\x02\x03 no tag in these bytes\x00",
                 "empty.html": b""}
        write_tree(self.path("in"), pages)
        options = self.OPTIONS + " /WARNINGS"
        done = run_dask_command(["--workers", "2", "--options", options,
                                 "in", "out"], self.work)
        self.assertEqual(0, done.returncode, done.stderr)
        self.assertEqual(sorted([
            "python3 -m kalmotex.dask: skipped: %s: Binary  file (BIN).  "
            "Skipping." % self.path("in", "binary.htm"),
            "python3 -m kalmotex.dask: skipped: %s: Empty file.  Skipping..."
            % self.path("in", "empty.html")]),
            sorted(done.stderr.splitlines()))
        self.assertEqual(["one_line.txt", "unclosed.txt"],
                         files_below(self.path("out")))
        text = read(self.path("out", "one_line.txt"))
        self.assertEqual(2400, text.count(b"Served on one line."))
        self.assertEqual(kalmotex.convert_bytes(one_line, options), text)
        counts = summary(done.stdout)
        self.assertIsNotNone(counts, done.stdout)
        self.assertEqual((4, 2, 2, 0, 1), (
            counts["pages"], counts["converted"], counts["skipped"],
            counts["failed"], counts["warned"]))

    def test_update_converts_only_what_is_not_done(self):
        """--update leaves a text newer than its page; the others are
        converted again and counted as overwritten."""
        write_tree(self.path("in"), {"done.htm": b"<p>done</p>",
                                     "changed.htm": b"<p>changed</p>",
                                     "new.htm": b"<p>new</p>"})
        write_tree(self.path("out"), {"done.txt": b"kept", "changed.txt": b"old"})
        for name, seconds in (("in/done.htm", 1000), ("out/done.txt", 2000),
                              ("in/changed.htm", 2000), ("out/changed.txt", 1000)):
            os.utime(self.path(name), (seconds, seconds))
        done = run_dask_command(["--workers", "1", "--update", "--options",
                                 "/LF", "in", "out"], self.work)
        self.assertEqual(0, done.returncode, done.stderr)
        self.assertEqual(b"kept", read(self.path("out", "done.txt")))
        self.assertEqual(kalmotex.convert_bytes(b"<p>changed</p>", "/LF"),
                         read(self.path("out", "changed.txt")))
        self.assertEqual(kalmotex.convert_bytes(b"<p>new</p>", "/LF"),
                         read(self.path("out", "new.txt")))
        counts = summary(done.stdout)
        self.assertIsNotNone(counts, done.stdout)
        self.assertEqual((3, 2, 1, 1), (counts["pages"], counts["converted"],
                                        counts["up_to_date"],
                                        counts["overwritten"]))

    def test_keep_extension_converts_index_htm_and_index_html(self):
        write_tree(self.path("in"), {"index.htm": b"<p>one</p>",
                                     "index.html": b"<p>two</p>"})
        done = run_dask_command(["--workers", "1", "--keep-extension",
                                 "--options", "/LF", "in", "out"], self.work)
        self.assertEqual(0, done.returncode, done.stderr)
        self.assertEqual(kalmotex.convert_bytes(b"<p>one</p>", "/LF"),
                         read(self.path("out", "index.htm.txt")))
        self.assertEqual(kalmotex.convert_bytes(b"<p>two</p>", "/LF"),
                         read(self.path("out", "index.html.txt")))

    def test_a_task_dask_gives_up_on_fails_its_pages(self):
        """The worker that reads a page is killed; Dask, allowed no failure,
        gives up on that task: its page is reported failed, the others are
        converted, and the command ends with 1."""
        write_tree(self.path("in"), {"a.htm": b"<p>first</p>",
                                     "b.htm": b"<p>second</p>"})
        # The last page, alone in its task, is a named pipe: its reader
        # waits there until killed.
        stuck = self.path("in", "z.htm")
        os.mkfifo(stuck)
        children = Children()
        self.addCleanup(children.stop)
        run = children.start(
            [PYTHON, "-m", "kalmotex.dask", "--workers", "1", "--task-bytes",
             "1", "--options", "/LF", "in", "out"],
            cwd=self.work, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
            # No failure allowed, and no task sent to a worker before a
            # thread of it is free: only the task of the pipe is lost.
            env=clean_environment(
                self.work, DASK_DISTRIBUTED__SCHEDULER__ALLOWED_FAILURES="0",
                DASK_DISTRIBUTED__SCHEDULER__WORKER_SATURATION="1.0"))
        # Once a reader waits, the test opens the other end (and writes
        # nothing): the reader's open returns, and it waits in read with
        # the pipe among its open files.
        writer = open_pipe_writer(stuck, COMMAND_SECONDS,
                                  "a worker to open the pipe")
        self.addCleanup(os.close, writer)
        readers = []

        def reader_found():
            readers[:] = [pid for pid in processes_reading(stuck)
                          if pid != os.getpid()]
            return bool(readers)
        wait_for(reader_found, 30, "the worker reading the pipe")
        for pid in readers:
            os.kill(pid, signal.SIGKILL)
        out, err = run.communicate(timeout=COMMAND_SECONDS)
        self.assertEqual(1, run.returncode, err)
        self.assertIn("failed: %s: KilledWorker" % stuck, err.decode())
        self.assertEqual(["a.txt", "b.txt"], files_below(self.path("out")), err)
        counts = summary(out.decode())
        self.assertIsNotNone(counts, out)
        self.assertEqual((3, 2, 1), (counts["pages"], counts["converted"],
                                     counts["failed"]))

    def test_no_process_of_the_run_holds_its_output_after_it_ends(self):
        """Once the command has ended, its output and error pipes are
        closed: no worker, nor the process the workers were forked from,
        still holds them, so a caller that reads them is not kept
        waiting."""
        write_tree(self.path("in"), {"a.htm": b"<p>first</p>",
                                     "b.htm": b"<p>second</p>"})
        children = Children()
        self.addCleanup(children.stop)
        run = children.start(
            [PYTHON, "-m", "kalmotex.dask", "--workers", "2", "--options",
             "/LF", "in", "out"],
            cwd=self.work, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
            env=clean_environment(self.work))
        run.wait(timeout=COMMAND_SECONDS)
        self.assertEqual(0, run.returncode)
        for pipe in (run.stdout, run.stderr):
            os.set_blocking(pipe.fileno(), False)
            try:
                while os.read(pipe.fileno(), 65536):
                    pass
            except BlockingIOError:
                self.fail("a process of the run still holds its output")
        self.assertEqual(["a.txt", "b.txt"], files_below(self.path("out")))

def processes_reading(path):
    """The processes that have path open."""
    pids = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            descriptors = os.listdir("/proc/%s/fd" % pid)
            if any(os.readlink("/proc/%s/fd/%s" % (pid, fd)) == path
                   for fd in descriptors):
                pids.append(int(pid))
        except OSError:  # gone, or not ours to look at
            continue
    return pids


class Bags(unittest.TestCase):
    def test_convert_bag_on_two_workers_is_convert(self):
        pages = [html for _, html in e2e_inputs()]
        pages += [html.decode("utf-8", "replace") for html in pages[:20]]
        with LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                          host="127.0.0.1", dashboard_address=None) as cluster, \
                Client(cluster):
            bag = dask.bag.from_sequence(pages, npartitions=6)
            texts = kalmotex.dask.convert_bag(bag, "/WIDTH=70").compute()
        self.assertEqual([kalmotex.convert(html, "/WIDTH=70") for html in pages],
                         texts)

    def test_bad_options_refused_at_once(self):
        bag = dask.bag.from_sequence([b"<p>x"], npartitions=1)
        self.assertRaises(kalmotex.OptionsError, kalmotex.dask.convert_bag,
                          bag, "/NOSUCHWORD")


if __name__ == "__main__":
    unittest.main()
