#!/bin/bash
# SlurmArrayTest.sh FLARVIK_BATCH SCRIPT BOARD: the job-array script of the
# README run as Slurm would run its three tasks, then the merge; the merged
# folder must be the whole study byte for byte. Then the tasks submitted
# again one at a time, as after a failure (--array=2, --array=3): the
# number of shards is the one given, the shard is the task id, a complete
# shard stays untouched and a missing one is run again, also after its task
# was killed outright.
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

# A task that failed leaves no shard: a study is put in place only when it is
# complete. The line of docs/studies.md lists the shards to submit again.
missing() {  # STUDY N: the shards 1 to N without a study.json, as --array takes them
    for k in $(seq "$2"); do [ -f "$1.shards/$k/study.json" ] || echo "$k"; done | paste -sd,
}
rm -r "$work/study.shards/3"
[ "$(missing "$work/study" 3)" = 3 ] || fail "the failed shard is not listed: $(missing "$work/study" 3)"
task 3 --shards 3 || fail "task 3 again"
diff -r "$work/before" "$work/study.shards" || fail "the shard run again differs"
[ -z "$(missing "$work/study" 3)" ] || fail "a shard still listed after it ran"
rm -r "$work/study"
"$batch" --merge "$work/study" "$work"/study.shards/* 2>>"$work/log"
diff -r "$work/whole" "$work/study"
echo "a task submitted again wrote its missing shard only"

# A task killed outright in the middle of its shard (its node went down)
# leaves at most an empty folder, with a hidden one beside it, which the
# task submitted again clears away.
long=(-g 3000 -s 1 -r 3000)
SLURM_ARRAY_TASK_ID=2 SLURM_CPUS_PER_TASK=2 FLARVIK_BATCH=$batch \
    timeout -s KILL 0.3 bash "$script" --shards 2 "$board" "$work/long" "${long[@]}" 2>>"$work/log" &&
    fail "the long task ended before it was killed"
[ ! -f "$work/long.shards/2/study.json" ] || fail "a killed task left a shard"
if [ -e "$work/long.shards/2" ] && [ -n "$(ls -A "$work/long.shards/2")" ]; then
    fail "a killed task left files in its shard: $(ls -A "$work/long.shards/2")"
fi
[ "$(missing "$work/long" 2)" = 1,2 ] || fail "the killed shard is not listed: $(missing "$work/long" 2)"
SLURM_ARRAY_TASK_ID=2 SLURM_CPUS_PER_TASK=2 FLARVIK_BATCH=$batch \
    bash "$script" --shards 2 "$board" "$work/long" "${long[@]}" 2>>"$work/log" || fail "the killed task again"
[ -f "$work/long.shards/2/study.json" ] || fail "the killed task run again wrote no shard"
leftover=$(find "$work/long.shards" -mindepth 1 -maxdepth 1 -name '.*')
[ -z "$leftover" ] || fail "left beside the shards: $leftover"
echo "a killed task leaves no shard, and running it again clears what it left"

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
