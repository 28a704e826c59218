#!/usr/bin/env bash
# Installs what is needed, then builds and runs every test: the unit and
# end-to-end tests, the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the fuzz targets over their committed corpora.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

# Runs CTest in a build directory (further options follow); the tests it
# skipped are collected for the end of the run.
skipped=""
runTests() {
  local dir=$1
  shift
  (cd "$dir" && ctest --output-on-failure -j2 "$@") | tee "$dir/ctest.log"
  skipped+=$(sed -n "s|^.* - \(.*\) (Skipped)\$|  $dir: \1|p" "$dir/ctest.log")$'\n'
}

start=$(date +%s)
echo "== tests"
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORIN_TESTS=ON -DQUORIN_BENCHMARKS=ON
runTests build --timeout 300

echo "== the Debian package: built, listed, installed, played and removed"
bash tests/install/package_test.sh build . "$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)"

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
bash scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DQUORIN_SANITIZE=ON -DQUORIN_BENCHMARKS=OFF
# Leak reports are off: the GL driver is unloaded at exit, leaving its
# process-lifetime allocations without a module to attribute them to.
export ASAN_OPTIONS="detect_leaks=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
runTests build-asan --timeout 600

echo "== fuzz targets over their corpora"
bash scripts/fuzz.sh corpus

# A skipped test passed nothing: it is listed, and in CI (where every tool
# is installed) it fails the run.
skipped=$(grep -v '^$' <<< "$skipped" || true)
if [ -n "$skipped" ]; then
  echo "== skipped tests:"
  echo "$skipped"
  [ "${CI:-}" = true ] && { echo "== a skip is a failure in CI"; exit 1; }
  echo "== the other tests passed in $(( $(date +%s) - start )) s"
  exit 0
fi
echo "== all tests passed in $(( $(date +%s) - start )) s"
