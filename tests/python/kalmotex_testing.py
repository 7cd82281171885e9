"""Helpers of the Python tests: the end-to-end inputs, the build tree's
program, and child processes that never outlive a test."""
import glob
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

TEST_DATA = os.environ["KALMOTEX_TEST_DATA"]
PROGRAM = os.environ["KALMOTEX_PROGRAM"]
BUILD_DIR = os.path.dirname(os.path.dirname(PROGRAM))
PYTHON = sys.executable

# Every child process a test waits for gets at most this long.
COMMAND_SECONDS = 120


# The Dask command's closing line.
SUMMARY = re.compile(
    r"^(?P<pages>\d+) pages: (?P<converted>\d+) converted, (?P<skipped>\d+) "
    r"skipped, (?P<failed>\d+) failed, (?P<up_to_date>\d+) up to date; "
    r"(?P<warned>\d+) with warnings, (?P<overwritten>\d+) overwritten; "
    r"(?P<bytes_in>\d+) bytes in, (?P<bytes_out>\d+) bytes out; "
    r"(?P<cluster>[0-9.]+) seconds on the cluster, (?P<all>[0-9.]+) in all$",
    re.M)


def summary(stdout):
    """The counts of the Dask command's closing line by name, as ints
    (the two times as floats); None when there is no such line."""
    found = SUMMARY.search(stdout)
    if found is None:
        return None
    return {name: (float(value) if name in ("cluster", "all") else int(value))
            for name, value in found.groupdict().items()}


def e2e_inputs():
    """The HTML inputs of the end-to-end cases, as (name, bytes), sorted."""
    pattern = os.path.join(TEST_DATA, "e2e", "cases", "*", "in", "**", "*")
    inputs = []
    for path in sorted(glob.glob(pattern, recursive=True)):
        if os.path.isfile(path) and path.lower().endswith((".htm", ".html")):
            with open(path, "rb") as page:
                name = os.path.relpath(path, os.path.join(TEST_DATA, "e2e", "cases"))
                inputs.append((name, page.read()))
    return inputs


def clean_environment(home, **extra):
    """An environment in which no init file of the user's is found and the
    build tree's package comes first."""
    environment = {
        "PATH": "/usr/bin:/bin",
        "HOME": home,
        "PYTHONPATH": os.environ["PYTHONPATH"],
        "PYTHONDONTWRITEBYTECODE": "1",
    }
    environment.update(extra)
    return environment


def run_program(words, html, work):
    """Runs the build tree's program on html saved as PAGE.HTM in an empty
    directory below work; gives its output file's bytes (None when it wrote
    none) and the finished process."""
    directory = tempfile.mkdtemp(dir=work)
    with open(os.path.join(directory, "PAGE.HTM"), "wb") as page:
        page.write(html)
    done = subprocess.run([PROGRAM, "PAGE.HTM"] + words, cwd=directory,
                          env=clean_environment(directory),
                          stdin=subprocess.DEVNULL, capture_output=True,
                          timeout=COMMAND_SECONDS)
    output = os.path.join(directory, "PAGE.OUT")
    if not os.path.exists(output):
        return None, done
    with open(output, "rb") as text:
        return text.read(), done


def run_dask_command(arguments, cwd, **environment):
    """Runs python3 -m kalmotex.dask to its end."""
    return subprocess.run(
        [PYTHON, "-m", "kalmotex.dask"] + arguments, cwd=cwd,
        env=clean_environment(cwd, **environment), stdin=subprocess.DEVNULL,
        capture_output=True, text=True, timeout=COMMAND_SECONDS)


class Children:
    """Child processes started in their own process groups; stop() ends
    every one still running, with SIGTERM and then SIGKILL."""

    def __init__(self):
        self.processes = []

    def start(self, argv, **options):
        process = subprocess.Popen(argv, start_new_session=True,
                                   stdin=subprocess.DEVNULL, **options)
        self.processes.append(process)
        return process

    def stop(self):
        for process in self.processes:
            if process.poll() is None:
                os.killpg(process.pid, signal.SIGTERM)
        deadline = time.monotonic() + 10
        for process in self.processes:
            try:
                process.wait(max(0.1, deadline - time.monotonic()))
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()


def wait_for(predicate, seconds, what):
    """Waits until predicate() is true; fails after seconds."""
    deadline = time.monotonic() + seconds
    while not predicate():
        if time.monotonic() > deadline:
            raise AssertionError("gave up waiting for " + what)
        time.sleep(0.05)


def open_pipe_writer(path, seconds, what):
    """Opens the named pipe at path for writing once a reader waits on it
    (a reader's open returns then); gives the descriptor, non-blocking."""
    writer = []

    def reader_waits():
        try:
            writer.append(os.open(path, os.O_WRONLY | os.O_NONBLOCK))
        except OSError:  # ENXIO: nobody reads the pipe yet
            return False
        return True
    wait_for(reader_waits, seconds, what)
    return writer[0]
