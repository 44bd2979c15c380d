#!/usr/bin/env bash
# compare-batch.sh WEB_TREE BATCH EXAMPLES: flarvik-batch compiled to
# WebAssembly and run by node prints what the native one prints, byte for
# byte, and writes the same study folders, for a table of cases over the
# example boards and both movement models. Skipped (77) without the web
# tree's build, except in CI.
set -euo pipefail
tree=$1 native=$2 examples=$3
wasm="$tree/bin/flarvik-batch.js"
if [ ! -f "$wasm" ]; then
  echo "web: no $wasm (cmake --preset web && cmake --build --preset web)"
  [ -n "${CI:-}" ] && exit 1
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cases=(
  "-g 60 -s 7"
  "-g 40 -s 3 --group --exit-seek 80 --burns 2"
  "-g 30 -s 11 -r 12"
  "-g 25 -s 2 --fire 2,4,2,3 -o SAVED"
  "-g 50 -s 5 --model extended"
  "-g 30 -s 9 --model extended --speed-sd 0.3 --friction 0.5 --premovement-max 3 -r 4"
)
passed=0 failed=0
for board in "$examples"/*.txt; do
  for args in "${cases[@]}"; do
    # shellcheck disable=SC2086
    "$native" "$board" ${args//SAVED/$work/native.txt} >"$work/native.out" 2>/dev/null
    # shellcheck disable=SC2086
    node "$wasm" "$board" ${args//SAVED/$work/wasm.txt} >"$work/wasm.out" 2>/dev/null
    if cmp -s "$work/native.out" "$work/wasm.out" &&
       { [[ "$args" != *SAVED* ]] || cmp -s "$work/native.txt" "$work/wasm.txt"; }; then
      passed=$((passed + 1))
    else
      failed=$((failed + 1))
      echo "differs: $(basename "$board") $args"
    fi
  done
done
# Studies: a sweep of the classic model, and the extended model in shards
# merged by the WebAssembly program.
study="-g 30 -r 6 -s 40 --sweep exit-seek=20,80"
# shellcheck disable=SC2086
"$native" "$examples/office-two-exits.txt" $study --out "$work/native-study" 2>"$work/native.err"
# shellcheck disable=SC2086
node "$wasm" "$examples/office-two-exits.txt" $study --out "$work/wasm-study" 2>"$work/wasm.err"
if diff -r "$work/native-study" "$work/wasm-study" >/dev/null; then passed=$((passed + 1)); else
  failed=$((failed + 1)); echo "differs: the study $study"; fi
# stderr sent to a file is no terminal, under node as natively: the same
# lines, and no progress bar.
if [ "$(sed "s|$work/native-study|OUT|" "$work/native.err")" = "$(sed "s|$work/wasm-study|OUT|" "$work/wasm.err")" ] &&
   ! grep -q $'\r' "$work/wasm.err"; then passed=$((passed + 1)); else
  failed=$((failed + 1)); echo "differs: the study's stderr in a file"; cat -A "$work/wasm.err" | head -3; fi
ext="-g 30 -r 5 -s 8 --model extended --cell-size 0.4 --speed-sd 0.2"
# shellcheck disable=SC2086
"$native" "$examples/school-wing.txt" $ext --out "$work/native-ext" 2>/dev/null
for k in 1 2; do
  # shellcheck disable=SC2086
  node "$wasm" "$examples/school-wing.txt" $ext --shard "$k/2" --out "$work/shard-$k" 2>/dev/null
done
node "$wasm" --merge "$work/wasm-ext" "$work/shard-1" "$work/shard-2" 2>/dev/null
if diff -r -x study.json "$work/native-ext" "$work/wasm-ext" >/dev/null; then passed=$((passed + 1)); else
  failed=$((failed + 1)); echo "differs: the extended study merged from shards"; fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
