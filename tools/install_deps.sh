#!/usr/bin/env bash
# Installs what the build and the tests need on a fresh Debian machine:
# the compiler, CMake, pkg-config, GoogleTest and utf8proc (and groff and
# Python for two of the tests).  Does nothing
# when everything is there already; uses sudo when not run as root.
set -euo pipefail
need=()
command -v g++ >/dev/null || need+=(g++)
command -v cmake >/dev/null || need+=(cmake)
command -v pkg-config >/dev/null || need+=(pkg-config)
[ -e /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
[ -e /usr/include/utf8proc.h ] || need+=(libutf8proc-dev)
# The tests check the manual page with groff and the shipped init file with
# the script that makes it.
command -v groff >/dev/null || need+=(groff-base)
command -v python3 >/dev/null || need+=(python3)
[ ${#need[@]} -gt 0 ] || exit 0
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq "${need[@]}" >/dev/null
