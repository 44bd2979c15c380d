#!/usr/bin/env bash
# Builds the board-file fuzzer with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) in build/fuzz and runs it for a minute on a
# copy of the seed corpus. Any crash, leak or broken check fails the step;
# the input that caused it is kept in build/fuzz/artifacts.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD="$ROOT/build/fuzz"
SECONDS_TO_RUN=${FLARVIK_FUZZ_SECONDS:-60}

CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DFLARVIK_FUZZ=ON -DFLARVIK_BUILD_UI=OFF -DFLARVIK_BUILD_TESTS=OFF -DFLARVIK_BUILD_BENCH=OFF
cmake --build "$BUILD" -j "$(nproc)" --target flarvik_board_fuzzer

corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp "$ROOT"/fuzz/corpus/* "$corpus"/
mkdir -p "$BUILD/artifacts"

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
"$BUILD/fuzz/flarvik_board_fuzzer" -max_total_time="$SECONDS_TO_RUN" -max_len=12000 -timeout=10 \
  -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$BUILD/artifacts/" "$corpus"
