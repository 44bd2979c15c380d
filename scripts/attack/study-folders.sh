#!/usr/bin/env bash
# Not run by test.sh: an attack on the study folder, run by hand. COUNT trials
# of each case, each checking that no study is lost and nothing is left:
#   signal  SIGINT, SIGTERM, SIGHUP or SIGKILL at a random moment of --force --out
#           over a complete study: the old study stays byte for byte, nothing
#           beside it (after SIGKILL: once the next writer has run);
#   merge   a signal while --merge writes: no OUT, nothing beside it;
#   writers two writers started together on one new folder: one writes, the
#           other is refused (busy, or not empty once the first is done), and
#           the folder is one whole study;
#   disk    a study larger than a small tmpfs over a complete study there: refused,
#           the old study whole, no half study.json (skipped without the right
#           to mount);
#   links   links in the folder where the study and the report go: what they
#           name is never written;
#   tamper  one shard's file edited (two runs swapped, a map value or a count
#           changed, a count made negative or huge, a line dropped): --merge
#           refuses, naming the file, and writes nothing, or (for a file it
#           does not read) writes exactly the whole study.
#
#   scripts/attack/study-folders.sh [COUNT] [BUILD]
set -uo pipefail
count=${1:-20}
build=${2:-$(cd "$(dirname "$0")/../.." && pwd)/build/release}
batch=$build/bin/flarvik-batch
report=$build/bin/flarvik-report
board=$(cd "$(dirname "$0")/../.." && pwd)/examples/office-two-exits.txt
[ -x "$batch" ] && [ -x "$report" ] || { echo "flarvik-batch and flarvik-report are not built in $build"; exit 1; }

work=$(mktemp -d)
cleanup() { mountpoint -q "$work/disk" 2>/dev/null && umount -l "$work/disk"; rm -rf "$work"; }
trap cleanup EXIT
cd "$work" || exit 1
small=(-g 20 -r 4 -s 7)
long=(-g 3000 -r 100000 -s 1 -j 2 --force)
"$batch" "$board" "${small[@]}" --out reference 2>/dev/null || exit 1

declare -A failed=() tried=()
fail() { failed[$1]=$(( ${failed[$1]:-0} + 1 )); echo "$1 trial $2: $3"; }
leftovers() { find "$work" -maxdepth 2 -name '.*.flarvik-*' | head -3; }
wait_for_writer() {  # $1: the target's name; gives up after 5 s
  for _ in $(seq 500); do
    compgen -G "$work/.$1.flarvik-*" >/dev/null && return 0
    sleep 0.01
  done
  return 1
}

