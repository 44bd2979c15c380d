#!/bin/bash
# The side-by-side benchmark (SideBySideBench.cpp) and whole flarvik-batch
# processes of this tree against the same on other checkouts, in turns on
# one core, with the medians and minimums of every figure and the machine's
# load before and after:
#   bench/compare/compare-checkouts.sh [-c CORE] [-r ROUNDS] [-l LEVELS] CHECKOUT...
# Each CHECKOUT needs its Release tree (build/release) with its libraries
# and flarvik-batch built; this tree's flarvik_side_by_side_bench and
# flarvik-batch must be built. LEVELS (default "avx512 avx2 scalar") are
# the vector levels this tree runs at, through FLARVIK_VECTORS, so that a
# machine with AVX-512 also measures the forms of one with AVX2 only; the
# other checkouts run as they choose for this processor.
set -euo pipefail

core=1
rounds=5
levels="avx512 avx2 scalar"
while getopts "c:r:l:" option; do
    case $option in
    c) core=$OPTARG ;;
    r) rounds=$OPTARG ;;
    l) levels=$OPTARG ;;
    *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || { echo "usage: compare-checkouts.sh [-c CORE] [-r ROUNDS] [-l LEVELS] CHECKOUT..." >&2; exit 2; }

here=$(cd "$(dirname "$0")/../.." && pwd)
mine=$here/build/release/bench/compare/flarvik_side_by_side_bench
[ -x "$mine" ] || { echo "build flarvik_side_by_side_bench first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The same benchmark on another checkout, linked with its engine, study and
# batch libraries.
build_other() {
    local dir=$1 out=$2
    mapfile -t libs < <(find "$dir/build/release/src" -name 'libflarvik_*.a' \
        ! -name '*ui*' ! -name '*report*' ! -name '*video*' ! -name '*paint*' ! -name '*import*')
    g++ -O3 -DNDEBUG -std=c++20 -I"$dir/src" -I"$dir/tests" -I"$dir/build/release/generated" -I"$here/bench" \
        -DFLARVIK_EXAMPLES_PATH="\"$here/examples\"" "$here/bench/compare/SideBySideBench.cpp" \
        -Wl,--start-group "${libs[@]}" -Wl,--end-group -lbenchmark -lpthread -o "$out"
}

# flarvik-batch of a checkout's Release tree (src/batch since the movement
# models, src/tools before).
batch_of() {
    local dir=$1
    if [ -x "$dir/build/release/src/batch/flarvik-batch" ]; then
        echo "$dir/build/release/src/batch/flarvik-batch"
    else
        echo "$dir/build/release/src/tools/flarvik-batch"
    fi
}

names=(this)
programs=("$mine")
batches=("$(batch_of "$here")")
for dir in "$@"; do
    name=$(git -C "$dir" rev-parse --short HEAD)
    build_other "$dir" "$work/bench-$name"
    names+=("$name")
    programs+=("$work/bench-$name")
    batches+=("$(batch_of "$dir")")
done
"$mine" --write-boards "$work"

# Every run as a line "program benchmark value" in $work/figures.
figures=$work/figures
: >"$figures"
bench_round() {
    local label=$1 program=$2
    taskset -c "$core" "$program" --benchmark_format=csv --benchmark_min_time=0.5 2>/dev/null |
        python3 -c '
import csv, sys
label = sys.argv[1]
rows = [r for r in csv.reader(sys.stdin)]
head = rows[0]
for r in rows[1:]:
    row = dict(zip(head, r))
    name = row["name"]
    print(label, name, "time_" + row["time_unit"], row["real_time"])
    for counter in ("study_vs_plain", "plain_runs_per_second", "study_runs_per_second"):
        if row.get(counter):
            print(label, name, counter, row[counter])
' "$label" >>"$figures"
}
process_round() {
    local label=$1 batch=$2
    local -a office=("$here/examples/office-two-exits.txt" -g 100 -r 25000 -s 1 -j 1)
    local -a crowd=("$work/crowd-floor.txt" -g 100 -r 2000 -s 1 -j 1)
    for what in office crowd; do
        local -n args=$what
        local start end
        start=$(date +%s.%N)
        taskset -c "$core" "$batch" "${args[@]}" >/dev/null 2>&1
        end=$(date +%s.%N)
        echo "$label process/$what/plain seconds $(echo "$end - $start" | bc)" >>"$figures"
        rm -rf "$work/out"
        start=$(date +%s.%N)
        taskset -c "$core" "$batch" "${args[@]}" --out "$work/out" >/dev/null 2>&1
        end=$(date +%s.%N)
        echo "$label process/$what/study seconds $(echo "$end - $start" | bc)" >>"$figures"
    done
}

echo "load before: $(uptime)"
for ((round = 1; round <= rounds; ++round)); do
    for k in "${!names[@]}"; do
        if [ "${names[$k]}" = this ]; then
            for level in $levels; do
                FLARVIK_VECTORS=$level bench_round "this/$level" "${programs[$k]}"
                FLARVIK_VECTORS=$level process_round "this/$level" "${batches[$k]}"
            done
        else
            bench_round "${names[$k]}" "${programs[$k]}"
            process_round "${names[$k]}" "${batches[$k]}"
        fi
    done
done
echo "load after: $(uptime)"

python3 - "$figures" <<'EOF'
import collections, statistics, sys
values = collections.OrderedDict()
for line in open(sys.argv[1]):
    label, name, what, value = line.split()
    values.setdefault((name, what), collections.OrderedDict()).setdefault(label, []).append(float(value))
for (name, what), by in values.items():
    print(f"{name} {what}")
    for label, v in by.items():
        print(f"  {label:14} median {statistics.median(v):12.4g}   min {min(v):12.4g}   max {max(v):12.4g}   n {len(v)}")
EOF
