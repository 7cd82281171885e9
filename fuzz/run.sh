#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang and runs each of them for a
# bounded time, seeded from the kept corpus (fuzz/corpus/<harness>) and the
# end-to-end fixtures.
#
#   fuzz/run.sh [seconds per harness] [harness ...]
#
# FUZZ_RUNS=n also ends each harness after n executions.
#
# A crash stops the script with its status; the crashing input is left in
# fuzz-artifacts/ (turn it into a regression test).  The corpus grown by a
# run is kept in $FUZZ_CORPUS (default: a fresh temporary directory); with
# FUZZ_KEEP=1 what it adds in coverage is merged into fuzz/corpus/<harness>.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
harnesses=("$@")
[ ${#harnesses[@]} -gt 0 ] || harnesses=(convert options reader layout decode utf8_layout served)

"$top/tools/install_deps.sh"
cmake -S "$top" -B "$top/build-fuzz" -DKALMOTEX_FUZZ=ON \
  -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$top/build-fuzz" -j2 >/dev/null

corpus_root=${FUZZ_CORPUS:-}
scratch=$(mktemp -d /tmp/kxseedsXXXXXX)
shm_parent=/dev/shm
[ -d "$shm_parent" ] && [ -w "$shm_parent" ] || shm_parent=/tmp
# A parent named in capitals: the program looks every name up in capitals,
# and a name spelt so on disk is found without reading its directory.
KALMOTEX_FUZZ_DIR=$shm_parent/KXFUZZ$$
mkdir "$KALMOTEX_FUZZ_DIR" || KALMOTEX_FUZZ_DIR=$(mktemp -d "$shm_parent/kxfuzzXXXXXX")
export KALMOTEX_FUZZ_DIR
trap 'rm -rf "$scratch" "$KALMOTEX_FUZZ_DIR"' EXIT
seeds=$scratch/seeds
mkdir -p "$seeds"
[ -n "$corpus_root" ] || corpus_root=$scratch/corpus
for file in "$top"/tests/e2e/cases/*/in/*; do
  [ -f "$file" ] || continue
  case_name=$(basename "$(dirname "$(dirname "$file")")")
  cp "$file" "$seeds/$case_name-$(basename "$file")"
done
mkdir -p "$top/fuzz-artifacts"
# The entropic schedule keeps every feature seen fewer times than its
# threshold (255 by default) in a list it searches for each feature of each
# execution; with the tens of thousands of features of a conversion that
# search took most of the time.  Features seen 4 times are common enough.
schedule=(-entropic_feature_frequency_threshold=4)

for harness in "${harnesses[@]}"; do
  mkdir -p "$corpus_root/$harness"
  log="$corpus_root/$harness.log"
  status=0
  kept=()
  [ -d "$top/fuzz/corpus/$harness" ] && kept=("$top/fuzz/corpus/$harness")
  # Served pages are converted whole up to 1 MiB; the other harnesses
  # take up to 4 KB.
  max_len=4096
  timeout=20
  dict_name=$harness
  if [ "$harness" = served ]; then
    max_len=1048576
    timeout=120
    dict_name=convert
  fi
  dict=()
  [ -f "$top/fuzz/$dict_name.dict" ] && dict=("-dict=$top/fuzz/$dict_name.dict")
  "$top/build-fuzz/${harness}_fuzzer" -max_total_time="$seconds" \
    -max_len="$max_len" -timeout="$timeout" -rss_limit_mb=2048 \
    -print_final_stats=1 "${schedule[@]}" \
    ${FUZZ_RUNS:+-runs=$FUZZ_RUNS} "${dict[@]}" \
    -artifact_prefix="$top/fuzz-artifacts/$harness-" \
    "$corpus_root/$harness" "${kept[@]}" "$seeds" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(grep -o 'exec/s: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
  printf '%-8s %12s executions  %8s exec/s  status %d\n' \
    "$harness" "${runs:-?}" "${rate:-?}" "$status"
  if [ "$status" -ne 0 ]; then
    grep -E 'ERROR|SUMMARY|Test unit written' "$log" | head -n 20
    exit "$status"
  fi
  if [ "${FUZZ_KEEP:-0}" = 1 ]; then
    mkdir -p "$top/fuzz/corpus/$harness"
    "$top/build-fuzz/${harness}_fuzzer" -merge=1 -use_counters=0 \
      -max_len="$max_len" -timeout="$timeout" -rss_limit_mb=2048 \
      "$top/fuzz/corpus/$harness" "$corpus_root/$harness" >"$log.merge" 2>&1
  fi
done