for ((k = 1; k <= count; ++k)); do
  # signal
  tried[signal]=$(( ${tried[signal]:-0} + 1 ))
  signals=(INT TERM HUP KILL)
  sig=${signals[RANDOM % 4]}
  rm -rf study && cp -r reference study
  # A background job of a script starts with SIGINT ignored; this one is not.
  env --default-signal=INT "$batch" "$board" "${long[@]}" --out study 2>/dev/null &
  pid=$!
  wait_for_writer study || fail signal "$k" "the writer never started"
  sleep "0.$((RANDOM % 300))"
  kill -s "$sig" "$pid"
  wait "$pid" 2>/dev/null
  status=$?
  [ "$status" -eq $((128 + $(kill -l "$sig"))) ] || fail signal "$k" "SIG$sig ended it with status $status"
  diff -r reference study >/dev/null || fail signal "$k" "SIG$sig changed the old study"
  if [ "$sig" = KILL ]; then
    "$batch" "$board" "${small[@]}" --force --out study 2>/dev/null || fail signal "$k" "no writer after SIGKILL"
  fi
  [ -z "$(leftovers)" ] || fail signal "$k" "SIG$sig left $(leftovers)"

  # merge
  tried[merge]=$(( ${tried[merge]:-0} + 1 ))
  rm -rf parts merged && mkdir parts
  for s in 1 2; do "$batch" "$board" "${small[@]}" --shard "$s/2" --out "parts/$s" 2>/dev/null; done
  mv parts/2/runs.csv rows.csv && mkfifo parts/2/runs.csv
  exec 7<>parts/2/runs.csv
  head -c "$(( $(wc -c <rows.csv) / 2 ))" rows.csv >&7
  env --default-signal=INT "$batch" --merge merged parts/1 parts/2 2>/dev/null &
  pid=$!
  wait_for_writer merged || fail merge "$k" "the merge never started"
  sig=${signals[RANDOM % 3]}
  kill -s "$sig" "$pid"
  wait "$pid" 2>/dev/null
  exec 7>&-
  [ ! -e merged ] || fail merge "$k" "SIG$sig left merged"
  [ -z "$(leftovers)" ] || fail merge "$k" "SIG$sig left $(leftovers)"
  rm parts/2/runs.csv && mv rows.csv parts/2/runs.csv
  "$batch" --merge merged parts/1 parts/2 2>/dev/null && diff -r reference merged >/dev/null ||
    fail merge "$k" "the merge afterwards is not the whole study"

  # writers
  tried[writers]=$(( ${tried[writers]:-0} + 1 ))
  rm -rf both
  "$batch" "$board" "${small[@]}" --out both 2>first.err & a=$!
  "$batch" "$board" "${small[@]}" --out both 2>second.err & b=$!
  wait "$a"; sa=$?
  wait "$b"; sb=$?
  if [ $((sa + sb)) -eq 0 ]; then
    fail writers "$k" "both writers succeeded"
  elif [ $((sa + sb)) -ne 1 ]; then
    fail writers "$k" "statuses $sa and $sb"
  elif ! grep -qE "another study is being written|is not empty" first.err second.err; then
    fail writers "$k" "the refusal says: $(cat first.err second.err)"
  fi
  diff -r reference both >/dev/null || fail writers "$k" "the folder is not one whole study"
  [ -z "$(leftovers)" ] || fail writers "$k" "left $(leftovers)"

  # links
  tried[links]=$(( ${tried[links]:-0} + 1 ))
  rm -rf linked elsewhere && cp -r reference linked && mkdir elsewhere
  echo "someone else's" >victim
  names=(runs.csv study.json board.txt maps.csv generations.csv report.html)
  name=${names[RANDOM % 6]}
  rm -f "linked/$name" && ln -s "$work/victim" "linked/$name"
  ln -s "$work/elsewhere" linked/report
  if ((RANDOM % 2)); then
    "$report" linked >/dev/null 2>&1 || true  # a link in place of a study file makes no report
  else
    "$batch" "$board" "${small[@]}" --force --out linked 2>/dev/null || fail links "$k" "refused"
    "$report" linked >/dev/null 2>&1 || fail links "$k" "no report"
  fi
  [ "$(cat victim)" = "someone else's" ] || fail links "$k" "wrote through linked/$name"
  [ -z "$(ls elsewhere)" ] || fail links "$k" "wrote through linked/report"

  # tamper
  tried[tamper]=$(( ${tried[tamper]:-0} + 1 ))
  rm -rf tampered merged && cp -r parts tampered
  shard=tampered/$((1 + RANDOM % 2))
  case $((RANDOM % 5)) in
    0) what="runs.csv rows swapped"
       awk 'NR == 2 { held = $0; next } NR == 3 { print; print held; next } { print }' "$shard/runs.csv" >edited ;;
    1) what="a map value changed"
       line=$((2 + RANDOM % ($(wc -l <"$shard/maps.csv") - 1)))
       awk -F, -v OFS=, -v n="$line" 'NR == n { $NF = $NF + 1 } { print }' "$shard/maps.csv" >edited ;;
    2) what="a count changed"
       line=$((2 + RANDOM % ($(wc -l <"$shard/counts.csv") - 1)))
       awk -F, -v OFS=, -v n="$line" 'NR == n { $NF = $NF + 1 } { print }' "$shard/counts.csv" >edited ;;
    3) what="a count of people made $([ $((RANDOM % 2)) -eq 0 ] && echo -1 || echo 250000000)"
       value=${what##* }
       awk -F, -v OFS=, -v v="$value" '!done && $3 == "people" { $4 = v; done = 1 } { print }' \
         "$shard/counts.csv" >edited ;;
    4) what="a line dropped"
       names=(runs.csv maps.csv counts.csv generations.csv)
       file=${names[RANDOM % 4]}
       line=$((2 + RANDOM % ($(wc -l <"$shard/$file") - 1)))
       awk -v n="$line" 'NR != n' "$shard/$file" >edited ;;
  esac
  case $what in
    runs*) target=runs.csv ;; "a map"*) target=maps.csv ;; "a count"*) target=counts.csv ;; *) target=$file ;;
  esac
  if cmp -s edited "$shard/$target"; then
    tried[tamper]=$(( ${tried[tamper]} - 1 ))  # the edit changed nothing: not a trial
  else
    mv edited "$shard/$target"
    # A shard's generations.csv is not read by the merge (its figures come
    # from counts.csv): an edit there may be merged, as long as the result is
    # the whole study.
    if "$batch" --merge merged tampered/1 tampered/2 2>tamper.err; then
      diff -r reference merged >/dev/null || fail tamper "$k" "merged with $what in $shard/$target"
    else
      grep -q "$target\|checksum\|shard_files" tamper.err ||
        fail tamper "$k" "$what refused without naming the file: $(cat tamper.err)"
      [ ! -e merged ] || fail tamper "$k" "$what left merged"
    fi
    [ -z "$(leftovers)" ] || fail tamper "$k" "$what left $(leftovers)"
  fi
done

# disk: the old study on a tmpfs of 256 KiB, studies of random sizes over it.
mkdir disk
if mount -t tmpfs -o size=256k tmpfs disk 2>/dev/null; then
  "$batch" "$board" "${small[@]}" --out disk/study 2>/dev/null || exit 1
  cp -r disk/study disk-reference
  for ((k = 1; k <= count; ++k)); do
    tried[disk]=$(( ${tried[disk]:-0} + 1 ))
    "$batch" "$board" -g $((2000 + RANDOM % 4000)) -r 3 -s 1 --sweep burns=1:$((5 + RANDOM % 20)):1 --force \
      --out disk/study 2>disk.err
    status=$?
    if [ "$status" -eq 0 ]; then
      fail disk "$k" "a study larger than the disk written"
    else
      diff -r disk-reference disk/study >/dev/null || fail disk "$k" "the old study changed"
    fi
    [ "$(ls -A disk)" = study ] || fail disk "$k" "left $(ls -A disk)"
  done
  umount -l disk
else
  echo "disk: skipped (no tmpfs can be mounted here)"
fi

bad=0
for case in signal merge writers links tamper disk; do
  [ -n "${tried[$case]:-}" ] || continue
  echo "$case: ${tried[$case]} trials, ${failed[$case]:-0} failed"
  bad=$((bad + ${failed[$case]:-0}))
done
[ "$bad" -eq 0 ]
