#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test with the CMake
# presets: a minute of fuzzing in the libFuzzer tree, the Debug tree with
# AddressSanitizer and UndefinedBehaviorSanitizer, the web tree (the page
# and flarvik-batch in WebAssembly, with emscripten) and the Release tree
# (unit, window, report, real-display, package, Python and web tests); then
# any step in scripts/test.d.
set -euo pipefail
FLARVIK_ROOT=$(cd "$(dirname "$0")" && pwd)
. "$FLARVIK_ROOT/scripts/setup.sh"

flarvik_install_packages packages.txt packages-test.txt
# npm for the page's packages, where node came without its own.
command -v npm >/dev/null || flarvik_install_packages packages-npm.txt

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$FLARVIK_ROOT/scripts/lsan.supp:print_suppressions=0"

status=0
run_suite() {
  local preset=$1
  echo "== $preset"
  flarvik_build "$preset" || { status=1; return; }
  (cd "$FLARVIK_ROOT" && ctest --preset "$preset" -j "$(nproc)") || status=1
}

# The Release tree last: it holds every kind of test, and its summary closes
# the output.
run_suite fuzz
run_suite asan
# The web tree has no tests of its own: the Release tree's web tests check
# its page and its flarvik-batch against the native program.
echo "== web"
flarvik_build web || status=1
run_suite release

for extra in "$FLARVIK_ROOT"/scripts/test.d/*.sh; do
  [ -e "$extra" ] || continue
  echo "== $(basename "$extra")"
  bash "$extra" || status=1
done

if [ "$status" -ne 0 ]; then
  echo "Some tests failed."
fi
exit "$status"
