#!/bin/bash
# SlurmArrayTest.sh FLARVIK_BATCH SCRIPT BOARD: the job-array script of the
# README run as Slurm would run its three tasks (task ids 5 to 7), then the
# merge; the merged folder must be the whole study byte for byte.
set -euo pipefail
batch=$1
script=$2
board=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
options=(-g 30 -s 9 -r 20 --sweep exit-seek=40,80)

for id in 5 6 7; do
    SLURM_ARRAY_TASK_COUNT=3 SLURM_ARRAY_TASK_MIN=5 SLURM_ARRAY_TASK_ID=$id SLURM_CPUS_PER_TASK=2 \
        FLARVIK_BATCH=$batch bash "$script" "$board" "$work/study" "${options[@]}" 2>>"$work/log"
done
# A task run again replaces its own shard.
SLURM_ARRAY_TASK_COUNT=3 SLURM_ARRAY_TASK_MIN=5 SLURM_ARRAY_TASK_ID=6 SLURM_CPUS_PER_TASK=2 \
    FLARVIK_BATCH=$batch bash "$script" "$board" "$work/study" "${options[@]}" 2>>"$work/log"
"$batch" --merge "$work/study" "$work"/study.shards/* 2>>"$work/log"
"$batch" "$board" "${options[@]}" --out "$work/whole" 2>>"$work/log"
diff -r "$work/whole" "$work/study"
[ -f "$work/study.shards/3/counts.csv" ]
echo "three array tasks merged into the whole study"
