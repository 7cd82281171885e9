#!/usr/bin/env bash
# Installs what the build and the tests need on a fresh Debian machine:
# the compiler, CMake, pkg-config, GoogleTest and utf8proc, groff and
# Python for two of the tests, and for the Python module Debian's own
# interpreter with its headers, pybind11, Dask and Dask's distributed
# scheduler (plus python html2text, BeautifulSoup and lxml, the peers of
# bench/python_bench.py), Debian's venv, pip, setuptools and wheel for the
# pip build of the package, and clang with libFuzzer's runtime for the
# fuzzing harnesses.  Does nothing when everything is there already; uses
# sudo when not run as root.
set -euo pipefail
need=()
command -v g++ >/dev/null || need+=(g++)
command -v cmake >/dev/null || need+=(cmake)
command -v pkg-config >/dev/null || need+=(pkg-config)
command -v clang++ >/dev/null || need+=(clang)
[ -e /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
[ -e /usr/include/utf8proc.h ] || need+=(libutf8proc-dev)
# The tests check the manual page with groff and the shipped init file with
# the script that makes it.
command -v groff >/dev/null || need+=(groff-base)
# The Python packages belong to /usr/bin/python3, whatever python3 comes
# first on PATH; the build and the tests use that interpreter.
for package in python3 python3-dev pybind11-dev python3-dask \
               python3-distributed python3-fsspec python3-html2text \
               python3-bs4 python3-lxml python3-venv python3-pip \
               python3-setuptools python3-wheel; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null |
    grep -q 'install ok installed' || need+=("$package")
done
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
install() {
  "${as_root[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq "$@" >/dev/null
}
[ ${#need[@]} -eq 0 ] || install "${need[@]}"

# libFuzzer's runtime comes in a package of its own on some systems: when
# clang cannot link a fuzzing program, the package of its version is added.
probe=$(mktemp -d /tmp/kxprobeXXXXXX)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' \
  > "$probe/p.cc"
if ! clang++ -fsanitize=fuzzer "$probe/p.cc" -o "$probe/p" 2>/dev/null; then
  major=$(clang++ --version | sed -n 's/.*version \([0-9]*\).*/\1/p' | head -n 1)
  install "libclang-rt-$major-dev"
fi
