#!/bin/bash
# One shard of a Flarvik study per task of a Slurm job array.
#
#   sbatch --array=1-16 study-array.sh BOARD STUDY [flarvik-batch options]
#
# Task K of N runs flarvik-batch BOARD [options] --shard K/N --out STUDY.shards/K
# on the task's cores. The options must fix the seed (-s), so that every task
# runs the same study. When every task has ended, join the shards:
#
#   flarvik-batch --merge STUDY STUDY.shards/*
#
# (submit-study.sh submits both, the merge waiting for the array.)
#SBATCH --job-name=flarvik-study
#SBATCH --cpus-per-task=8
#SBATCH --time=02:00:00
#SBATCH --output=flarvik-study-%A_%a.log
set -euo pipefail

if [ $# -lt 2 ]; then
    echo "usage: sbatch --array=1-N $0 BOARD STUDY [flarvik-batch options]" >&2
    exit 2
fi
board=$1
study=$2
shift 2
count=${SLURM_ARRAY_TASK_COUNT:?not a task of a job array: submit with sbatch --array=1-N}
index=$((SLURM_ARRAY_TASK_ID - ${SLURM_ARRAY_TASK_MIN:-1} + 1))

mkdir -p "$study.shards"
# --force: a task run again (after a failure or a requeue) replaces its own
# shard, which is kept until the new one is complete.
exec "${FLARVIK_BATCH:-flarvik-batch}" "$board" "$@" -j "${SLURM_CPUS_PER_TASK:-1}" \
    --shard "$index/$count" --force --out "$study.shards/$index"
