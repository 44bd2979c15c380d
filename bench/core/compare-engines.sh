#!/bin/bash
# The example-board benchmark of this tree side by side with the same
# benchmark built on the engine of another checkout, in turns on one core:
#   bench/core/compare-engines.sh OTHER_CHECKOUT [CORE] [ROUNDS]
# OTHER_CHECKOUT must have a Release tree (build/release) with flarvik_core
# built; this tree's flarvik_bench_examples must be built. The machine's load
# is printed before and after, since the figures mean little without it.
set -euo pipefail

other=${1:?usage: compare-engines.sh OTHER_CHECKOUT [CORE] [ROUNDS]}
core=${2:-1}
rounds=${3:-2}
here=$(cd "$(dirname "$0")/../.." && pwd)
mine=$here/build/release/bench/core/flarvik_bench_examples
theirs=$here/build/release/bench/core/flarvik_bench_examples.other

[ -x "$mine" ] || { echo "build flarvik_bench_examples first" >&2; exit 1; }
g++ -O3 -DNDEBUG -std=c++20 -I"$other/src" -I"$other/build/release/generated" \
    -DFLARVIK_EXAMPLES_DIR="\"$here/examples\"" "$here/bench/core/ExampleBoardsBench.cpp" \
    "$other/build/release/src/libflarvik_core.a" -lbenchmark_main -lbenchmark -lpthread -o "$theirs"

uptime
for ((round = 1; round <= rounds; ++round)); do
    for program in "$theirs" "$mine"; do
        echo "== $(basename "$program") (round $round)"
        taskset -c "$core" "$program" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
            --benchmark_min_time=0.4 2>/dev/null | grep _median
    done
done
uptime
