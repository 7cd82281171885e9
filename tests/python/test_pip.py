"""The package as pip installs it, offline: from a copy of the source tree
as a clone holds it, into a fresh virtual environment that sees the
system's packages (Dask among them); and as a wheel, installed into a
second environment."""
import glob
import os
import shutil
import subprocess
import unittest
import zipfile

from kalmotex_testing import BUILD_DIR, PYTHON, TEST_DATA, clean_environment

SOURCE = os.path.dirname(os.path.abspath(TEST_DATA))
# Building the library from nothing takes minutes on a busy machine.
BUILD_SECONDS = 1500
RUN_SECONDS = 120

# Run by each environment's interpreter from a directory of its own: where
# the package lies, its version, the shipped defaults' text of a page, and
# the Dask part importing.
CHECK_SCRIPT = """
import sys
import kalmotex, kalmotex.dask
print(kalmotex.__file__)
print(kalmotex.__version__, flush=True)
sys.stdout.buffer.write(kalmotex.convert_bytes(
    b"<html><body><p>caf&eacute; &ndash; <b>tea</b></p></body></html>\\n"))
"""


def copy_clone(target):
    """Copies the files a clone of the source holds (those git tracks, and
    new ones it does not ignore) to target."""
    listed = subprocess.run(
        ["git", "-C", SOURCE, "ls-files", "-z", "--cached", "--others",
         "--exclude-standard"], check=True, capture_output=True).stdout
    for name in listed.decode().split("\0"):
        path = os.path.join(SOURCE, name)
        if not name or not os.path.isfile(path):
            continue
        os.makedirs(os.path.join(target, os.path.dirname(name)), exist_ok=True)
        shutil.copy2(path, os.path.join(target, name))


class PipInstall(unittest.TestCase):
    def setUp(self):
        self.work = os.path.join(BUILD_DIR, "python", "pip-test")
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.work)
        self.environment = clean_environment(self.work, CMAKE_BUILD_PARALLEL_LEVEL="2")
        del self.environment["PYTHONPATH"]
        # Repeated runs compile the same files at the same paths: the
        # compiler cache of the user running the tests serves them.
        if shutil.which("ccache"):
            cache = subprocess.run(["ccache", "-k", "cache_dir"],
                                   capture_output=True, text=True).stdout.strip()
            if cache:
                self.environment["CMAKE_CXX_COMPILER_LAUNCHER"] = "ccache"
                self.environment["CCACHE_DIR"] = cache

    def run_in(self, argv, seconds, cwd=None):
        done = subprocess.run(argv, cwd=cwd or self.work, env=self.environment,
                              stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=seconds)
        self.assertEqual(0, done.returncode,
                         b"%s\n%s" % (done.stdout[-4000:], done.stderr[-4000:]))
        return done.stdout

    def make_environment(self, name):
        """A virtual environment that sees the system's packages; gives its
        interpreter."""
        where = os.path.join(self.work, name)
        self.run_in([PYTHON, "-m", "venv", "--system-site-packages", where],
                    RUN_SECONDS)
        return os.path.join(where, "bin", "python")

    def check_installed(self, python):
        """The package that python imports lies in its environment and
        converts with the shipped defaults, which are built in: no init file
        lies anywhere in the environment."""
        elsewhere = os.path.join(self.work, "elsewhere")
        os.makedirs(elsewhere, exist_ok=True)
        where, version, text = self.run_in(
            [python, "-c", CHECK_SCRIPT], RUN_SECONDS, cwd=elsewhere).split(b"\n", 2)
        environment = os.path.dirname(os.path.dirname(python))
        self.assertTrue(where.decode().startswith(environment + os.sep), where)
        with open(os.path.join(SOURCE, "VERSION")) as source_version:
            self.assertEqual(source_version.read().strip(), version.decode())
        # /UTF8 /HTML5 /LF and the entity lines of the shipped init file.
        self.assertEqual("\ncafé – tea\n\n".encode(), text)
        left = [os.path.join(top, name) for top, _, names in os.walk(environment)
                for name in names if name.upper().endswith(".INI")]
        self.assertEqual([], left)

    def test_pip_install_and_a_wheel_from_a_clone(self):
        clone = os.path.join(self.work, "clone")
        copy_clone(clone)
        first = self.make_environment("first")
        self.run_in([first, "-m", "pip", "install", "--no-index",
                     "--no-build-isolation", clone], BUILD_SECONDS)
        self.check_installed(first)

        wheels = os.path.join(self.work, "wheels")
        self.run_in([first, "-m", "pip", "wheel", "--no-index", "--no-deps",
                     "--no-build-isolation", "--wheel-dir", wheels, clone],
                    BUILD_SECONDS)
        [wheel] = glob.glob(os.path.join(wheels, "kalmotex-*.whl"))
        with zipfile.ZipFile(wheel) as archive:
            names = archive.namelist()
        self.assertIn("kalmotex/__init__.py", names)
        self.assertEqual([], [name for name in names
                              if name.upper().endswith(".INI")])
        second = self.make_environment("second")
        self.run_in([second, "-m", "pip", "install", "--no-index", wheel],
                    RUN_SECONDS)
        self.check_installed(second)


if __name__ == "__main__":
    unittest.main()
