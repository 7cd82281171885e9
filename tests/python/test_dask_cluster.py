"""kalmotex.dask on a cluster started as on several machines: dask-scheduler
and two dask-worker processes on 127.0.0.1, the command given --scheduler,
and a worker killed in the middle of a run."""
import json
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from distributed import Client, get_task_stream

import kalmotex
from kalmotex_testing import (COMMAND_SECONDS, PYTHON, Children,
                              clean_environment, e2e_inputs, wait_for)

OPTIONS = "/WIDTH=72 /UTF8 /HTML5 /LF"
SUMMARY = re.compile(r"^(\d+) pages: (\d+) converted .* (\d+) failed, ", re.M)


class TwoWorkers(unittest.TestCase):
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
        # Without a nanny a killed worker stays dead, as a lost machine does.
        for name in ("one", "two"):
            self.start("worker-" + name, "distributed.cli.dask_worker",
                       self.address, "--host", "127.0.0.1", "--nthreads", "1",
                       "--no-nanny", "--no-dashboard", "--name", name,
                       "--local-directory", os.path.join(self.work, name))
        self.client = Client(self.address, timeout="60s")
        self.addCleanup(self.client.close)
        self.client.wait_for_workers(2, timeout=60)

    def start(self, name, module, *arguments):
        log = open(os.path.join(self.work, name + ".log"), "wb")
        self.addCleanup(log.close)
        return self.children.start([PYTHON, "-m", module] + list(arguments),
                                   cwd=self.work, env=self.environment,
                                   stdout=log, stderr=subprocess.STDOUT)

    def write_pages(self):
        """The end-to-end inputs below in/; gives {output name: text}."""
        expected = {}
        for name, html in e2e_inputs():
            path = os.path.join(self.work, "in", name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as page:
                page.write(html)
            expected[os.path.splitext(name)[0] + ".txt"] = \
                kalmotex.convert_bytes(html, OPTIONS)
        return expected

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
        expected = self.write_pages()
        with get_task_stream(client=self.client) as tasks:
            done = subprocess.run(self.command(), cwd=self.work,
                                  env=self.environment,
                                  stdin=subprocess.DEVNULL, capture_output=True,
                                  text=True, timeout=COMMAND_SECONDS)
        self.assertEqual(0, done.returncode, done.stderr)
        self.assertEqual(expected, self.written())
        counts = SUMMARY.search(done.stdout)
        self.assertIsNotNone(counts, done.stdout)
        self.assertEqual((len(expected), len(expected), 0),
                         tuple(int(n) for n in counts.groups()))
        # The work was spread: both workers ran conversion tasks.
        self.assertEqual(set(self.client.scheduler_info()["workers"]),
                         set(task["worker"] for task in tasks.data
                             if task["key"].startswith("convert_pages")))

    def test_worker_killed_in_the_middle_of_a_run(self):
        expected = self.write_pages()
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

        writer = []

        def reader_opened():
            try:
                writer.append(os.open(last, os.O_WRONLY | os.O_NONBLOCK))
            except OSError:  # ENXIO: nobody reads the pipe yet
                return False
            return True
        wait_for(reader_opened, 60, "the other worker to open the pipe")
        os.set_blocking(writer[0], True)
        os.write(writer[0], html)
        os.close(writer[0])

        out, err = run.communicate(timeout=COMMAND_SECONDS)
        self.assertEqual(0, run.returncode, err)
        self.assertEqual(expected, self.written())
        counts = SUMMARY.search(out.decode())
        self.assertIsNotNone(counts, out)
        self.assertEqual((len(expected), len(expected), 0),
                         tuple(int(n) for n in counts.groups()))


if __name__ == "__main__":
    unittest.main()
