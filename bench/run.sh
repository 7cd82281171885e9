#!/usr/bin/env bash
# Throughput and memory benchmark of kalmotex against other text-mode HTML
# converters and a minimal byte pass.  Builds its corpora reproducibly:
#   pages/   about 300 real HTML pages from Debian's python3 documentation
#   big/     one page of about 20 MB made of those pages' bodies
#   tables/  one file of 2000 tables, 10 rows by 6 columns (about 3.6 MB)
#   attrs/   2000 such tables with the attributes of real pages: border and
#            padding on each table, a class on each row, number cells
#            right-aligned with a class (about 4.5 MB); attrs-bare/ holds the
#            same tables without attributes (for bench/instructions.sh, not
#            timed here)
# Needs root for apt-get the first time.  Never run by the test command.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
work=${BENCH_DIR:-/tmp/kalmotex-bench}
runs=${BENCH_RUNS:-5}
mkdir -p "$work"

need=()
for tool in w3m lynx elinks links hyperfine; do
  command -v "$tool" >/dev/null || need+=("$tool")
done
[ -x /usr/bin/time ] || need+=(time)
[ -d /usr/share/doc/python3.11/html ] || need+=(python3.11-doc)
if [ ${#need[@]} -gt 0 ]; then
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null
fi

cmake -S "$top" -B "$top/build-bench" -DCMAKE_BUILD_TYPE=Release -DKALMOTEX_PYTHON=OFF >/dev/null
cmake --build "$top/build-bench" -j2 --target kalmotex >/dev/null 2>&1
kx="$top/build-bench/no-init/bin/kalmotex"
g++ -O2 -o "$work/bytepass" "$here/bytepass.cc"

# Corpora, rebuilt only when missing.
if [ ! -d "$work/pages" ]; then
  mkdir -p "$work/pages"
  n=0
  while IFS= read -r f; do
    n=$((n + 1))
    cp "$f" "$(printf '%s/pages/P%04d.HTM' "$work" "$n")"
    [ "$n" -ge 300 ] && break
  done < <(find /usr/share/doc/python3.11/html -name '*.html' -size +8k | LC_ALL=C sort)
fi
if [ ! -d "$work/big" ]; then
  mkdir -p "$work/big"
  python3 "$here/make_corpora.py" big "$work/pages" "$work/big/BIG.HTM"
fi
if [ ! -d "$work/tables" ]; then
  mkdir -p "$work/tables"
  python3 "$here/make_corpora.py" tables "$work/tables/TABLES.HTM"
fi
for set in attrs attrs-bare; do
  if [ ! -d "$work/$set" ]; then
    mkdir -p "$work/$set"
    name=ATTRS
    [ "$set" = attrs ] || name=BARE
    python3 "$here/make_corpora.py" "$set" "$work/$set/$name.HTM"
  fi
done
[ -z "${BENCH_ONLY_CORPORA:-}" ] || exit 0

# One command line per tool and corpus; every tool writes its text somewhere
# so that the work is really done.  A peer that dumps several files in one
# run gets them all at once (its faster way); the others get a process each.
peer_pages() { echo "for f in *.HTM; do $1 \"\$f\" >/dev/null; done"; }
peer_all() { echo "$1 *.HTM >/dev/null"; }
declare -A cmds
for corpus in pages big tables attrs; do
  case $corpus in
    pages) cmds[$corpus,kalmotex]="$kx \"*.HTM\" /EXT=.TXT >/dev/null" ;;
    big) cmds[$corpus,kalmotex]="$kx BIG.HTM /EXT=.TXT >/dev/null" ;;
    tables) cmds[$corpus,kalmotex]="$kx TABLES.HTM /EXT=.TXT >/dev/null" ;;
    attrs) cmds[$corpus,kalmotex]="$kx ATTRS.HTM /EXT=.TXT >/dev/null" ;;
  esac
  # The same run reading today's pages: UTF-8 decoding, display widths,
  # the HTML5 elements.
  cmds[$corpus,today]="${cmds[$corpus,kalmotex]% >/dev/null} /UTF8 /HTML5 >/dev/null"
  cmds[$corpus,bytepass]="$work/bytepass *.HTM"
  for peer in "w3m -dump" "lynx -dump -force_html" "elinks -dump"; do
    cmds[$corpus,${peer%% *}]=$(peer_all "$peer")
  done
  cmds[$corpus,links]=$(peer_pages "links -dump")
