#!/usr/bin/env bash
# Hostile inputs at full size: every input is generated at size N and 2N and
# converted by the real program under /usr/bin/time.  The table shows the
# user and system processor seconds and the peak resident memory of both
# sizes, and the ratio of the two user times (the wall clock of a shared
# machine is too noisy, and system time mostly measures the file system).
# Each size is run HOSTILE_RUNS times (default 3) and the smallest times and
# the largest peak are kept.  A ratio above 2.2 (worse than linear) or a peak
# above 8 MiB is flagged with "!".  With HOSTILE_INSTRUCTIONS=1 (and
# valgrind installed) each input is also converted at N/8 and N/4 under
# callgrind, and the ratio of the two instruction counts, which no other
# load on the machine disturbs, is shown as "Ir"; above 2.2 it is flagged.
# Usage:
#   bench/hostile.sh [path/to/kalmotex] [only-this-input ...]
# Without a binary the Release build in build-bench/ is made and used.
# Never run by the test command.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)

if [ $# -gt 0 ] && [ -x "$1" ]; then
  kx=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
  shift
else
  cmake -S "$top" -B "$top/build-bench" -DCMAKE_BUILD_TYPE=Release -DKALMOTEX_PYTHON=OFF >/dev/null
  cmake --build "$top/build-bench" -j2 --target kalmotex >/dev/null 2>&1
  kx="$top/build-bench/no-init/bin/kalmotex"
fi
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (apt-get install time)"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kxhostile.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/tmp"

# name | size N | options | what the input is
inputs=(
  "noeol|52428800||one line of words without any line end (50 MB)"
  "tag|52428800||a tag that never closes, then lines of attributes"
  "comment|52428800||a comment that never closes, then lines of text"
  "nul|52428800||lines of 100 NUL and 100 byte-26 characters"
  "eofmarks|52428800||lines of byte-26 characters between words"
  "blockquote|400000||nested <BLOCKQUOTE>, one per line, N deep"
  "list|400000||nested <UL><LI>, one per line, N deep"
  "deflist|400000||nested <DL><DT><DD>, one per line, N deep"
  "table|400000||nested <TABLE><TR><TD>, one per line, N deep"
  "row|10000||one table row of N cells"
  "spans|100000||N cells with COLSPAN=250 ROWSPAN=250, 10 per row"
  "bigcell|2000||N tables, each with one cell of 4096 characters"
  "amp|52428800||lines made of & and ; only"
  "ampline|8000||2000 lines of N/2 & followed by N/2 ; (line length N)"
  "paras|4000000||N <P> in a row, 5000 on a line"
  "width1|10485760|/WIDTH=1|paragraphs, lists and tables at /WIDTH=1"
  "width0|10485760|/WIDTH=0|the same at /WIDTH=0"
  "widthneg|10485760|/WIDTH=-5|the same at /WIDTH=-5"
  "widthmax|524288|/WIDTH=32767|the same at /WIDTH=32767"
  "buffneg|10485760|/BUFF=-1|the same with /BUFF=-1"
  "buffbig|2097152|/BUFF=1000|the same with /BUFF=1000"
  "marks|8388608|/UTF8 /WIDTH=1000|combining marks between tags in one paragraph"
  "wide|10485760|/UTF8 /WIDTH=1|lines of wide characters at /WIDTH=1"
  "widecells|4194304|/UTF8 /FORCE /WIDTH=5|table rows of wide-character cells under /FORCE"
)

generate() {  # kind size file
  python3 - "$1" "$2" "$3" <<'EOF'
import sys
kind, n, path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
out = open(path, 'wb')

def fill(head, line):
    out.write(head)
    count = max(1, (n - len(head)) // len(line))
    block = line * 1024
    for _ in range(count // 1024):
        out.write(block)
    out.write(line * (count % 1024))

def nest(opener, closer, text=b''):
    out.write(b'<P>start\n')
    out.write(opener * n)
    out.write(text)
    out.write(closer * n)

def mixed():
    page = (b'<H1>Title of the page</H1>\n'
            b'<P>Some words of a paragraph, with a link/path and more words '
            b'to wrap over several lines of output text.\n'
            b'<UL><LI>first item<LI>second item with more words</UL>\n'
            b'<BLOCKQUOTE>quoted words in a block</BLOCKQUOTE>\n'
            b'<CENTER>centred words</CENTER>\n<HR>\n'
            b'<TABLE BORDER><TR><TD>a cell<TD>another cell</TR>\n'
            b'<TR><TD COLSPAN=2>wide cell text</TABLE>\n'
            b'<PRE>pre text   kept</PRE>\n')
    fill(b'', page)

if kind == 'noeol':
    fill(b'<P>', b'word ')
elif kind == 'tag':
    fill(b'<P>Hello\n<B\n', b'attr=value ' * 7 + b'\n')
elif kind == 'comment':
    fill(b'<P>Hello\n<!--\n', b'c' * 70 + b'\n')
elif kind == 'nul':
    fill(b'<P>', b'\0' * 100 + b'\x1a' * 100 + b'\n')
elif kind == 'eofmarks':
    fill(b'<P>', b'a\x1a\x1a\x1ab \x1a\n')
elif kind == 'blockquote':
    nest(b'<BLOCKQUOTE>q\n', b'</BLOCKQUOTE>\n', b'deep\n')
elif kind == 'list':
    nest(b'<UL><LI>i\n', b'</UL>\n')
elif kind == 'deflist':
    nest(b'<DL><DT>t<DD>d\n', b'</DL>\n')
elif kind == 'table':
    nest(b'<TABLE><TR><TD>x\n', b'</TD></TR></TABLE>\n')
elif kind == 'row':
    out.write(b'<TABLE BORDER><TR>\n' + b'<TD>x\n' * n + b'</TABLE>\n')
elif kind == 'spans':
    out.write(b'<TABLE BORDER>\n')
    for i in range(n // 10):
        out.write(b'<TR>' + b'<TD COLSPAN=250 ROWSPAN=250>x' * 10 + b'\n')
    out.write(b'</TABLE>\n')
elif kind == 'bigcell':
    cell = (b'abcdefg ' * 512)[:4096]
    for i in range(n):
        out.write(b'<TABLE BORDER><TR><TD>' + cell + b'<TD>b</TABLE>\n')
elif kind == 'amp':
    fill(b'<P>', b'&;' * 30 + b'\n')
elif kind == 'ampline':
    out.write(b'<P>\n')
    line = b'&' * (n // 2) + b';' * (n // 2) + b'\n'
    for i in range(2000):
        out.write(line)
elif kind == 'marks':
    fill(b'<P>a', b'\xcc\x81<B>' * 20 + b'\n')
elif kind == 'wide':
    fill(b'<P>', '\u4e2d\u6587\u5b57 '.encode() * 10 + b'\n')
elif kind == 'widecells':
    fill(b'<TABLE BORDER>', b'<TR><TD>' + '\u4e2d'.encode() * 30 + b'<TD>x\n')
elif kind == 'paras':
    out.write(b'<P>x\n')
    for i in range(n // 5000):
        out.write(b'<P>' * 5000 + b'\n')
    out.write(b'y\n')
else:
    mixed()
EOF
}

runs=${HOSTILE_RUNS:-3}

# Prints "userSeconds systemSeconds peakKiB exitcode" of one conversion.
measure_once() {  # file options
  local status=0
  (cd "$work" && env -i PATH=/usr/bin:/bin TMPDIR="$work/tmp" \
      /usr/bin/time -o "$work/time" -f '%U %S %M' "$kx" "$1" $2 \
      >"$work/console" 2>&1) || status=$?
  tail -1 "$work/time" | awk -v s="$status" '{ print $1, $2, $3, s }'
}

# The instructions the program executes for one conversion.
instructions() {  # file options
  (cd "$work" && env -i PATH=/usr/bin:/bin TMPDIR="$work/tmp" \
      valgrind --tool=callgrind --callgrind-out-file=/dev/null "$kx" "$1" $2 \
      2>&1 >/dev/null | sed -n 's/.*Collected : \([0-9]*\).*/\1/p')
}

# The best of $runs conversions: smallest times, largest peak, last status.
measure() {  # file options
  local i
  for ((i = 0; i < runs; i++)); do measure_once "$1" "$2"; done |
    awk 'NR == 1 || $1 < u { u = $1 } NR == 1 || $2 < y { y = $2 }
         $3 > m { m = $3 } $4 != 0 { s = $4 }
         END { print u, y, m, (s == "" ? 0 : s) }'
}

printf '%-10s %9s %7s %7s %7s %7s %8s %8s %6s  %s\n' input N 'usr(N)' \
  'usr(2N)' 'sys(N)' 'sys(2N)' 'KiB(N)' 'KiB(2N)' ratio note
for entry in "${inputs[@]}"; do
  IFS='|' read -r name size options what <<<"$entry"
  if [ $# -gt 0 ] && [[ " $* " != *" $name "* ]]; then continue; fi
  generate "$name" "$size" "$work/A.HTM"
  generate "$name" "$((size * 2))" "$work/B.HTM"
  read -r t1 y1 m1 s1 <<<"$(measure A.HTM "$options")"
  read -r t2 y2 m2 s2 <<<"$(measure B.HTM "$options")"
  ratio=$(awk -v a="$t1" -v b="$t2" 'BEGIN { if (a < 0.05) a = 0.05;
      if (b < 0.05) b = 0.05; printf "%.2f", b / a }')
  flag=""
  if awk -v r="$ratio" 'BEGIN { exit !(r > 2.2) }'; then flag+="!ratio "; fi
  if [ "$m1" -gt 8192 ] || [ "$m2" -gt 8192 ]; then flag+="!memory "; fi
  if [ "$s1" != 0 ] || [ "$s2" != 0 ]; then flag+="!exit=$s1/$s2 "; fi
  if [ -n "$(ls -A "$work/tmp")" ]; then flag+="!leftover "; fi
  if [ -n "${HOSTILE_INSTRUCTIONS:-}" ]; then
    rm -f "$work"/*.HTM "$work"/*.OUT
    generate "$name" "$((size / 8))" "$work/A.HTM"
    generate "$name" "$((size / 4))" "$work/B.HTM"
    i1=$(instructions A.HTM "$options")
    i2=$(instructions B.HTM "$options")
    iratio=$(awk -v a="$i1" -v b="$i2" 'BEGIN { printf "%.2f", b / a }')
    flag+="Ir=$iratio "
    if awk -v r="$iratio" 'BEGIN { exit !(r > 2.2) }'; then flag+="!Ir "; fi
  fi
  printf '%-10s %9s %7s %7s %7s %7s %8s %8s %6s  %s\n' "$name" "$size" \
    "$t1" "$t2" "$y1" "$y2" "$m1" "$m2" "$ratio" "${flag:-ok} ($what)"
  rm -f "$work"/*.HTM "$work"/*.OUT
done
echo "usr, sys: processor seconds; user times below 0.05 s count as 0.05 s in the ratio"
