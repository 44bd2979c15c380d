#!/bin/bash
# SlurmArrayTest.sh FLARVIK_BATCH SCRIPT BOARD: the job-array script of the
# README run as Slurm would run its three tasks, then the merge; the merged
# folder must be the whole study byte for byte. Then the tasks submitted
# again one at a time, as after a failure (--array=2, --array=3): the
# number of shards is the one given, the shard is the task id, a complete
# shard stays untouched and an unfinished one is run again.
set -euo pipefail
batch=$1
script=$2
board=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
options=(-g 30 -s 9 -r 20 --sweep exit-seek=40,80)
fail() { echo "FAIL: $*"; cat "$work/log"; exit 1; }

task() {  # task ID [script arguments before BOARD]: one task as Slurm starts it
    local id=$1
    shift
    SLURM_ARRAY_TASK_COUNT=1 SLURM_ARRAY_TASK_MIN=$id SLURM_ARRAY_TASK_MAX=$id SLURM_ARRAY_TASK_ID=$id \
        SLURM_CPUS_PER_TASK=2 FLARVIK_BATCH=$batch bash "$script" "$@" "$board" "$work/study" "${options[@]}" \
        2>>"$work/log"
}

for id in 1 2 3; do
    SLURM_ARRAY_TASK_COUNT=3 SLURM_ARRAY_TASK_MIN=1 SLURM_ARRAY_TASK_MAX=3 SLURM_ARRAY_TASK_ID=$id \
        SLURM_CPUS_PER_TASK=2 FLARVIK_SHARDS=3 FLARVIK_BATCH=$batch \
        bash "$script" "$board" "$work/study" "${options[@]}" 2>>"$work/log"
done
"$batch" --merge "$work/study" "$work"/study.shards/* 2>>"$work/log"
"$batch" "$board" "${options[@]}" --out "$work/whole" 2>>"$work/log"
diff -r "$work/whole" "$work/study"
[ -f "$work/study.shards/3/counts.csv" ]
echo "three array tasks merged into the whole study"

# A complete shard is left as it is, whatever task runs again.
cp -a "$work/study.shards" "$work/before"
task 2 --shards 3 || fail "task 2 again"
task 2 --shards=3 || fail "task 2 again"
diff -r "$work/before" "$work/study.shards" || fail "a complete shard was rewritten"
grep -q "shard 2/3 is complete" "$work/log" || fail "no word of the complete shard"

# An unfinished shard (its task died before study.json) is run again.
rm "$work/study.shards/3/study.json"
: >"$work/study.shards/3/runs.csv"
task 3 --shards 3 || fail "task 3 again"
diff -r "$work/before" "$work/study.shards" || fail "the shard run again differs"
rm -r "$work/study"
"$batch" --merge "$work/study" "$work"/study.shards/* 2>>"$work/log"
diff -r "$work/whole" "$work/study"
echo "a task submitted again replaced its unfinished shard only"

# Without the number of shards, or with a task id beyond it, nothing runs.
for arguments in "" "--shards 0" "--shards x"; do
    # shellcheck disable=SC2086
    if task 2 $arguments; then fail "ran without a number of shards: '$arguments'"; fi
done
if task 4 --shards 3; then fail "task 4 of 3 shards ran"; fi
grep -q "the number of shards is needed" "$work/log" || fail "no word of the number of shards"
grep -q "task 4 is no shard of 1 to 3" "$work/log" || fail "no word of the task beyond the shards"
diff -r "$work/before" "$work/study.shards" || fail "a refused task changed a shard"
echo "tasks without a number of shards are refused"
