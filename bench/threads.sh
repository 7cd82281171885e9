#!/usr/bin/env bash
# One run over the benchmark's 300 pages (outputs written beside them, as a
# user's batch writes them) with the default thread count against
# /THREADS=1, and with the thread counts given as arguments:
#
#   bench/threads.sh [threads ...]
#
# Prints the median seconds of each, its ratio to /THREADS=1 and its peak
# resident size.  The outputs are removed before every run.  Needs
# bench/run.sh's corpora (it builds them when missing).  Never run by the
# test command; run it on idle cores.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
work=${BENCH_DIR:-/tmp/kalmotex-bench}
runs=${BENCH_RUNS:-30}
[ -d "$work/pages" ] || BENCH_ONLY_CORPORA=1 "$here/run.sh"
command -v hyperfine >/dev/null || { apt-get update -qq && apt-get install -y -qq hyperfine >/dev/null; }
# shellcheck source=bench/timing.sh
. "$here/timing.sh"
# BENCH_KALMOTEX names a binary to measure instead of the Release build.
release_binary

scratch=$(mktemp -d /tmp/kxthreadsXXXXXX)
trap 'rm -rf "$scratch"' EXIT
cp "$work"/pages/*.HTM "$scratch/"
timing_json=$scratch/timing.json

printf '%-10s %10s %8s %10s\n' threads "median s" "x one" "peak MiB"
one=""
for threads in 1 default "$@"; do
  cmd="$kx \"*.HTM\" /EXT=.TXT"
  [ "$threads" = default ] || cmd="$cmd /THREADS=$threads"
  seconds=$(median "$scratch" "$cmd")
  [ -n "$one" ] || one=$seconds
  kib=$(peak "$scratch" "$cmd")
  python3 -c "print(f'{\"$threads\":<10} {$seconds:10.4f} {$one / $seconds:8.2f} {$kib / 1024:10.1f}')"
done
