#!/usr/bin/env bash
# Not run by test.sh: an attack on flarvik-video's output, run by hand. COUNT
# trials of each case, each checking that the video is written where its name
# says and nowhere else, that nothing else is read, sent or left behind:
#   names    a random hostile name (a URL to a listener on the loopback, pipe:,
#            file:, other ffmpeg protocols, a leading - or --, colons, blanks,
#            a line break, non-ASCII) with the folders it names made or not:
#            written as that file, or refused when its folder is missing;
#            nothing on standard output, nothing connects to the listener;
#   links    the old fixed FILE.part and the target planted as links to
#            victims: the victims stay, the target becomes the video;
#   writers  two to five writers started together on one target: all succeed
#            and the target is exactly one of their videos;
#   signal   SIGINT, SIGTERM, SIGHUP or SIGKILL at a random moment of a GIF, an
#            MP4 or a WebM over an older video: the end by that signal, the
#            older video byte for byte, nothing beside it;
#   size     random boards and cell sizes: MP4 and WebM frames over 3840 x 2160
#            pixels' worth refused, naming a cell size that fits and does;
#   disk     a video larger than a small tmpfs over an older one there:
#            refused, the older one whole, nothing beside it (skipped without
#            the right to mount).
# MP4 and WebM need ffmpeg; without it only GIFs are tried.
#
#   scripts/attack/video-names.sh [COUNT] [BUILD]
set -uo pipefail
count=${1:-50}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${2:-$root/build/release}
video=$build/bin/flarvik-video
board=$root/examples/office-two-exits.txt
[ -x "$video" ] || { echo "flarvik-video is not built in $build"; exit 1; }
formats=(gif)
command -v ffmpeg >/dev/null && formats=(gif mp4 webm)

work=$(mktemp -d)
listener=
cleanup() {
  [ -n "$listener" ] && kill "$listener" 2>/dev/null
  mountpoint -q "$work/disk" 2>/dev/null && umount -l "$work/disk"
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 1

# A listener on the loopback that writes down every connection; it gives up
# by itself after an hour.
timeout 3600 python3 -c '
import socket, sys
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen(16)
print(s.getsockname()[1], flush=True)
while True:
    c, _ = s.accept()
    open(sys.argv[1], "a").write("connected\n")
    c.close()
' "$work/connections" >port &
listener=$!
for _ in $(seq 100); do [ -s port ] && break; sleep 0.05; done
port=$(cat port)
[ -n "$port" ] || { echo "the listener did not start"; exit 1; }

# A large board, for runs that are still writing when the signal comes.
python3 -c '
n = 100
for r in range(n):
    print("".join("1" if r in (0, n - 1) or c in (0, n - 1) and not (r == 0 and c in (1, 98))
                  else "2" if (7 * c + 13 * r) % 23 == 0 else "3" if (7 * c + 13 * r) % 23 < 9 else "0"
                  for c in range(n)), end="\r\n")
' >large.txt

declare -A failed=() tried=()
fail() { failed[$1]=$(( ${failed[$1]:-0} + 1 )); echo "$1 trial $2: $3"; }
# Whether FILE holds a whole video of its extension's format.
whole() {
  case ${1,,} in
    *.gif) [ "$(head -c 6 -- "$1")" = GIF89a ] && [ "$(tail -c 1 -- "$1")" = ";" ] ;;
    *) ffprobe -v error -show_entries format=duration -of csv=p=0 -- "file:$(realpath -- "$1")" 2>/dev/null |
         grep -q '^[0-9]' ;;
  esac
}
# Everything in folder $1, hidden entries included, one a line (a line break
# in a name shown as ?).
entries() { find "$1" -mindepth 1 -printf '%P\0' | tr '\n\0' '?\n' | sort; }
pick() { local -n from=$1; echo "${from[RANDOM % ${#from[@]}]}"; }

