#!/bin/bash
# Writes the outputs of a fixed set of commands of one build into a folder:
# plain runs, studies (sweeps, movement sweeps, several boards, shards and
# their merge), videos and the Python module, each command's stdout, stderr
# and exit status beside the files it wrote.
#
#   scripts/compare/outputs.sh BUILD_DIR OUT_DIR [plain|all]
#
# "plain" runs only the classic runs without --out, which every build since
# the first can run; "all" (the default) everything. Compare two folders
# with scripts/compare/compare-builds.sh.
set -u
build=$(cd "$1" && pwd)
out=$2
group=${3:-all}
here=$(cd "$(dirname "$0")/../.." && pwd)
examples=$here/examples

program() {
    find "$build" -path '*/tests' -prune -o -path '*/bench' -prune -o -type f -executable -name "$1" -print | head -n 1
}
batch=$(program flarvik-batch)
video=$(program flarvik-video)
[ -n "$batch" ] || { echo "no flarvik-batch in $build" >&2; exit 2; }

rm -rf "$out"
mkdir -p "$out"
cd "$out" || exit 2

# case NAME COMMAND...: runs in a folder of its own named NAME.
case_() {
    local name=$1
    shift
    mkdir -p "$name"
    (cd "$name" && "$@" > stdout 2> stderr; echo $? > status)
}

