#!/usr/bin/env bash
# Plants one-line faults in the sources, one at a time, and runs the test
# suite against each: a fault that every test passes is a gap in the suite.
#
#   tools/plant_faults.sh [fault list] [name ...]
#
# The list (default tools/faults.txt) holds one fault a line: name, file,
# exact original text and replacement, separated by tabs.  Names after the
# list restrict the run to those faults.  Environment:
#   FAULT_BUILD    build directory (default build-faults, beside build/)
#   FAULT_TIMEOUT  seconds one run of the suite may take (default 300);
#                  a suite that hangs counts as catching the fault
#   FAULT_TESTS    a GoogleTest filter: only these tests judge the faults
#                  (e.g. "-Name*" shows whether the other tests miss one)
#
# Only the test executable (and the program the end-to-end tests run) is
# built, in a directory of its own and without debugging information (quick
# to compile and link), so the usual build/ stays as it is.  Every
# planted file gets its bytes and time stamp back after its run, on failure
# and on Ctrl-C too; the compiled object of the original is put back as well,
# so that the next fault costs one compilation, not two.
#
# Prints one line per fault and the figures; exits 0 when every fault was
# caught, 1 when one survived or did not build, 2 when the list or the
# unplanted suite is wrong.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
list=${1:-$top/tools/faults.txt}
shift || true
only=("$@")
build=${FAULT_BUILD:-$top/build-faults}
case $build in /*) ;; *) build=$top/$build ;; esac
limit=${FAULT_TIMEOUT:-300}
filter=${FAULT_TESTS:-*}
marker=$build/kx-planted  # objects a killed run may have left faulty

[ -f "$list" ] || { echo "no fault list $list" >&2; exit 2; }
command -v python3 >/dev/null || { echo "python3 is needed" >&2; exit 2; }

scratch=$(mktemp -d /tmp/kxfaultsXXXXXX)
planted_file=""
planted_object=""

# Puts back the planted file and the object compiled from the original.
restore() {
  if [ -n "$planted_file" ]; then
    cp -p "$scratch/source" "$top/$planted_file"
    if [ -n "$planted_object" ]; then
      if [ -f "$scratch/object" ]; then
        cp "$scratch/object" "$planted_object"
      else
        rm -f "$planted_object"
      fi
    fi
    planted_file=""
    planted_object=""
    rm -f "$marker"
  fi
}
trap 'restore; rm -rf "$scratch"' EXIT
trap 'echo; echo "interrupted: sources restored" >&2; exit 130' INT
trap 'exit 143' TERM HUP

# The list reader and the planter share one helper: "check" writes the
# selected rows after making sure every original text occurs exactly once in
# its file (before anything is touched); "plant" makes one replacement.
cat >"$scratch/helper.py" <<'EOF'
import sys

def unescape(text):
    result, i = [], 0
    while i < len(text):
        if text[i] == '\\' and i + 1 < len(text):
            pair = text[i + 1]
            result.append({'n': '\n', 't': '\t', '\\': '\\'}.get(pair, '\\' + pair))
            i += 2
        else:
            result.append(text[i])
            i += 1
    return ''.join(result)

def check(listing, top, out):
    bad, rows = 0, []
    for number, line in enumerate(open(listing, encoding='utf-8'), 1):
        line = line.rstrip('\n')
        if not line.strip() or line.startswith('#'):
            continue
        fields = line.split('\t')
        where = f'{listing}:{number}:'
        if len(fields) != 4:
            print(f'{where} expected 4 tab-separated fields', file=sys.stderr)
            bad = 1
            continue
        name, path, old, new = fields
        try:
            text = open(f'{top}/{path}', encoding='utf-8', newline='').read()
        except OSError:
            print(f'{where} {name}: no file {path}', file=sys.stderr)
            bad = 1
            continue
        count = text.count(unescape(old))
        if count != 1 or old == new:
            why = 'replacement equals the original' if old == new else \
                f'original found {count} times'
            print(f'{where} {name}: {why} in {path}', file=sys.stderr)
            bad = 1
            continue
        rows.append(line)
    with open(out, 'w', encoding='utf-8') as f:
        f.writelines(row + '\n' for row in rows)
    return bad

def plant(path, old, new):
    text = open(path, encoding='utf-8', newline='').read()
    with open(path, 'w', encoding='utf-8', newline='') as f:
        f.write(text.replace(unescape(old), unescape(new), 1))
    return 0

if sys.argv[1] == 'check':
    sys.exit(check(*sys.argv[2:5]))
sys.exit(plant(*sys.argv[2:5]))
EOF
python3 "$scratch/helper.py" check "$list" "$top" "$scratch/parsed" || exit 2
names=() files=() olds=() news=()
while IFS=$'\t' read -r name file old new; do
  if [ ${#only[@]} -gt 0 ]; then
    wanted=0
    for o in "${only[@]}"; do [ "$o" = "$name" ] && wanted=1; done
    [ $wanted -eq 1 ] || continue
  fi
  names+=("$name") files+=("$file") olds+=("$old") news+=("$new")
done <"$scratch/parsed"
[ ${#names[@]} -gt 0 ] || { echo "no fault selected" >&2; exit 2; }

# Objects a killed run left compiled from a planted source are dropped, so
# that they are compiled again from the restored one.
if [ -f "$marker" ]; then
  while read -r object; do rm -f "$object"; done <"$marker"
  rm -f "$marker"
fi

build_tests() {
  nice cmake --build "$build" --target kalmotex_tests -j2 >"$scratch/build.log" 2>&1
}

# Runs the suite from a scratch directory; stops at the first failure.
run_suite() {
  mkdir -p "$scratch/run"
  (cd "$scratch/run" && TMPDIR="$scratch/run" timeout -k 10 "$limit" \
    "$build/kalmotex_tests" --gtest_fail_fast --gtest_brief=1 \
    --gtest_filter="$filter") \
    >"$scratch/suite.log" 2>&1
}

nice cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" >"$scratch/build.log" 2>&1 ||
  { cat "$scratch/build.log" >&2; exit 2; }
build_tests || { tail -n 30 "$scratch/build.log" >&2; exit 2; }
if ! run_suite; then
  echo "the suite fails without any planted fault:" >&2
  tail -n 20 "$scratch/suite.log" >&2
  exit 2
fi

caught=0 survived=0 unbuilt=0
survivors=()
for i in "${!names[@]}"; do
  name=${names[$i]} file=${files[$i]}
  SECONDS=0
  cp -p "$top/$file" "$scratch/source"
  object=""
  case $file in
    src/*.cc) object=$build/CMakeFiles/kalmotex_library.dir/$file.o ;;
  esac
  rm -f "$scratch/object"
  [ -n "$object" ] && [ -f "$object" ] && cp -p "$object" "$scratch/object"
  planted_file=$file
  planted_object=$object
  if [ -n "$object" ]; then echo "$object" >"$marker"; fi
  python3 "$scratch/helper.py" plant "$top/$file" "${olds[$i]}" "${news[$i]}"
  if ! build_tests; then
    verdict="NOT BUILT"
    unbuilt=$((unbuilt + 1))
  elif run_suite; then
    verdict="SURVIVED"
    survived=$((survived + 1))
    survivors+=("$name")
  else
    verdict="caught"
    caught=$((caught + 1))
  fi
  printf '%-10s %-30s %-30s %4ss\n' "$verdict" "$name" "$file" "$SECONDS"
  restore
  # The object put back is older than the library built with the fault:
  # a fresh time stamp makes the next build archive and link it again.
  [ -n "$object" ] && [ -f "$object" ] && touch "$object"
  # Without a kept object the restored source must be compiled again.
  [ -z "$object" ] && touch "$top/$file"
done

total=${#names[@]}
echo "$total faults: $caught caught, $survived survived, $unbuilt did not build"
[ $survived -eq 0 ] || echo "survivors: ${survivors[*]}"
# Leaves the build directory matching the restored sources.
build_tests || true
[ $survived -eq 0 ] && [ $unbuilt -eq 0 ]
