#!/usr/bin/env bash
# Counts the instructions a Release build of kalmotex executes on the
# benchmark corpora (callgrind), per input byte and, for the tables file, per
# table cell.  Unlike wall-clock times these figures do not move with the
# load of the machine, so they are the measure to compare two builds by.
# The attribute tables (attrs) are counted beside the same tables without
# attributes (attrs-bare), with the ratio of the two:
#
#   bench/instructions.sh [BINARY] [OPTIONS...]
#
# Needs valgrind and bench/run.sh's corpora (built when missing).  Never run
# by the test command.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
work=${BENCH_DIR:-/tmp/kalmotex-bench}
command -v valgrind >/dev/null || { apt-get update -qq && apt-get install -y -qq valgrind >/dev/null; }
[ -d "$work/attrs-bare" ] || BENCH_ONLY_CORPORA=1 "$here/run.sh"
if [ $# -gt 0 ]; then
  kx=$(realpath "$1")
  shift
else
  cmake -S "$top" -B "$top/build-bench" -DCMAKE_BUILD_TYPE=Release -DKALMOTEX_PYTHON=OFF >/dev/null
  cmake --build "$top/build-bench" -j2 --target kalmotex >/dev/null 2>&1
  kx="$top/build-bench/no-init/bin/kalmotex"
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

printf '%-10s %14s %12s %10s %12s\n' corpus instructions "input bytes" "per byte" "per cell"
for corpus in pages big tables attrs attrs-bare; do
  mkdir -p "$scratch/$corpus"
  cp "$work/$corpus"/*.HTM "$scratch/$corpus/"
  bytes=$(cat "$scratch/$corpus"/*.HTM | wc -c)
  cells=$(cat "$scratch/$corpus"/*.HTM | grep -o -i '<t[dh][ >]' | wc -l)
  (cd "$scratch/$corpus" && KALMOTEX= valgrind --tool=callgrind \
     --callgrind-out-file="$scratch/$corpus.cg" "$kx" "*.HTM" /EXT=.TXT "$@" \
     >/dev/null 2>&1 </dev/null)
  total=$(sed -n 's/^summary: //p' "$scratch/$corpus.cg")
  echo "$total" >"$scratch/$corpus.total"
  python3 - "$corpus" "$total" "$bytes" "$cells" <<'PY'
import sys
corpus, total, size, cells = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
tables = corpus in ("tables", "attrs", "attrs-bare")
per_cell = f"{total / cells:12.0f}" if tables and cells else f"{'-':>12}"
print(f"{corpus:<10} {total:14,d} {size:12,d} {total / size:10.1f} {per_cell}")
PY
done
python3 -c "import sys; print(f'attrs / attrs-bare: {int(sys.argv[1]) / int(sys.argv[2]):.3f}x the instructions')" \
  "$(cat "$scratch/attrs.total")" "$(cat "$scratch/attrs-bare.total")"
