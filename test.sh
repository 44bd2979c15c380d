#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a Release
# build, and a Debug build with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
FLARVIK_ROOT=$(cd "$(dirname "$0")" && pwd)
. "$FLARVIK_ROOT/scripts/setup.sh"

flarvik_install_packages

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$FLARVIK_ROOT/scripts/lsan.supp:print_suppressions=0"

status=0
run_suite() {
  local dir=$1; shift
  flarvik_build "$dir" "$@"
  (cd "$FLARVIK_ROOT/$dir" && ctest --output-on-failure -j "$(nproc)" --timeout 600) || status=1
}

run_suite build/release -DCMAKE_BUILD_TYPE=Release
run_suite build/asan -DCMAKE_BUILD_TYPE=Debug -DFLARVIK_SANITIZE=ON

for extra in "$FLARVIK_ROOT"/scripts/test.d/*.sh; do
  [ -e "$extra" ] || continue
  echo "== $(basename "$extra")"
  bash "$extra" || status=1
done

if [ "$status" -ne 0 ]; then
  echo "Some tests failed."
fi
exit "$status"
