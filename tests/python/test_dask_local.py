"""kalmotex.dask on one machine: which pages a run finds and where their
texts go, whole files only, usage errors, and runs on a local cluster of
two worker processes compared with kalmotex.convert_bytes."""
import os
import re
import shutil
import tempfile
import unittest

import dask.bag
import fsspec
from distributed import Client, LocalCluster
from fsspec.implementations.local import LocalFileSystem

import kalmotex
import kalmotex.dask
from kalmotex.dask import _inputs, _tasks
from kalmotex_testing import e2e_inputs, run_dask_command

SUMMARY = re.compile(r"^(\d+) pages: (\d+) converted \((\d+) bytes in, "
                     r"(\d+) bytes out\), (\d+) with warnings, (\d+) failed, "
                     r"[0-9.]+ seconds$", re.M)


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


class UsageErrors(Work):
    # (label, arguments); each ends with 2 and writes nothing.
    CASES = [
        ("nothing", []),
        ("no_outdir", ["in"]),
        ("workers_not_a_number", ["--workers", "two", "in", "out"]),
        ("no_workers", ["--workers", "0", "in", "out"]),
        ("scheduler_and_workers", ["--scheduler", "tcp://127.0.0.1:1",
                                   "--workers", "2", "in", "out"]),
        ("bad_options", ["--options", "/NOSUCHWORD", "in", "out"]),
        ("file_set_word_in_options", ["--options", "*.HTM", "in", "out"]),
        ("two_inputs_one_output", ["in/x.htm", "in/sub/x.htm", "out"]),
        ("unknown_flag", ["--fast", "in", "out"]),
    ]

    def test_cases(self):
        write_tree(self.work, {"in/x.htm": b"<p>x", "in/sub/x.htm": b"<p>y"})
        for label, arguments in self.CASES:
            with self.subTest(label):
                shutil.rmtree(self.path("out"), ignore_errors=True)
                done = run_dask_command(arguments, self.work)
                self.assertEqual(2, done.returncode, done.stderr)
                self.assertIn("kalmotex.dask", done.stderr)
                self.assertFalse(os.path.exists(self.path("out")))


class LocalCluster2(Work):
    OPTIONS = "/WIDTH=64 /UTF8 /HTML5 /LF"

    def expected_texts(self, pages):
        return {os.path.splitext(name)[0] + ".txt":
                kalmotex.convert_bytes(html, self.OPTIONS)
                for name, html in pages.items()}

    def test_end_to_end_inputs_as_convert_bytes_gives_them(self):
        pages = dict(e2e_inputs())
        write_tree(self.path("in"), pages)
        done = run_dask_command(["--workers", "2", "--task-bytes", "20000",
                                 "--options", self.OPTIONS, "in", "out"],
                                self.work)
        self.assertEqual(0, done.returncode, done.stderr)
        expected = self.expected_texts(pages)
        self.assertEqual(sorted(expected), files_below(self.path("out")))
        for name, text in expected.items():
            with self.subTest(name):
                self.assertEqual(text, read(self.path("out", name)))
        counts = SUMMARY.search(done.stdout)
        self.assertIsNotNone(counts, done.stdout)
        self.assertEqual(
            (len(pages), len(pages), sum(map(len, pages.values())),
             sum(map(len, expected.values())), 0),
            tuple(int(counts.group(n)) for n in (1, 2, 3, 4, 6)))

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

    def test_unreadable_input_among_readable_ones(self):
        pages = {"a/one.htm": b"<p>one</p>", "a/two.html": b"<h1>two</h1>",
                 "b/three.htm": b"<ul><li>three</ul>"}
        write_tree(self.path("in"), pages)
        bad = []
        for label, make in self.unreadable_kinds():
            bad.append(self.path("in", "a", label + ".htm"))
            make(bad[-1])
        done = run_dask_command(["--workers", "2", "--options", self.OPTIONS,
                                 "in", "missing.htm", "out"], self.work)
        self.assertEqual(1, done.returncode, done.stderr)
        for path in bad + ["missing.htm"]:
            self.assertIn("failed: " + path + ": ", done.stderr)
        expected = self.expected_texts(pages)
        self.assertEqual(sorted(expected), files_below(self.path("out")))
        for name, text in expected.items():
            self.assertEqual(text, read(self.path("out", name)))
        counts = SUMMARY.search(done.stdout)
        self.assertIsNotNone(counts, done.stdout)
        self.assertEqual((len(pages) + len(bad) + 1, len(pages), len(bad) + 1),
                         tuple(int(counts.group(n)) for n in (1, 2, 6)))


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
