#!/bin/bash
# AffinityThreadsTest.sh FLARVIK_BATCH BOARD: under `taskset -c CPU` the
# default number of threads of -r is one: the program's own thread and one
# worker, however many cores the machine has.
set -euo pipefail
batch=$1
board=$2
cpu=$(taskset -pc $$ | sed 's/.*: *//; s/[,-].*//')
taskset -c "$cpu" "$batch" "$board" -g 1000 -r 1000000 -s 1 >/dev/null 2>&1 &
pid=$!
most=0
# The workers start at once; a while longer shows that no more come.
for step in $(seq 300); do
    threads=$(ls "/proc/$pid/task" 2>/dev/null | wc -l)
    [ "$threads" -gt "$most" ] && most=$threads
    [ "$most" -gt 1 ] && [ "$step" -gt 50 ] && break
    sleep 0.01
done
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
echo "threads seen on one CPU: $most"
[ "$most" -eq 2 ] || { echo "FAIL: expected the main thread and one worker"; exit 1; }
