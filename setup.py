"""The pip build of the package kalmotex (see pyproject.toml): the extension
kalmotex._kalmotex is built by the project's own CMake build, without its
tests, for the interpreter that runs the build.  The shipped init file's
settings are built into the extension: the package holds no init file."""
import os
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = os.path.dirname(os.path.abspath(__file__))


class CMakeExtension(Extension):
    """An extension whose sources CMake knows."""

    def __init__(self, name, target):
        super().__init__(name, sources=[])
        self.target = target


class BuildWithCMake(build_ext):
    """Configures the CMake build in the build's temporary directory (kept,
    so that a second build only relinks) and builds the module's target."""

    def build_extension(self, ext):
        built = os.path.abspath(self.get_ext_fullpath(ext.name))
        tree = os.path.join(os.path.abspath(self.build_temp), "cmake")
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(
            self.parallel or os.cpu_count() or 1)
        subprocess.run(
            ["cmake", "-S", ROOT, "-B", tree, "-DCMAKE_BUILD_TYPE=Release",
             "-DPython3_EXECUTABLE=" + sys.executable,
             "-DKALMOTEX_BUILD_TESTS=OFF"], check=True)
        subprocess.run(["cmake", "--build", tree, "--target", ext.target,
                        "--parallel", jobs], check=True)
        os.makedirs(os.path.dirname(built), exist_ok=True)
        shutil.copyfile(os.path.join(tree, "python", "kalmotex",
                                     os.path.basename(built)), built)


# The build's own files go to build-pip, beside the CMake build tree that
# developers call build.
setup(ext_modules=[CMakeExtension("kalmotex._kalmotex", "_kalmotex")],
      cmdclass={"build_ext": BuildWithCMake},
      options={"build": {"build_base": "build-pip"}})
