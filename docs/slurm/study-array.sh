#!/bin/bash
# One shard of a Flarvik study per task of a Slurm job array.
#
#   sbatch --array=1-16 study-array.sh --shards 16 BOARD STUDY [flarvik-batch options]
#   FLARVIK_SHARDS=16 sbatch --array=1-16 study-array.sh BOARD STUDY [options]
#
# Task K runs flarvik-batch BOARD [options] --shard K/N --out STUDY.shards/K
# on the task's cores: K is the task id, N the number of shards given, so
# that one task or a few can be submitted again (--array=7, --array=1,3,5)
# and run the same shards as the first time. A shard that is complete (it
# has its study.json) is left as it is. A failed task leaves no shard (it
# is put in place only when complete): at most an empty folder, with a
# hidden .K.flarvik-... folder beside it, after a task killed outright;
# the task run again clears them away. The options must fix the seed (-s), so that every
# task runs the same study. When every shard is complete, join them:
#
#   flarvik-batch --merge STUDY STUDY.shards/*
#
# (submit-study.sh submits both, the merge waiting for the array.)
#SBATCH --job-name=flarvik-study
#SBATCH --cpus-per-task=8
#SBATCH --time=02:00:00
#SBATCH --output=flarvik-study-%A_%a.log
set -euo pipefail

usage="usage: sbatch --array=1-N $0 [--shards N] BOARD STUDY [flarvik-batch options] (or FLARVIK_SHARDS=N)"
count=${FLARVIK_SHARDS:-}
case ${1:-} in
    --shards) count=${2:-}; shift 2 || true ;;
    --shards=*) count=${1#--shards=}; shift ;;
esac
if [ $# -lt 2 ]; then
    echo "$usage" >&2
    exit 2
fi
if ! [[ "$count" =~ ^[1-9][0-9]*$ ]]; then
    echo "study-array.sh: the number of shards is needed (--shards N or FLARVIK_SHARDS=N), not '$count'" >&2
    exit 2
fi
index=${SLURM_ARRAY_TASK_ID:?not a task of a job array: submit with sbatch --array=1-N}
if ! [[ "$index" =~ ^[1-9][0-9]*$ ]] || [ "$index" -gt "$count" ]; then
    echo "study-array.sh: task $index is no shard of 1 to $count: submit with --array=1-$count" >&2
    exit 2
fi
board=$1
study=$2
shift 2
batch=${FLARVIK_BATCH:-flarvik-batch}
out="$study.shards/$index"

if [ -f "$out/study.json" ]; then
    echo "study-array.sh: shard $index/$count is complete in $out; left as it is" >&2
    exit 0
fi
replace=()
if [ -e "$out" ]; then
    echo "study-array.sh: shard $index/$count in $out is not complete; running it again" >&2
    if "$batch" --help | grep -q -- '--force'; then
        replace=(--force)
    else
        rm -rf -- "$out"
    fi
fi
mkdir -p "$study.shards"
exec "$batch" "$board" "$@" -j "${SLURM_CPUS_PER_TASK:-1}" \
    --shard "$index/$count" --out "$out" "${replace[@]}"
