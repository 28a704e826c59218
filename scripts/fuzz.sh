#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan with float-cast-overflow) and runs them.
# Messages the code under test prints are dropped (-close_fd_mask=2); libFuzzer's own
# report and the sanitizers' still show, whole, when a target fails.
#   fuzz.sh corpus          run every target once over its committed corpus (CI); a
#                           target without a corpus folder runs over an empty one
#   fuzz.sh SECONDS [NAME]  fuzz each target (or NAME) for SECONDS, growing a
#                           scratch corpus in build-fuzz/corpus/ (seeds stay as committed)
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-corpus}"
only="${2:-}"
CC=clang CXX=clang++ bash scripts/build.sh build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORIN_FUZZ=ON
export ASAN_OPTIONS="detect_leaks=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
logs="$PWD/build-fuzz/logs"
mkdir -p "$logs"

# Every target has a source fuzz/AREA/NAME.cpp; every corpus folder a target.
names=$(find fuzz -name 'fuzz_*.cpp' -printf '%f\n' | sed 's/\.cpp$//' | sort)
for seeds in fuzz/corpus/*/; do
  name=$(basename "$seeds")
  grep -qx "$name" <<< "$names" || { echo "fuzz: corpus $name has no target" >&2; status=1; }
done

# Runs a target; its output goes to a log, shown whole when it fails and by
# its last lines otherwise.
runTarget() {
  local name=$1 lines=$2
  shift 2
  if "$@" > "$logs/$name.log" 2>&1; then
    tail -n "$lines" "$logs/$name.log"
  else
    echo "fuzz: $name FAILED; its whole report:"
    cat "$logs/$name.log"
    status=1
  fi
}

for name in $names; do
  [ -n "$only" ] && [ "$name" != "$only" ] && continue
  target=$(find build-fuzz/fuzz -type f -name "$name" -perm -u+x | head -1)
  if [ -z "$target" ]; then
    echo "fuzz: no target built for $name" >&2
    status=1
    continue
  fi
  seeds="$PWD/fuzz/corpus/$name"
  if [ ! -d "$seeds" ]; then
    seeds="$PWD/build-fuzz/empty-corpus/$name"
    mkdir -p "$seeds"
  fi
  if [ "$mode" = corpus ]; then
    echo "fuzz: $name over $(find "$seeds" -type f | wc -l) seeds"
    runTarget "$name" 2 "$target" -close_fd_mask=2 -runs=0 "$seeds"
  else
    scratch="$PWD/build-fuzz/corpus/$name"
    mkdir -p "$scratch"
    echo "fuzz: $name for $mode s"
    runTarget "$name" 12 "$target" -close_fd_mask=2 -max_total_time="$mode" -print_final_stats=1 "$scratch" "$seeds"
  fi
done
exit $status
