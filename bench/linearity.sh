#!/usr/bin/env bash
# Checks that the cost of a run grows linearly with its input: each input is
# converted at size N and 2N (a long page, one table of many rows, many
# small files in one directory), and the ratio of the median times must stay
# at most 2.2.  Also measures how a collection spreads over the cores with
# xargs -P.  Needs bench/run.sh's page corpus (it builds it when missing).
# Never run by the test command.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
work=${BENCH_DIR:-/tmp/kalmotex-bench}
runs=${BENCH_RUNS:-3}
[ -d "$work/pages" ] || BENCH_ONLY_CORPORA=1 "$here/run.sh"
command -v hyperfine >/dev/null || { apt-get update -qq && apt-get install -y -qq hyperfine >/dev/null; }
cmake -S "$top" -B "$top/build-bench" -DCMAKE_BUILD_TYPE=Release -DKALMOTEX_PYTHON=OFF >/dev/null
cmake --build "$top/build-bench" -j2 --target kalmotex >/dev/null 2>&1
kx="$top/build-bench/no-init/bin/kalmotex"
lin="$work/linearity"
mkdir -p "$lin"

make_input() {  # kind size dir
  local kind=$1 size=$2 dir=$3
  [ -d "$dir" ] && return
  mkdir -p "$dir"
  case $kind in
    long) python3 "$here/make_corpora.py" long "$size" "$work/pages" "$dir/LONG.HTM" ;;
    rows) python3 "$here/make_corpora.py" rows "$size" "$dir/ROWS.HTM" ;;
    small) python3 "$here/make_corpora.py" small "$size" "$work/pages" "$dir" ;;
  esac
}

timing_json="$lin/last.json"
. "$here/timing.sh"

printf '%-7s %8s %8s %10s %10s %7s %10s\n' input N 2N "N s" "2N s" ratio "peak MiB"
status=0
for spec in "long 10 20" "rows 50000 100000" "small 5000 10000"; do
  set -- $spec
  kind=$1 n=$2 n2=$3
  make_input "$kind" "$n" "$lin/$kind-$n"
  make_input "$kind" "$n2" "$lin/$kind-$n2"
  case $kind in
    long) cmd="$kx LONG.HTM /EXT=.TXT" ;;
    rows) cmd="$kx ROWS.HTM /EXT=.TXT" ;;
    small) cmd="$kx \"*.HTM\" /EXT=.TXT" ;;
  esac
  t1=$(median "$lin/$kind-$n" "$cmd")
  t2=$(median "$lin/$kind-$n2" "$cmd")
  kib=$(peak "$lin/$kind-$n2" "$cmd")
  verdict=$(python3 -c "r=$t2/$t1;print(f'{r:7.2f}', 'ok' if r <= 2.2 else 'NOT LINEAR')")
  printf '%-7s %8s %8s %10.3f %10.3f %s %10.1f\n' "$kind" "$n" "$n2" "$t1" "$t2" "$verdict" \
    "$(python3 -c "print($kib/1024)")"
  case $verdict in *NOT*) status=1 ;; esac
done

# A collection spread over the cores: four directories of small files,
# one after the other, then two at a time with xargs -P2.
for d in 1 2 3 4; do
  [ -d "$lin/spread/D$d" ] || python3 "$here/make_corpora.py" small 2500 "$work/pages" "$lin/spread/D$d"
done
cores=$(nproc)
one=$(hyperfine -N --runs "$runs" --prepare "bash -c 'rm -f $lin/spread/D*/*.TXT'" \
  --export-json "$lin/last.json" \
  "bash -c 'for d in $lin/spread/D*; do (cd \$d && $kx \"*.HTM\" /EXT=.TXT >/dev/null); done'" \
  >/dev/null 2>&1; python3 -c "import json;print(json.load(open('$lin/last.json'))['results'][0]['median'])")
many=$(hyperfine -N --runs "$runs" --prepare "bash -c 'rm -f $lin/spread/D*/*.TXT'" \
  --export-json "$lin/last.json" \
  "bash -c 'ls -d $lin/spread/D* | xargs -P$cores -I{} sh -c \"cd {} && $kx \\\"*.HTM\\\" /EXT=.TXT >/dev/null\"'" \
  >/dev/null 2>&1; python3 -c "import json;print(json.load(open('$lin/last.json'))['results'][0]['median'])")
python3 -c "print(f'spread: 4 x 2500 files, one run at a time {$one:.3f} s, xargs -P$cores {$many:.3f} s, speed-up {$one/$many:.2f}')"
exit $status
