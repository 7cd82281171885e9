#!/usr/bin/env bash
# Converts a fixed comparison set with one kalmotex binary under several
# option sets and keeps every output, so that two builds can be compared
# byte for byte:
#
#   tools/guard.sh BINARY OUTDIR        writes OUTDIR/<option set>/<file>.OUT
#   diff -r OLDDIR NEWDIR               no output: the builds agree
#
# The set is the benchmark's 300 real pages, its tables file and its
# attribute tables file (built by BENCH_ONLY_CORPORA=1 bench/run.sh) and
# every .HTM input of the end-to-end cases.  Each option set runs in a scratch copy, so nothing in the
# repository or the corpora changes.
set -euo pipefail
bin=$(realpath "$1")
out=$(realpath -m "$2")
top=$(cd "$(dirname "$0")/.." && pwd)
corpus=${BENCH_DIR:-/tmp/kalmotex-bench}
[ -d "$corpus/attrs" ] || BENCH_ONLY_CORPORA=1 "$top/bench/run.sh" >/dev/null

optionSets=(
  "DEFAULT:"
  "NARROW:/WIDTH=40 /BORDER=D"
  "PLAIN:/-TABLE /A=SITEFN /IMG=SITE /MAP=SITE"
  "WIDE:/SPACES /-INDENT /-CENTER /BORDER=S /WIDTH=120"
  "FORCED:/FORCE /WIDTH=20 /A=FSITE /BORDER=DV /BUFF=0"
  "TODAY:/UTF8 /HTML5 /LF"
)
[ -n "${GUARD_EXTRA:-}" ] && optionSets+=("EXTRA:$GUARD_EXTRA")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/in"
cp "$corpus"/pages/*.HTM "$corpus"/tables/TABLES.HTM "$corpus"/attrs/ATTRS.HTM "$scratch/in/"
n=0
while IFS= read -r f; do
  n=$((n + 1))
  cp "$f" "$(printf '%s/in/E%03d.HTM' "$scratch" "$n")"
done < <(find "$top/tests/e2e/cases" -iname '*.htm' | LC_ALL=C sort)

rm -rf "$out"
for entry in "${optionSets[@]}"; do
  name=${entry%%:*}
  options=${entry#*:}
  mkdir -p "$out/$name"
  # shellcheck disable=SC2086
  (cd "$scratch/in" && KALMOTEX= "$bin" "*.HTM" "/COPY=C:${out//\//\\}\\$name" \
     $options >"$out/$name.console" 2>&1 </dev/null) || echo "exit $?" >>"$out/$name.console"
  # Elapsed times, the scratch directory and the output directory differ
  # from run to run.
  sed -i -E -e "s/[0-9]+(\.[0-9]+)? s(ec)?/N s/g" -e "s/[0-9]{2}:[0-9]{2}:[0-9]{2}/HH:MM:SS/g" \
    -e 's#/Cc:[^ ]*\\in\\ /COPY=[^ ]*#/Cc:SCRATCH /COPY=OUT#' "$out/$name.console"
done
echo "$(find "$out" -name '*.OUT' | wc -l) outputs in $out"
