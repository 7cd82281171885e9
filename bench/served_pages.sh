#!/usr/bin/env bash
# Pages as servers send them, under /UTF8 /HTML5 /LF: the benchmark pages
#   written/   as written (a copy of bench/run.sh's pages/)
#   oneline/   served as one line: every line end a blank
#   inline/    with a 100 KB inline JSON script right after <head>
# are converted, and each must give what the pages as written give: the
# same words for oneline/ (the same text but for blanks and line ends: a
# page with preformatted text keeps its lines only as written), the same
# bytes for inline/, at the same MB/s within 10%.
# Then the 20 MB page (big/) as written and as one line: time and peak
# memory; the one-line page may take at most 1.3 times as long and 8 MiB.
# Needs bench/run.sh's corpora (it builds them when missing).  Never run by
# the test command; run it under nice on a shared machine.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
work=${BENCH_DIR:-/tmp/kalmotex-bench}
runs=${BENCH_RUNS:-5}
[ -d "$work/big" ] || BENCH_ONLY_CORPORA=1 "$here/run.sh"
command -v hyperfine >/dev/null || { apt-get update -qq && apt-get install -y -qq hyperfine >/dev/null; }
# shellcheck source=bench/timing.sh
. "$here/timing.sh"
# BENCH_KALMOTEX names a binary to measure instead of the Release build.
release_binary
served="$work/served"
today="/UTF8 /HTML5 /LF"

# The three sets, rebuilt only when missing.
if [ ! -d "$served/inline" ]; then
  rm -rf "$served"
  mkdir -p "$served/written" "$served/oneline" "$served/inline" "$served/big"
  cp "$work"/pages/*.HTM "$served/written/"
  for f in "$served"/written/*.HTM; do
    name=$(basename "$f")
    python3 "$here/make_corpora.py" oneline "$f" "$served/oneline/$name"
    python3 "$here/make_corpora.py" inline "$f" "$served/inline/$name"
  done
  cp "$work/big/BIG.HTM" "$served/big/BIG.HTM"
  python3 "$here/make_corpora.py" oneline "$work/big/BIG.HTM" "$served/big/BIGLINE.HTM"
fi

timing_json="$served/last.json"

status=0
printf '%-8s %10s %10s %8s %s\n' set "MB" "median s" "MB/s" "against written/"
for set in written oneline inline; do
  dir="$served/$set"
  (cd "$dir" && rm -f ./*.TXT && "$kx" "*.HTM" /EXT=.TXT $today >/dev/null)
  bytes=$(cat "$dir"/*.HTM | wc -c)
  t=$(median "$dir" "$kx \"*.HTM\" /EXT=.TXT $today")
  verdict=$(python3 - "$served" "$set" "$t" "$bytes" <<'PY'
import os, sys
served, name, seconds, size = sys.argv[1], sys.argv[2], float(sys.argv[3]), int(sys.argv[4])
rate = size / seconds / 1e6
with open(f"{served}/{name}.rate", "w") as f:
    f.write(str(rate))
if name == "written":
    print(f"{size / 1e6:10.1f} {seconds:10.3f} {rate:8.1f}")
    sys.exit(0)
base = float(open(f"{served}/written.rate").read())
differ = []
for page in sorted(os.listdir(f"{served}/written")):
    if not page.endswith(".TXT"):
        continue
    a = open(f"{served}/written/{page}", "rb").read()
    b = open(f"{served}/{name}/{page}", "rb").read()
    # A page served as one line keeps the lines of its preformatted text
    # only as written: its words may wrap elsewhere, so its text is
    # compared without the blanks and line ends.
    same = a == b if name == "inline" else b"".join(a.split()) == b"".join(b.split())
    if not same:
        differ.append(page)
speed = rate / base
ok = not differ and speed >= 0.9
what = "bytes" if name == "inline" else "words"
print(f"{size / 1e6:10.1f} {seconds:10.3f} {rate:8.1f} {speed:.2f}x, "
      f"same {what}: {'all' if not differ else 'not ' + ' '.join(differ[:5])}"
      f"{'' if ok else '  FAILED'}")
PY
)
  printf '%-8s %s\n' "$set" "$verdict"
  case $verdict in *FAILED*) status=1 ;; esac
done
rm -f "$served"/*/*.TXT

# The 20 MB page as written and as one line.
big="$served/big"
t1=$(median "$big" "$kx BIG.HTM /EXT=.TXT $today")
t2=$(median "$big" "$kx BIGLINE.HTM /EXT=.TXT $today")
k1=$(peak "$big" "$kx BIG.HTM /EXT=.TXT $today")
k2=$(peak "$big" "$kx BIGLINE.HTM /EXT=.TXT $today")
(cd "$big" && "$kx" BIG.HTM /EXT=.TXT $today >/dev/null && "$kx" BIGLINE.HTM /EXT=.TXT $today >/dev/null)
verdict=$(python3 - "$t1" "$t2" "$k1" "$k2" "$big" <<'PY'
import sys
t1, t2, k1, k2, big = float(sys.argv[1]), float(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
same = (b"".join(open(f"{big}/BIG.TXT", "rb").read().split()) ==
        b"".join(open(f"{big}/BIGLINE.TXT", "rb").read().split()))
ok = t2 <= 1.3 * t1 and k2 <= 8 * 1024 and same
print(f"20 MB page: as written {t1:.3f} s, {k1 / 1024:.1f} MiB; as one line {t2:.3f} s "
      f"({t2 / t1:.2f}x), {k2 / 1024:.1f} MiB; same words: {'yes' if same else 'no'}"
      f"{'' if ok else '  FAILED'}")
PY
)
echo "$verdict"
rm -f "$big"/*.TXT
case $verdict in *FAILED*) status=1 ;; esac
exit $status
