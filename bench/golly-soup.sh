#!/bin/bash
# The fire rule beside Golly on one soup: a 96 x 96 square, 30 % burning,
# nobody on the board (the soup of bench/files/SoupBoard.h, made here with
# the same generator). Times flarvik-batch on it per generation and, when
# Debian's golly package is installed, bgolly's QuickLife with the same rule
# (B34/S123, the default thresholds) on a bounded 96 x 96 plane, and checks
# that both end with the same number of burning cells.
#
#   bench/golly-soup.sh [FLARVIK_BATCH] [GENERATIONS]
#
# Each figure is the median of five timings of GENERATIONS generations less
# one of a single generation, so loading, the exit field and the output drop
# out. Measure on a quiet machine.
set -euo pipefail

batch=${1:-build/release/bin/flarvik-batch}
generations=${2:-2000}
repeats=5
[ -x "$batch" ] || { echo "golly-soup: no flarvik-batch at $batch" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -z "${SOUP_KEEP:-}" ] || trap 'cp "$work"/soup.* "$SOUP_KEEP"/; rm -rf "$work"' EXIT

# The board file (frame of walls, '2' burning) and the same soup as a
# Golly RLE on the bounded plane.
awk -v size=96 -v seed=20261222 -v board="$work/soup.txt" -v rle="$work/soup.rle" 'BEGIN {
    s = seed
    line = ""; for (c = 0; c < size + 2; ++c) line = line "1"
    printf "%s\r\n", line > board
    printf "x = %d, y = %d, rule = B34/S123:P%d,%d\n", size, size, size, size > rle
    for (r = 0; r < size; ++r) {
        row = "1"; cells = ""
        for (c = 0; c < size; ++c) {
            s = (s * 16807) % 2147483647
            fire = (s % 100) < 30
            row = row (fire ? "2" : "0"); cells = cells (fire ? "o" : "b")
        }
        printf "%s1\r\n", row > board
        printf "%s%s\n", cells, (r == size - 1 ? "!" : "$") > rle
    }
    printf "%s\r\n", line > board
}'

now() { date +%s%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Nanoseconds per generation of a command run with "$generations" and with 1
# in place of GENS.
per_generation() {
    local k t0 t1 t2
    for ((k = 0; k < repeats; ++k)); do
        t0=$(now); "$@" "$generations" > /dev/null 2>&1; t1=$(now)
        "$@" 1 > /dev/null 2>&1; t2=$(now)
        echo $(( ((t1 - t0) - (t2 - t1)) / (generations - 1) ))
    done | median
}

flarvik() { "$batch" "$work/soup.txt" -s 1 -r 1 -j 1 -g "$1"; }
ours=$(per_generation flarvik)
printf 'flarvik-batch: %d.%03d us per generation (%d generations)\n' $((ours / 1000)) $((ours % 1000)) "$generations"

if ! command -v bgolly > /dev/null; then
    echo "bgolly: not installed (Debian package golly); only our figure"
    exit 0
fi
golly() { bgolly -a QuickLife -q -q -m "$1" "$work/soup.rle"; }
theirs=$(per_generation golly)
printf 'bgolly QuickLife: %d.%03d us per generation\n' $((theirs / 1000)) $((theirs % 1000))
awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "flarvik-batch runs at %.2f times the speed of bgolly\n", b / a }'

# The same soup after the same generations: burning cells counted in our
# saved board and in bgolly's population.
"$batch" "$work/soup.txt" -s 1 -g "$generations" -o "$work/after.txt" > /dev/null 2>&1
burning=$(tr -cd '2' < "$work/after.txt" | wc -c)
population=$(bgolly -a QuickLife -m "$generations" "$work/soup.rle" 2>&1 | tr -d ',\r' | awk '/[0-9]/ { n = $NF } END { print n }')
if [ "$burning" = "$population" ]; then
    echo "after $generations generations both have $burning burning cells"
else
    echo "after $generations generations: flarvik $burning burning cells, bgolly $population" >&2
    exit 1
fi
