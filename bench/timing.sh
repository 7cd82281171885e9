# Timing helpers shared by the benchmark scripts.  median and peak use
# runs (hyperfine runs per median) and timing_json (a scratch file), which
# the script sets before it calls them.

# Sets kx, the binary to measure: $BENCH_KALMOTEX, else the Release build
# made in build-bench/ under top (the program's own defaults).
release_binary() {
  if [ -n "${BENCH_KALMOTEX:-}" ]; then
    kx=$BENCH_KALMOTEX
    return
  fi
  cmake -S "$top" -B "$top/build-bench" -DCMAKE_BUILD_TYPE=Release -DKALMOTEX_PYTHON=OFF >/dev/null
  cmake --build "$top/build-bench" -j2 --target kalmotex >/dev/null 2>&1
  kx="$top/build-bench/no-init/bin/kalmotex"
}

median() {  # dir command -> seconds
  hyperfine -N --runs "$runs" --warmup 1 --prepare "bash -c 'rm -f $1/*.TXT'" \
    --export-json "$timing_json" "bash -c 'cd $1 && $2 >/dev/null'" >/dev/null 2>&1
  python3 -c "import json;print(json.load(open('$timing_json'))['results'][0]['median'])"
}

peak() {  # dir command -> KiB
  (cd "$1" && rm -f ./*.TXT && /usr/bin/time -f '%M' bash -c "$2 >/dev/null" 2>&1 | tail -n 1)
}
