#!/usr/bin/env bash
# Not run by test.sh: an attack on flarvik-batch with random hostile argument
# lists, run by hand. Every list must end in exit status 0, 1 or 2, or by a
# signal the program meant (SIGPIPE); anything else (an abort, a crash, a
# run still going after the time limit) is listed.
#
#   scripts/attack/hostile-arguments.sh [COUNT] [PROGRAM]
set -uo pipefail
count=${1:-2000}
program=${2:-$(cd "$(dirname "$0")/../.." && pwd)/build/release/bin/flarvik-batch}
[ -x "$program" ] || { echo "$program is not built"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Files the lists name without a folder (-o 1, --out --merge) land there.
mkdir "$work/cwd"
cd "$work/cwd" || exit 1
printf '111\r\n131\r\n111\r\n' >"$work/boxed.txt"
printf '1111111\r\n1030301\r\n1322231\r\n1030300\r\n1111111\r\n' >"$work/crowd.txt"
printf '111\r\n11\r\n' >"$work/short.txt"
head -c 3000 /dev/urandom >"$work/random.bin"
mkfifo "$work/fifo"
mkdir "$work/folder"
ln -s missing "$work/dangling"

tokens=(
  "$work/boxed.txt" "$work/crowd.txt" "$work/short.txt" "$work/random.bin" "$work/fifo" "$work/folder"
  "$work/dangling" /dev/zero /dev/null /proc/self/mem - -- "" " " "ąę" "$(printf 'x%.0s' {1..5000})"
  -g -g0 -g1 -g5 -g=3 --generations --generations=7 -g-1 -g2147483648 -g99999999999999999999 -gabc
  -s -s0 -s4294967295 -s4294967296 --seed=-1 --exit-seek 0 --exit-seek 100 --exit-seek=101 --burns 0 --burns 1
  --group --group=1 --fire 1,3,3,4 --fire=1,,3,4 --fire 0,0,0,0 --fire 9,9,9,9,9 -r -r1 -r2 -r0 -r40 --runs=3
  -j -j1 -j1024 -j1025 -j0 -j64 -o "$work/out.txt" -o /proc/x.txt -o "$work/folder" -o "$work/missing/x.txt"
  -o /dev/full --save= -h --help --version -x --frobnicate --out "$work/study" --sweep --sweep burns=1,2
  --sweep=x=1 --shard 1/2 --shard 0/0 --shard 3/2 --merge "$work/merged"
  --model extended --trajectories "$work/paths.txt" --trajectories /dev/full --trajectories "$work/folder"
  --trajectories= --trajectories /proc/x.txt
)

declare -A seen=()
bad=0
for ((k = 0; k < count; ++k)); do
  n=$((RANDOM % 7))
  args=()
  for ((a = 0; a < n; ++a)); do
    args+=("${tokens[RANDOM % ${#tokens[@]}]}")
  done
  timeout -s KILL 20 "$program" "${args[@]}" </dev/null >"$work/stdout" 2>"$work/stderr"
  status=$?
  seen[$status]=$(( ${seen[$status]:-0} + 1 ))
  case $status in
    0|1|2|141) ;;
    *) bad=$((bad + 1)); echo "status $status:" "${args[@]}"; head -c 300 "$work/stderr" ;;
  esac
  rm -rf "$work/study" "$work/merged" "$work/out.txt" "$work/paths.txt"
done
echo "argument lists: $count"
for status in "${!seen[@]}"; do echo "  exit status $status: ${seen[$status]}"; done | sort -t: -k1,1
echo "outside 0, 1, 2 and SIGPIPE: $bad"
[ "$bad" -eq 0 ]