done

printf '%-8s %-10s %10s %10s %12s\n' corpus tool "median s" "MB/s" "peak MiB"
for corpus in pages big tables attrs; do
  cd "$work/$corpus"
  bytes=$(cat ./*.HTM | wc -c)
  for tool in kalmotex today bytepass w3m lynx elinks links; do
    cmd=${cmds[$corpus,$tool]}
    # Outputs are removed before every run: rewriting an existing file costs
    # some file systems a flush to the disk that a first run does not pay.
    # Warm-up runs bring the program and the corpus back into memory, which
    # a machine that reclaims idle pages may have taken them out of while
    # the peers ran.  Such a machine may go on reclaiming them for some
    # seconds after they are in use again, which slows whole series of runs
    # as short as these three tools' (a few milliseconds each): they run
    # untimed for BENCH_SETTLE seconds first.
    case $tool in
      kalmotex | today | bytepass)
        settleEnd=$((SECONDS + ${BENCH_SETTLE:-10}))
        while [ "$SECONDS" -lt "$settleEnd" ]; do
          rm -f "$work/$corpus"/*.TXT "$work/$corpus"/*.BYT
          bash -c "$cmd" >/dev/null 2>&1 || break
        done
        ;;
    esac
    # The short runs get more of them: a median of a few runs lasting
    # milliseconds moves with every hiccup of a shared machine.
    case $tool in
      kalmotex | today | bytepass) series=$((runs > 30 ? runs : 30)) ;;
      *) series=$runs ;;
    esac
    hyperfine -N --runs "$series" --warmup "${BENCH_WARMUP:-3}" --export-json "$work/$corpus-$tool.json" \
      --prepare "bash -c 'rm -f $work/$corpus/*.TXT $work/$corpus/*.BYT'" \
      "bash -c '$cmd'" >/dev/null 2>&1 || { echo "$corpus $tool failed"; continue; }
    median=$(python3 -c "import json;print(json.load(open('$work/$corpus-$tool.json'))['results'][0]['median'])")
    peak=$(/usr/bin/time -f '%M' bash -c "$cmd" 2>&1 >/dev/null | tail -n 1)
    python3 - "$corpus" "$tool" "$median" "$bytes" "$peak" <<'PY'
import sys
corpus, tool, median, size, peak = sys.argv[1], sys.argv[2], float(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
print(f"{corpus:<8} {tool:<10} {median:10.3f} {size / median / 1e6:10.1f} {peak / 1024:12.1f}")
PY
    rm -f ./*.TXT ./*.BYT
  done
done

# The summary: kalmotex against the fastest peer and the byte pass, the cost
# of reading today's pages (/UTF8 /HTML5) and the peak memory.
echo
python3 - "$work" <<'PY'
import json, os, sys
work = sys.argv[1]
def median(corpus, tool):
    try:
        return json.load(open(f"{work}/{corpus}-{tool}.json"))["results"][0]["median"]
    except (OSError, KeyError, IndexError, ValueError):
        return None
def size(corpus):
    d = f"{work}/{corpus}"
    return sum(os.path.getsize(f"{d}/{f}") for f in os.listdir(d) if f.endswith(".HTM"))
print(f"{'set':<8} {'kalmotex':>10} {'fastest peer':>20} {'x peer':>7} "
      f"{'byte pass':>10} {'of byte pass':>13} {'/UTF8 /HTML5':>13}")
for corpus in ("pages", "big", "tables", "attrs"):
    kx, bp = median(corpus, "kalmotex"), median(corpus, "bytepass")
    peers = {p: median(corpus, p) for p in ("w3m", "lynx", "elinks", "links")}
    peers = {p: t for p, t in peers.items() if t}
    if not kx or not bp or not peers:
        continue
    mb = size(corpus) / 1e6
    fastest = min(peers, key=peers.get)
    today = median(corpus, "today")
    slower = f"{today / kx:12.2f}x" if today else f"{'-':>13}"
    peer = f"{fastest} {mb / peers[fastest]:.1f} MB/s"
    print(f"{corpus:<8} {mb / kx:5.1f} MB/s {peer:>20} {peers[fastest] / kx:7.1f} "
          f"{mb / bp:5.1f} MB/s {bp / kx:13.2f} {slower}")
PY
