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
# run is kept in $FUZZ_CORPUS (default: a fresh temporary directory).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
harnesses=("$@")
[ ${#harnesses[@]} -gt 0 ] || harnesses=(convert options reader layout decode utf8_layout)

if ! command -v clang++ >/dev/null; then
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq clang >/dev/null
fi
# libFuzzer's runtime comes in a package of its own on some systems.
probe=$(mktemp -d /tmp/kxprobeXXXXXX)
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' \
  > "$probe/p.cc"
if ! clang++ -fsanitize=fuzzer "$probe/p.cc" -o "$probe/p" 2>/dev/null; then
  major=$(clang++ --version | sed -n 's/.*version \([0-9]*\).*/\1/p' | head -n 1)
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq "libclang-rt-$major-dev" >/dev/null
fi
rm -rf "$probe"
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

for harness in "${harnesses[@]}"; do
  mkdir -p "$corpus_root/$harness"
  log="$corpus_root/$harness.log"
  status=0
  kept=()
  [ -d "$top/fuzz/corpus/$harness" ] && kept=("$top/fuzz/corpus/$harness")
  dict=()
  [ -f "$top/fuzz/$harness.dict" ] && dict=("-dict=$top/fuzz/$harness.dict")
  "$top/build-fuzz/${harness}_fuzzer" -max_total_time="$seconds" \
    -max_len=4096 -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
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
done
