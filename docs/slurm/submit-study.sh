#!/bin/bash
# Submits a Flarvik study as a Slurm job array of SHARDS tasks and a merge
# job that runs once every task has ended well:
#
#   ./submit-study.sh SHARDS BOARD STUDY [flarvik-batch options]
#
# e.g. ./submit-study.sh 16 plan.txt plan-study -g 200 -s 1 -r 10000 --sweep exit-seek=25,50,75
#
# When a task fails, Slurm drops the merge job (its dependency can never be
# met); submit the failed tasks again with the same SHARDS, then the merge
# (docs/studies.md, "When a task fails").
set -euo pipefail

if [ $# -lt 3 ]; then
    echo "usage: $0 SHARDS BOARD STUDY [flarvik-batch options]" >&2
    exit 2
fi
shards=$1
study=$3
here=$(dirname "$0")
array=$(sbatch --parsable --array="1-$shards" "$here/study-array.sh" --shards "$shards" "${@:2}")
sbatch --job-name=flarvik-merge --dependency="afterok:${array%%;*}" --kill-on-invalid-dep=yes \
    --output="flarvik-merge-%j.log" \
    --wrap "${FLARVIK_BATCH:-flarvik-batch} --merge '$study' '$study.shards'/*"
echo "array job $array, then the merge into $study"
