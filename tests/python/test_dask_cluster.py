"""kalmotex.dask on a cluster started as on several machines: dask-scheduler
and dask-worker processes on 127.0.0.1, the command given --scheduler; a
worker killed in the middle of a run, workers that cannot convert, and no
worker at all."""
import json
import os
import shutil
import signal
import subprocess
import tempfile
import unittest

from distributed import Client, get_task_stream

import kalmotex
from kalmotex_testing import (COMMAND_SECONDS, PYTHON, Children,
                              clean_environment, e2e_inputs, open_pipe_writer,
                              summary, wait_for)

OPTIONS = "/WIDTH=72 /UTF8 /HTML5 /LF"


class Scheduler(unittest.TestCase):
    """A dask-scheduler on 127.0.0.1, and workers a test starts for it."""

    def setUp(self):
        self.work = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.work)
        self.children = Children()
        self.addCleanup(self.children.stop)
        self.environment = clean_environment(self.work)
        scheduler_file = os.path.join(self.work, "scheduler.json")
        self.start("scheduler", "distributed.cli.dask_scheduler",
                   "--host", "127.0.0.1", "--port", "0", "--no-dashboard",
                   "--scheduler-file", scheduler_file)
        wait_for(lambda: os.path.exists(scheduler_file), 60, "the scheduler")
        wait_for(lambda: os.path.getsize(scheduler_file) > 0, 10, "its address")
        with open(scheduler_file) as description:
            self.address = json.load(description)["address"]
        self.assertTrue(self.address.startswith("tcp://127.0.0.1:"), self.address)
        self.client = Client(self.address, timeout="60s")
        self.addCleanup(self.client.close)

    def start(self, name, module, *arguments, environment=None):
        log = open(os.path.join(self.work, name + ".log"), "wb")
        self.addCleanup(log.close)
        return self.children.start([PYTHON, "-m", module] + list(arguments),
                                   cwd=self.work,
                                   env=environment or self.environment,
                                   stdout=log, stderr=subprocess.STDOUT)

    def start_workers(self, names, environment=None):
        """Single-threaded workers without a nanny: a killed worker stays
        dead, as a lost machine does."""
        for name in names:
            self.start("worker-" + name, "distributed.cli.dask_worker",
                       self.address, "--host", "127.0.0.1", "--nthreads", "1",
                       "--no-nanny", "--no-dashboard", "--name", name,
                       "--local-directory", os.path.join(self.work, name),
                       environment=environment)
        self.client.wait_for_workers(len(names), timeout=60)

    def write_inputs(self, files):
        for name, data in files.items():
            path = os.path.join(self.work, "in", name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as page:
                page.write(data)

    def run_command(self, *words):
        return subprocess.run(
            [PYTHON, "-m", "kalmotex.dask", "--scheduler", self.address]
            + list(words) + ["in", "out"], cwd=self.work, env=self.environment,
            stdin=subprocess.DEVNULL, capture_output=True, text=True,
            timeout=COMMAND_SECONDS)


class TwoWorkers(Scheduler):
    def setUp(self):
        super().setUp()
        self.start_workers(["one", "two"])

    def write_pages(self):
        """The end-to-end inputs below in/; gives {output name: text} of
        those that give a text (the others are skipped) and the number of
        pages."""
        expected = {}
        pages = e2e_inputs()
        for name, html in pages:
            path = os.path.join(self.work, "in", name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as page:
                page.write(html)
            text = kalmotex.convert_bytes(html, OPTIONS)
            if text:
                expected[os.path.splitext(name)[0] + ".txt"] = text
        return expected, len(pages)

    def command(self):
        return [PYTHON, "-m", "kalmotex.dask", "--scheduler", self.address,
                "--options", OPTIONS, "--task-bytes", "20000", "in", "out"]

    def written(self):
        """{output name: bytes} of every file below out/."""
        texts = {}
        root = os.path.join(self.work, "out")
        for top, _, names in os.walk(root):
            for name in names:
                with open(os.path.join(top, name), "rb") as text:
                    texts[os.path.relpath(os.path.join(top, name), root)] = text.read()
        return texts

    def test_command_with_scheduler_writes_what_convert_bytes_gives(self):
        expected, pages = self.write_pages()
        with get_task_stream(client=self.client) as tasks:
            done = subprocess.run(self.command(), cwd=self.work,
                                  env=self.environment,
                                  stdin=subprocess.DEVNULL, capture_output=True,
                                  text=True, timeout=COMMAND_SECONDS)
        self.assertEqual(0, done.returncode, done.stderr)
        self.assertEqual(expected, self.written())
        counts = summary(done.stdout)
        self.assertIsNotNone(counts, done.stdout)
        self.assertEqual((pages, len(expected), 0),
                         (counts["pages"], counts["converted"], counts["failed"]))
        # The work was spread: both workers ran conversion tasks.
        self.assertEqual(set(self.client.scheduler_info()["workers"]),
                         set(task["worker"] for task in tasks.data
                             if task["key"].startswith("convert_pages")))

    def test_worker_killed_in_the_middle_of_a_run(self):
        expected, pages = self.write_pages()
        # The last page is a named pipe: the task that reads it waits until
        # the test writes the page, which it does once that task's worker
        # is dead and the other worker has opened the pipe again.
        last = os.path.join(self.work, "in", "zzzz_last.htm")
        os.mkfifo(last)
        html = b"<h1>Last</h1><p>written after a worker died</p>"
        expected["zzzz_last.txt"] = kalmotex.convert_bytes(html, OPTIONS)
        run = self.children.start(self.command(), cwd=self.work,
                                  env=self.environment, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE)

        wait_for(lambda: len(self.written()) >= len(expected) - 1, 60,
                 "every other page")
        busy = []

        def one_worker_waits():
            busy[:] = [worker for worker, keys in self.client.processing().items()
                       if keys]
            return len(busy) == 1
        wait_for(one_worker_waits, 30, "the worker reading the pipe")
        pid = self.client.run(os.getpid, workers=busy)[busy[0]]
        os.kill(pid, signal.SIGKILL)
        wait_for(lambda: len(self.client.scheduler_info()["workers"]) == 1, 30,
                 "the scheduler to lose the worker")
        self.assertIsNone(run.poll(), "the run ended before the worker died")

        writer = open_pipe_writer(last, 60, "the other worker to open the pipe")
        os.set_blocking(writer, True)
        os.write(writer, html)
        os.close(writer)

        out, err = run.communicate(timeout=COMMAND_SECONDS)
        self.assertEqual(0, run.returncode, err)
        self.assertEqual(expected, self.written())
        counts = summary(out.decode())
        self.assertIsNotNone(counts, out)
        self.assertEqual((pages + 1, len(expected), 0),
                         (counts["pages"], counts["converted"], counts["failed"]))

    def test_task_sizes_follow_the_cluster(self):
        """By default each worker thread gets several tasks: 100 pages of
        100 kB on two threads are not cut into two tasks of 5 MB."""
        paragraph = b"<p>" + b"word " * 19 + b"</p>\n"  # 103 bytes
        page = b"<html><body>\n" + paragraph * 970 + b"</body></html>\n"
        self.assertTrue(99000 < len(page) < 101000, len(page))
        self.write_inputs({"p%03d.htm" % n: page for n in range(100)})
        with get_task_stream(client=self.client) as tasks:
            done = self.run_command("--options", "/LF")
        self.assertEqual(0, done.returncode, done.stderr)
        counts = summary(done.stdout)
        self.assertEqual(100, counts["converted"], done.stdout)
        ran = [task for task in tasks.data
               if task["key"].startswith("convert_pages")]
        self.assertLessEqual(3 * 2, len(ran))


class NoWorkerThatConverts(Scheduler):
    """The command never waits for ever: without a worker that can convert
    it gives up after --timeout seconds, says why and ends with 1."""

    def setUp(self):
        super().setUp()
        self.write_inputs({"a.htm": b"<p>a page</p>\n"})

    def assert_gave_up(self, done, why):
        self.assertEqual(1, done.returncode, done.stderr)
        self.assertIn("python3 -m kalmotex.dask: gave up: " + why, done.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.work, "out", "a.txt")))

    def test_no_worker(self):
        done = self.run_command("--timeout", "2")
        self.assert_gave_up(done, "no worker joined the scheduler at %s in 2 "
                            "seconds" % self.address)

    def test_workers_that_cannot_import_kalmotex(self):
        # The build tree's package is not on this worker's path.
        self.start_workers(["bare"], environment=clean_environment(
            self.work, PYTHONPATH=""))
        bare = list(self.client.scheduler_info()["workers"])
        done = self.run_command("--timeout", "2")
        self.assertIn("python3 -m kalmotex.dask: worker %s cannot import "
                      "kalmotex (ModuleNotFoundError: No module named "
                      "'kalmotex'); it gets no pages" % bare[0], done.stderr)
        self.assert_gave_up(done, "no worker of the scheduler at %s can import "
                            "kalmotex" % self.address)

    def test_every_worker_lost_in_the_middle_of_a_run(self):
        # The page is a named pipe; the worker that waits to read it is
        # killed, and no other worker is left.
        stuck = os.path.join(self.work, "in", "z.htm")
        os.mkfifo(stuck)
        self.start_workers(["only"])
        pid = self.client.run(os.getpid)
        run = self.children.start(
            [PYTHON, "-m", "kalmotex.dask", "--scheduler", self.address,
             "--timeout", "3", "--task-bytes", "1", "in", "out"],
            cwd=self.work, env=self.environment, stdout=subprocess.PIPE,
            stderr=subprocess.PIPE)
        wait_for(lambda: os.path.exists(os.path.join(self.work, "out", "a.txt")),
                 60, "the first page")
        writer = open_pipe_writer(stuck, 60, "the worker to open the pipe")
        self.addCleanup(os.close, writer)
        os.kill(list(pid.values())[0], signal.SIGKILL)
        out, err = run.communicate(timeout=COMMAND_SECONDS)
        self.assertEqual(1, run.returncode, err)
        self.assertIn("python3 -m kalmotex.dask: gave up: every worker was "
                      "lost (1 at the start), and no page was converted in 3 "
                      "seconds; 1 pages not converted", err.decode())
        counts = summary(out.decode())
        self.assertEqual((2, 1, 1), (counts["pages"], counts["converted"],
                                     counts["failed"]), out)


if __name__ == "__main__":
    unittest.main()
