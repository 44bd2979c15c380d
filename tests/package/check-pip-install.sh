#!/usr/bin/env bash
# check-pip-install.sh SOURCE_DIR PYTHON FLARVIK_BATCH: what docs/python.md
# tells a Python user, offline: a copy of the source tree, a venv made with
# --system-site-packages (numpy and pandas from Debian), pip install
# --no-build-isolation . (the CMake build on every CPU this test may use),
# then a study with the installed module, which must be the study
# flarvik-batch writes.
set -euo pipefail
source=$1
python=$2
batch=$3
fail() { echo "pip install: FAIL: $*"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/src"
tar -C "$source" --exclude=./build --exclude='./build-*' --exclude=./.git --exclude='*.egg-info' -cf - . |
  tar -C "$work/src" -xf -

"$python" -m venv --system-site-packages "$work/venv" || fail "python3 -m venv (python3-venv)"
(cd "$work/src" && find . -path ./build -prune -o -print | sort) >"$work/before.txt"
(cd "$work/src" && env -u CMAKE_BUILD_PARALLEL_LEVEL PIP_NO_INDEX=1 \
  "$work/venv/bin/pip" install --no-build-isolation --no-input . >"$work/pip.log" 2>&1) ||
  { tail -n 40 "$work/pip.log"; fail "pip install"; }
grep -q "^Successfully installed flarvik-" "$work/pip.log" || { tail -n 20 "$work/pip.log"; fail "no flarvik installed"; }
# The build's files (the metadata flarvik.egg-info among them) stay in build/.
(cd "$work/src" && find . -path ./build -prune -o -print | sort) >"$work/after.txt"
left=$(comm -13 "$work/before.txt" "$work/after.txt")
[ -z "$left" ] || fail "pip install left in the source tree: $left"

cp "$source/examples/maze.txt" "$work/maze.txt"
cd "$work"
"$work/venv/bin/python" - "$work" <<'PY' || fail "the installed module"
import os, sys
import flarvik

work = sys.argv[1]
assert flarvik.__file__.startswith(os.path.join(work, "venv")), flarvik.__file__
done = flarvik.study("maze.txt", flarvik.Settings(group=True), runs=6, seed=3, generations=30,
                     sweep={"burns": [2, 4]}, out="py", threads=2)
print(done, "from", os.path.dirname(flarvik.__file__))
print(done.generations.groupby("burns")["mean"].sum().to_dict())
PY
command=$("$work/venv/bin/python" -c 'import json; print(" ".join(json.load(open("py/study.json"))["command"][1:]))')
# shellcheck disable=SC2086
"$batch" $command --out batch 2>/dev/null || fail "flarvik-batch $command"
for file in runs.csv generations.csv maps.csv board.txt study.json; do
  cmp -s "py/$file" "batch/$file" || fail "$file of the installed module's study differs from flarvik-batch's"
done
echo "pip install: passed"