prefixes=("" "pipe:" "pipe:1" "file:" "http://127.0.0.1:$port/" "tcp://127.0.0.1:$port/" "udp://127.0.0.1:$port/"
  "concat:" "subfile:" "data:" "async:" "cache:" "crypto:" "tee:" "-" "--" "-v" "-y" "-f" "-i" "-protocol_whitelist"
  "a:b/" "c: d/" "x/../" "./" "ż ó/" $'line\nbreak/' "%d" "%s" "?" "#" "*")
stems=("run" "x" "-" ":" "1" "a b" "ąę" $'two\nlines' "" "." ".." "-y" "%03d" "pipe:1")

for ((k = 1; k <= count; ++k)); do
  # names
  tried[names]=$(( ${tried[names]:-0} + 1 ))
  rm -rf names && mkdir names
  ext=$(pick formats)
  case $((RANDOM % 3)) in 0) ext=${ext^^} ;; 1) ext=${ext^} ;; esac
  name="$(pick prefixes)$(pick prefixes)$(pick stems).$ext"
  folder=$(dirname -- "$name")
  make=$((RANDOM % 2))
  [ "$make" -eq 1 ] && [ "$folder" != . ] && (cd names && mkdir -p -- "$folder")
  before=$(entries names)
  (cd names && "$video" "$board" -g 4 -s "$k" -o "$name" >../names.out 2>../names.err)
  status=$?
  shown=${name//$'\n'/\\n}
  if [ -s names.out ]; then
    fail names "$k" "'$shown' wrote to standard output"
  fi
  if [ "$status" -eq 0 ]; then
    whole "names/$name" || fail names "$k" "'$shown': no whole video there"
    added=$(comm -13 <(echo "$before") <(entries names) | grep -cv '^$')
    [ "$added" -eq 1 ] || fail names "$k" "'$shown' left $added new entries"
  elif [ "$status" -eq 1 ] && [ ! -d "names/$folder" ]; then
    grep -q "^flarvik-video: cannot create " names.err || fail names "$k" "'$shown' refused: $(cat names.err)"
    [ "$(entries names)" = "$before" ] || fail names "$k" "'$shown' refused, but left $(entries names)"
  else
    fail names "$k" "'$shown' ended with status $status: $(head -c 300 names.err)"
  fi

  # links
  tried[links]=$(( ${tried[links]:-0} + 1 ))
  rm -rf links && mkdir links
  ext=$(pick formats)
  echo precious >links/victim
  ln -s victim "links/run.$ext.part"
  ln -s elsewhere "links/run.$ext"
  ((RANDOM % 2)) && ln -s victim "links/.run.$ext.flarvik-video.part"
  (cd links && "$video" "$board" -g 4 -s "$k" -o "run.$ext" 2>/dev/null) || fail links "$k" "run.$ext refused"
  [ "$(cat links/victim)" = precious ] || fail links "$k" "wrote through a link to the victim"
  [ ! -e links/elsewhere ] || fail links "$k" "wrote through the target's link"
  [ ! -L "links/run.$ext" ] && whole "links/run.$ext" || fail links "$k" "the target is not the video"

  # writers
  tried[writers]=$(( ${tried[writers]:-0} + 1 ))
  rm -rf writers references && mkdir writers references
  ext=$(pick formats)
  [ "$ext" = webm ] && ext=mp4  # a WebM carries a random segment id: not comparable byte for byte
  n=$((2 + RANDOM % 4))
  pids=()
  for ((w = 1; w <= n; ++w)); do
    (cd writers && exec "$video" "$board" -g 30 -s "$w" -o "run.$ext" 2>/dev/null) &
    pids+=($!)
  done
  for ((w = 1; w <= n; ++w)); do "$video" "$board" -g 30 -s "$w" -o "references/$w.$ext" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" || fail writers "$k" "a writer of $n failed"; done
  same=0
  for ((w = 1; w <= n; ++w)); do cmp -s "writers/run.$ext" "references/$w.$ext" && same=1; done
  [ "$same" -eq 1 ] || fail writers "$k" "run.$ext of $n writers is none of their videos"
  [ "$(entries writers)" = "run.$ext" ] || fail writers "$k" "left $(entries writers | tr '\n' ' ')"

  # signal
  tried[signal]=$(( ${tried[signal]:-0} + 1 ))
  rm -rf signal && mkdir signal
  ext=$(pick formats)
  signals=(INT TERM HUP KILL)
  sig=$(pick signals)
  echo "older video" >older && cp older "signal/run.$ext"
  # A background job of a script starts with SIGINT ignored, and the script
  # itself may run under nohup; this one takes every signal as usual.
  (cd signal && exec env --default-signal "$video" "$work/large.txt" -g 3000 -s "$k" -o "run.$ext" 2>/dev/null) &
  pid=$!
  sleep "$((RANDOM % 2)).$((RANDOM % 1000))"
  kill -s "$sig" "$pid"
  wait "$pid" 2>/dev/null
  status=$?
  [ "$status" -eq $((128 + $(kill -l "$sig"))) ] || fail signal "$k" "SIG$sig ended it with status $status"
  cmp -s older "signal/run.$ext" || fail signal "$k" "SIG$sig changed the older video"
  sleep 0.2  # an ffmpeg left by SIGKILL ends at the end of its input
  [ "$(entries signal)" = "run.$ext" ] || fail signal "$k" "SIG$sig left $(entries signal | tr '\n' ' ')"

  # size
  if [ "${formats[*]}" != gif ]; then
    tried[size]=$(( ${tried[size]:-0} + 1 ))
    rm -rf size && mkdir size
    side=$((3 + RANDOM % 98))
    head -n "$side" large.txt | cut -c "1-$side" | sed 's/$/\r/' >size/board.txt
    sed -i 's/\r\r$/\r/' size/board.txt
    px=$((1 + RANDOM % 64))
    ext=$(pick formats)
    [ "$ext" = gif ] && ext=mp4
    if (cd size && "$video" board.txt -g 1 -s 1 --cell-px "$px" -o "run.$ext" 2>err); then
      whole "size/run.$ext" || fail size "$k" "${side}x$side at $px: no whole video"
    else
      fits=$(sed -n 's/.*this board fits \([0-9]*\) pixels a cell at most.*/\1/p' size/err)
      if [ -z "$fits" ] || [ "$fits" -ge "$px" ]; then
        fail size "$k" "${side}x$side at $px refused: $(cat size/err)"
      elif ! (cd size && "$video" board.txt -g 1 -s 1 --cell-px "$fits" -o "run.$ext" 2>/dev/null); then
        fail size "$k" "${side}x$side at the $fits that fits refused"
      fi
    fi
  fi
done

# disk: an older video on a tmpfs of 128 KiB, videos of random lengths over it.
mkdir disk
if mount -t tmpfs -o size=128k tmpfs disk 2>/dev/null; then
  for ((k = 1; k <= count; ++k)); do
    tried[disk]=$(( ${tried[disk]:-0} + 1 ))
    ext=$(pick formats)
    rm -f disk/* && "$video" "$board" -g 3 -s 1 -o "disk/run.$ext" 2>/dev/null && cp "disk/run.$ext" older ||
      { fail disk "$k" "no older video"; continue; }
    if "$video" "$work/large.txt" -g $((20 + RANDOM % 200)) -s 1 --cell-px 12 -o "disk/run.$ext" 2>/dev/null; then
      fail disk "$k" "a video larger than the disk written"
    fi
    cmp -s older "disk/run.$ext" || fail disk "$k" "the older video changed"
    [ "$(entries disk)" = "run.$ext" ] || fail disk "$k" "left $(entries disk | tr '\n' ' ')"
  done
  umount -l disk
else
  echo "disk: skipped (no tmpfs can be mounted here)"
fi

[ ! -s connections ] || fail names - "$(wc -l <connections) connections reached the listener"
bad=0
for case in names links writers signal size disk; do
  [ -n "${tried[$case]:-}" ] || continue
  echo "$case: ${tried[$case]} trials, ${failed[$case]:-0} failed"
  bad=$((bad + ${failed[$case]:-0}))
done
[ "$bad" -eq 0 ]
