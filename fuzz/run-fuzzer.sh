#!/usr/bin/env bash
# run-fuzzer.sh FUZZER ARTIFACTS: runs the board-file fuzzer for a minute
# (FLARVIK_FUZZ_SECONDS) on a copy of the seed corpus. Any crash, leak or
# broken check fails; the input that caused it is kept in ARTIFACTS.
# The fuzz tree's ctest runs it (cmake --preset fuzz; ctest --preset fuzz).
set -euo pipefail
fuzzer=$1
artifacts=$2
SECONDS_TO_RUN=${FLARVIK_FUZZ_SECONDS:-60}

corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp "$(dirname "$0")"/corpus/* "$corpus"/
mkdir -p "$artifacts"

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
"$fuzzer" -max_total_time="$SECONDS_TO_RUN" -max_len=12000 -timeout=10 \
  -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus"
