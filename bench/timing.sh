# Timing helpers shared by the benchmark scripts, sourced after they set
# runs (hyperfine runs per median) and timing_json (a scratch file).

median() {  # dir command -> seconds
  hyperfine -N --runs "$runs" --warmup 1 --prepare "bash -c 'rm -f $1/*.TXT'" \
    --export-json "$timing_json" "bash -c 'cd $1 && $2 >/dev/null'" >/dev/null 2>&1
  python3 -c "import json;print(json.load(open('$timing_json'))['results'][0]['median'])"
}

peak() {  # dir command -> KiB
  (cd "$1" && rm -f ./*.TXT && /usr/bin/time -f '%M' bash -c "$2 >/dev/null" 2>&1 | tail -n 1)
}