boards=()
for board in "$examples"/*.txt; do
    boards+=("$board")
done

# Classic plain runs.
for board in "${boards[@]}"; do
    b=$(basename "$board" .txt)
    case_ "plain-$b-single" "$batch" "$board" -g 80 -s 7
    case_ "plain-$b-settings" "$batch" "$board" -g 60 -s 123 --exit-seek 80 --burns 3 --group --fire 2,4,2,5
    case_ "plain-$b-runs" "$batch" "$board" -g 50 -r 12 -s 5 -j 3
    case_ "plain-$b-save" "$batch" "$board" -g 30 -s 9 -o end.txt
done
case_ plain-stdin sh -c "'$batch' - -g 20 -s 1 < '${boards[0]}'"

if [ -n "$(command -v /usr/bin/python3)" ] && [ -d "$build/python" ]; then
    case_ python-plain env PYTHONPATH="$build/python" /usr/bin/python3 -c "
import flarvik, sys
b = flarvik.Board.load('${boards[0]}')
for seed in (1, 2):
    result = flarvik.run(b, flarvik.Settings(), 60, seed=seed)
    sys.stdout.write(repr(result.figures.tolist()) + '\n')
    result.board.save('final%d.txt' % seed)
"
fi
[ "$group" = plain ] && exit 0

first=${boards[0]}
second=${boards[1]}
third=${boards[2]}

case_ help "$batch" --help

# Extended plain runs.
for board in "${boards[@]}"; do
    b=$(basename "$board" .txt)
    case_ "extended-$b-single" "$batch" "$board" -g 80 -s 7 --model extended
    case_ "extended-$b-runs" "$batch" "$board" -g 60 -r 6 -s 2 -j 2 --model extended --friction 0.5 --speed-sd 0.3
done
case_ extended-params "$batch" "$first" -g 60 -s 4 --model extended --cell-size 0.4 --sensitivity 5 \
    --speed-mean 1.1 --premovement-min 1 --premovement-max 4 -o end.txt

# Refused command lines: each message and status.
n=0
for args in "--burns 0" "--exit-seek 101" "--fire 1,2,3" "--fire 1,2,3,x" "--group=1" "--model other" \
    "--friction 0.5" "--model extended --friction 0.99" "--model extended --speed-sd 1 --speed-min 3" \
    "--cell-size 0.4" "--cell-size 3 --model extended" "--step-time 0" "--step-time 0.5" \
    "--out s --step-time 0.5 --model extended" "--out s --sweep friction=0.1" "--out s --sweep speed=1" \
    "--out s --model extended --sweep friction=0.1:0.5:0" "--out s --model extended --sweep cell-size=3" \
    "--out s --sweep burns=1:5:0" "--out s --sweep burns=1 --sweep burns=2" "--premovement-min 5 --model extended" \
    "--out s --model extended --premovement-max 2 --sweep premovement-min=1,3" "--shard 1/2 --out s"; do
    n=$((n + 1))
    # shellcheck disable=SC2086
    case_ "refused-$n" "$batch" "${boards[0]}" -g 5 $args
done

# Studies of one board.
case_ study-classic "$batch" "$first" -g 40 -r 6 -s 1 --out s --sweep burns=3,5 --sweep exit-seek=0:100:50
case_ study-classic-scale "$batch" "$second" -g 40 -r 4 -s 11 --out s --cell-size 0.4 --step-time 0.5 --group
case_ study-classic-fire "$batch" "$third" -g 30 -r 3 -s 2 --out s --fire 1,4,2,4 --sweep birth-max=3:5:1
case_ study-extended "$batch" "$first" -g 40 -r 5 -s 3 --out s --model extended
case_ study-extended-sweep "$batch" "$first" -g 40 -r 4 -s 3 --out s --model extended --sweep friction=0.1,0.5 \
    --sweep burns=4,6
case_ study-extended-cellsweep "$batch" "$second" -g 30 -r 3 -s 3 --out s --model extended \
    --sweep cell-size=0.4:0.6:0.1 --speed-sd 0.2
case_ study-extended-stepfault "$batch" "$first" -g 10 --out s --model extended --step-time 0.4
case_ study-classic-movementfault "$batch" "$first" -g 10 --out s --sweep friction=0.2

# Shards and their merge.
for model in classic extended; do
    for k in 1 2 3; do
        case_ "shard-$model-$k" "$batch" "$first" -g 30 -r 5 -s 8 --out s --model $model --sweep burns=3,5 --shard $k/3
    done
    case_ "merge-$model" "$batch" --merge m "$out/shard-$model-1/s" "$out/shard-$model-2/s" "$out/shard-$model-3/s"
done

# Several boards.
case_ set-classic "$batch" "$first" "$second" "$third" -g 30 -r 4 -s 6 --out s --sweep burns=3,5 --cell-size 0.5
case_ set-extended "$batch" "$first" "$second" -g 30 -r 3 -s 6 --out s --model extended --sweep friction=0.1,0.5
case_ set-extended-plain "$batch" "$first" "$second" -g 30 -r 3 -s 6 --out s --model extended --label a --label b
for k in 1 2; do
    case_ "set-shard-classic-$k" "$batch" "$first" "$second" -g 20 -r 4 -s 6 --out s --sweep exit-seek=20,80 --shard $k/2
    case_ "set-shard-extended-$k" "$batch" "$first" "$second" -g 20 -r 4 -s 6 --out s --model extended \
        --sweep speed-mean=1,1.5 --shard $k/2
done
for model in classic extended; do
    case_ "set-merge-$model" "$batch" --merge m "$out/set-shard-$model-1/s" "$out/set-shard-$model-2/s"
done

# Videos.
if [ -n "$video" ]; then
    case_ video-classic "$video" "$first" -g 25 -s 7 -o x.gif --frame-every 5
    case_ video-extended "$video" "$first" -g 25 -s 7 --model extended -o x.gif --frame-every 5
    case_ video-extended-params "$video" "$second" -g 20 -s 3 --model extended --friction 0.6 -o x.gif --cell-px 4
fi

# The Python module's runs and studies.
if [ -d "$build/python" ]; then
    case_ python-studies env PYTHONPATH="$build/python" /usr/bin/python3 -c "
import flarvik, sys
b = flarvik.Board.load('$first')
result = flarvik.run(b, flarvik.Settings(model='extended'), 50, seed=3)
sys.stdout.write(repr(result.figures.tolist()) + '\n')
result = flarvik.run(b, flarvik.Settings(burns=3), 50, seed=4, details=True)
sys.stdout.write(repr(result.row) + '\n' + repr({k: v.tolist() for k, v in result.maps.items()}) + '\n')
flarvik.study(b, runs=4, seed=1, generations=30, sweep={'burns': [3, 5]}, out='classic', threads=2)
flarvik.study(b, flarvik.Settings(model='extended'), runs=3, seed=1, generations=30,
              sweep={'friction': [0.1, 0.5]}, out='extended', threads=2)
flarvik.study(['$first', '$second'], runs=2, seed=1, generations=20, sweep={'exit_seek': [10, 90]}, out='set')
flarvik.study(['$first', '$second'], flarvik.Settings(model='extended'), runs=2, seed=1, generations=20,
              sweep={'speed_mean': [1.0, 1.4]}, out='set-extended')
"
fi
exit 0
